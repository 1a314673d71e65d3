// The excerpt's start: from the play request a click makes to the first decoded samples handed
// to the audio device (where the mixer takes them), on a Layer II stream at the player's default
// quality. Counter ms_to_first_sample; the goal is under 100 ms from the click to the first
// sound.
#include "framework/media/mpeg/MpegAudio.h"
#include "platform/core/time/SystemClock.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A device that notes when the first buffer arrives and hands buffers back only when reset, as
// a mixer that has not yet played them would.
class FirstSampleDevice final : public platform::AudioDevice {
 public:
  class Stream final : public platform::BufferQueueStream {
   public:
    Stream(FirstSampleDevice& device, platform::PcmFormat format, DoneCallback done)
        : device_(device), format_(format), done_(std::move(done)) {}
    bool write(const void*, std::size_t, void* tag) override {
      device_.noteWrite();
      std::lock_guard<std::mutex> lock(mutex_);
      tags_.push_back(tag);
      return true;
    }
    void pause() override {}
    void restart() override {}
    void reset() override {
      std::vector<void*> tags;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        tags.swap(tags_);
      }
      for (void* tag : tags) done_(tag);
    }
    std::uint64_t playedBytes() const override { return 0; }
    std::uint32_t volume() const override { return 0xFFFFFFFF; }
    void setVolume(std::uint32_t) override {}
    const platform::PcmFormat& format() const override { return format_; }

   private:
    FirstSampleDevice& device_;
    platform::PcmFormat format_;
    DoneCallback done_;
    std::mutex mutex_;
    std::vector<void*> tags_;
  };

  std::unique_ptr<platform::BufferQueueStream> openStream(const platform::PcmFormat& format,
                                                          platform::BufferQueueStream::DoneCallback onDone,
                                                          platform::AudioOpenResult* result) override {
    if (result) *result = platform::AudioOpenResult::ok;
    return std::make_unique<Stream>(*this, format, std::move(onDone));
  }
  bool playSound(const void*, std::size_t, bool) override { return false; }
  bool playSoundFile(const std::string&, bool) override { return false; }
  void stopSound() override {}

  void arm() { written_ = false; }
  void noteWrite() {
    if (!written_.exchange(true)) firstWrite_ = Clock::now();
  }
  bool written() const { return written_; }
  Clock::time_point firstWrite() const { return firstWrite_; }

 private:
  std::atomic<bool> written_{false};
  Clock::time_point firstWrite_;
};

void BM_ExcerptStart(benchmark::State& state) {
  FirstSampleDevice device;
  platform::SystemClock clock;
  media::MpegAudio audio(device, clock, [](std::string_view) -> std::optional<int> { return std::nullopt; });
  double totalMs = 0;
  for (auto _ : state) {
    device.arm();
    const Clock::time_point click = Clock::now();
    if (!audio.play(MPEG_BENCH_STREAM)) {
      state.SkipWithError("cannot play " MPEG_BENCH_STREAM);
      return;
    }
    while (!device.written()) std::this_thread::yield();
    const double ms = std::chrono::duration<double, std::milli>(device.firstWrite() - click).count();
    totalMs += ms;
    state.SetIterationTime(ms / 1000.0);
    // Each click opens the clip afresh, as the dialogs close the service after every clip.
    audio.close();
  }
  state.counters["ms_to_first_sample"] = benchmark::Counter(totalMs / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ExcerptStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
