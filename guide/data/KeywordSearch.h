// The keyword search over the keyword index and its archive of posting lists.
//
// The index maps each keyword to a list of item numbers of the archive; each item is an
// ascending integer list of ResultIds. A query's words and groups are combined with AND, the
// words of a group with OR, and the archive items of one word with OR.
//
//   ParseQuery    the query text to its terms: per word the index's list of item numbers, per
//                 group the list of its words' lists; nil as soon as a word or group has no hit
//   ResolveTerms  the terms to one ascending list of ResultIds; nil when nothing is left
//
// Query words: split at the query delimiters and lower-cased; "*" or "?" alone is the key "all";
// "(word)" is a one-word group; "(" opens a group of alternatives that runs to the word ending
// in ")" or to the end of the query, and words of a group that are not indexed are ignored. A
// word of at least one letter followed by "*" ("lamp*") stands for every key that begins with
// it, as a group of alternatives.
#pragma once

#include <string_view>

#include "framework/object/KeywordIndex.h"
#include "framework/object/Protocols.h"
#include "framework/object/Value.h"

class KeywordSearch {
 public:
  // Neither is owned; both must outlive this object. Either may be null (a closed catalogue).
  KeywordSearch(KeywordIndex* index, kivItemArchive* archive) : index_(index), archive_(archive) {}

  Value ParseQuery(std::string_view query);
  Value ResolveTerms(const Value& terms);
  // Runs both; the ascending ResultIds, or nil.
  Value Search(std::string_view query);

  // Splits ascending ResultIds into artists (kind 0, before the first entry of another kind) and
  // albums (that entry and all after it). Both outputs are integer lists, empty when there is
  // nothing.
  static void SplitResults(const Value& results, Value* albums, Value* artists);

 private:
  // The hit of one key, or nil.
  Value lookup(std::string_view key);
  // The hit of one query word: "*" and "?" look up "all", "word*" every key beginning with word.
  Value wordHit(std::string_view word);

  KeywordIndex* index_;
  kivItemArchive* archive_;
};
