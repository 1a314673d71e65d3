/*
 * Parses a parenthesised text notation into Values. It reads quoted strings with escapes, bare
 * words looked up in a constants table or read as numbers, and (list …), (intlist …) and (table
 * (key value) …). Keyword forms build points, rectangles, colours, regions, fonts, dates, forms,
 * controls and named resources through the registered value factories. NotationReader moves a
 * cursor over [begin_, end_). readValue dispatches to readString, readWord or readForm, and the
 * list and table readers call back into readValue with a growing depth. An error sets errorAt_; a
 * fatal one also sets failed_, which each caller checks after a nested read before returning nil.
 * decodeText and kivDecodeString run a reader with a standard constants table built on first use.
 */
#include "framework/object/Notation.h"

#include <cstring>
#include <string>
#include <vector>

#include "framework/object/Buffer.h"
#include "framework/object/Date.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/Reference.h"
#include "framework/object/Region.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/object/ValueFactories.h"

namespace {

// Words are cut at this many characters; the rest of a longer word is read as the next token.
constexpr std::size_t kWordLimit = 63;

// Every blank is also a delimiter, so a word ends at whitespace as well as at ( ) " and ;.
enum : unsigned char { kBlank = 1, kDelimiter = 2 };

struct CharClasses {
  // Filled at compile time. Bytes not listed stay 0, so letters, digits and other punctuation
  // belong to words.
  unsigned char of[256] = {};
  constexpr CharClasses() {
    for (unsigned char c : {' ', '\t', '\r', '\n'}) of[c] |= kBlank | kDelimiter;
    for (unsigned char c : {'(', ')', '"', ';'}) of[c] |= kDelimiter;
  }
};
constexpr CharClasses kClasses;

inline bool isBlank(char c) { return kClasses.of[static_cast<unsigned char>(c)] & kBlank; }
inline bool isDelimiter(char c) { return kClasses.of[static_cast<unsigned char>(c)] & kDelimiter; }
inline char lowered(char c) { return static_cast<char>(lowerCaseChar(static_cast<unsigned char>(c))); }

// Returns -1 for anything that is not a hex digit, which the \x escape checks for.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Renders a value in unquoted form, for quoting it in error messages.
std::string printed(const Value& v) { return std::string(stringView(valueToText(v, false))); }

}  // namespace

// kNone is not in the keyword table, so it is never looked up. readForm answers nil for it.
enum class NotationReader::Keyword {
  kNone,
  kTable,
  kList,
  kIntList,
  kPoint,
  kRect,
  kRgb,
  kRegion,
  kForm,
  kControl,
  kFont,
  kReference,
  kImage,
  kTextFile,
  kFile,
  kSound,
  kSoundFile,
  kDate,
};

NotationReader::NotationReader(std::string_view text, const Value& constants) : constants_(constants) {
  // The text is zero-terminated: nothing after a zero byte is read.
  const void* zero = text.empty() ? nullptr : std::memchr(text.data(), 0, text.size());
  begin_ = text.data();
  end_ = zero ? static_cast<const char*>(zero) : text.data() + text.size();
  cursor_ = begin_;
}

// The text from a pointer to end_, used to quote the unread remainder in messages.
std::string_view NotationReader::rest(const char* from) const {
  return {from, static_cast<std::size_t>(end_ - from)};
}

// Unlike warn, fail sets failed_. Every nested reader checks it and unwinds with nil.
void NotationReader::fail(const char* at, std::string message) {
  errorAt_ = static_cast<std::size_t>(at - begin_);
  failed_ = true;
  kivError(message);
}

// Records the position and reports, but leaves failed_ clear so parsing goes on.
void NotationReader::warn(const char* at, std::string message) {
  errorAt_ = static_cast<std::size_t>(at - begin_);
  kivError(message);
}

void NotationReader::skipBlanksAndComments() {
  while (cursor_ < end_) {
    if (isBlank(*cursor_)) {
      ++cursor_;
    } else if (*cursor_ == ';') {
      const void* lineFeed = std::memchr(cursor_, '\n', static_cast<std::size_t>(end_ - cursor_));
      cursor_ = lineFeed ? static_cast<const char*>(lineFeed) + 1 : end_;
    } else {
      break;
    }
  }
}

Value NotationReader::read() {
  // Both are reset for each top-level read, so an error from a previous read does not carry over.
  failed_ = false;
  errorAt_ = position();
  // After an error the value is nil, except an unterminated string at the top, which keeps what
  // was read of it.
  return readValue(0);
}

Value NotationReader::readValue(int depth) {
  const char* readStart = cursor_;
  // A depth limit bounds the recursion through nested lists, tables and forms.
  if (depth > kMaxDepth) {
    fail(cursor_, "Value nested too deeply: " + std::string(rest(readStart)));
    return kivNil;
  }
  // The loop repeats only when, outside strict mode, a "(" followed by a delimiter is passed over.
  for (;;) {
    skipBlanksAndComments();
    if (atEnd()) {
      fail(cursor_, "Malformed object representation: " + std::string(rest(readStart)));
      return kivNil;
    }
    const char c = *cursor_;
    if (c == '"') {
      ++cursor_;
      return readString();
    }
    if (c != '(') return readWord(readStart);

    const char* formStart = cursor_++;
    char word[kWordLimit];
    std::size_t n = 0;
    // The word after "(" is read lowercased without moving the cursor, so keywords match in any
    // case: "(LIST 1)" is a list.
    for (const char* p = cursor_; p < end_ && n < kWordLimit && !isDelimiter(*p); ++p) word[n++] = lowered(*p);
    // A "(" followed by a delimiter is passed over.
    if (n == 0) {
      if (strict_) {
        fail(formStart, "A \"(\" must be followed by a word: " + std::string(rest(formStart)));
        return kivNil;
      }
      // The cursor is already past the "(", so the next pass reads whatever follows it.
      continue;
    }

    struct KeywordName {
      std::string_view word;
      Keyword keyword;
    };
    static constexpr KeywordName kKeywords[] = {
        {"table", Keyword::kTable},         {"list", Keyword::kList},         {"intlist", Keyword::kIntList},
        {"point", Keyword::kPoint},         {"rect", Keyword::kRect},         {"rgb", Keyword::kRgb},
        {"region", Keyword::kRegion},       {"form", Keyword::kForm},         {"control", Keyword::kControl},
        {"font", Keyword::kFont},           {"reference", Keyword::kReference}, {"image", Keyword::kImage},
        {"textfile", Keyword::kTextFile},   {"file", Keyword::kFile},         {"sound", Keyword::kSound},
        {"soundfile", Keyword::kSoundFile}, {"date", Keyword::kDate},
    };
    const std::string_view w(word, n);
    for (const KeywordName& k : kKeywords) {
      if (k.word == w) {
        // The cursor moves past the keyword only on a match. Otherwise readListBody reads the word
        // again as the list's first element.
        cursor_ += n;
        return readForm(k.keyword, formStart, depth);
      }
    }
    // Not a keyword: a plain list whose first element is that word.
    return readListBody(false, depth);
  }
}

Value NotationReader::readWord(const char* readStart) {
  const char* start = cursor_;
  // The first character is taken whatever it is (a stray ")" too), then the non-delimiters.
  ++cursor_;
  while (cursor_ < end_ && static_cast<std::size_t>(cursor_ - start) < kWordLimit && !isDelimiter(*cursor_)) ++cursor_;
  // In strict mode a word longer than kWordLimit fails. Otherwise the rest of the word is left for
  // the next read.
  if (strict_ && cursor_ < end_ && !isDelimiter(*cursor_)) {
    fail(start, "Word too long (the reader would cut it): " + std::string(rest(start)));
    return kivNil;
  }
  const std::string_view asWritten(start, static_cast<std::size_t>(cursor_ - start));
  char lower[kWordLimit];
  // At most kWordLimit characters were taken, so the buffer holds the whole lowered word.
  for (std::size_t i = 0; i < asWritten.size(); ++i) lower[i] = lowered(asWritten[i]);
  const std::string_view word(lower, asWritten.size());

  const kivTableObject* constants = asTable(constants_);
  // Without a constants table, a word becomes a string, lowered except for its first character:
  // "HELLO" reads as "Hello".
  if (!constants) {
    std::string text(word);
    text[0] = asWritten[0];
    return makeString(text);
  }
  // Constants are tried before numbers, so a constant spelled like a number takes precedence.
  if (const Value* v = constants->find(word)) return *v;
  // Only a word containing '.' is tried as a float; "1e5" goes on to the integer parse.
  if (asWritten.find('.') != std::string_view::npos) {
    KIVFLOAT f;
    if (parseWholeFloat(asWritten, &f)) return makeFloat(f);
  }
  KIVINT i;
  if (parseWholeInt(asWritten, &i)) return makeInt(i);
  fail(start, "Undefined constant: '" + std::string(asWritten) + "' while parsing " + std::string(rest(readStart)));
  return kivNil;
}

// Runs between quotes and backslashes are copied in bulk. An unterminated string fails but still
// returns the text read so far.
Value NotationReader::readString() {
  const char* contentStart = cursor_;
  std::string out;
  for (;;) {
    const char* p = cursor_;
    while (p < end_ && *p != '"' && *p != '\\') ++p;
    out.append(cursor_, p);
    cursor_ = p;
    // The text may end right after a backslash, too.
    const bool unterminated = cursor_ == end_ || (*cursor_ == '\\' && cursor_ + 1 == end_);
    if (unterminated) {
      cursor_ = end_;
      fail(end_, "Unterminated string constant: " + std::string(rest(contentStart)));
      return makeString(out);
    }
    if (*cursor_ == '"') {
      ++cursor_;
      return makeString(out);
    }
    // Both the backslash and the escape letter are consumed before the switch. An unknown escape
    // such as \q warns and keeps the q.
    const char* escape = cursor_;
    const char e = cursor_[1];
    cursor_ += 2;
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        const int high = cursor_ < end_ ? hexDigit(cursor_[0]) : -1;
        const int low = cursor_ + 1 < end_ ? hexDigit(cursor_[1]) : -1;
        // Two hex digits make one byte: "\x4f" gives 4·16 + 15 = 79.
        if (high >= 0 && low >= 0) {
          out += static_cast<char>(high * 16 + low);
          cursor_ += 2;
        } else {
          // The x stands for itself and the characters after it are read as they are, so a
          // closing quote among them still closes the string.
          std::size_t shown = std::min<std::size_t>(2, static_cast<std::size_t>(end_ - cursor_));
          warn(escape, "Bad character code in string: \\x" + std::string(cursor_, shown));
          out += 'x';
        }
        break;
      }
      default:
        warn(escape, std::string("Invalid string escape code: '\\") + e + "'");
        out += e;
        break;
    }
  }
}

// A failing element discards the partly built list and returns nil, so no partial list reaches the
// caller.
Value NotationReader::readListBody(bool integers, int depth) {
  const char* bodyStart = cursor_;
  Value list = makeList(4, 100, integers ? KIV_INT_ELEMENTS : KIV_VALUE_ELEMENTS);
  kivList* l = asList(list);
  for (;;) {
    skipBlanksAndComments();
    if (atEnd()) {
      fail(cursor_, "Unterminated list: " + std::string(rest(bodyStart)));
      return kivNil;
    }
    if (*cursor_ == ')') {
      ++cursor_;
      return list;
    }
    const char* elementStart = cursor_;
    Value v = readValue(depth + 1);
    if (failed_) return kivNil;
    if (integers) {
      // A conversion error names the element.
      errorAt_ = static_cast<std::size_t>(elementStart - begin_);
      l->appendInt(kivIntValue(v));
    } else {
      l->append(v);
    }
  }
}

Value NotationReader::readTableBody(int depth) {
  const char* bodyStart = cursor_;
  // Any end of text inside the table, or inside an entry, reports against the whole table body.
  auto unterminated = [&] {
    fail(end_, "Unterminated table" + std::string(rest(bodyStart)));
    return kivNil;
  };
  Value table = makeTable(4, 100, 75);
  kivTableObject* t = asTable(table);
  for (;;) {
    skipBlanksAndComments();
    if (atEnd()) return unterminated();
    if (*cursor_ == ')') {
      ++cursor_;
      return table;
    }
    if (*cursor_ != '(') {
      fail(cursor_, "Bad table syntax: " + std::string(rest(bodyStart)));
      return kivNil;
    }
    // Each entry is "(" key value ")", with the key and value read as full values and possibly
    // nested forms.
    const char* entryStart = cursor_++;
    skipBlanksAndComments();
    if (atEnd()) return unterminated();
    Value key = readValue(depth + 1);
    if (failed_) return kivNil;
    skipBlanksAndComments();
    if (atEnd()) return unterminated();
    Value value = readValue(depth + 1);
    if (failed_) return kivNil;
    // Anything between the value and the entry's ")" is ignored.
    if (strict_) skipBlanksAndComments();
    if (strict_ && !atEnd() && *cursor_ != ')') {
      fail(cursor_, "Text after the value of a table entry (a closing quote or parenthesis missing before it?): " +
                        std::string(rest(cursor_)));
      return kivNil;
    }
    // The cursor jumps past the next ")". Outside strict mode, any text before it is dropped.
    const void* close = std::memchr(cursor_, ')', static_cast<std::size_t>(end_ - cursor_));
    if (!close) return unterminated();
    cursor_ = static_cast<const char*>(close) + 1;
    // Only strict mode rejects a repeated key. Otherwise the pair is handed to put like any other.
    if (strict_ && t->contains(key)) {
      fail(entryStart, "The key " + std::string(stringView(valueToText(key, true))) +
                           " is given twice; the first would be lost: " + std::string(rest(entryStart)));
      return kivNil;
    }
    t->put(key, value);
  }
}

// Reads the form's body as a list and requires exactly one string element. (image "a") passes;
// (image "a" "b") is malformed.
Value NotationReader::checkedOneString(std::string_view argumentMessage, const char* bodyStart, int depth) {
  Value list = readListBody(false, depth);
  if (failed_) return kivNil;
  const kivList* l = asList(list);
  if (l->count() != 1) {
    fail(bodyStart, "Malformed object representation: " + std::string(rest(bodyStart)));
    return kivNil;
  }
  Value name = l->get(0);
  if (!isString(name)) {
    fail(bodyStart, std::string(argumentMessage) + std::string(rest(bodyStart)));
    return kivNil;
  }
  return name;
}

Value NotationReader::readForm(Keyword keyword, const char* formStart, int depth) {
  const char* bodyStart = cursor_;
  const ValueFactories& factories = valueFactories();
  // Checks and constructors report against the whole form.
  auto markForm = [&] { errorAt_ = static_cast<std::size_t>(formStart - begin_); };
  // Adds as unsigned 32-bit, so an overflow wraps instead of being undefined.
  auto wrapping = [](KIVINT a, KIVINT b) {
    return static_cast<KIVINT>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
  };

  switch (keyword) {
    case Keyword::kTable:
      return readTableBody(depth);
    case Keyword::kList:
      return readListBody(false, depth);
    case Keyword::kIntList:
      return readListBody(true, depth);

    case Keyword::kForm:
    case Keyword::kControl:
    case Keyword::kDate: {
      Value table = readTableBody(depth);
      if (failed_) return kivNil;
      // Errors from the factory constructors are placed at the form's "(" rather than at its last
      // element.
      markForm();
      if (keyword == Keyword::kForm) return factories.form.make(table);
      if (keyword == Keyword::kControl) return factories.control.make(table);
      // The date check looks for the key "Year" exactly as written.
      if (!asTable(table)->find(std::string_view("Year"))) {
        fail(formStart, "Date must specify a year: " + printed(table));
        return kivNil;
      }
      return dateFromTable(table);
    }

    case Keyword::kPoint:
    case Keyword::kRect:
    case Keyword::kRgb:
    case Keyword::kRegion:
    case Keyword::kFont: {
      Value list = readListBody(false, depth);
      if (failed_) return kivNil;
      markForm();
      const kivList* l = asList(list);
      const KIVINT n = l->count();
      // Elements are converted with kivIntValue; the count checks below are the only shape checks.
      auto intAt = [&](KIVINT i) { return kivIntValue(l->elements()[i]); };
      if (keyword == Keyword::kPoint) {
        if (n != 2) {
          fail(formStart, "Cannot read point (two INTS expected) " + printed(list));
          return kivNil;
        }
        return makePoint(intAt(0), intAt(1));
      }
      if (keyword == Keyword::kRect) {
        if (n != 4) {
          fail(formStart, "Cannot read rectangle (four INTS expected) " + printed(list));
          return kivNil;
        }
        const KIVINT left = intAt(0), top = intAt(1);
        // Width and height are added to left and top: (rect 10 20 30 40) gives the rectangle 10,
        // 20, 40, 60.
        return makeRectangle(left, top, wrapping(left, intAt(2)), wrapping(top, intAt(3)));
      }
      if (keyword == Keyword::kRgb) {
        if (n != 3) {
          fail(formStart, "Cannot read color spec (expecting list of 3 INTs): " + printed(list));
          return kivNil;
        }
        const auto r = static_cast<std::uint32_t>(intAt(0)), g = static_cast<std::uint32_t>(intAt(1)),
                   b = static_cast<std::uint32_t>(intAt(2));
        // Packs the three numbers with red lowest: (rgb 1 2 3) gives 1 + 512 + 196608 = 197121.
        return makeInt(static_cast<KIVINT>(r + 256u * g + 65536u * b));
      }
      if (keyword == Keyword::kRegion) {
        if (n == 0) {
          fail(formStart, "Cannot read region (points expected) " + printed(list));
          return kivNil;
        }
        std::vector<RegionPoint> points;
        points.reserve(static_cast<std::size_t>(n));
        for (KIVINT i = 0; i < n; ++i) {
          const kivList* point = asList(l->elements()[i]);
          // Each region point must itself be a two-element list. The first bad one fails the whole
          // form.
          if (!point || point->count() != 2) {
            fail(formStart, "Cannot read region point (two INTS expected) " + printed(l->elements()[i]));
            return kivNil;
          }
          points.push_back({kivIntValue(point->get(0)), kivIntValue(point->get(1))});
        }
        KIVINT width = 0, height = 0;
        // The desktop size from the factories is passed to makePolygon along with the points.
        factories.desktopSize(&width, &height);
        return makePolygon(points, width, height);
      }
      // A font: face name, size and an optional style, an int or a word.
      if (n < 2 || !isString(l->elements()[0])) {
        fail(formStart, "Cannot read font name (string expected): " + printed(list));
        return kivNil;
      }
      KIVINT style = 0;
      if (n >= 3) {
        const Value& s = l->elements()[2];
        if (s.type() == KIV_INT_TYPE) {
          style = s.asInt();
        } else if (isString(s)) {
          std::string word = toLowerText(stringView(s));
          // The word "bold" gives 2 and "italic" gives 1; any other word gives 0, while an integer
          // style is used as is.
          style = word == "bold" ? 2 : word == "italic" ? 1 : 0;
        } else {
          fail(formStart, "Bad font spec: " + printed(list));
          return kivNil;
        }
      }
      return factories.font.make(l->elements()[0], intAt(1), style);
    }

    case Keyword::kReference: {
      Value name = checkedOneString("Reference argument must be a string: ", bodyStart, depth);
      if (failed_) return kivNil;
      // No markForm here, since makeReference follows the name check directly.
      return makeReference(name);
    }
    case Keyword::kImage: {
      Value name = checkedOneString("Image argument must be a string: ", bodyStart, depth);
      if (failed_) return kivNil;
      markForm();
      return factories.image.fromName(name);
    }
    case Keyword::kTextFile:
    case Keyword::kFile: {
      Value name = checkedOneString("File argument must be a string: ", bodyStart, depth);
      if (failed_) return kivNil;
      markForm();
      return factories.readFile(name, keyword == Keyword::kTextFile);
    }
    case Keyword::kSound:
    case Keyword::kSoundFile: {
      Value name = checkedOneString("Sound argument must be a string: ", bodyStart, depth);
      if (failed_) return kivNil;
      markForm();
      return keyword == Keyword::kSound ? factories.sound.fromName(name) : factories.sound.fromFile(name);
    }
    case Keyword::kNone:
      break;
  }
  return kivNil;
}

// The offset is clamped to the text, and the column restarts at 1 after each line feed. In
// "ab\ncd", offset 4 lands one line down from the start, at column 2.
TextLocation locationOf(std::string_view text, std::size_t offset) {
  TextLocation at;
  if (offset > text.size()) offset = text.size();
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++at.line;
      at.column = 1;
    } else {
      ++at.column;
    }
  }
  return at;
}

namespace {

Value& constantsSlot() {
  // A function-local static, so the table is shared by every reader and can be released and
  // rebuilt.
  static Value constants;
  return constants;
}

}  // namespace

const Value& standardConstants() {
  Value& constants = constantsSlot();
  // Built only while the slot is nil. After releaseStandardConstants, the next call builds it
  // again.
  if (constants.isNil()) {
    constants = makeTable(4, 100, 75);
    kivTableObject* t = asTable(constants);
    t->put("nil", kivNil);
    t->put("true", makeBool(true));
    t->put("false", makeBool(false));
    t->put("italic", makeInt(1));
    t->put("bold", makeInt(2));
    t->put("underline", makeInt(4));
    t->put("doubleunderline", makeInt(8));
    // Colours are Windows colour references: red in the low byte. Black is 1, not 0.
    t->put("black", makeInt(1));
    t->put("white", makeInt(0xFFFFFF));
    t->put("gray", makeInt(0x808080));
    t->put("red", makeInt(0x0000FF));
    t->put("green", makeInt(0x00FF00));
    t->put("blue", makeInt(0xFF0000));
    t->put("yellow", makeInt(0x00FFFF));
    t->put("cyan", makeInt(0xFFFF00));
    t->put("magenta", makeInt(0xFF00FF));
  }
  return constants;
}

void releaseStandardConstants() { constantsSlot() = kivNil; }

Value decodeText(std::string_view text) {
  // Each call uses a fresh reader whose strict_ setting comes from the class.
  NotationReader reader(text, standardConstants());
  return reader.read();
}

Value kivDecodeString(const Value& text) {
  if (isString(text)) return decodeText(stringView(text));
  // A buffer's bytes are read as text of its stated length. A zero byte among them still ends the
  // text.
  if (text.type() == KIV_BUFFER_TYPE) {
    const auto* b = text.as<kivBufferObject>();
    return decodeText({reinterpret_cast<const char*>(b->bytes()), static_cast<std::size_t>(b->length())});
  }
  kivTypeError("kivDecodeString(stringOrBuf)", 1);
  return kivNil;
}
