/*
 * Wraps a name as a reference value and reads it back; any other value gives nil.
 */
#include "framework/object/Reference.h"

Value makeReference(const Value& name) {
  return Value::wrap(KIV_REFERENCE_TYPE, new kivReferenceObject(name));
}

Value referenceName(const Value& reference) {
  const kivReferenceObject* r = asReference(reference);
  return r ? r->name() : kivNil;
}
