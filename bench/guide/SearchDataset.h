// The benchmark's data: a synthetic catalogue compiled into a disc, the posting lists of its
// keyword index with their ranking weights, the reference indexes built from the same postings
// (Xapian only for the typing benchmark, which asks for it), and the queries.
// Built once per run, in a scratch directory that is removed at the end. With ORVELL_BENCH_DISC
// naming a disc already built (the full-size one), that disc is read as it is and only the
// references are built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/object/Value.h"

enum class QueryKind { kOneWord, kThreeWordAnd, kOrGroup, kPrefix };

struct BenchQuery {
  QueryKind kind;
  std::vector<std::string> words;  // for a prefix query, the prefix
  std::string text;                // the query as the guide's search takes it
  Value value;                     // the same as a string value
};

// One key of the keyword index and its ascending ResultIds.
struct KeyPostings {
  std::string key;
  std::vector<std::uint32_t> results;
  std::vector<std::uint8_t> weights;  // the ranking file's weight of each result (RankFile.h)
};

struct BuildFigures {
  double seconds = 0;           // on the wall
  double processorSeconds = 0;  // user and system time
  double megabytes = 0;         // on disc
};

class SearchDataset {
 public:
  static SearchDataset& get();
  // The same, with the Xapian reference built too (at the first call that asks).
  static SearchDataset& withXapian();

  const std::string& directory() const { return directory_; }
  std::string disc() const { return disc_.empty() ? directory_ + "/disc" : disc_; }
  const Value& database() const { return database_; }
  const std::vector<BenchQuery>& queries(QueryKind kind) const { return queries_[static_cast<int>(kind)]; }

  int artists = 0;
  int albums = 0;
  BuildFigures discbuild;       // the whole disc
  double keywordMegabytes = 0;  // keyword.dat and keyword.idx
  double rankMegabytes = 0;     // keyword.rnk, the ranking file
  BuildFigures xapian;
  BuildFigures bareLmdb;
  BuildFigures fts5;

 private:
  SearchDataset();
  ~SearchDataset();
  void build();
  std::vector<KeyPostings> readPostings() const;
  void buildXapian();
  void makeQueries(const std::vector<KeyPostings>& postings);

  std::string directory_;
  std::string disc_;  // a disc given by ORVELL_BENCH_DISC, else empty
  Value database_;
  std::vector<BenchQuery> queries_[4];
  bool xapianBuilt_ = false;
};

// Splits ascending ResultIds into artists and albums, as the guide's search does.
void splitResults(const std::vector<std::uint32_t>& results, std::vector<std::uint32_t>* artists,
                  std::vector<std::uint32_t>* albums);
double processorSeconds();
double megabytesOf(const std::string& path);
