/*
 * Finds the names declared twice along a chain of class tables, and makes property keys as string
 * values.
 */
#include "framework/forms/ClassTables.h"

#include <map>

#include "framework/object/String.h"

namespace classtables {

std::vector<std::string> conflicts(const std::vector<Declared>& names, std::string_view what) {
  std::vector<std::string> found;
  // name -> the most derived declaration, and whether its mark still waits for the entry it
  // takes over
  std::map<std::string_view, Declared> first;
  for (const Declared& declared : names) {
    // try_emplace keeps the first declaration, the most derived one; each later hit on the same
    // name belongs to a base class.
    auto [it, added] = first.try_emplace(declared.name, declared);
    if (added) continue;
    // A mark takes over one duplicate only: for X declared by C (replacing), then B, then A, B's
    // entry is taken over and A's is reported as "X of C is already declared by A".
    if (it->second.replaces) {
      it->second.replaces = false;
      continue;
    }
    found.push_back("The " + std::string(what) + " \"" + std::string(declared.name) + "\" of " +
                    std::string(it->second.owner) + " is already declared by " + std::string(declared.owner));
  }
  for (const auto& [name, declared] : first) {
    if (declared.replaces) {
      found.push_back("The " + std::string(what) + " \"" + std::string(name) + "\" of " + std::string(declared.owner) +
                      " replaces nothing: no base class declares it");
    }
  }
  return found;
}

Value makeKey(std::string_view name) { return makeString(name); }

}  // namespace classtables
