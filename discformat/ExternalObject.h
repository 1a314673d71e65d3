// External objects (type code 5): objects of the application that the framework holds as values
// without knowing them. Each has a class name, by which it prints ("<Data Table object>") and is
// recognised, and answers named method calls.
#pragma once

#include <string_view>

#include "framework/object/Value.h"

class ExternalObject : public kivObject {
 public:
  virtual const char* className() const = 0;
  // A named method call; names are compared exactly. Any name the class does not answer gives nil.
  virtual Value callMethod(std::string_view method, const Value& argument) { return kivNil; }

  Value print(KIVINT type, bool quoted) const override;
};

// The external object a value holds, when its class name is `className`; nullptr otherwise.
ExternalObject* externalObject(const Value& v, std::string_view className);
// A method call on a value: nil when the value is not an external object or the method name is
// not a string.
Value callMethod(const Value& object, const Value& method, const Value& argument);
