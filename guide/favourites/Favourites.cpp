/*
 * Reads and writes the favourites kept under the globals' "Favourites" entry, a list of tables
 * with "Key", "Name" and "Added" texts. Every change reads the whole list through all(), edits the
 * vector and writes it back whole through replace(), so all() is the one place where bad or
 * repeated entries are filtered out. Keys are checked by numberOf, which kindOf and add rely on.
 */
#include "guide/favourites/Favourites.h"

#include <algorithm>
#include <charconv>

#include "framework/object/Collate.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"

namespace {

constexpr const char* kKey = "Key";
constexpr const char* kName = "Name";
constexpr const char* kAdded = "Added";

std::string textIn(const kivTableObject* t, std::string_view field) {
  Value v = t ? t->get(field) : kivNil;
  return isString(v) ? std::string(stringView(v)) : std::string();
}

}  // namespace

std::optional<Favourites::Kind> Favourites::kindOf(std::string_view key) {
  // numberOf has checked that the key is non-empty and starts with one of the three letters, so
  // front() is safe here.
  if (!numberOf(key)) return std::nullopt;
  switch (key.front()) {
    case 'A': return Kind::album;
    case 'P': return Kind::artist;
    case 'C': return Kind::genre;
    default: return std::nullopt;
  }
}

std::optional<KIVINT> Favourites::numberOf(std::string_view key) {
  // One letter and one to ten digits, with a value of 0 to 2147483647 and no leading zero except a
  // lone "0": "A217" gives 217, while "A0217", "A-5", "A+5" and "A" give nothing.
  if (key.size() < 2 || key.size() > 11) return std::nullopt;
  if (key.front() != 'A' && key.front() != 'P' && key.front() != 'C') return std::nullopt;
  const std::string_view digits = key.substr(1);
  if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
  long long n = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (error != std::errc() || end != digits.data() + digits.size() || n < 0 || n > 0x7FFFFFFF) return std::nullopt;
  return static_cast<KIVINT>(n);
}

std::string Favourites::keyFor(Kind kind, KIVINT number) {
  // Any kind other than album and artist is written with 'C'.
  const char letter = kind == Kind::album ? 'A' : kind == Kind::artist ? 'P' : 'C';
  return letter + std::to_string(number);
}

std::vector<Favourite> Favourites::all() const {
  std::vector<Favourite> out;
  const kivTableObject* globals = asTable(globals_);
  const kivList* saved = globals ? asList(globals->get(kGlobalsKey)) : nullptr;
  // Entries that are not tables or have no valid key read as empty texts and are skipped; of
  // repeated keys only the oldest is kept.
  for (KIVINT i = 0; saved && i < saved->count(); ++i) {
    const kivTableObject* entry = asTable(saved->get(i));
    Favourite f{textIn(entry, kKey), textIn(entry, kName), textIn(entry, kAdded)};
    if (!kindOf(f.key)) continue;
    if (std::any_of(out.begin(), out.end(), [&](const Favourite& o) { return o.key == f.key; })) continue;
    out.push_back(std::move(f));
  }
  return out;
}

bool Favourites::contains(std::string_view key) const {
  const std::vector<Favourite> present = all();
  return std::any_of(present.begin(), present.end(), [&](const Favourite& f) { return f.key == key; });
}

bool Favourites::add(const Favourite& favourite) {
  if (!kindOf(favourite.key) || contains(favourite.key)) return false;
  // contains and all each read the saved list afresh.
  std::vector<Favourite> list = all();
  list.push_back(favourite);
  replace(list);
  return true;
}

bool Favourites::remove(std::string_view key) {
  std::vector<Favourite> list = all();
  const auto gone = std::remove_if(list.begin(), list.end(), [&](const Favourite& f) { return f.key == key; });
  // all() holds each key once, so at most one entry is erased.
  if (gone == list.end()) return false;
  list.erase(gone, list.end());
  replace(list);
  return true;
}

void Favourites::replace(const std::vector<Favourite>& favourites) {
  // globals_ is a reference, so a globals value that is no table is replaced for the application
  // as well.
  if (!asTable(globals_)) globals_ = makeTable();
  Value list = makeList(std::max<KIVINT>(4, static_cast<KIVINT>(favourites.size())), 100);
  for (const Favourite& f : favourites) {
    Value entry = makeTable();
    asTable(entry)->put(kKey, makeString(f.key));
    asTable(entry)->put(kName, makeString(f.name));
    asTable(entry)->put(kAdded, makeString(f.added));
    asList(list)->append(entry);
  }
  // The new list takes the old one's place whole, so entries that all() dropped are not written
  // back.
  asTable(globals_)->put(kGlobalsKey, list);
}

std::vector<Favourite> Favourites::ordered(std::vector<Favourite> oldestFirst, Order order) {
  // Newest first is the saved order turned round: a day's favourites keep the order they came in.
  std::reverse(oldestFirst.begin(), oldestFirst.end());
  // stable_sort keeps the reversed order among equals. By date, "YYYY-MM-DD" texts compare as
  // days, so favourites of the same day stay latest first; saved A (2024-05-01), B (2024-05-02), C
  // (2024-05-02) show as C, B, A. By name, names that collate equal stay newest first.
  std::stable_sort(oldestFirst.begin(), oldestFirst.end(), [order](const Favourite& a, const Favourite& b) {
    if (order == Order::byName) return collateText(a.name, b.name) < 0;
    return a.added > b.added;
  });
  return oldestFirst;
}
