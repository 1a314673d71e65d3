// The keyword search over the keyword index and its archive of posting lists.
//
// The index maps each keyword to a list of item numbers of the archive; each item is an
// ascending integer list of ResultIds. A query's words and groups are combined with AND, the
// words of a group with OR, and the archive items of one word with OR.
//
//   ParseQuery    the query text to its terms: per word the index's list of item numbers, per
//                 group the list of its words' lists; nil as soon as a word or group has no hit
//   ResolveTerms  the terms to one ascending list of ResultIds; nil when nothing is left
//   Search        both at once, straight from the files' bytes to the artist and album lists
//
// Query words: split at the query delimiters and lower-cased; "*" or "?" alone is the key "all";
// "(word)" is a one-word group; "(" opens a group of alternatives that runs to the word ending
// in ")" or to the end of the query, and words of a group that are not indexed are ignored. A
// word of at least one letter followed by "*" ("lamp*") stands for every key that begins with
// it, as a group of alternatives.
#pragma once

#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "discformat/MappedArchive.h"
#include "discformat/PostingLists.h"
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
  KeywordSearch(KeywordIndex* index, kivItemArchive* archive, const MappedArchive* mapped = nullptr)
      : index_(index), archive_(archive), mapped_(mapped) {}

  Value ParseQuery(std::string_view query);
  Value ResolveTerms(const Value& terms);
  // The artists and albums that match, as two integer lists (empty when nothing matches).
  void Search(std::string_view query, Value* albums, Value* artists);

  // Splits ascending ResultIds into artists (kind 0, before the first entry of another kind) and
  // albums (that entry and all after it). Both outputs are integer lists, empty when there is
  // nothing.
  static void SplitResults(const Value& results, Value* albums, Value* artists);
  static void SplitResults(std::span<const KIVINT> results, Value* albums, Value* artists);

 private:
  // A word's hit as the index holds it, or nil.
  Value hitValue(const QueryWord& word);
  // Appends the archive item numbers of a word's hit; false when it has none.
  bool appendItems(const QueryWord& word, std::vector<KIVINT>* items);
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
  // Kept from one search to the next, so a search allocates little.
  std::string lowered_;
  std::vector<QueryTerm> terms_;
  std::vector<std::vector<KIVINT>> termItems_;
};
