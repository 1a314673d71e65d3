// The search as the user types, on the synthetic catalogue of 100,000 artists and 500,000 albums
// (SearchDataset): every keystroke of a typed query runs what the search dialog runs (the
// criteria table's keywords through BuildQuery, the word being typed as a beginning, and the
// keyword search filling both result lists), beside the same keystrokes answered by the bare
// LMDB inverted index of the same postings, and Xapian over the same documents ranked by its
// BM25 (XapianIndex.h). The guide's search runs twice: unranked (record order) and ranked (both
// lists whole, the best first), which the dialog uses. The guide and the bare index must give the
// same hits. The figures are the median and 99th percentile of the single keystrokes' times; the
// goals for the ranked guide: a median at or below both references' and under 20 ms at the 99th
// percentile. Beside them, "did you mean" for misspelt words (under 10 ms at the 99th
// percentile), and the disc's growth for the ranking file (at most 15%).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/guide/BareLmdbIndex.h"
#include "bench/guide/SearchDataset.h"
#include "bench/guide/XapianIndex.h"
#include "discformat/Database.h"
#include "discformat/KeywordText.h"
#include "discformat/WordSuggestions.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "guide/search/BuildQuery.h"

namespace {

// Every prefix of the typed three-word queries: "r", "ro", "roc", "rock", "rock ", "rock b" ...
std::vector<std::string> keystrokes() {
  std::vector<std::string> typed;
  for (const BenchQuery& q : SearchDataset::get().queries(QueryKind::kThreeWordAnd)) {
    for (std::size_t k = 1; k <= q.text.size(); ++k) typed.push_back(q.text.substr(0, k));
  }
  return typed;
}

class GuideTyping {
 public:
  explicit GuideTyping(bool ranked) : db_(asDatabase(SearchDataset::get().database())), criteria_(makeTable()), ranked_(ranked) {}
  std::size_t run(const std::string& typed, std::vector<std::uint32_t>* artists = nullptr, std::vector<std::uint32_t>* albums = nullptr) {
    asTable(criteria_)->put("KEYWORD", makeString(typed));
    std::string query = BuildQuery(criteria_, vocabulary_);
    query = WithLastWordAsPrefix(typed) + query.substr(typed.size());
    if (ranked_) {
      db_->SearchRanked(query, &albums_, &artists_);
    } else {
      db_->SearchKeywords(std::string_view(query), &albums_, &artists_);
    }
    if (artists) copy(artists_, artists);
    if (albums) copy(albums_, albums);
    return static_cast<std::size_t>(asIntList(albums_)->count() + asIntList(artists_)->count());
  }

 private:
  static void copy(const Value& hits, std::vector<std::uint32_t>* out) {
    kivIntList* list = asIntList(hits);
    out->assign(list->ints(), list->ints() + list->count());
  }
  Database* db_;
  Value criteria_;
  bool ranked_;
  QueryVocabulary vocabulary_ = QueryVocabulary::of(nullptr);
  Value albums_;
  Value artists_;
};

// The same keystroke on the bare index: each finished word looked up, the word being typed as a
// prefix (from three characters, as the dialog does), the lists intersected.
class BareTyping {
 public:
  explicit BareTyping(BareLmdbIndex& index) : index_(index) {}
  std::size_t run(const std::string& typed, std::vector<std::uint32_t>* artists = nullptr, std::vector<std::uint32_t>* albums = nullptr) {
    std::vector<std::string_view> words;
    for (std::string_view w : splitAtQueryDelimiters(typed)) {
      if (!w.empty()) words.push_back(w);
    }
    const bool typingLast = !typed.empty() && kQueryDelimiters.find(typed.back()) == std::string_view::npos;
    result_.clear();
    for (std::size_t i = 0; i < words.size(); ++i) {
      const bool prefix = typingLast && i + 1 == words.size() && words[i].size() >= kShortestTypedPrefix;
      BenchQuery part{prefix ? QueryKind::kPrefix : QueryKind::kOneWord, {std::string(words[i])}, {}, {}};
      index_.search(part, &a_, &b_);
      merged_.clear();
      merged_.reserve(a_.size() + b_.size());
      merged_.insert(merged_.end(), a_.begin(), a_.end());
      merged_.insert(merged_.end(), b_.begin(), b_.end());
      if (i == 0) {
        result_.swap(merged_);
      } else {
        scratch_.clear();
        std::set_intersection(result_.begin(), result_.end(), merged_.begin(), merged_.end(), std::back_inserter(scratch_));
        result_.swap(scratch_);
      }
      if (result_.empty()) break;
    }
    std::vector<std::uint32_t> artistHits, albumHits;
    splitResults(result_, artists ? artists : &artistHits, albums ? albums : &albumHits);
    return result_.size();
  }

 private:
  BareLmdbIndex& index_;
  std::vector<std::uint32_t> a_, b_, merged_, result_, scratch_;
};

// Xapian's answer to a keystroke: the first rows ranked, as a list on the screen shows them.
class XapianTyping {
 public:
  static constexpr std::size_t kRows = 20;
  explicit XapianTyping(XapianIndex& index) : index_(index) {}
  std::size_t run(const std::string& typed) { return index_.search(typed, kRows, &hits_); }

 private:
  XapianIndex& index_;
  std::vector<std::uint32_t> hits_;
};

struct Engines {
  GuideTyping guide{false};
  GuideTyping ranked{true};
  BareLmdbIndex bareIndex;
  std::unique_ptr<BareTyping> bare;
  XapianIndex xapianIndex;
  std::unique_ptr<XapianTyping> xapian;
  std::vector<std::string> typed;
  std::vector<std::string> misspelt;
};

Engines& engines() {
  static std::unique_ptr<Engines> e = [] {
    auto made = std::make_unique<Engines>();
    const SearchDataset& data = SearchDataset::withXapian();
    if (!made->bareIndex.open(data.directory() + "/bare.lmdb") || !made->xapianIndex.open(data.directory() + "/xapian")) {
      std::fprintf(stderr, "bench_search_typing: cannot open a reference index\n");
      std::exit(1);
    }
    made->bare = std::make_unique<BareTyping>(made->bareIndex);
    made->xapian = std::make_unique<XapianTyping>(made->xapianIndex);
    made->typed = keystrokes();
    // Misspelt words: each query word with two neighbouring letters swapped.
    for (const BenchQuery& q : data.queries(QueryKind::kOneWord)) {
      std::string w = q.words[0];
      if (w.size() < 5) continue;
      std::swap(w[w.size() / 2], w[w.size() / 2 + 1]);
      made->misspelt.push_back(w);
    }
    int disagreements = 0;
    for (const std::string& t : made->typed) {
      std::vector<std::uint32_t> a1, b1, a2, b2, a3, b3;
      made->guide.run(t, &a1, &b1);
      made->bare->run(t, &a2, &b2);
      // The ranked lists hold the same hits in another order.
      made->ranked.run(t, &a3, &b3);
      std::sort(a3.begin(), a3.end());
      std::sort(b3.begin(), b3.end());
      if ((a1 != a2 || b1 != b2 || a3 != a1 || b3 != b1) && ++disagreements <= 5) {
        std::fprintf(stderr, "bench_search_typing: \"%s\" gives %zu/%zu and %zu/%zu\n", t.c_str(), a1.size(), b1.size(), a2.size(), b2.size());
      }
    }
    if (disagreements > 0) {
      std::fprintf(stderr, "bench_search_typing: %d keystrokes disagree\n", disagreements);
      std::exit(1);
    }
    return made;
  }();
  return *e;
}

// The thread's processor time: on a machine shared with other work the wall clock also counts
// the time the keystroke waited for a processor.
double threadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

template <class Engine>
void runKeystrokes(benchmark::State& state, Engine& engine) {
  const std::vector<std::string>& typed = engines().typed;
  std::vector<double> micros, cpuMicros;
  micros.reserve(typed.size() * 2);
  cpuMicros.reserve(typed.size() * 2);
  double hits = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& t = typed[i++ % typed.size()];
    auto started = std::chrono::steady_clock::now();
    const double cpuStarted = threadMicros();
    std::size_t found = engine.run(t);
    cpuMicros.push_back(threadMicros() - cpuStarted);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
    hits += static_cast<double>(found);
    benchmark::DoNotOptimize(found);
  }
  std::sort(micros.begin(), micros.end());
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  std::sort(cpuMicros.begin(), cpuMicros.end());
  state.counters["cpu_p50_us"] = cpuMicros[cpuMicros.size() / 2];
  state.counters["cpu_p99_us"] = cpuMicros[std::min(cpuMicros.size() - 1, cpuMicros.size() * 99 / 100)];
  state.counters["hits"] = hits / static_cast<double>(micros.size());
  state.counters["keystrokes"] = static_cast<double>(typed.size());
}

void BM_Guide_Keystroke(benchmark::State& state) { runKeystrokes(state, engines().guide); }
void BM_GuideRanked_Keystroke(benchmark::State& state) {
  runKeystrokes(state, engines().ranked);
  const SearchDataset& data = SearchDataset::get();
  // The ranking file against the disc without it.
  state.counters["disc_mb"] = data.discbuild.megabytes - data.rankMegabytes;
  state.counters["rank_mb"] = data.rankMegabytes;
  state.counters["disc_growth_pct"] = 100.0 * data.rankMegabytes / (data.discbuild.megabytes - data.rankMegabytes);
  state.counters["keyword_growth_pct"] = 100.0 * data.rankMegabytes / data.keywordMegabytes;
}
void BM_BareLmdb_Keystroke(benchmark::State& state) { runKeystrokes(state, *engines().bare); }
void BM_Xapian_Keystroke(benchmark::State& state) {
  runKeystrokes(state, *engines().xapian);
  const SearchDataset& data = SearchDataset::get();
  state.counters["index_mb"] = data.xapian.megabytes;
  state.counters["build_s"] = data.xapian.seconds;
}

// "Did you mean" for a misspelt word, walked in the keyword index's keys with nothing read
// beforehand; "seeks" is how many keys a question looked at, on average.
void BM_Guide_Suggestion(benchmark::State& state) {
  Engines& e = engines();
  WordSuggestions& suggestions = asDatabase(SearchDataset::get().database())->suggestions();
  std::vector<double> micros;
  std::size_t i = 0, found = 0, seeks = 0;
  for (auto _ : state) {
    const std::string& w = e.misspelt[i++ % e.misspelt.size()];
    auto started = std::chrono::steady_clock::now();
    auto offered = suggestions.closest(w);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
    found += offered.empty() ? 0 : 1;
    seeks += suggestions.lastSeeks();
    benchmark::DoNotOptimize(offered);
  }
  std::sort(micros.begin(), micros.end());
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.counters["found_pct"] = 100.0 * static_cast<double>(found) / static_cast<double>(micros.size());
  state.counters["seeks"] = static_cast<double>(seeks) / static_cast<double>(micros.size());
}

BENCHMARK(BM_Guide_Keystroke)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GuideRanked_Keystroke)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareLmdb_Keystroke)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Xapian_Keystroke)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Guide_Suggestion)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
