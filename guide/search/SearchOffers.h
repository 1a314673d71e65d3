// What the search dialog offers under its keyword field: the closest words of the disc when a
// typed word (or a word of a criteria dialog's name field) finds nothing or very little, and the
// user's last searches when the field is empty. Taking an offer rewrites the keywords or the
// criteria field; the dialog then searches again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/object/Value.h"

class Database;

struct SearchOffer {
  std::string shown;     // what the line shows: the suggested word, or a remembered search
  std::string group;     // the criteria group the change goes to, empty for the keywords
  std::string field;     // the field of that group
  std::string newText;   // the keywords' or the field's text once the offer is taken
};

// A word finds "very little" when it lists at most this many records and the suggestion many
// times more.
constexpr long kFewHits = 2;
constexpr long kManyTimesMore = 10;

// The suggestions for the first word of the keywords, then of the criteria name fields, that
// finds nothing or very little; empty when every word finds enough. The last word of the keywords
// counts as a beginning, as the search takes it while typing.
std::vector<SearchOffer> SpellingOffers(const Value& criteria, Database& db, std::size_t most = 3);

// Puts the offer into the criteria table (a copy of the group is changed, so that a stored
// criteria table shared with the guide stays as it was).
void TakeOffer(const SearchOffer& offer, const Value& criteria);

// The remembered searches, the last first, from the globals' "Recent Searches".
constexpr std::size_t kRememberedSearches = 8;
std::vector<std::string> RecentSearches(const Value& globals);
// Puts a search first among the remembered ones (once; the oldest go past the limit). Empty
// searches, "all" and "*" are not remembered. False when nothing changed.
bool RememberSearch(const Value& globals, std::string_view keywords);
// The remembered searches as offers of whole keyword texts.
std::vector<SearchOffer> RecentOffers(const Value& globals);
