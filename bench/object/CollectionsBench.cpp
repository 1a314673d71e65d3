// Tables and sorting beside the standard library doing the same work, so the ratio shows in one
// run: table put/get of a million string keys against std::unordered_map, and sorting 100,000
// strings in dictionary order against std::sort with a byte comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"

namespace {

// A million keys for the put and get timings, and a tenth as many strings for the two sorts.
constexpr int kKeys = 1000000;
constexpr int kSortStrings = 100000;

// Keys shaped like the guide's: words, names and numbered record keys.
const std::vector<std::string>& keyTexts(int n) {
  // Cached across calls and rebuilt only when a different n is asked for, so every benchmark here
  // shares one vector of key texts.
  static std::vector<std::string> texts;
  if (static_cast<int>(texts.size()) != n) {
    // The fixed seed gives the same keys on every run, so table and map see identical input. For i
    // = 17, picks of words[2] and words[5] give "blue city_17"; the index suffix makes every key
    // unique whatever words are drawn.
    std::mt19937 random(42);
    static const char* words[] = {"rock", "band", "blue", "night", "river", "gold", "star", "city"};
    texts.clear();
    texts.reserve(n);
    for (int i = 0; i < n; ++i) {
      std::string s = words[random() % 8];
      s += ' ';
      s += words[random() % 8];
      s += '_';
      s += std::to_string(i);
      texts.push_back(std::move(s));
    }
  }
  return texts;
}

// Each call makes new string objects from the shared texts, so two calls give equal keys that are
// distinct objects.
std::vector<Value> keyValues(int n) {
  std::vector<Value> keys;
  keys.reserve(n);
  for (const std::string& s : keyTexts(n)) keys.push_back(makeString(s));
  return keys;
}

// Keys are made before the timed loop, so string creation is not measured. Each iteration fills a
// new table from makeTable's small starting size, so its growth to a million entries is part of
// the time.
void BM_TablePut(benchmark::State& state) {
  std::vector<Value> keys = keyValues(kKeys);
  for (auto _ : state) {
    Value t = makeTable(4, 100, 75);
    kivTableObject* table = asTable(t);
    for (int i = 0; i < kKeys; ++i) table->put(keys[i], makeInt(i));
    benchmark::DoNotOptimize(table->count());
  }
  // Items per iteration, so the report shows puts per second beside the map's.
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_TablePut)->Unit(benchmark::kMillisecond);

// The map is default-constructed each iteration, so its rehashing while it grows is timed as the
// table's growth is.
void BM_UnorderedMapPut(benchmark::State& state) {
  const std::vector<std::string>& keys = keyTexts(kKeys);
  for (auto _ : state) {
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < kKeys; ++i) map[keys[i]] = i;
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UnorderedMapPut)->Unit(benchmark::kMillisecond);

// The table is filled once, outside the timed loop; only the lookups are measured.
void BM_TableGet(benchmark::State& state) {
  std::vector<Value> keys = keyValues(kKeys);
  Value t = makeTable(4, 100, 75);
  kivTableObject* table = asTable(t);
  for (int i = 0; i < kKeys; ++i) table->put(keys[i], makeInt(i));
  // Look up with separate string objects, as a caller with its own key would.
  std::vector<Value> probes = keyValues(kKeys);
  // Same seed and length as the shuffle in BM_UnorderedMapGet, so both sides probe the keys in the
  // same order.
  std::shuffle(probes.begin(), probes.end(), std::mt19937(7));
  for (auto _ : state) {
    long sum = 0;
    // Every probe was put above, so find always has an entry here; summing the values keeps the
    // lookups from being optimised away.
    for (const Value& k : probes) sum += table->find(k)->asInt();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_TableGet)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapGet(benchmark::State& state) {
  const std::vector<std::string>& keys = keyTexts(kKeys);
  std::unordered_map<std::string, int> map;
  for (int i = 0; i < kKeys; ++i) map[keys[i]] = i;
  // A copy of the key strings, so the lookups use strings that are not the map's own keys.
  std::vector<std::string> probes = keys;
  std::shuffle(probes.begin(), probes.end(), std::mt19937(7));
  for (auto _ : state) {
    long sum = 0;
    for (const std::string& k : probes) sum += map.find(k)->second;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UnorderedMapGet)->Unit(benchmark::kMillisecond);

// Seed 99 gives the same list each run. A draw of "The ", "Amber", "Nova" and 4821 gives "The
// Amber Nova 4821". Four of the eight prefixes are empty, so about half the strings have none, and
// names such as "Amber" and "amber" differ only in case.
std::vector<std::string> sortTexts() {
  std::mt19937 random(99);
  static const char* first[] = {"The ", "", "", "Los ", "", "Big ", "", "Little "};
  static const char* names[] = {"Amber", "amber", "\xc9toile", "Orchid", "Velvet", "velvet", "Zephyr",
                                "Crimson", "Echo", "Nova", "Rust", "Indigo", "Marlow", "Quill"};
  std::vector<std::string> texts;
  texts.reserve(kSortStrings);
  for (int i = 0; i < kSortStrings; ++i) {
    std::string s = first[random() % 8];
    s += names[random() % 14];
    s += ' ';
    s += names[random() % 14];
    s += " " + std::to_string(random() % 100000);
    texts.push_back(std::move(s));
  }
  return texts;
}

// The list is filled once, outside the timed loop; each iteration gets its result from sorted as a
// new Value.
void BM_ListSortCollate(benchmark::State& state) {
  Value list = makeList(kSortStrings, 100);
  for (const std::string& s : sortTexts()) asList(list)->append(makeString(s));
  for (auto _ : state) {
    Value sorted = asList(list)->sorted(false);
    benchmark::DoNotOptimize(sorted.object());
  }
  state.SetItemsProcessed(state.iterations() * kSortStrings);
}
BENCHMARK(BM_ListSortCollate)->Unit(benchmark::kMillisecond);

void BM_StdSortBytes(benchmark::State& state) {
  std::vector<std::string> texts = sortTexts();
  for (auto _ : state) {
    // The copy is inside the timed loop so each sort starts from the unsorted order; its cost is
    // part of the time.
    std::vector<std::string> copy = texts;
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * kSortStrings);
}
BENCHMARK(BM_StdSortBytes)->Unit(benchmark::kMillisecond);

}  // namespace
