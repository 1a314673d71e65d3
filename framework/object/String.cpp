/*
 * Builds and queries immutable string values whose bytes sit right after the kivString object in
 * one allocation, and converts between decimal or quoted text and values. Every operation reads
 * its input through stringView, so a value that is not a string behaves as an empty string. Each
 * result is built through makeString, which copies the bytes into a new kivString. scanInt and
 * scanFloat report how many bytes they used. decimalToInt and decimalToFloat skip leading blanks
 * and ignore whatever follows the number, while parseWholeInt and parseWholeFloat accept the text
 * only when the number fills all of it.
 */
#include "framework/object/String.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <new>

#include "framework/object/Error.h"

kivString* kivString::create(const char* bytes, std::size_t length) {
  // A length above 0x7FFFFFF0 is reported through kivOutOfMemory and an empty string is built
  // instead, so the length always fits the KIVINT field.
  if (length > 0x7FFFFFF0u) {
    kivOutOfMemory();
    length = 0;
  }
  // One block holds the object, then the bytes, then a terminating zero. Placement new builds the
  // object at the start of the block, and the class's operator delete frees the whole block with
  // the global delete.
  void* memory = ::operator new(sizeof(kivString) + length + 1);
  auto* s = new (memory) kivString(static_cast<KIVINT>(length));
  if (length) std::memcpy(s->bytes(), bytes, length);
  s->bytes()[length] = '\0';
  return s;
}

KIVINT stringHash(std::string_view bytes) {
  std::uint32_t h = 0;
  for (char ch : bytes) {
    auto c = static_cast<std::int32_t>(static_cast<signed char>(ch));
    // The state is shifted as a signed 32-bit value, so its top bit is copied in. Each byte is
    // sign-extended first, so bytes 0x80 and above mix in as negative numbers.
    std::uint32_t shifted = static_cast<std::uint32_t>(static_cast<std::int32_t>(h) >> 2);
    h ^= shifted ^ ((h ^ static_cast<std::uint32_t>(2 * c)) << 4);
  }
  return static_cast<KIVINT>(h);
}

KIVINT kivString::hash() const {
  // The hash is computed on first request and then cached in the mutable fields; the bytes never
  // change after create, so the cached value stays valid.
  if (!hashed_) {
    hash_ = stringHash(view());
    hashed_ = true;
  }
  return hash_;
}

Value kivString::print(KIVINT, bool quoted) const {
  if (!quoted) return makeString(view());
  return makeString(quotedText(view()));
}

Value makeString(const char* bytes, std::size_t length) {
  return Value::wrap(KIV_STRING_TYPE, kivString::create(bytes, length));
}
Value makeString(std::string_view text) { return makeString(text.data(), text.size()); }
Value makeString(const char* text) { return makeString(text, text ? std::strlen(text) : 0); }
Value makeString(const std::string& text) { return makeString(text.data(), text.size()); }
Value emptyString() { return makeString("", 0); }

Value makeRepeatedString(char c, KIVINT n) {
  std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, c);
  return makeString(text);
}

std::string_view stringView(const Value& v) {
  return isString(v) ? v.as<kivString>()->view() : std::string_view();
}

Value stringConcat(const Value& a, const Value& b) {
  std::string text(stringView(a));
  text += stringView(b);
  return makeString(text);
}

Value stringLeft(const Value& s, KIVINT n) {
  std::string_view text = stringView(s);
  // A non-positive n gives an empty string; substr clips n to the length, so 10 bytes from the
  // left of "abc" give "abc".
  if (n <= 0) return emptyString();
  return makeString(text.substr(0, static_cast<std::size_t>(n)));
}

Value stringRight(const Value& s, KIVINT n) {
  std::string_view text = stringView(s);
  if (n <= 0 || static_cast<std::size_t>(n) > text.size()) return emptyString();
  // The slice starts n bytes before the end: n of 2 on "abcd" starts at index 2 and gives "cd".
  return makeString(text.substr(text.size() - n));
}

Value stringMid(const Value& s, KIVINT start, KIVINT n) {
  std::string_view text = stringView(s);
  // A start outside the text or a non-positive n gives an empty string; otherwise substr clips n,
  // so 9 bytes of "abcd" from index 2 give "cd".
  if (start < 0 || static_cast<std::size_t>(start) >= text.size() || n <= 0) return emptyString();
  return makeString(text.substr(start, static_cast<std::size_t>(n)));
}

KIVINT stringCharAt(const Value& s, KIVINT i) {
  std::string_view text = stringView(s);
  if (i < 0 || static_cast<std::size_t>(i) >= text.size()) {
    kivError("String index out of range: " + std::to_string(i));
    return -1;
  }
  // The cast through unsigned char returns bytes 0x80 and above as 128 to 255, so -1 can only mean
  // an index outside the text.
  return static_cast<unsigned char>(text[i]);
}

KIVINT stringIndexOfChar(const Value& s, int c, KIVINT start) {
  std::string_view text = stringView(s);
  if (start < 0) start = 0;
  if (static_cast<std::size_t>(start) >= text.size()) return -1;
  std::size_t at = text.find(static_cast<char>(c), start);
  return at == std::string_view::npos ? -1 : static_cast<KIVINT>(at);
}

KIVINT stringIndexOf(const Value& s, std::string_view what, KIVINT start) {
  std::string_view text = stringView(s);
  if (start < 0) start = 0;
  // A start equal to the length is allowed here, so an empty needle is found at the end: searching
  // "ab" for "" from 2 gives 2.
  if (static_cast<std::size_t>(start) > text.size()) return -1;
  std::size_t at = text.find(what, start);
  return at == std::string_view::npos ? -1 : static_cast<KIVINT>(at);
}

KIVINT stringLastIndexOf(const Value& s, std::string_view what, KIVINT start) {
  std::string_view text = stringView(s);
  if (text.empty()) return what.empty() ? 0 : -1;
  // A start of zero or less, or one at or past the end, searches from the last byte. rfind then
  // finds a match that begins at or before that position, so in "abab" the needle "ab" from 0 is
  // found at 2.
  std::size_t from = (start <= 0 || static_cast<std::size_t>(start) >= text.size()) ? text.size() - 1 : start;
  std::size_t at = text.rfind(what, from);
  return at == std::string_view::npos ? -1 : static_cast<KIVINT>(at);
}

namespace {

// The byte table is a template argument, so upper, lower and plain share this one copy-and-map
// loop.
template <unsigned char (*Map)(unsigned char)>
Value mapString(const Value& s) {
  std::string text(stringView(s));
  for (char& c : text) c = static_cast<char>(Map(static_cast<unsigned char>(c)));
  return makeString(text);
}

}  // namespace

Value stringUpper(const Value& s) { return mapString<upperCaseChar>(s); }
Value stringLower(const Value& s) { return mapString<lowerCaseChar>(s); }
Value stringPlain(const Value& s) { return mapString<plainTextChar>(s); }

bool stringGetChars(const Value& s, char* destination, KIVINT size) {
  std::string_view text = stringView(s);
  // The copy needs the length plus one byte for the terminator: a 5-byte text needs a size of 6 or
  // more; otherwise nothing is written and the result is false.
  if (size <= 0 || text.size() >= static_cast<std::size_t>(size)) return false;
  std::memcpy(destination, text.data(), text.size());
  destination[text.size()] = '\0';
  return true;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view skipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  return text.substr(i);
}

// An optional sign and digits; `used` is how many bytes they took.
KIVINT scanInt(std::string_view text, std::size_t* used) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // A sign with no digits after it counts as nothing used, so "-" and "+x" both report 0 bytes.
  std::size_t digitsStart = i;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Digits stop adding once the value passes 2147483648, so a long run of digits cannot overflow
    // long long. The result is then clamped: "99999999999" gives 2147483647, and "-2147483648"
    // comes out exactly.
    if (value <= 2147483648LL) value = value * 10 + (text[i] - '0');
  }
  *used = i == digitsStart ? 0 : i;
  if (negative) value = -value;
  if (value > 2147483647LL) return 2147483647;
  if (value < -2147483648LL) return -2147483647 - 1;
  return static_cast<KIVINT>(value);
}

KIVFLOAT scanFloat(std::string_view text, std::size_t* used) {
  std::size_t i = 0;
  // std::from_chars accepts a leading minus but not a plus, so one plus is skipped here; "+-1" and
  // "++1" are rejected as using nothing.
  if (i < text.size() && text[i] == '+') {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
      *used = 0;
      return 0;
    }
  }
  double value = 0;
  auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
  if (end == text.data() + i) {
    *used = 0;
    return 0;
  }
  *used = static_cast<std::size_t>(end - text.data());
  if (error == std::errc::result_out_of_range) {
    // from_chars leaves the value alone; strtod gives the overflowed or underflowed result.
    value = std::strtod(std::string(text.substr(i, *used - i)).c_str(), nullptr);
  }
  return static_cast<KIVFLOAT>(value);
}

}  // namespace

KIVINT decimalToInt(std::string_view text) {
  std::size_t used = 0;
  // Whatever follows the number is ignored, so " 42abc" gives 42 and "abc" gives 0.
  return scanInt(skipBlanks(text), &used);
}

KIVFLOAT decimalToFloat(std::string_view text) {
  std::size_t used = 0;
  return scanFloat(skipBlanks(text), &used);
}

bool parseWholeInt(std::string_view text, KIVINT* out) {
  std::size_t used = 0;
  // No blanks are skipped here, so " 42" and "42 " are both rejected, and so are a bare sign and
  // an empty text.
  KIVINT value = scanInt(text, &used);
  if (used == 0 || used != text.size()) return false;
  *out = value;
  return true;
}

bool parseWholeFloat(std::string_view text, KIVFLOAT* out) {
  std::size_t used = 0;
  KIVFLOAT value = scanFloat(text, &used);
  if (used == 0 || used != text.size()) return false;
  *out = value;
  return true;
}

std::string quotedText(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    // Tab, newline, carriage return, quote and backslash get two-character escapes. Every other
    // byte below 32 or from 127 up becomes \x and two lowercase hex digits, so byte 0xE9 is
    // written as \xe9.
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 32 || c >= 127) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string toUpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(upperCaseChar(static_cast<unsigned char>(c)));
  return out;
}

std::string toLowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(lowerCaseChar(static_cast<unsigned char>(c)));
  return out;
}
