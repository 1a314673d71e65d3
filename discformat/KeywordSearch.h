// The keyword search over the keyword index and its archive of posting lists.
//
// The index maps each keyword to a list of item numbers of the archive; each item is an
// ascending integer list of ResultIds. A query's words and groups are combined with AND, the
// words of a group with OR, and the archive items of one word with OR.
//
//   ParseQuery    the query text to its terms: per word the index's list of item numbers, per
//                 group the list of its words' lists; nil as soon as a word or group has no hit
//   ResolveTerms  the terms to one ascending list of ResultIds; nil when nothing is left
//   Search        both at once, straight from the files' bytes to the artist and album lists,
//                 in record order
//   SearchRanked  the same hits, the best first (below); in record order on a disc without a
//                 ranking file
//
// Ranking: each hit scores, for each word of the query, where the word stands in it (the
// album's title or the artist's name, then other names, then styles and genres, then reviews,
// biographies and essays) and how it matched (the whole word before a longer word it only
// begins); the scores add up, so a hit with all the words in its title comes before one with
// some, and a title that begins with a word, or has words next to each other in the query's
// order, adds a little more. Ties go by the record's prominence (chart weeks, picks, reviews),
// then by name; both lists are ranked alike, and the order is the same for the same disc and
// query.
//
// Query words: split at the query delimiters and lower-cased; "*" or "?" alone is the key "all";
// "(word)" is a one-word group; "(" opens a group of alternatives that runs to the word ending
// in ")" or to the end of the query, and words of a group that are not indexed are ignored. A
// word of at least one letter followed by "*" ("lamp*") stands for every key that begins with
// it, as a group of alternatives.
#pragma once

#include <functional>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "discformat/MappedArchive.h"
#include "discformat/PostingLists.h"
#include "discformat/RankFile.h"
#include "framework/object/KeywordIndex.h"
#include "framework/object/Protocols.h"
#include "framework/object/Value.h"

// One word of a query, pointing into the lower-cased query.
struct QueryWord {
  std::string_view text;
  bool prefix = false;  // stands for every key beginning with text
};

// A word, or a group of alternatives.
struct QueryTerm {
  bool group = false;
  std::vector<QueryWord> words;
};

// The terms of a lower-cased query, by the rules above, in place of what `terms` held.
void queryTerms(std::string_view lowered, std::vector<QueryTerm>* terms);

class KeywordSearch {
 public:
  // None is owned; all must outlive this object. Any may be null (a closed catalogue). The mapped
  // archive, when there is one, is the same file as `archive` and is read in its place.
  KeywordSearch(KeywordIndex* index, kivItemArchive* archive, const MappedArchive* mapped = nullptr,
                const RankFile* ranking = nullptr)
      : index_(index), archive_(archive), mapped_(mapped), ranking_(ranking) {}

  Value ParseQuery(std::string_view query);
  Value ResolveTerms(const Value& terms);
  // The artists and albums that match, as two integer lists (empty when nothing matches).
  void Search(std::string_view query, Value* albums, Value* artists);
  // The same hits, the best first (see above).
  void SearchRanked(std::string_view query, Value* albums, Value* artists);
  bool ranks() const { return ranking_ != nullptr; }
  // How many records a keyword lists (0 when the index has no such key).
  KIVINT keyCount(std::string_view key);
  // Whether any key begins with `prefix`.
  bool anyKeyBegins(std::string_view prefix);
  // The keyword index itself, for readers that walk its keys (suggestions); may be null.
  KeywordIndex* index() const { return index_; }

  // Splits ascending ResultIds into artists (kind 0, before the first entry of another kind) and
  // albums (that entry and all after it). Both outputs are integer lists, empty when there is
  // nothing.
  static void SplitResults(const Value& results, Value* albums, Value* artists);
  static void SplitResults(std::span<const KIVINT> results, Value* albums, Value* artists);

 private:
  // A word's hit as the index holds it, or nil.
  Value hitValue(const QueryWord& word);
  // Appends the archive item numbers of a word's hit, and for each whether it is the word itself
  // rather than a longer word it begins; false when it has none.
  bool appendItems(const QueryWord& word, std::vector<KIVINT>* items, std::vector<std::uint8_t>* whole = nullptr);
  // The query's terms and their items into terms_, termItems_ and termWhole_; false when a term
  // has no hit.
  bool gatherTerms(std::string_view query);
  // A term's hits, ascending, with the best match the term has in each (KeywordRanking.cpp).
  struct TermHits {
    PostingList ids;
    std::vector<std::uint16_t> codes;  // empty when the codes are read from `weights` as needed
    std::span<const std::uint8_t> weights;
    bool whole = true;
  };
  // Reads term t's items once, with their weights, into termHits_[t].
  void readTermHits(std::size_t t);
  // The hits of every term, intersected and split into the two lists best first.
  void rankTerms(Value* albums, Value* artists);
  // Item n's posting list, from the mapping or the archive.
  void readPostings(KIVINT n, PostingList* out);
  // The posting list of a term: the union of its items' lists.
  PostingList postingsOf(const std::vector<KIVINT>& items);
  // The intersection of the terms' posting lists; empty when nothing is left.
  PostingList resolve(std::span<const std::vector<KIVINT>> termItems);
  // The common query of one word with one archive item: its list goes from the mapping straight
  // into the two results. False when that cannot be done (no mapping, an unordered list), and
  // the general way must be taken.
  bool splitOneItem(KIVINT item, Value* albums, Value* artists);

  KeywordIndex* index_;
  kivItemArchive* archive_;
  const MappedArchive* mapped_;
  const RankFile* ranking_;
  // Kept from one search to the next, so a search allocates little.
  std::string lowered_;
  std::vector<QueryTerm> terms_;
  std::vector<std::vector<KIVINT>> termItems_;
  std::vector<std::vector<std::uint8_t>> termWhole_;
  std::vector<TermHits> termHits_;
};
