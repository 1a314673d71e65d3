// "Did you mean": the words of a disc's own vocabulary closest to a word that finds nothing or
// very little. The vocabulary is the keyword index's plain words (no prefixed search keys), each
// with how many records it lists.
//
// Closeness is the edit distance with neighbouring letters swapped counting one edit ("lantren"
// is one from "lantern"), at most two (one for words of four letters or fewer), compared
// case- and accent-blind as the index compares words. The closest come first, among equally close
// ones the more frequent, then in alphabetical order.
//
// Nothing is read ahead: the index's keys are sorted, so they are walked as a tree of beginnings,
// one row of the distance table per letter, and a beginning already too far from the word is
// passed over with one seek to the next beginning. Only the few keys near the word are read, so
// a question costs about the same on a vocabulary of millions of words as on thousands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class KeywordSearch;

class WordSuggestions {
 public:
  struct Suggestion {
    std::string word;
    int distance = 0;
    std::uint32_t frequency = 0;  // records listed under it
  };

  // The search must outlive this object.
  explicit WordSuggestions(KeywordSearch& search) : search_(search) {}

  // Up to `most` suggestions for `word`, never the word itself. With a `prefix` ("at_"), only
  // words the index also holds under that prefix, so that a criteria field's word is corrected
  // to one that field can find.
  std::vector<Suggestion> closest(std::string_view word, std::size_t most = 3, std::string_view prefix = {});

  // How many keys the last question looked at (for the benchmark).
  std::size_t lastSeeks() const { return seeks_; }

  // The edit distance of two folded words with swaps of neighbours, or `limit` + 1 when it is
  // more than `limit`.
  static int distance(std::string_view a, std::string_view b, int limit);

 private:
  KeywordSearch& search_;
  std::size_t seeks_ = 0;
};
