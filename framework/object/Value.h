// The tagged value: a type code and a payload that holds an int, a float or a pointer to a
// reference-counted kivObject. Every Value that holds an object owns one reference to it, so
// copying, assigning and destroying Values is the whole of the ownership protocol.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "framework/object/Types.h"

class Value;

// Base of every shared object. Reference counts are plain integers: values belong to the
// user-interface thread.
class kivObject {
 public:
  kivObject() = default;
  kivObject(const kivObject&) = delete;
  kivObject& operator=(const kivObject&) = delete;
  virtual ~kivObject() = default;

  // Objects are equal in a hash table only when they are the same object, unless a class says
  // otherwise (strings do).
  virtual KIVINT hash() const;
  // The object's text notation; `type` is the code of the Value that holds it.
  virtual Value print(KIVINT type, bool quoted) const;

  KIVINT references() const { return references_; }

 private:
  friend class Value;
  KIVINT references_ = 0;
};

class Value {
 public:
  constexpr Value() noexcept : type_(KIV_NIL), payload_{0} {}
  Value(const Value& other) noexcept : type_(other.type_), payload_(other.payload_) { retain(); }
  Value(Value&& other) noexcept : type_(other.type_), payload_(other.payload_) {
    other.type_ = KIV_NIL;
    other.payload_.i = 0;
  }
  ~Value() { release(); }

  // Takes the new reference before dropping the old one, so self-assignment is harmless.
  Value& operator=(const Value& other) noexcept {
    Value copy(other);
    swap(copy);
    return *this;
  }
  Value& operator=(Value&& other) noexcept {
    Value moved(std::move(other));
    swap(moved);
    return *this;
  }
  void swap(Value& other) noexcept {
    std::swap(type_, other.type_);
    std::swap(payload_, other.payload_);
  }

  // Wraps a newly made object: its reference count becomes 1. `type` must be 5 or above.
  static Value wrap(KIVINT type, kivObject* object) noexcept;
  // A further reference to an object that Values already hold (an object handing out itself).
  static Value share(KIVINT type, kivObject* object) noexcept {
    Value v;
    if (object == nullptr || type < KIV_OBJECT_TYPE) return v;
    v.type_ = type;
    v.payload_.object = object;
    v.retain();
    return v;
  }

  KIVINT type() const { return type_; }
  bool isNil() const { return type_ == KIV_NIL; }
  bool isShared() const { return type_ >= KIV_OBJECT_TYPE; }
  bool is(KIVINT type) const { return type_ == type; }

  KIVINT asInt() const { return payload_.i; }
  KIVFLOAT asFloat() const { return payload_.f; }
  kivObject* object() const { return isShared() ? payload_.object : nullptr; }
  // The object as its class; the caller has checked the type code.
  template <class T>
  T* as() const {
    return static_cast<T*>(object());
  }

  // Immediate values.
  static Value makeImmediate(KIVINT type, KIVINT bits) noexcept {
    Value v;
    v.type_ = type;
    v.payload_.i = bits;
    return v;
  }

 private:
  void retain() const noexcept {
    if (isShared()) ++payload_.object->references_;
  }
  void release() noexcept {
    if (isShared() && --payload_.object->references_ == 0) delete payload_.object;
  }

  KIVINT type_;
  union Payload {
    KIVINT i;
    KIVFLOAT f;
    kivObject* object;
  } payload_;
};

// The one nil value; absent entries and failed operations yield a copy of it.
extern const Value kivNil;

Value makeBool(bool b);
Value makeInt(KIVINT i);
Value makeFloat(KIVFLOAT f);
// A new unique value: the process-wide serial number, counting from 1.
Value makeUnique();

// Comparison and hashing.
bool valueEquals(const Value& a, const Value& b);
KIVINT valueOrder(const Value& a, const Value& b);
KIVINT valueCollate(const Value& a, const Value& b);
KIVINT valueHash(const Value& v);

// Conversions. The three kiv* report a bad-type error for other types and give false or 0.
Value kivBool(const Value& v);
KIVINT kivIntValue(const Value& v);
KIVFLOAT kivFloatValue(const Value& v);
Value makeIntFrom(const Value& v);
bool isTrue(const Value& v);

// Text form: the simple values as themselves, objects through their print.
Value valueToText(const Value& v, bool quoted);
// The name of a type code ("string", "list", ... or "application-defined").
const char* typeName(KIVINT type);

// The indentation the printers of lists and tables share while printing nested values.
std::string& printIndentation();

// While `v` is a reference, loads what it names and puts the result in its place, through the
// current value factories' resolver; without one a reference stays as it is.
Value resolve(const Value& v);
