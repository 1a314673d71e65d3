// Decoding speed of the program's MPEG audio decoder at full, half and quarter bandwidth, and of
// libmpg123 on the same stream in the same run. Counters: time per frame and times real time
// (seconds of audio decoded per second of processor time).
#include "framework/media/mpeg/MpegDecoder.h"

#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr double kStreamSeconds = 60.0;

const std::vector<std::uint8_t>& stream() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::ifstream file(MPEG_BENCH_STREAM, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

void report(benchmark::State& state, std::int64_t frames) {
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["time_per_frame"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["x_realtime"] = benchmark::Counter(kStreamSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

// Arguments: quality divisor (1, 2, 4), integer path (0, 1). Stereo, 16-bit.
void BM_MpegDecoder(benchmark::State& state) {
  const auto& bytes = stream();
  if (bytes.empty()) {
    state.SkipWithError("no benchmark stream: " MPEG_BENCH_STREAM);
    return;
  }
  const int quality = static_cast<int>(state.range(0));
  const bool integer = state.range(1) != 0;
  std::vector<std::uint8_t> pcm(4608);
  std::int64_t frames = 0;
  for (auto _ : state) {
    media::MpegDecoder decoder;
    decoder.configure(media::MpegDecoder::configWord(2, quality, true, integer));
    frames = 0;
    std::size_t position = 0;
    while (position < bytes.size()) {
      const auto result = decoder.decodeFrame(bytes.data() + position, bytes.size() - position, pcm.data(), pcm.size());
      if (result.needMoreInput || result.consumed == 0) break;
      position += result.consumed;
      frames += result.decoded();
      benchmark::DoNotOptimize(pcm.data());
    }
  }
  report(state, frames);
}
BENCHMARK(BM_MpegDecoder)
    ->ArgNames({"quality", "integer"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond);

// libmpg123 with its own choice of optimised decoder, 16-bit stereo at the stream's rate.
void BM_Mpg123(benchmark::State& state) {
  const auto& bytes = stream();
  if (bytes.empty() || mpg123_init() != MPG123_OK) {
    state.SkipWithError("no benchmark stream or no libmpg123");
    return;
  }
  std::vector<unsigned char> pcm(1 << 16);
  std::int64_t frames = 0;
  for (auto _ : state) {
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    mpg123_open_feed(handle);
    std::size_t done = 0;
    std::size_t total = 0;
    int status = mpg123_decode(handle, bytes.data(), bytes.size(), pcm.data(), pcm.size(), &done);
    total += done;
    while (status != MPG123_ERR && status != MPG123_NEED_MORE) {
      status = mpg123_decode(handle, nullptr, 0, pcm.data(), pcm.size(), &done);
      total += done;
      benchmark::DoNotOptimize(pcm.data());
    }
    frames = static_cast<std::int64_t>(total / 4608);
    state.SetLabel(mpg123_current_decoder(handle));
    mpg123_delete(handle);
  }
  report(state, frames);
}
BENCHMARK(BM_Mpg123)->Unit(benchmark::kMillisecond);

}  // namespace
