// References (code 26): the name of a resource that is not loaded yet. A reference stands in a
// table or a form until something needs the value; `resolve` (Value.h) then asks the resource
// manager to load what it names.
#pragma once

#include "framework/object/Value.h"

class kivReferenceObject final : public kivObject {
 public:
  explicit kivReferenceObject(const Value& name) : name_(name) {}

  // Normally a string: a resource name, a file name or a key of a resource table.
  const Value& name() const { return name_; }

 private:
  Value name_;
};

// A reference value holding `name`.
Value makeReference(const Value& name);
// The name a reference holds; nil for any other value.
Value referenceName(const Value& reference);

inline kivReferenceObject* asReference(const Value& v) {
  return v.type() == KIV_REFERENCE_TYPE ? v.as<kivReferenceObject>() : nullptr;
}
