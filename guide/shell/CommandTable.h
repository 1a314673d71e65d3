// Commands by name: a screen declares once, in a table, which member handles each "Identifier"
// (or menu selection) it answers, instead of a ladder of string comparisons.
#pragma once

#include <span>
#include <string_view>

template <class Owner>
struct Command {
  std::string_view name;
  void (Owner::*handler)();
};

// Runs the handler of `name`; false when the table has none.
template <class Owner>
bool runCommand(Owner& owner, std::span<const Command<Owner>> table, std::string_view name) {
  for (const Command<Owner>& command : table) {
    if (command.name == name) {
      (owner.*command.handler)();
      return true;
    }
  }
  return false;
}
