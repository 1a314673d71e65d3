// What a screen resource may say about its forms and controls: the classes the program knows
// and the kind of value each well-known property holds. A misspelt class or a property of the
// wrong kind would make the program quietly build a plain object or ignore the property, so the
// build refuses them instead. The lists follow the classes the guide registers; a class added to
// the guide is added here too.
#pragma once

#include <optional>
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

}  // namespace screenclasses
