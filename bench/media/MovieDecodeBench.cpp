// Decoding speed of the movie reader: a 640x480 MPEG-1 movie with Layer II sound, every picture
// decoded and converted to the screen's pixels at its natural size and every sound frame
// resampled for the mixer, as a movie plays. Counter x_realtime: seconds of movie per second.
#include "framework/media/MovieReader.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr double kMovieSeconds = 10.0;

const std::vector<std::uint8_t>& movie() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::ifstream file(MOVIE_BENCH_FILE, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

// Argument: 1 to count the frames at open as the program does, 0 to skip that scan.
void BM_MovieDecode(benchmark::State& state) {
  const auto& bytes = movie();
  if (bytes.empty()) {
    state.SkipWithError("no benchmark movie: " MOVIE_BENCH_FILE);
    return;
  }
  std::int64_t pictures = 0;
  for (auto _ : state) {
    media::MovieReader::Limits limits;
    limits.countFrames = state.range(0) != 0;
    auto reader = media::MovieReader::openMemory(bytes, limits);
    if (!reader) {
      state.SkipWithError(reader.error().c_str());
      return;
    }
    media::MovieFrame frame;
    std::vector<std::int16_t> samples;
    pictures = 0;
    for (;;) {
      auto step = (*reader)->step(&frame, &samples);
      if (!step || *step == media::MovieReader::Step::end) break;
      if (*step == media::MovieReader::Step::picture) ++pictures;
      samples.clear();
      benchmark::DoNotOptimize(frame.pixels.data());
    }
  }
  state.counters["pictures"] = static_cast<double>(pictures);
  state.counters["x_realtime"] = benchmark::Counter(kMovieSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MovieDecode)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
