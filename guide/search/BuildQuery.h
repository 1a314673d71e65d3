// BuildQuery: the search dialog's criteria table ("Search Info") turned into one query text of
// plain words, prefixed words and parenthesised groups of alternatives, which the keyword search
// resolves. The prefixes are those the disc compiler indexes with (discformat/KeywordPrefixes.h).
//
// The order is fixed: the typed keywords, then the album, artist, category, song, media and
// review groups. "LISTS VALUES" adds nothing: the shopping list narrows the results afterwards.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "framework/object/Value.h"

class Database;

struct QueryVocabulary {
  // The short code of a genre bit ("rock"); the database's table by default.
  std::function<std::string(KIVINT)> genreCode;
  // The keyword of a description identifier ("stl_HardRock"); empty skips it.
  std::function<std::string(KIVINT)> descKeyword;

  // The vocabulary of an open database; with null, genres by the built-in table and no styles.
  static QueryVocabulary of(Database* db);
};

// Appends prefix + word + " " to `query` for every word of `text` cut at the query delimiters.
// Words keep their case: the search folds them.
void PrefixWords(std::string* query, const Value& text, std::string_view prefix);

std::string BuildQuery(const Value& criteria, const QueryVocabulary& vocabulary);

// The name a nationality or instrument is indexed under: its pieces between blanks, slashes,
// hyphens and parentheses run together; a text of one piece unchanged.
std::string RunTogetherName(std::string_view text);

// The typed keywords with their last word standing for every word it begins ("lamp" becomes
// "lamp*"), for the search that follows typing; unchanged when the text ends between words, in a
// group's ")" or already in "*", and when the last word is shorter than three characters (one or
// two letters begin a large share of the index, and the lists would be long to merge for hits
// nobody reads).
constexpr std::size_t kShortestTypedPrefix = 3;
std::string WithLastWordAsPrefix(std::string_view typed);

// What is wrong with a typed query that the parser cannot use as the user meant it: a
// parenthesis without its partner, a group inside a group, a parenthesis inside a word, or a "*"
// that is neither a word of its own nor at the end of a word. Empty when the query is usable.
std::string QueryProblem(std::string_view query);
