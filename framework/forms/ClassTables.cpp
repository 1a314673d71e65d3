#include "framework/forms/ClassTables.h"

#include <map>

#include "framework/object/String.h"

namespace classtables {

std::vector<std::string> conflicts(const std::vector<std::pair<std::string_view, std::string_view>>& names,
                                   std::string_view what) {
  std::vector<std::string> found;
  std::map<std::string_view, std::string_view> first;  // name -> the most derived class declaring it
  for (const auto& [name, owner] : names) {
    auto [it, added] = first.try_emplace(name, owner);
    if (!added) {
      found.push_back("The " + std::string(what) + " \"" + std::string(name) + "\" of " + std::string(it->second) +
                      " is already declared by " + std::string(owner));
    }
  }
  return found;
}

Value makeKey(std::string_view name) { return makeString(name); }

}  // namespace classtables
