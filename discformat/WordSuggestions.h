// "Did you mean": the words of a disc's own vocabulary closest to a word that finds nothing or
// very little. The vocabulary is the keyword index's plain words (no prefixed search keys), each
// with how many records it lists; it is read from the index at the first question and kept.
//
// Closeness is the edit distance with neighbouring letters swapped counting one edit ("lantren"
// is one from "lantern"), at most two (one for words of four letters or fewer), compared
// case- and accent-blind as the index compares words. The closest come first, among equally close
// ones the more frequent, then in alphabetical order.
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

  // The vocabulary's size once read (for the benchmark).
  std::size_t size() { load(); return lengths_.size(); }
  // Reads the vocabulary now rather than at the first question.
  void load();

  // The edit distance of two folded words with swaps of neighbours, or `limit` + 1 when it is
  // more than `limit`.
  static int distance(std::string_view a, std::string_view b, int limit);

 private:
  static std::uint32_t letterMask(std::string_view word);

  KeywordSearch& search_;
  bool loaded_ = false;
  std::string text_;                    // every word, one after another
  std::vector<std::uint32_t> starts_;   // where each word begins in text_
  std::vector<std::uint8_t> lengths_;   // each word's length (words longer than 255 are left out)
  std::vector<std::uint32_t> masks_;    // the letters each word holds, one bit per letter
  std::vector<std::uint32_t> frequencies_;
};
