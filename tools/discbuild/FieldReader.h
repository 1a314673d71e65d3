// Typed access to the fields of one catalogue entry (a table keyed by field name). Each getter
// checks the kind of its field and reports a wrong one, with the field's line, as an error
// naming the field and what was written; fields the entry's kind does not know are reported
// too, so a misspelt field never goes missing quietly.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "framework/object/Value.h"
#include "tools/discbuild/Catalogue.h"
#include "tools/discbuild/Status.h"

class FieldReader {
 public:
  enum Need { kOptional, kRequired };

  // `text` is the entry as written and `line` the line it begins on; fields are found in the
  // text to give each its own line.
  FieldReader(const Value& entry, std::string_view text, std::size_t line, const std::string& file,
              Status& diagnostics);

  // False (after a report) when the entry is not a table, and for any field not in `known`.
  bool check(std::initializer_list<const char*> known);
  // False (after a report) when the entry is not a table.
  bool isTable();
  // What messages put before the problem ("album 42"), once the entry's key is known.
  void setSubject(std::string subject) { subject_ = std::move(subject); }

  bool has(const char* field) const;
  Value raw(const char* field) const;

  bool number(const char* field, KIVINT* out, Need need = kOptional);
  bool text(const char* field, std::string* out, Need need = kOptional);
  bool yesNo(const char* field, bool* out);
  // "1979-11-30", "1979-11", "1979" or a date value.
  bool date(const char* field, DateParts* out, Need need = kOptional);
  // A genre code ("rock") or its bit value.
  bool genre(const char* field, KIVINT* bits, Need need = kOptional);
  // A publisher word ("qem") or its code, 0 to 3.
  bool publisher(const char* field, KIVINT* code, Need need = kOptional);
  // A list of whole numbers.
  bool numbers(const char* field, std::vector<KIVINT>* out);
  bool texts(const char* field, std::vector<std::string>* out);

  // Reports a problem with a field (at its line) or with the whole entry (field null).
  void fail(const char* field, const std::string& problem);
  // Marks the entry failed for a problem that only follows from one reported already.
  void failQuietly() { ok_ = false; }
  // The line a field is written on; the entry's line when it cannot be found.
  std::size_t lineOf(const char* field) const;
  // A reader for a table nested in a field (a track, a release), reporting at that field's line.
  FieldReader nested(const Value& table, const char* field) const;

  bool ok() const { return ok_; }
  const std::string& file() const { return file_; }
  std::size_t line() const { return line_; }
  SourcePlace place(std::uint32_t fileIndex) const { return {fileIndex, static_cast<std::uint32_t>(line_)}; }

  // How a value is shown in a message: its notation, cut short.
  static std::string shown(const Value& v);
  static bool parseDate(std::string_view text, DateParts* out);

 private:
  bool wrongKind(const char* field, const char* expected, const Value& v);
  bool missing(const char* field, Need need);

  Value table_;
  std::string_view text_;
  std::size_t line_;
  std::string file_;
  Status& diagnostics_;
  std::string subject_;
  bool ok_ = true;
  bool fixedLine_ = false;  // nested readers report every field at their own line
};
