// Commands chosen by name outside the control dispatch the form bases do (menu selections, a
// dialog's answer): a table of Command entries, run by name.
#pragma once

#include <span>
#include <string_view>

#include "framework/forms/ClassTables.h"

// Runs the handler of `name`; false when the table has none.
template <class Owner>
bool runCommand(Owner& owner, std::span<const Command<Owner>> table, std::string_view name) {
  for (const Command<Owner>& command : table) {
    if (command.name == name) {
      command.run(owner, kivNil);
      return true;
    }
  }
  return false;
}
