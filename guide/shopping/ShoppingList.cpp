/*
 * Converts between the saved list of album identifiers and the screen list of record numbers. Each
 * identifier is looked up through the database's "ALBUM A_ID" index, and titles and artists are
 * read back from "ALBUM" records. An identifier the lookup cannot place becomes a missing entry,
 * kMissingMark with the key in the low bits, and these entries are placed after the sorted record
 * numbers. Every list built here passes through makeSaved, so each is an integer list without
 * duplicates, and identifiers are masked to kLowBits throughout.
 */
#include "guide/shopping/ShoppingList.h"

#include <algorithm>
#include <charconv>

#include "discformat/Database.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"

namespace {

// Gives an empty string for a null record, an absent field or a value that is not text.
std::string fieldText(kivTableObject* record, std::string_view field) {
  Value v = record ? record->get(field) : kivNil;
  return isString(v) ? std::string(stringView(v)) : std::string();
}

}  // namespace

KIVINT ShoppingList::maximumFrom(const Value& text) {
  // An integer is taken as it is, and a negative one is raised to 0.
  if (text.type() == KIV_INT_TYPE) return std::max<KIVINT>(text.asInt(), 0);
  if (!isString(text)) return kDefaultMaximum;
  std::string_view digits = stringView(text);
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
  KIVINT value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Empty text, an overflow or anything left after the digits, as in "12a", gives the default. "
  // 30 " reads as 30 once the blanks are trimmed.
  if (error != std::errc() || end != digits.data() + digits.size()) return kDefaultMaximum;
  return std::max<KIVINT>(value, 0);
}

std::vector<KIVINT> ShoppingList::identifiersOf(const Value& saved) {
  std::vector<KIVINT> identifiers;
  kivList* list = asList(saved);
  if (!list) return identifiers;
  for (KIVINT i = 0; i < list->count(); ++i) {
    Value entry = list->get(i);
    if (entry.type() != KIV_INT_TYPE) continue;
    // Only the low 24 bits form the identifier. The first occurrence keeps its place, so the saved
    // order survives.
    const KIVINT identifier = entry.asInt() & kLowBits;
    if (std::find(identifiers.begin(), identifiers.end(), identifier) == identifiers.end()) identifiers.push_back(identifier);
  }
  return identifiers;
}

Value ShoppingList::makeSaved(const std::vector<KIVINT>& identifiers) {
  // Room for at least four entries, even for an empty list.
  Value list = makeList(std::max<KIVINT>(4, static_cast<KIVINT>(identifiers.size())), 100, KIV_INT_ELEMENTS);
  for (KIVINT identifier : identifiers) asList(list)->appendInt(identifier);
  return list;
}

Value ShoppingList::screenListOf(const Value& saved) {
  std::vector<KIVINT> records;
  std::vector<KIVINT> missing;
  for (KIVINT identifier : identifiersOf(saved)) {
    // Without a database every lookup fails, so every identifier becomes missing.
    const KIVINT record = database_ ? database_->RecordNumberFor("ALBUM A_ID", makeInt(identifier)) : -1;
    if (record >= 0) {
      records.push_back(record & kLowBits);
    } else {
      missing.push_back(kMissingMark | identifier);
    }
  }
  std::sort(records.begin(), records.end());
  // Two identifiers that resolve to the same record leave that record only once.
  records.erase(std::unique(records.begin(), records.end()), records.end());
  std::sort(missing.begin(), missing.end());
  // Missing entries follow all records. For example, identifiers 7 (record 40), 3 (record 12) and
  // 9 (unknown) give 12, 40, kMissingMark|9.
  records.insert(records.end(), missing.begin(), missing.end());
  return makeSaved(records);
}

Value ShoppingList::savedListOf(const Value& screen) {
  std::vector<KIVINT> identifiers;
  kivList* list = asList(screen);
  for (KIVINT i = 0; list && i < list->count(); ++i) {
    Value entry = list->get(i);
    if (entry.type() != KIV_INT_TYPE) continue;
    // An entry whose record is out of range or has no integer A_ID comes back as -1 and is
    // skipped.
    const KIVINT identifier = identifierOf(entry.asInt());
    if (identifier >= 0 && std::find(identifiers.begin(), identifiers.end(), identifier) == identifiers.end()) {
      identifiers.push_back(identifier);
    }
  }
  return makeSaved(identifiers);
}

Value ShoppingList::unionOf(const Value& screen, const Value& records) {
  std::vector<KIVINT> present;
  std::vector<KIVINT> missing;
  for (const Value* list : {&screen, &records}) {
    kivList* l = asList(*list);
    for (KIVINT i = 0; l && i < l->count(); ++i) {
      Value entry = l->get(i);
      if (entry.type() != KIV_INT_TYPE) continue;
      const KIVINT e = entry.asInt();
      // Missing entries keep their mark whole, while the others lose their high bits before
      // sorting.
      if (isMissing(e)) {
        missing.push_back(e);
      } else {
        present.push_back(e & kLowBits);
      }
    }
  }
  for (std::vector<KIVINT>* v : {&present, &missing}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  // Each group is sorted on its own, so missing entries always follow the records, as in
  // screenListOf.
  present.insert(present.end(), missing.begin(), missing.end());
  return makeSaved(present);
}

ShoppingList::Added ShoppingList::add(Value& saved, KIVINT identifier) const {
  // A saved value that is not a list is replaced by a new empty list, so the caller's value
  // changes even when nothing is added.
  if (!asList(saved)) saved = makeList(4, 100, KIV_INT_ELEMENTS);
  identifier &= kLowBits;
  const std::vector<KIVINT> present = identifiersOf(saved);
  // Duplicates are checked before the cap, so adding an album already on a full list reports
  // alreadyThere, not full. The count is of distinct integer identifiers.
  if (std::find(present.begin(), present.end(), identifier) != present.end()) return Added::alreadyThere;
  if (isFull(static_cast<KIVINT>(present.size()))) return Added::full;
  asList(saved)->append(makeInt(identifier));
  return Added::added;
}

bool ShoppingList::holdsRecord(KIVINT entry) const {
  // A record number from elsewhere is checked: reading past the table's end is an error.
  return database_ && !isMissing(entry) && entry >= 0 && (entry & kLowBits) < database_->CountOf("ALBUM");
}

std::optional<KIVINT> ShoppingList::recordOf(KIVINT entry) const {
  // A negative entry is refused as well, so -1 never becomes a record number.
  if (isMissing(entry) || entry < 0) return std::nullopt;
  return entry & kLowBits;
}

KIVINT ShoppingList::identifierOf(KIVINT entry) {
  if (isMissing(entry)) return entry & kLowBits;
  if (!holdsRecord(entry)) return -1;
  Value record = database_->GetRecord("ALBUM", entry & kLowBits);
  kivTableObject* r = asTable(record);
  Value id = r ? r->get("A_ID") : kivNil;
  // The record's own A_ID is returned, masked. The result is -1 when the field is absent or not an
  // integer.
  return id.type() == KIV_INT_TYPE ? (id.asInt() & kLowBits) : -1;
}

ShoppingList::Album ShoppingList::albumOf(KIVINT entry) {
  Album album;
  if (!holdsRecord(entry)) {
    // A missing entry gives its key with missing still true, and an out-of-range record gives -1.
    album.identifier = isMissing(entry) ? (entry & kLowBits) : -1;
    return album;
  }
  Value record = database_->GetRecord("ALBUM", entry & kLowBits);
  kivTableObject* r = asTable(record);
  if (!r) return album;
  Value id = r->get("A_ID");
  album.identifier = id.type() == KIV_INT_TYPE ? (id.asInt() & kLowBits) : -1;
  album.missing = false;
  const std::string article = fieldText(r, "T_ARTICLE");
  album.title = fieldText(r, "TITLE");
  // An article of a single blank counts as none. Otherwise an article "The" and a title "Wall"
  // become "The Wall".
  if (!article.empty() && article != " ") album.title = article + " " + album.title;
  album.artist = fieldText(r, "NAME");
  return album;
}
