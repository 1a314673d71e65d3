/*
 * Defines the behaviour common to every value: making immediate values, equality, two orderings,
 * hashing, conversion to truth, int, float and text, and following references. Types below
 * KIV_OBJECT_TYPE carry their content in a 32-bit payload, and the rest point to a kivObject whose
 * hash and print subclasses can override. valueOrder and valueCollate share one comparison that
 * differs only in how strings are ordered. Each passes itself down to compare list elements.
 */
#include "framework/object/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/object/Collate.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/ValueFactories.h"

const Value kivNil;

KIVINT kivObject::hash() const {
  // This is an identity hash, the object's address cut to 32 bits, matching the address comparison
  // valueEquals uses for objects; kivString overrides it with a hash of its bytes.
  return static_cast<KIVINT>(reinterpret_cast<std::uintptr_t>(this));
}

Value kivObject::print(KIVINT type, bool quoted) const {
  std::string text = "<";
  text += typeName(type);
  // Unquoted printing gives "<table object>"; quoted printing gives "<table>".
  text += quoted ? ">" : " object>";
  return makeString(text);
}

Value Value::wrap(KIVINT type, kivObject* object) noexcept {
  Value v;
  // A null object or a type that is not an object type yields nil. Otherwise the object's
  // reference count is set to 1, for this value.
  if (object == nullptr || type < KIV_OBJECT_TYPE) return v;
  v.type_ = type;
  v.payload_.object = object;
  object->references_ = 1;
  return v;
}

Value makeBool(bool b) { return Value::makeImmediate(KIV_BOOLEAN_TYPE, b ? 1 : 0); }
Value makeInt(KIVINT i) { return Value::makeImmediate(KIV_INT_TYPE, i); }

Value makeFloat(KIVFLOAT f) {
  KIVINT bits;
  // The float's 32 bits are copied unchanged into the payload, so valueHash works on the bit
  // pattern: 2.0 hashes to 0x40000000, while int 2 hashes to 2.
  std::memcpy(&bits, &f, sizeof bits);
  return Value::makeImmediate(KIV_FLOAT_TYPE, bits);
}

Value makeUnique() {
  // One counter serves the whole program: each call returns the next serial, starting at 1, and
  // uniques are equal only when their serials are.
  static KIVINT serial = 0;
  return Value::makeImmediate(KIV_UNIQUE_TYPE, ++serial);
}

namespace {

// a - b computed in floating point and truncated toward zero, clamped to the result's range.
KIVINT truncatedDifference(double a, double b) {
  // Floats order by their truncated difference, so 2.7 against 2.0 gives 0 and 3.5 against 1.2
  // gives 2; a NaN difference orders as equal.
  double d = std::trunc(a - b);
  if (std::isnan(d)) return 0;
  if (d > 2147483647.0) return 2147483647;
  if (d < -2147483648.0) return -2147483647 - 1;
  return static_cast<KIVINT>(d);
}

KIVINT clampedDifference(KIVINT a, KIVINT b) {
  // Widening to 64 bits keeps the subtraction from overflowing: -2147483648 against 1 clamps to
  // -2147483648 instead of wrapping around.
  long long d = static_cast<long long>(a) - b;
  if (d > 2147483647LL) return 2147483647;
  if (d < -2147483648LL) return -2147483647 - 1;
  return static_cast<KIVINT>(d);
}

KIVINT byteOrder(std::string_view a, std::string_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  // memcmp compares unsigned bytes; when the common prefix is equal, the shorter text comes first,
  // so "ab" precedes "abc".
  int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c == 0) c = a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

template <class ElementOrder>
KIVINT listOrder(const Value& a, const Value& b, ElementOrder order) {
  const kivList* la = a.as<kivList>();
  const kivList* lb = b.as<kivList>();
  // If either list holds ints, elements are fetched as values through get; otherwise the element
  // arrays are read directly. Only the common prefix is compared, so (1 2) against (1 2 3) gives
  // 0.
  if (la->elementKind() != KIV_VALUE_ELEMENTS || lb->elementKind() != KIV_VALUE_ELEMENTS) {
    // Integer lists compare numerically, element by element, as lists of ints would.
    KIVINT n = la->count() < lb->count() ? la->count() : lb->count();
    for (KIVINT i = 0; i < n; ++i) {
      Value ea = la->get(i), eb = lb->get(i);
      if (KIVINT r = order(ea, eb)) return r;
    }
    return 0;
  }
  KIVINT n = la->count() < lb->count() ? la->count() : lb->count();
  for (KIVINT i = 0; i < n; ++i) {
    if (KIVINT r = order(la->elements()[i], lb->elements()[i])) return r;
  }
  return 0;
}

template <class StringOrder, class Self>
KIVINT orderValues(const Value& a, const Value& b, StringOrder strings, Self self) {
  KIVINT ta = a.type(), tb = b.type();
  if (ta == tb) {
    switch (ta) {
      case KIV_BOOLEAN_TYPE:
      case KIV_INT_TYPE:
        // Booleans order by their payload of 0 or 1, just as ints do.
        return clampedDifference(a.asInt(), b.asInt());
      case KIV_FLOAT_TYPE:
        return truncatedDifference(a.asFloat(), b.asFloat());
      case KIV_STRING_TYPE:
        return strings(a.as<kivString>()->view(), b.as<kivString>()->view());
      case KIV_LIST_TYPE:
        return listOrder(a, b, self);
      // Other values of the same type, objects included, order as 0.
      default:
        return 0;
    }
  }
  if (ta == KIV_INT_TYPE && tb == KIV_FLOAT_TYPE) return truncatedDifference(a.asInt(), b.asFloat());
  if (ta == KIV_FLOAT_TYPE && tb == KIV_INT_TYPE) return truncatedDifference(a.asFloat(), b.asInt());
  // Values of different types order by type code: nil (0) against a string (6) gives -6.
  return ta - tb;
}

}  // namespace

bool valueEquals(const Value& a, const Value& b) {
  KIVINT ta = a.type(), tb = b.type();
  if (ta == tb) {
    // Floats compare by value, so 0.0 equals -0.0 even though their bits, and so their hashes,
    // differ.
    if (ta == KIV_FLOAT_TYPE) return a.asFloat() == b.asFloat();
    if (ta == KIV_STRING_TYPE) {
      if (a.object() == b.object()) return true;
      const kivString* sa = a.as<kivString>();
      const kivString* sb = b.as<kivString>();
      // Distinct string objects are equal when their lengths and bytes match.
      return sa->length() == sb->length() && std::memcmp(sa->data(), sb->data(), sa->length()) == 0;
    }
    // Other objects are equal only when they are the same object. Immediates compare payloads, so
    // two uniques, booleans or ints are equal when their numbers are.
    if (ta >= KIV_OBJECT_TYPE) return a.object() == b.object();
    return a.asInt() == b.asInt();
  }
  // An int equals a float when the int converted to double equals the float: 2 and 2.0 are equal.
  if (ta == KIV_INT_TYPE && tb == KIV_FLOAT_TYPE) return static_cast<double>(a.asInt()) == b.asFloat();
  if (ta == KIV_FLOAT_TYPE && tb == KIV_INT_TYPE) return a.asFloat() == static_cast<double>(b.asInt());
  return false;
}

KIVINT valueOrder(const Value& a, const Value& b) {
  return orderValues(a, b, byteOrder, valueOrder);
}

KIVINT valueCollate(const Value& a, const Value& b) {
  return orderValues(a, b, collateText, valueCollate);
}

KIVINT valueHash(const Value& v) {
  if (v.isShared()) return v.object()->hash();
  // The payload's absolute value makes -7 and 7 share a hash.
  KIVINT p = v.asInt();
  // The absolute value; the most negative payload has none and stays as it is.
  return p < 0 ? static_cast<KIVINT>(0u - static_cast<std::uint32_t>(p)) : p;
}

Value kivBool(const Value& v) {
  switch (v.type()) {
    case KIV_BOOLEAN_TYPE:
      return v;
    case KIV_INT_TYPE:
      return makeBool(v.asInt() != 0);
    case KIV_STRING_TYPE:
      return makeBool(isTrue(v));
    default:
      // Other types report a type error for argument 1 and give false.
      kivTypeError("kivBool(stringOrBoolOrInt)", 1);
      return makeBool(false);
  }
}

namespace {

bool intOf(const Value& v, KIVINT* out) {
  switch (v.type()) {
    case KIV_BOOLEAN_TYPE:
    case KIV_INT_TYPE:
      *out = v.asInt();
      return true;
    case KIV_FLOAT_TYPE: {
      // Floats are truncated toward zero and clamped: 3.9 gives 3, -3.9 gives -3, 1e10 gives
      // 2147483647, and NaN gives 0.
      double f = std::trunc(static_cast<double>(v.asFloat()));
      if (std::isnan(f)) f = 0;
      *out = f >= 2147483647.0 ? 2147483647 : f <= -2147483648.0 ? -2147483647 - 1 : static_cast<KIVINT>(f);
      return true;
    }
    case KIV_STRING_TYPE:
      *out = decimalToInt(stringView(v));
      return true;
    default:
      return false;
  }
}

}  // namespace

KIVINT kivIntValue(const Value& v) {
  KIVINT i = 0;
  if (intOf(v, &i)) return i;
  // A value that intOf refuses reports a type error naming argument 1 and gives 0.
  kivTypeError("kivIntValue(numberOrString)", 1);
  return 0;
}

Value makeIntFrom(const Value& v) {
  KIVINT i = 0;
  if (intOf(v, &i)) return makeInt(i);
  kivTypeError("makeInt(numberOrString)", 1);
  return makeInt(0);
}

KIVFLOAT kivFloatValue(const Value& v) {
  switch (v.type()) {
    case KIV_BOOLEAN_TYPE:
    case KIV_INT_TYPE:
      return static_cast<KIVFLOAT>(v.asInt());
    case KIV_FLOAT_TYPE:
      return v.asFloat();
    case KIV_STRING_TYPE:
      return decimalToFloat(stringView(v));
    default:
      kivTypeError("kivFloatValue(numberOrString)", 1);
      return 0;
  }
}

bool isTrue(const Value& v) {
  switch (v.type()) {
    case KIV_NIL:
      return false;
    case KIV_BOOLEAN_TYPE:
    case KIV_INT_TYPE:
      return v.asInt() != 0;
    case KIV_FLOAT_TYPE:
      return false;
    case KIV_STRING_TYPE: {
      std::string_view s = stringView(v);
      if (s.empty()) return false;
      char c = s[0];
      // Only the first byte counts: "yes", "True" and "t" are true, while "no" and an empty string
      // are false.
      return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
    default:
      // Any other type, every object included, is true.
      return true;
  }
}

Value valueToText(const Value& v, bool quoted) {
  char text[64];
  switch (v.type()) {
    case KIV_NIL:
      return makeString("KIV_NIL");
    case KIV_UNIQUE_TYPE:
      // A unique prints with its serial, as "#<unique 3>".
      std::snprintf(text, sizeof text, "#<unique %ld>", static_cast<long>(v.asInt()));
      return makeString(text);
    case KIV_BOOLEAN_TYPE:
      return makeString(v.asInt() ? "true" : "false");
    case KIV_INT_TYPE:
      std::snprintf(text, sizeof text, "%ld", static_cast<long>(v.asInt()));
      return makeString(text);
    case KIV_FLOAT_TYPE:
      // %g keeps six significant digits, so 1234567.0 prints as 1.23457e+06.
      std::snprintf(text, sizeof text, "%g", static_cast<double>(v.asFloat()));
      return makeString(text);
    case KIV_STRING_TYPE:
      // Unquoted, the string value itself is returned without building a new string.
      return quoted ? makeString(quotedText(stringView(v))) : v;
    default:
      if (v.isShared()) return v.object()->print(v.type(), quoted);
      // Otherwise a temporary kivObject prints the generic form for the type.
      return kivObject().print(v.type(), quoted);
  }
}

const char* typeName(KIVINT type) {
  switch (type) {
    case KIV_NIL: return "KIV_NIL";
    case KIV_UNIQUE_TYPE: return "unique";
    case KIV_BOOLEAN_TYPE: return "boolean";
    case KIV_INT_TYPE: return "int";
    case KIV_FLOAT_TYPE: return "float";
    case KIV_STRING_TYPE: return "string";
    case KIV_BUFFER_TYPE: return "buffer";
    case KIV_LIST_TYPE: return "list";
    case KIV_TABLE_TYPE: return "table";
    case KIV_STREAM_TYPE: return "stream";
    case KIV_REGION_TYPE: return "region";
    case KIV_CURSOR_TYPE: return "cursor";
    case KIV_IMAGE_TYPE: return "image";
    case KIV_SOUND_TYPE: return "sound";
    case KIV_MOVIE_TYPE: return "movie";
    // Types without a case of their own, windows and fonts among them, print as
    // application-defined.
    default: return "application-defined";
  }
}

std::string& printIndentation() {
  // A single static string is shared by every print call; a printer that changes it restores it,
  // as table printing does.
  static std::string indentation;
  return indentation;
}

Value resolve(const Value& v) {
  if (v.type() != KIV_REFERENCE_TYPE) return v;
  const auto& resolver = valueFactories().resolveReference;
  // Resolution takes at most 64 steps. With no resolveReference installed, or after 64 steps, the
  // value comes back still a reference.
  Value result = v;
  // A resource that names itself would loop; the resolver reports failures and gives nil.
  for (int depth = 0; result.type() == KIV_REFERENCE_TYPE && resolver && depth < 64; ++depth) {
    result = resolver(result);
  }
  return result;
}
