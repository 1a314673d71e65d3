// The guide's keyword search (Database::SearchKeywords: the keyword index, then the posting
// lists in the keyword archive) beside SQLite FTS5 and a bare LMDB inverted index, on one
// synthetic catalogue of 100,000 artists and 500,000 albums built in the same run. Each query
// kind is a fixed list of queries over words of every frequency; every engine must give the same
// hits, and the figures are the median and 99th percentile of the single queries' times.
//
// The build figures (discbuild for the whole disc, and each reference from the same postings)
// come as counters of BM_Build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/guide/BareLmdbIndex.h"
#include "bench/guide/Fts5Index.h"
#include "bench/guide/SearchDataset.h"
#include "discformat/Database.h"
#include "framework/object/List.h"
#include "framework/object/String.h"

namespace {

// The guide's own search. Each engine gives its hits in its own form, two lists of artists and
// albums: integer list values here, vectors for the references.
class GuideSearch {
 public:
  GuideSearch() : db_(asDatabase(SearchDataset::get().database())) {}
  std::size_t run(const BenchQuery& query) {
    db_->SearchKeywords(query.value, &albums_, &artists_);
    return static_cast<std::size_t>(asIntList(albums_)->count() + asIntList(artists_)->count());
  }
  void search(const BenchQuery& query, std::vector<std::uint32_t>* artists, std::vector<std::uint32_t>* albums) {
    run(query);
    copy(artists_, artists);
    copy(albums_, albums);
  }

 private:
  static void copy(const Value& hits, std::vector<std::uint32_t>* out) {
    kivIntList* list = asIntList(hits);
    out->assign(list->ints(), list->ints() + list->count());
  }
  Database* db_;
  Value albums_;
  Value artists_;
};

// A reference engine with a run() like the guide's.
template <class Index>
class Reference {
 public:
  explicit Reference(Index& index) : index_(index) {}
  std::size_t run(const BenchQuery& query) {
    index_.search(query, &artists_, &albums_);
    return artists_.size() + albums_.size();
  }

 private:
  Index& index_;
  std::vector<std::uint32_t> artists_;
  std::vector<std::uint32_t> albums_;
};

struct Engines {
  GuideSearch guide;
  BareLmdbIndex bare;
  Fts5Index fts5;
  bool checked = false;
};

Engines& engines() {
  static std::unique_ptr<Engines> e = [] {
    auto made = std::make_unique<Engines>();
    const SearchDataset& data = SearchDataset::get();
    if (!made->bare.open(data.directory() + "/bare.lmdb") || !made->fts5.open(data.directory() + "/fts5.sqlite")) {
      std::fprintf(stderr, "bench_search: cannot open the references\n");
      std::exit(1);
    }
    return made;
  }();
  return *e;
}

// Every engine must find the same artists and albums for every query.
void checkAgreement() {
  Engines& e = engines();
  if (e.checked) return;
  e.checked = true;
  int disagreements = 0;
  for (QueryKind kind : {QueryKind::kOneWord, QueryKind::kThreeWordAnd, QueryKind::kOrGroup, QueryKind::kPrefix}) {
    for (const BenchQuery& q : SearchDataset::get().queries(kind)) {
      std::vector<std::uint32_t> a1, b1, a2, b2, a3, b3;
      e.guide.search(q, &a1, &b1);
      e.bare.search(q, &a2, &b2);
      e.fts5.search(q, &a3, &b3);
      if (a1 != a2 || b1 != b2 || a1 != a3 || b1 != b3) {
        if (++disagreements <= 5) {
          std::fprintf(stderr, "bench_search: engines disagree on \"%s\": %zu/%zu, %zu/%zu, %zu/%zu\n", q.text.c_str(),
                       a1.size(), b1.size(), a2.size(), b2.size(), a3.size(), b3.size());
        }
      }
    }
  }
  if (disagreements > 0) {
    std::fprintf(stderr, "bench_search: %d queries disagree\n", disagreements);
    std::exit(1);
  }
}

template <class Engine>
void runQueries(benchmark::State& state, Engine&& engine, QueryKind kind) {
  checkAgreement();
  const auto& queries = SearchDataset::get().queries(kind);
  std::vector<double> micros;
  micros.reserve(4096);
  double hits = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    const BenchQuery& q = queries[i++ % queries.size()];
    auto started = std::chrono::steady_clock::now();
    std::size_t found = engine.run(q);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
    hits += static_cast<double>(found);
    benchmark::DoNotOptimize(found);
  }
  std::sort(micros.begin(), micros.end());
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.counters["hits"] = hits / static_cast<double>(micros.size());
}

void BM_Build(benchmark::State& state) {
  const SearchDataset& data = SearchDataset::get();
  for (auto _ : state) benchmark::DoNotOptimize(&data);
  state.counters["artists"] = data.artists;
  state.counters["albums"] = data.albums;
  state.counters["discbuild_s"] = data.discbuild.seconds;
  state.counters["discbuild_cpu_s"] = data.discbuild.processorSeconds;
  state.counters["disc_MB"] = data.discbuild.megabytes;
  state.counters["keyword_MB"] = data.keywordMegabytes;
  state.counters["lmdb_build_s"] = data.bareLmdb.seconds;
  state.counters["lmdb_MB"] = data.bareLmdb.megabytes;
  state.counters["fts5_build_s"] = data.fts5.seconds;
  state.counters["fts5_MB"] = data.fts5.megabytes;
}
BENCHMARK(BM_Build)->Iterations(1)->Unit(benchmark::kSecond);

constexpr int kRounds = 5;  // each query is timed this many times

#define SEARCH_BENCHMARKS(Kind)                                                                              \
  void BM_Guide_##Kind(benchmark::State& state) { runQueries(state, engines().guide, QueryKind::k##Kind); } \
  void BM_BareLmdb_##Kind(benchmark::State& state) {                                                        \
    runQueries(state, Reference<BareLmdbIndex>(engines().bare), QueryKind::k##Kind);                          \
  }                                                                                                          \
  void BM_Fts5_##Kind(benchmark::State& state) {                                                             \
    runQueries(state, Reference<Fts5Index>(engines().fts5), QueryKind::k##Kind);                              \
  }                                                                                                          \
  BENCHMARK(BM_Guide_##Kind)->Iterations(300 * kRounds)->Unit(benchmark::kMicrosecond);                        \
  BENCHMARK(BM_BareLmdb_##Kind)->Iterations(300 * kRounds)->Unit(benchmark::kMicrosecond);                     \
  BENCHMARK(BM_Fts5_##Kind)->Iterations(300 * kRounds)->Unit(benchmark::kMicrosecond);

SEARCH_BENCHMARKS(OneWord)
SEARCH_BENCHMARKS(ThreeWordAnd)
SEARCH_BENCHMARKS(OrGroup)
SEARCH_BENCHMARKS(Prefix)

}  // namespace
