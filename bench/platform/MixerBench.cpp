// How much of the processor the mixer takes: one second of output per iteration, for the
// streams the program plays (an MPEG clip at quarter, half or full rate; interface sounds).
#include "platform/core/audio/Mixer.h"
#include "platform/core/audio/Resampler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Mixes one second at `outputRate` from `streams` streams of `format`, refilled as they play.
void mixOneSecond(benchmark::State& state, const platform::PcmFormat& format, int streams, int outputRate) {
  platform::Mixer mixer(outputRate, 2);
  std::vector<std::uint8_t> clip(static_cast<std::size_t>(format.bytesPerSecond()));
  for (std::size_t i = 0; i < clip.size(); ++i) clip[i] = static_cast<std::uint8_t>(std::lround(127 * std::sin(i * 0.01)));
  std::vector<std::unique_ptr<platform::BufferQueueStream>> open;
  for (int i = 0; i < streams; ++i) open.push_back(mixer.openStream(format, nullptr));
  std::vector<std::int16_t> out(1024 * 2);
  for (auto _ : state) {
    for (auto& stream : open) stream->write(clip.data(), clip.size(), nullptr);
    for (int done = 0; done < outputRate; done += 1024) mixer.mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  // Seconds of sound mixed per second of processor time.
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MixQuarterRateMono(benchmark::State& state) { mixOneSecond(state, {11025, 1, 16}, 1, 44100); }
void BM_MixFullRateStereo(benchmark::State& state) { mixOneSecond(state, {44100, 2, 16}, 1, 44100); }
void BM_MixHalfRateTo48k(benchmark::State& state) { mixOneSecond(state, {22050, 1, 16}, 1, 48000); }
void BM_MixFourStreams(benchmark::State& state) { mixOneSecond(state, {22050, 2, 16}, 4, 48000); }

BENCHMARK(BM_MixQuarterRateMono)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixFullRateStereo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixHalfRateTo48k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixFourStreams)->Unit(benchmark::kMillisecond);

}  // namespace
