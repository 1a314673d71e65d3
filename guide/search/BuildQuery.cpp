/*
 * Turns the search dialog's criteria table into one query text. The typed keywords come first,
 * then each group's prefixed words, flags and parenthesised alternatives, in a fixed order.
 * Helpers here also turn the last typed word into a prefix search and find the first structural
 * problem in a typed query. QueryVocabulary supplies the genre-code and style-keyword lookups that
 * BuildQuery hands to the id groups. When one of those functions is missing, its group is left
 * out.
 */
#include "guide/search/BuildQuery.h"

#include <algorithm>
#include <vector>

#include "discformat/Database.h"
#include "discformat/KeywordPrefixes.h"
#include "discformat/KeywordText.h"
#include "discformat/Vocabulary.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"

using namespace keywordprefix;

namespace {

// An integer criterion; absent or of another type counts as 0.
KIVINT intOr0(const Value& v) { return v.is(KIV_INT_TYPE) ? v.asInt() : 0; }

// Returns a sub-table of the criteria by key, or null when the criteria or the entry is not a
// table, so every group BuildQuery reads is optional.
const kivTableObject* groupOf(const Value& criteria, std::string_view key) {
  const kivTableObject* t = asTable(criteria);
  return t ? asTable(t->get(key)) : nullptr;
}

// A missing group counts as false.
bool flag(const kivTableObject* group, std::string_view key) { return group && isTrue(group->get(key)); }

// Values that are not strings are given their text form through valueToText.
std::string textOf(const Value& v) {
  if (isString(v)) return std::string(stringView(v));
  return std::string(stringView(valueToText(v, false)));
}

// " (name1 name2 ) " for a list of display strings, each made one keyword.
void appendNameGroup(std::string* q, const Value& names, std::string_view prefix) {
  const kivList* list = asList(names);
  // An empty or absent list adds nothing, not even the parentheses; otherwise the result ends with
  // two blanks before ")", as in "(PGreatBritain PUS  ) " for prefix P.
  if (!list || list->count() == 0) return;
  *q += "(";
  for (KIVINT i = 0; i < list->count(); ++i) {
    *q += prefix;
    *q += RunTogetherName(textOf(list->get(i)));
    *q += " ";
  }
  *q += " ) ";
}

// "(" + each keyword + " " + ") " for a list of integers; nothing when no keyword is made.
void appendIdGroup(std::string* q, const Value& ids, const std::function<std::string(KIVINT)>& keyword) {
  const kivList* list = asList(ids);
  if (!list || list->count() == 0 || !keyword) return;
  // The group is built aside, so a list whose keywords all come back empty leaves q unchanged; ids
  // [3, 7] where only 7 has keyword k7 give "(k7 ) ".
  std::string group = "(";
  bool any = false;
  for (KIVINT i = 0; i < list->count(); ++i) {
    // Entries that are not integers are looked up as 0.
    std::string k = keyword(intOr0(list->get(i)));
    if (k.empty()) continue;
    group += k + " ";
    any = true;
  }
  if (any) *q += group + ") ";
}

}  // namespace

QueryVocabulary QueryVocabulary::of(Database* db) {
  QueryVocabulary v;
  // Genre codes are always available; style keywords only with a database.
  v.genreCode = [](KIVINT bits) { return std::string(genreCodeForBits(bits)); };
  if (db) {
    // The lambda holds the database pointer, so the vocabulary must not be used after that
    // database is gone.
    v.descKeyword = [db](KIVINT id) {
      Value k = db->DescKeyword(id);
      return isString(k) ? std::string(stringView(k)) : std::string();
    };
  }
  return v;
}

void PrefixWords(std::string* query, const Value& text, std::string_view prefix) {
  if (!isString(text)) return;
  // Skips the empty pieces and lone blanks the split can yield.
  for (std::string_view word : splitAtQueryDelimiters(stringView(text))) {
    if (word.empty() || word == " ") continue;
    *query += prefix;
    *query += word;
    *query += ' ';
  }
}

std::string RunTogetherName(std::string_view text) {
  std::string joined;
  std::size_t pieces = 1;
  for (char c : text) {
    // Each delimiter starts a new piece and is dropped, so "Hip-Hop (US)" gives "HipHopUS"; a text
    // made only of delimiters gives "".
    if (c == ' ' || c == '/' || c == '-' || c == '(' || c == ')') {
      ++pieces;
    } else {
      joined += c;
    }
  }
  // A text with no delimiter comes back unchanged.
  return pieces > 1 ? joined : std::string(text);
}

std::string BuildQuery(const Value& criteria, const QueryVocabulary& vocabulary) {
  std::string q;
  const kivTableObject* t = asTable(criteria);
  if (!t) return q;
  // The typed keywords go first, word for word, followed by two blanks.
  if (Value keyword = t->get("KEYWORD"); isString(keyword)) {
    q += stringView(keyword);
    q += "  ";
  }
  if (const kivTableObject* album = groupOf(criteria, "ALBUM VALUES")) {
    PrefixWords(&q, album->get("Album Title"), kAlbumTitle);
    PrefixWords(&q, album->get("Record Label"), kRecordLabel);
    // This is already a finished group (" ( ... ) ") built by the album dialog, so it is appended
    // without a prefix.
    if (Value more = album->get("Additional Info Query"); isString(more)) q += stringView(more);
    if (flag(album, "Global Pick")) q += std::string(kGlobalPick) + " ";
    if (flag(album, "Local Pick")) q += std::string(kLocalPick) + " ";
    Value year = album->get("Year String");
    // Index 0 adds no release date; a later decade adds one only when its string was stored.
    if (intOr0(album->get("Year Index")) > 0 && isString(year)) {
      q += std::string(kReleaseDate) + std::string(stringView(year)) + " ";
    }
  }
  if (const kivTableObject* band = groupOf(criteria, "BAND VALUES")) {
    PrefixWords(&q, band->get("Band Name"), kBandName);
    PrefixWords(&q, band->get("Related Artists"), kRelatedArtist);
    PrefixWords(&q, band->get("Influential Artists"), kInfluence);
    appendNameGroup(&q, band->get("Nationality Query Strings"), kNationality);
    appendNameGroup(&q, band->get("Instrument Query Strings"), kInstrument);
  }
  if (const kivTableObject* category = groupOf(criteria, "CATEGORY VALUES")) {
    // Without a genreCode function every genre keyword is empty, so the whole genre group is
    // skipped.
    auto genre = [&](KIVINT bits) {
      return vocabulary.genreCode ? std::string(kGenre) + vocabulary.genreCode(bits) : std::string();
    };
    appendIdGroup(&q, category->get("Genre ID List"), genre);
    // Style ids go straight to descKeyword; appendIdGroup drops the group when that function is
    // null.
    appendIdGroup(&q, category->get("Style ID List"), vocabulary.descKeyword);
  }
  if (const kivTableObject* song = groupOf(criteria, "SONG VALUES")) PrefixWords(&q, song->get("Song Name"), kSongName);
  if (const kivTableObject* media = groupOf(criteria, "MEDIA VALUES")) {
    // Each set flag adds its word on its own, in the order of this array.
    const std::pair<const char*, std::string_view> keys[] = {
        {"Audio Clip", kMediaAudio}, {"Video Clip", kMediaMovie}, {"Album Cover", kMediaCover}, {"Artist Photo", kMediaPhoto}};
    for (const auto& [key, word] : keys) {
      if (flag(media, key)) q += std::string(word) + " ";
    }
  }
  if (const kivTableObject* reviews = groupOf(criteria, "REVIEWS VALUES")) {
    const std::pair<const char*, std::string_view> keys[] = {
        {"QEM Review", kReviewQem},         {"Tallyrank Review", kReviewTallyrank}, {"QEM Article", kArticleQem},
        {"Tallyrank Article", kArticleTallyrank}, {"Musician Article", kArticleMusician}, {"KIV Article", kArticleKiv}};
    for (const auto& [key, word] : keys) {
      if (flag(reviews, key)) q += std::string(word) + " ";
    }
  }
  return q;
}

// Appends "*" to the whole text when the last piece, after one leading "(" is removed, is at least
// kShortestTypedPrefix long and does not end in ")" or "*"; "jazz (lamp" gives "jazz (lamp*",
// while "a (la" stays as it is.
std::string WithLastWordAsPrefix(std::string_view typed) {
  std::string out(typed);
  const std::vector<std::string_view> pieces = splitAtQueryDelimiters(typed);
  if (pieces.empty()) return out;
  std::string_view last = pieces.back();
  if (!last.empty() && last.front() == '(') last.remove_prefix(1);
  if (last.size() < kShortestTypedPrefix || last.back() == ')' || last.back() == '*' || last == "?") return out;
  return out + "*";
}

// Walks the tokens once, tracking whether a group is open, and returns the first problem found
// with the offending token in quotes.
std::string QueryProblem(std::string_view query) {
  bool open = false;
  for (std::string_view token : splitAtQueryDelimiters(query)) {
    if (token.empty()) continue;
    const std::string shown = "\"" + std::string(token) + "\"";
    const std::size_t star = token.find('*');
    if (star != std::string_view::npos) {
      std::string_view word = token;
      if (!word.empty() && word.front() == '(') word.remove_prefix(1);
      if (!word.empty() && word.back() == ')') word.remove_suffix(1);
      const bool alone = word == "*";
      // After one parenthesis is stripped from each end, a star passes only as the whole word or
      // as the last character of a word of two or more characters: "(lamp*)" passes, while "la*mp"
      // and "**" fail.
      const bool atEnd = word.size() >= 2 && word.find('*') == word.size() - 1;
      if (!alone && !atEnd) return "A * goes at the end of a word, as in lamp*: " + shown;
    }
    const bool opens = token.front() == '(';
    // A lone "(" opens without closing, because closing needs a character after the opening one; a
    // lone ")" closes.
    const bool closes = token.size() >= (opens ? 2u : 1u) && token.back() == ')';
    std::string_view inner = token.substr(opens ? 1 : 0);
    if (closes) inner.remove_suffix(1);
    if (inner.find_first_of("()") != std::string_view::npos) return "A parenthesis inside a word: " + shown;
    // A one-token group such as "(jazz)" is complete in itself and leaves the open state
    // unchanged, but it still may not sit inside an open group.
    if (opens && closes) {
      if (open) return "A group cannot hold another group: " + shown;
      continue;
    }
    if (opens) {
      if (open) return "A group cannot hold another group: " + shown;
      open = true;
    } else if (closes) {
      if (!open) return "This ) closes no group: " + shown;
      open = false;
    }
  }
  // Reached only after every token passed, so an unclosed group is reported last.
  if (open) return "A group opened with ( is not closed with )";
  return {};
}
