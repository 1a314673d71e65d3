// SQLite's full-text index, FTS5, over the same records: one row per artist and album whose
// rowid is its ResultId and whose text is the keys the keyword index lists it under, tokenised
// as whole keys and with a prefix index of three characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/guide/SearchDataset.h"

struct sqlite3;
struct sqlite3_stmt;

class Fts5Index {
 public:
  ~Fts5Index();

  // Makes the database file and inserts one document per ResultId; false on failure.
  bool build(const std::string& path, const std::vector<KeyPostings>& postings);
  bool open(const std::string& path);
  void search(const BenchQuery& query, std::vector<std::uint32_t>* artists, std::vector<std::uint32_t>* albums);

 private:
  void close();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* match_ = nullptr;
  std::string text_;
  std::vector<std::uint32_t> result_;
};
