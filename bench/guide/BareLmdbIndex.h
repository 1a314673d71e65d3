// The floor for a keyword look-up: an inverted index in LMDB, each word mapped straight to its
// posting list as raw 32-bit integers, read in place from the map and merged in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/guide/SearchDataset.h"

struct MDB_env;
struct MDB_txn;

class BareLmdbIndex {
 public:
  ~BareLmdbIndex();

  // Writes every key's postings to a new file in one transaction; false on failure.
  bool build(const std::string& path, const std::vector<KeyPostings>& postings);
  // Opens the file for reading, as a disc would be.
  bool open(const std::string& path);
  void search(const BenchQuery& query, std::vector<std::uint32_t>* artists, std::vector<std::uint32_t>* albums);

 private:
  MDB_env* env_ = nullptr;
  MDB_txn* txn_ = nullptr;
  unsigned dbi_ = 0;
  std::vector<std::uint32_t> scratch_;
};
