/*
 * Checks one catalogue entry, a table of fields parsed from text, and reads its fields as typed
 * values. Each problem goes to a shared Status with a file name and a line. Every getter takes the
 * same path: has, then raw, then a kind test, reporting through wrongKind, missing or fail, each
 * of which clears ok_ for good. lineOf finds a field's line by searching the entry's text for the
 * quoted name. nested makes a reader for an inner table that reports everything at the line of the
 * field holding it.
 */
#include "tools/discbuild/FieldReader.h"

#include <algorithm>
#include <cstring>

#include "discformat/Vocabulary.h"
#include "framework/object/Date.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"

// Only a view of the entry text and a reference to the diagnostics are kept, so both must outlive
// the reader.
FieldReader::FieldReader(const Value& entry, std::string_view text, std::size_t line, const std::string& file,
                         Status& diagnostics)
    : table_(entry), text_(text), line_(line), file_(file), diagnostics_(diagnostics) {}

// Newlines become blanks so a message stays on one line, and anything over 60 characters is cut to
// 57 plus three dots, keeping it 60 long.
std::string FieldReader::shown(const Value& v) {
  std::string s(stringView(valueToText(v, true)));
  std::replace(s.begin(), s.end(), '\n', ' ');
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

std::size_t FieldReader::lineOf(const char* field) const {
  // A nested reader's text_ still begins at the outer entry, so counting newlines from there and
  // adding them to its later line_ would overshoot; it keeps its one line instead.
  if (field == nullptr || fixedLine_) return line_;
  std::string quoted = std::string("\"") + field + "\"";
  std::size_t at = text_.find(quoted);
  if (at == std::string_view::npos) return line_;
  return line_ + static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + at, '\n'));
}

// The subject, once setSubject has run, comes first, as in "album 42: ..."; ok_ is never set back
// to true.
void FieldReader::fail(const char* field, const std::string& problem) {
  ok_ = false;
  std::string message = subject_.empty() ? problem : subject_ + ": " + problem;
  diagnostics_.error(file_, lineOf(field), message);
}

bool FieldReader::isTable() {
  if (asTable(table_)) return true;
  fail(nullptr, "each entry must be a table of fields, not " + shown(table_));
  return false;
}

// Goes on past a bad key so that every bad or unknown field is reported in one pass; the result is
// ok_, so it is also false after any earlier failure on this reader.
bool FieldReader::check(std::initializer_list<const char*> known) {
  if (!isTable()) return false;
  kivTableObject* table = asTable(table_);
  for (KIVINT i = table->firstIndex(); i >= 0; i = table->nextIndex(i)) {
    Value key = table->keyAt(i);
    if (!isString(key)) {
      fail(nullptr, "field names are quoted texts, not " + shown(key));
      continue;
    }
    std::string_view name = stringView(key);
    bool isKnown = std::any_of(known.begin(), known.end(), [&](const char* k) { return name == k; });
    if (!isKnown) {
      // The name is copied so that c_str gives lineOf a terminated string, which a string_view
      // does not promise.
      std::string n(name);
      fail(n.c_str(), "unknown field \"" + n + "\"");
    }
  }
  return ok_;
}

// The new reader starts with ok_ true, and its failures do not reach this one.
FieldReader FieldReader::nested(const Value& table, const char* field) const {
  FieldReader reader(table, text_, lineOf(field), file_, diagnostics_);
  reader.subject_ = subject_;
  reader.fixedLine_ = true;
  return reader;
}

bool FieldReader::has(const char* field) const {
  // Both has and raw accept a non-table entry: has answers false and raw gives kivNil.
  kivTableObject* table = asTable(table_);
  return table && table->find(std::string_view(field)) != nullptr;
}

Value FieldReader::raw(const char* field) const {
  kivTableObject* table = asTable(table_);
  return table ? table->get(std::string_view(field)) : kivNil;
}

bool FieldReader::wrongKind(const char* field, const char* expected, const Value& v) {
  fail(field, std::string("\"") + field + "\" must be " + expected + ", not " + shown(v));
  return false;
}

// An absent optional field is silent but still returns false, so false alone does not mean an
// error; ok() tells the two apart.
bool FieldReader::missing(const char* field, Need need) {
  if (need == kRequired) fail(nullptr, std::string("\"") + field + "\" is missing");
  return false;
}

bool FieldReader::number(const char* field, KIVINT* out, Need need) {
  if (!has(field)) return missing(field, need);
  Value v = raw(field);
  if (!v.is(KIV_INT_TYPE)) return wrongKind(field, "a whole number", v);
  *out = v.asInt();
  return true;
}

bool FieldReader::text(const char* field, std::string* out, Need need) {
  if (!has(field)) return missing(field, need);
  Value v = raw(field);
  if (!isString(v)) return wrongKind(field, "a quoted text", v);
  out->assign(stringView(v));
  // On this failure out already holds the empty text; an optional field may be empty.
  if (need == kRequired && out->empty()) {
    fail(field, std::string("\"") + field + "\" must not be empty");
    return false;
  }
  return true;
}

bool FieldReader::yesNo(const char* field, bool* out) {
  if (!has(field)) return false;
  Value v = raw(field);
  if (!v.is(KIV_BOOLEAN_TYPE)) return wrongKind(field, "true or false", v);
  *out = v.asInt() != 0;
  return true;
}

// Each part takes at most four digits; the year must have exactly four, and month and day one or
// two. "1979-11" gives {1979, 11, -1}. "1979-" fails because the part after the dash has no
// digits, and "19790" fails because its fifth character is not a dash.
bool FieldReader::parseDate(std::string_view text, DateParts* out) {
  // YYYY, YYYY-MM or YYYY-MM-DD.
  int parts[3] = {0, -1, -1};
  std::size_t count = 0;
  std::size_t p = 0;
  while (count < 3) {
    std::size_t start = p;
    int value = 0;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9' && p - start < 4) value = value * 10 + (text[p++] - '0');
    std::size_t digits = p - start;
    if (digits == 0 || (count == 0 && digits != 4) || (count > 0 && digits > 2)) return false;
    parts[count++] = value;
    if (p == text.size()) break;
    if (text[p] != '-') return false;
    ++p;
  }
  if (p != text.size()) return false;
  if (parts[1] != -1 && (parts[1] < 1 || parts[1] > 12)) return false;
  if (parts[2] != -1 && (parts[2] < 1 || parts[2] > 31)) return false;
  *out = DateParts{parts[0], parts[1], parts[2], true};
  return true;
}

bool FieldReader::date(const char* field, DateParts* out, Need need) {
  if (!has(field)) return missing(field, need);
  Value v = raw(field);
  // A date value whose month is not positive records no day (-1).
  if (kivDateObject* d = asDate(v)) {
    *out = DateParts{d->year(), d->month(), d->month() > 0 ? d->day() : -1, true};
    return true;
  }
  if (isString(v) && parseDate(stringView(v), out)) return true;
  return wrongKind(field, "a date such as \"1979-11-30\", \"1979-11\" or \"1979\"", v);
}

bool FieldReader::genre(const char* field, KIVINT* bits, Need need) {
  if (!has(field)) return missing(field, need);
  Value v = raw(field);
  KIVINT b = 0;
  // Text is lowercased first, so "Rock" is accepted. A number is kept only when genreCodeForBits
  // knows it, and 0 is rejected either way.
  if (isString(v)) b = genreBitsForCode(toLowerText(stringView(v)));
  else if (v.is(KIV_INT_TYPE) && std::strcmp(genreCodeForBits(v.asInt()), "unknown") != 0) b = v.asInt();
  if (b == 0) return wrongKind(field, "a genre code such as \"rock\" or its bit value", v);
  *bits = b;
  return true;
}

bool FieldReader::publisher(const char* field, KIVINT* code, Need need) {
  if (!has(field)) return missing(field, need);
  Value v = raw(field);
  // -1 means not found; a negative result from publisherNamed is rejected the same way.
  KIVINT c = -1;
  if (isString(v)) c = publisherNamed(stringView(v));
  else if (v.is(KIV_INT_TYPE) && v.asInt() >= 0 && v.asInt() <= 3) c = v.asInt();
  if (c < 0) return wrongKind(field, "a publisher: \"tallyrank\", \"qem\", \"kiv\", \"musician\" or 0 to 3", v);
  *code = c;
  return true;
}

bool FieldReader::numbers(const char* field, std::vector<KIVINT>* out) {
  if (!has(field)) return false;
  Value v = raw(field);
  kivList* list = asList(v);
  if (!list) return wrongKind(field, "a list of whole numbers", v);
  // out is cleared only once the value is known to be a list; a bad element stops the loop with
  // the earlier elements already in out.
  out->clear();
  for (KIVINT i = 0; i < list->count(); ++i) {
    Value e = list->get(i);
    if (!e.is(KIV_INT_TYPE)) return wrongKind(field, "a list of whole numbers", v);
    out->push_back(e.asInt());
  }
  return true;
}

bool FieldReader::texts(const char* field, std::vector<std::string>* out) {
  if (!has(field)) return false;
  Value v = raw(field);
  kivList* list = asList(v);
  // elements() is read directly, so the list must hold value elements; other element kinds are
  // reported as the wrong kind.
  if (!list || list->elementKind() != KIV_VALUE_ELEMENTS) return wrongKind(field, "a list of quoted texts", v);
  out->clear();
  for (KIVINT i = 0; i < list->count(); ++i) {
    Value e = list->elements()[i];
    if (!isString(e)) return wrongKind(field, "a list of quoted texts", v);
    out->emplace_back(stringView(e));
  }
  return true;
}
