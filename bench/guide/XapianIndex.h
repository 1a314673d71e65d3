// The ranked reference: Xapian, the engine offline readers rank with, over the same documents
// (every artist and album, with the words of its fields: the word's field weighs as a within-
// document frequency, so that its BM25 weighs a title word above a word of a review), ranked by
// its BM25, with its prefix search for the word being typed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/guide/SearchDataset.h"

class XapianIndex {
 public:
  XapianIndex();
  ~XapianIndex();

  // Writes one document per ResultId from the plain words' postings and weights; false on failure.
  bool build(const std::string& path, const std::vector<KeyPostings>& postings);
  bool open(const std::string& path);
  // The typed text as the search dialog takes it (finished words whole, the word being typed from
  // three letters as a beginning), ranked; the first `rows` hits, and how many Xapian estimates.
  std::size_t search(const std::string& typed, std::size_t rows, std::vector<std::uint32_t>* hits);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
