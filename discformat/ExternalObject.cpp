/*
 * Gives external objects their printed form and finds them inside values, either by exact class
 * name for a typed look-up or by any external class for a named method call.
 */
#include "discformat/ExternalObject.h"

#include <string>

#include "framework/object/String.h"

Value ExternalObject::print(KIVINT type, bool quoted) const {
  // Printed quoted as "<Data Table>", unquoted as "<Data Table object>".
  return makeString(std::string("<") + className() + (quoted ? ">" : " object>"));
}

ExternalObject* externalObject(const Value& v, std::string_view className) {
  if (!v.is(KIV_OBJECT_TYPE)) return nullptr;
  // Code 5 holds objects of other classes too (registered classes); only ours derive from this.
  auto* object = dynamic_cast<ExternalObject*>(v.object());
  // Class names are compared by their text, not by pointer.
  return object && className == object->className() ? object : nullptr;
}

Value callMethod(const Value& object, const Value& method, const Value& argument) {
  auto* external = object.is(KIV_OBJECT_TYPE) ? dynamic_cast<ExternalObject*>(object.object()) : nullptr;
  if (!external || !isString(method)) return kivNil;
  return external->callMethod(stringView(method), argument);
}
