// The text notation: the parenthesised form in which every text resource (".frm", ".tbl",
// ".lst", ".txt") is written. The reader turns text into a value; printing is valueToText
// (Value.h) and each object's print.
//
//   (table ("Name" "Start") ("Origin X" 10) ("Control List" (list (control ("Class" "Button")))))
//
// Bare words are constants looked up case-insensitively in a constants table, or numbers; text
// must be quoted. Keyword forms build tables, lists, integer lists, regions, colours, fonts,
// references, dates, forms, controls, pictures, sounds and file contents.
//
// The reader stops at the first error it reports (a malformed text, an undefined constant, an
// unterminated list, table or string, a keyword form that fails its check): the value being read
// is then nil, except that an unterminated string gives what was read of it. Bad string escapes
// are reported and reading goes on.
#pragma once

#include <cstddef>
#include <string_view>

#include "framework/object/Value.h"

// Reads values from a text with a constants table. The position of the last report is kept, so
// that a tool can show where reading stopped: install an error handler that asks the reader.
class NotationReader {
 public:
  // Nesting deeper than this is reported instead of read, so damaged text cannot exhaust the
  // stack.
  static constexpr int kMaxDepth = 200;

  // The reader works in place: `text` must outlive it. It ends at its first zero byte, as the reader's zero-terminated texts do. `constants` is a
  // table from lower-case words to values, or nil to read bare words as strings.
  NotationReader(std::string_view text, const Value& constants);

  // Reads one value from the current position and leaves the position after it.
  Value read();

  std::string_view text() const { return {begin_, static_cast<std::size_t>(end_ - begin_)}; }
  // The current position, an offset into text().
  std::size_t position() const { return static_cast<std::size_t>(cursor_ - begin_); }
  // Where the problem lies for the report being made (the start of the offending word, form or
  // escape, or the end of the text for an unterminated one); valid inside an error handler and
  // after read() returns.
  std::size_t errorPosition() const { return errorAt_; }
  // True when the last read() stopped at an error.
  bool failed() const { return failed_; }
  // Strict reading, for tools that check resources before they ship: text the reader would
  // pass over (after an entry's value, before its ")"; a "(" followed by a blank) is an error.
  void setStrict(bool strict) { strict_ = strict; }

 private:
  enum class Keyword;

  Value readValue(int depth);
  Value readForm(Keyword keyword, const char* formStart, int depth);
  Value readListBody(bool integers, int depth);
  Value readTableBody(int depth);
  Value readString();
  Value readWord(const char* readStart);
  Value checkedOneString(std::string_view argumentMessage, const char* bodyStart, int depth);
  void skipBlanksAndComments();
  bool atEnd() const { return cursor_ >= end_; }
  // Reports and stops the read.
  void fail(const char* at, std::string message);
  // Reports and goes on.
  void warn(const char* at, std::string message);
  // The text from `from` to the end, as messages quote it.
  std::string_view rest(const char* from) const;

  const char* begin_;
  const char* end_;
  const char* cursor_;
  Value constants_;
  std::size_t errorAt_ = 0;
  bool failed_ = false;
  bool strict_ = false;
};

// The line and column (both from 1) of an offset into a text; a line ends at a line feed.
struct TextLocation {
  std::size_t line = 1;
  std::size_t column = 1;
};
TextLocation locationOf(std::string_view text, std::size_t offset);

// The standard constants table: nil, true, false, the style bits and the named colours. Made on
// first use; releaseStandardConstants drops it at exit.
const Value& standardConstants();
void releaseStandardConstants();

// kivDecodeString(stringOrBuf): one value read from the start of a string's or buffer's text with
// the standard constants; text after it is ignored. Other types report the bad-type error.
Value kivDecodeString(const Value& text);
// The same for plain text.
Value decodeText(std::string_view text);
