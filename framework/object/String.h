// Immutable 8-bit strings (Windows code page 1252). The bytes live in the same allocation as the
// object, followed by a terminating zero, and the hash is computed once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "framework/object/Value.h"

class kivString final : public kivObject {
 public:
  static kivString* create(const char* bytes, std::size_t length);

  KIVINT length() const { return length_; }
  const char* data() const { return reinterpret_cast<const char*>(this + 1); }
  std::string_view view() const { return {data(), static_cast<std::size_t>(length_)}; }

  KIVINT hash() const override;
  Value print(KIVINT type, bool quoted) const override;

  static void operator delete(void* p) { ::operator delete(p); }

 private:
  explicit kivString(KIVINT length) : length_(length) {}
  char* bytes() { return reinterpret_cast<char*>(this + 1); }

  KIVINT length_;
  mutable KIVINT hash_ = 0;
  mutable bool hashed_ = false;
};

// The hash of a byte string as strings hash in tables.
KIVINT stringHash(std::string_view bytes);

Value makeString(std::string_view text);
Value makeString(const char* text);
Value makeString(const std::string& text);
Value makeString(const char* bytes, std::size_t length);
Value makeRepeatedString(char c, KIVINT n);
Value emptyString();

// The bytes of a string value; empty for any other value.
std::string_view stringView(const Value& v);
inline bool isString(const Value& v) { return v.type() == KIV_STRING_TYPE; }

// Operations on strings; each makes a new string.
Value stringConcat(const Value& a, const Value& b);
Value stringLeft(const Value& s, KIVINT n);
Value stringRight(const Value& s, KIVINT n);
Value stringMid(const Value& s, KIVINT start, KIVINT n);
// The byte at i; reports "String index out of range: " + i and gives -1 when i is outside.
KIVINT stringCharAt(const Value& s, KIVINT i);
KIVINT stringIndexOfChar(const Value& s, int c, KIVINT start);
KIVINT stringIndexOf(const Value& s, std::string_view text, KIVINT start);
KIVINT stringLastIndexOf(const Value& s, std::string_view text, KIVINT start);
Value stringUpper(const Value& s);
Value stringLower(const Value& s);
Value stringPlain(const Value& s);
// Copies the text and its terminator into `destination` when the length is below `size`.
bool stringGetChars(const Value& s, char* destination, KIVINT size);

// Decimal conversions: leading white space, an optional sign, the digits; no digits give 0.
KIVINT decimalToInt(std::string_view text);
KIVFLOAT decimalToFloat(std::string_view text);
// Whole-text conversions for the reader: true only when every byte was used.
bool parseWholeInt(std::string_view text, KIVINT* out);
bool parseWholeFloat(std::string_view text, KIVFLOAT* out);

// The code page 1252 character tables.
unsigned char upperCaseChar(unsigned char c);
unsigned char lowerCaseChar(unsigned char c);
unsigned char plainTextChar(unsigned char c);
std::string toUpperText(std::string_view text);
std::string toLowerText(std::string_view text);

// The quoted and escaped form of a string, as the text notation writes it.
std::string quotedText(std::string_view text);
