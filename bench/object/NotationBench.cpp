// Reading a large resource in the text notation and decoding it from the binary encoding, each
// beside a plain memcpy of the same bytes so that the ratio shows in one run. The resource is
// shaped like the guide's data: a list of record tables with strings, numbers, nested lists and
// rectangles, several megabytes in all. The values made are released outside the timed part:
// releasing them is the allocator's work, not the reader's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "framework/object/Encoding.h"
#include "framework/object/Notation.h"
#include "framework/object/Stream.h"
#include "framework/object/String.h"

namespace {

// Each record becomes eight lines of text, so 30,000 records make the resource several megabytes.
constexpr int kRecords = 30000;

// Built on first call and cached; an empty string marks "not built yet". Seed 7 keeps the resource
// the same on every run.
const std::string& resourceText() {
  static std::string text;
  if (!text.empty()) return text;
  std::mt19937 random(7);
  static const char* words[] = {"Blue", "Night", "River", "Gold", "Star", "City", "Rock", "Soul"};
  text = "(list\n";
  for (int i = 0; i < kRecords; ++i) {
    const std::string title = std::string(words[random() % 8]) + " " + words[random() % 8];
    text += "  (table (\"Number\" " + std::to_string(i) + ")\n";
    // The C++ escapes put \"Live\" inside the notation string, so every title makes the reader
    // handle escaped quotes, e.g. "Gold Star \"Live\"".
    text += "         (\"Title\" \"" + title + " \\\"Live\\\"\")\n";
    text += "         (\"Artist\" \"The " + std::string(words[random() % 8]) + "s\")\n";
    text += "         (\"Year\" " + std::to_string(1950 + random() % 50) + ")\n";
    // The draw 0 to 4 followed by ".5" gives ratings such as 3.5, so each record holds a decimal
    // number as well as integers.
    text += "         (\"Rating\" " + std::to_string(random() % 5) + ".5)\n";
    text += "         (\"Tracks\" (intlist 1 2 3 " + std::to_string(random() % 1000) + "))\n";
    text += "         (\"Hot Spot\" (rect 10 20 " + std::to_string(random() % 600) + " 40))\n";
    // The four closing parentheses end the inner list, the Credits list, the Credits pair and the
    // record table.
    text += "         (\"Credits\" (list \"Producer\" \"Engineer\" (list \"Bass\" " + std::to_string(i) + "))))\n";
  }
  text += ")\n";
  return text;
}

// The binary form is made by reading the text and encoding the result, so the decode benchmarks
// work on the same data as the text reader; it is cached after the first call.
const std::string& resourceBytes() {
  static std::string bytes;
  if (bytes.empty()) bytes = encodeToBytes(decodeText(resourceText()));
  return bytes;
}

void BM_ReadNotation(benchmark::State& state) {
  const std::string& text = resourceText();
  for (auto _ : state) {
    Value v = decodeText(text);
    benchmark::DoNotOptimize(v);
    // Dropping the last reference to v under paused timing is what keeps the release out of the
    // measured time.
    state.PauseTiming();
    v = kivNil;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  // Resource size in millions of bytes, reported beside the throughput.
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ReadNotation)->Unit(benchmark::kMillisecond);

// Baseline: copying the same bytes; ClobberMemory makes the copy count as observable so it is not
// removed.
void BM_MemcpyNotation(benchmark::State& state) {
  const std::string& text = resourceText();
  std::vector<char> copy(text.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), text.data(), text.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_MemcpyNotation)->Unit(benchmark::kMillisecond);

void BM_DecodeInMemory(benchmark::State& state) {
  const std::string& bytes = resourceBytes();
  for (auto _ : state) {
    Value v = decodeFromBytes(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(v);
    state.PauseTiming();
    v = kivNil;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_DecodeInMemory)->Unit(benchmark::kMillisecond);

// Through a file stream: the decoder reads it a chunk at a time.
void BM_DecodeFileStream(benchmark::State& state) {
  const std::string& bytes = resourceBytes();
  // The file is written once before the timed loop and removed after it; every iteration opens a
  // new read stream on it.
  const std::string path = "/tmp/orvell-bench-notation.kiv";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  for (auto _ : state) {
    Value stream = kivFileStream(path, KIV_STREAM_READ, false);
    Value v = decodeValue(stream);
    benchmark::DoNotOptimize(v);
    state.PauseTiming();
    v = kivNil;
    state.ResumeTiming();
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeFileStream)->Unit(benchmark::kMillisecond);

void BM_MemcpyEncoded(benchmark::State& state) {
  const std::string& bytes = resourceBytes();
  std::vector<char> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_MemcpyEncoded)->Unit(benchmark::kMillisecond);

// The value is read once outside the loop so only encoding is timed; throughput is counted in
// encoded bytes, the size of each output.
void BM_Encode(benchmark::State& state) {
  Value v = decodeText(resourceText());
  const std::string& bytes = resourceBytes();
  for (auto _ : state) {
    std::string out = encodeToBytes(v);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

}  // namespace
