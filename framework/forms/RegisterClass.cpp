/*
 * Backs registerClassAs: it reports every conflicting declaration in a prototype's tables and
 * hands accepted prototypes to the registry.
 */
#include "framework/forms/RegisterClass.h"

#include "framework/object/Error.h"
#include "framework/runtime/ClassRegistry.h"

namespace classtables {

namespace {

bool report(const std::vector<std::string>& conflicts) {
  for (const std::string& conflict : conflicts) kivError(std::string_view(conflict));
  return conflicts.empty();
}

}  // namespace

bool checkDeclarations(const kivFormObject& prototype) {
  const FormCommands* commands = prototype.commands();
  return !commands || report(commands->conflicts());
}

bool checkDeclarations(const kivControlObject& prototype) {
  // The command result is stored first and the property report is the left operand, so property
  // conflicts are reported even when commands already failed.
  const bool commands = report(prototype.commands().conflicts());
  return report(prototype.properties().conflicts()) && commands;
}

void addPrototype(kivObject* prototype) { registerClass(prototype); }

}  // namespace classtables
