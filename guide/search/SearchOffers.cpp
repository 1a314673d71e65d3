/*
 * Builds the offers that the search dialog shows under its keyword field, and applies the one the
 * user takes. SpellingOffers splits the keywords into words, then the name fields of the criteria
 * groups, and asks the keyword index how many records each plain word finds. For the first word
 * that finds too few, it returns the disc's closest words, each with the whole text rewritten
 * around it. TakeOffer writes that text back into the criteria table. RememberSearch and
 * RecentSearches keep a short list of past keyword texts in the globals table, and RecentOffers
 * turns that list into offers.
 */
#include "guide/search/SearchOffers.h"

#include <algorithm>

#include "discformat/Database.h"
#include "discformat/KeywordPrefixes.h"
#include "discformat/KeywordSearch.h"
#include "discformat/KeywordText.h"
#include "discformat/WordSuggestions.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "guide/search/BuildQuery.h"
#include "guide/search/TableCopy.h"

namespace {

// The globals key under which the remembered searches are kept as a list of strings, the newest
// first.
constexpr const char* kRecentKey = "Recent Searches";

struct NameField {
  const char* group;
  const char* field;
  std::string_view prefix;
};

// The criteria dialogs' fields that take names and titles, with the prefix their words are
// looked up under (BuildQuery).
constexpr NameField kNameFields[] = {
    {"ALBUM VALUES", "Album Title", keywordprefix::kAlbumTitle},
    {"ALBUM VALUES", "Record Label", keywordprefix::kRecordLabel},
    {"BAND VALUES", "Band Name", keywordprefix::kBandName},
    {"BAND VALUES", "Related Artists", keywordprefix::kRelatedArtist},
    {"BAND VALUES", "Influential Artists", keywordprefix::kInfluence},
    {"SONG VALUES", "Song Name", keywordprefix::kSongName},
};

// A word of a text: where it lies, and the word itself without a group's parentheses.
struct TextWord {
  std::size_t at = 0;
  std::string_view word;
};

// The positions are offsets into the original text, taken from each piece's pointer, so replaced()
// can splice a suggestion in place. For "(lamp", the piece starts at 0; the parenthesis is dropped
// and `at` becomes 1.
std::vector<TextWord> wordsOf(std::string_view text) {
  std::vector<TextWord> words;
  for (std::string_view piece : splitAtQueryDelimiters(text)) {
    std::size_t at = static_cast<std::size_t>(piece.data() - text.data());
    if (!piece.empty() && piece.front() == '(') {
      piece.remove_prefix(1);
      ++at;
    }
    if (!piece.empty() && piece.back() == ')') piece.remove_suffix(1);
    // A piece that was only parentheses leaves nothing and is dropped.
    if (!piece.empty()) words.push_back({at, piece});
  }
  return words;
}

// Whether a word is one the user typed as a word, rather than a search key or a wildcard.
bool plainWord(std::string_view w) {
  // Words of one letter and the all-records keyword are never checked for spelling.
  return w.size() >= 2 && w.find_first_of("*?_()") == std::string_view::npos && w != keywordprefix::kAll;
}

// Only the word's span changes. In "lamp jazz", replacing the first word with "lump" gives "lump
// jazz".
std::string replaced(std::string_view text, const TextWord& w, std::string_view by) {
  std::string out(text.substr(0, w.at));
  out += by;
  out += text.substr(w.at + w.word.size());
  return out;
}

// The suggestions for a word that finds `count` records; none when it finds enough.
std::vector<WordSuggestions::Suggestion> suggestionsFor(Database& db, std::string_view word, long count,
                                                        std::size_t most, std::string_view prefix) {
  // kFewHits is 2, so a word that finds three or more records gets no suggestions at all.
  if (count > kFewHits) return {};
  std::vector<WordSuggestions::Suggestion> found = db.suggestions().closest(word, most, prefix);
  // A word that finds something keeps only suggestions at least kManyTimesMore times as frequent:
  // with a count of 2, a suggestion needs a frequency of 20. A word that finds nothing keeps every
  // suggestion.
  if (count > 0) {
    std::erase_if(found, [&](const WordSuggestions::Suggestion& s) {
      return static_cast<long>(s.frequency) < kManyTimesMore * count;
    });
  }
  return found;
}

std::string textOf(const Value& v) { return isString(v) ? std::string(stringView(v)) : std::string(); }

}  // namespace

std::vector<SearchOffer> SpellingOffers(const Value& criteria, Database& db, std::size_t most) {
  std::vector<SearchOffer> offers;
  const kivTableObject* t = asTable(criteria);
  KeywordSearch* search = db.keywordSearch();
  if (!t || !search) return offers;
  const std::string keywords = textOf(t->get("KEYWORD"));
  const std::vector<TextWord> words = wordsOf(keywords);
  // True when the keywords end inside a word, not after a delimiter or a closing parenthesis, so
  // the last word may still be growing.
  const bool typingLast = !keywords.empty() && kQueryDelimiters.find(keywords.back()) == std::string_view::npos &&
                          keywords.back() != ')';
  for (std::size_t i = 0; i < words.size(); ++i) {
    const TextWord& w = words[i];
    if (!plainWord(w.word)) continue;
    const std::string folded = foldKeywordText(w.word);
    long count = search->keyCount(folded);
    // The word being typed finds every word it begins: it is misspelt only when none does.
    if (count == 0 && typingLast && i + 1 == words.size() && folded.size() >= kShortestTypedPrefix &&
        search->anyKeyBegins(folded)) {
      continue;
    }
    for (const auto& s : suggestionsFor(db, folded, count, most, {})) {
      offers.push_back({s.word, {}, {}, replaced(keywords, w, s.word)});
    }
    // Only the first word that yields offers is used; the words after it are not looked at.
    if (!offers.empty()) return offers;
  }
  for (const NameField& f : kNameFields) {
    const kivTableObject* group = asTable(t->get(f.group));
    const std::string text = group ? textOf(group->get(f.field)) : std::string();
    for (const TextWord& w : wordsOf(text)) {
      if (!plainWord(w.word)) continue;
      const std::string folded = foldKeywordText(w.word);
      // A name-field word is counted under its field's prefix, the same prefix the suggestions are
      // looked up with.
      const long count = search->keyCount(std::string(f.prefix) + folded);
      for (const auto& s : suggestionsFor(db, folded, count, most, f.prefix)) {
        offers.push_back({s.word, f.group, f.field, replaced(text, w, s.word)});
      }
      if (!offers.empty()) return offers;
    }
  }
  return offers;
}

void TakeOffer(const SearchOffer& offer, const Value& criteria) {
  kivTableObject* t = asTable(criteria);
  if (!t) return;
  // An offer with no group replaces the whole keyword text.
  if (offer.group.empty()) {
    t->put("KEYWORD", makeString(offer.newText));
    return;
  }
  // The group is changed on a copy, or on a new table when the criteria hold no such group.
  Value group = asTable(t->get(offer.group)) ? copyTable(t->get(offer.group)) : makeTable();
  asTable(group)->put(offer.field, makeString(offer.newText));
  t->put(offer.group, group);
}

std::vector<std::string> RecentSearches(const Value& globals) {
  std::vector<std::string> recent;
  const kivTableObject* g = asTable(globals);
  const kivList* list = g ? asList(g->get(kRecentKey)) : nullptr;
  // At most kRememberedSearches entries are collected. Non-strings and empty strings are skipped
  // and do not count toward that limit.
  for (KIVINT i = 0; list && i < list->count() && recent.size() < kRememberedSearches; ++i) {
    Value v = list->get(i);
    if (isString(v) && !stringView(v).empty()) recent.emplace_back(stringView(v));
  }
  return recent;
}

bool RememberSearch(const Value& globals, std::string_view keywords) {
  kivTableObject* g = asTable(globals);
  if (!g) return false;
  // Blanks at either end are not part of the search.
  const std::size_t first = keywords.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  // "  jazz  " becomes "jazz"; `first` is known to be valid here, so find_last_not_of finds a
  // character too.
  keywords = keywords.substr(first, keywords.find_last_not_of(" \t") - first + 1);
  const std::string folded = foldKeywordText(keywords);
  if (folded == keywordprefix::kAll || folded == "*" || folded == "?") return false;
  std::vector<std::string> recent = RecentSearches(globals);
  // A repeat of the latest search changes nothing and returns false.
  if (!recent.empty() && recent.front() == keywords) return false;
  // An older entry that is equal once folded is removed, so each search appears once, in its
  // newest spelling.
  std::erase_if(recent, [&](const std::string& r) { return foldKeywordText(r) == folded; });
  recent.insert(recent.begin(), std::string(keywords));
  // Past the limit, the oldest entries fall off the end.
  if (recent.size() > kRememberedSearches) recent.resize(kRememberedSearches);
  Value list = makeList(static_cast<KIVINT>(recent.size()), 100);
  for (const std::string& r : recent) asList(list)->append(makeString(r));
  g->put(kRecentKey, list);
  return true;
}

std::vector<SearchOffer> RecentOffers(const Value& globals) {
  std::vector<SearchOffer> offers;
  // Each offer shows the remembered search and restores it as the whole keyword text, with no
  // group.
  for (const std::string& r : RecentSearches(globals)) offers.push_back({r, {}, {}, r});
  return offers;
}
