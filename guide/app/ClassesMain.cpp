// orvell-classes: lists every class the guide registers, with the property keys each control
// class accepts (its base classes' and the framework's common keys included), for the authoring
// kit: discbuild --classes checks the screens' controls against it. The kit knows the classes
// only as this data, so it does not depend on the guide.
//
// Output, one class a line, fields separated by tabs:
//   control <name> <key> <key> ...
//   form <name>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormObject.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/Resources.h"
#include "guide/app/GuideStartup.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: orvell-classes [OUT]\n");
    return 2;
  }
  kivApplication app;
  registerGuideClasses();

  // Sorted by name, so the file changes only when a declaration does.
  std::map<std::string, std::string> lines;
  const kivTableObject* classes = asTable(asTable(app.resources)->get("Classes"));
  for (KIVINT i = classes ? classes->firstIndex() : -1; i >= 0; i = classes->nextIndex(i)) {
    const std::string name(stringView(classes->keyAt(i)));
    const Value prototype = classes->valueAt(i);
    if (const auto* control = dynamic_cast<const kivControlObject*>(prototype.object())) {
      std::string line = "control\t" + name;
      for (std::string_view key : control->properties().names()) line += "\t" + std::string(key);
      lines[name] = line;
    } else if (dynamic_cast<const kivFormObject*>(prototype.object())) {
      lines[name] = "form\t" + name;
    }
  }

  std::string text = "# The guide's classes and the property keys each control class accepts (orvell-classes).\n";
  for (const auto& [name, line] : lines) text += line + "\n";
  if (argc == 1) {
    std::cout << text;
    return 0;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << text;
  if (!out.flush()) {
    std::fprintf(stderr, "orvell-classes: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
