// What a screen resource may say about its forms and controls: the classes the program knows
// and the kind of value each well-known property holds. A misspelt class or a property of the
// wrong kind would make the program quietly build a plain object or ignore the property, so the
// build refuses them instead. The lists follow the classes the guide registers; a class added to
// the guide is added here too.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "framework/object/Value.h"

namespace screenclasses {

// The form classes ("Class" of a form; a form without one is a plain form).
bool isFormClass(std::string_view name);
// The control classes; a control must name one.
bool isControlClass(std::string_view name);

// Why `value` cannot be the property `name`, or nothing when it can (or the property is not one
// whose kind is known).
std::optional<std::string> checkProperty(std::string_view name, const Value& value);

// The property keys each control class of the program accepts, as the program's class listing
// (orvell-classes) writes them: one class a line, "control", the class name and its keys
// (inherited ones included), separated by tabs; "form" lines and lines starting with "#" are
// passed over. A screen's control that carries a key its class does not accept would have it
// quietly ignored by the program, so the build refuses it.
class ClassDeclarations {
 public:
  // The declarations in `path`; nothing, with `error` set, when the file cannot be read or has
  // a malformed line.
  static std::optional<ClassDeclarations> read(const std::string& path, std::string* error);
  static ClassDeclarations parse(std::string_view text, std::string* error);

  // Whether the listing declares the control class.
  bool declares(std::string_view className) const;
  bool accepts(std::string_view className, std::string_view key) const;
  // The declared key of the class nearest to `key` (fewest edits, case ignored); empty when the
  // class declares none within reach.
  std::string closest(std::string_view className, std::string_view key) const;

 private:
  std::map<std::string, std::set<std::string>, std::less<>> keys_;
};

}  // namespace screenclasses
