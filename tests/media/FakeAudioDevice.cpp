/*
 * Implements the fake device's streams. Each write records its bytes in the device, then either
 * plays the buffer at once or queues it for playAll or restart, handing its tag back through the
 * done callback. The device and every stream share the device's one mutex, which guards the
 * counters, the written bytes, the block flag and current_, the newest stream that playAll drives.
 * Done callbacks run outside the lock in write, restart and reset but inside it in playAll, so a
 * callback reached from playAll would deadlock if it called a locking device method.
 */
#include "FakeAudioDevice.h"

namespace mpegtest {

class FakeStream final : public platform::BufferQueueStream {
 public:
  FakeStream(FakeAudioDevice& device, const platform::PcmFormat& format, DoneCallback done)
      : device_(device), format_(format), done_(std::move(done)) {}

  // The lock is taken before current_ is cleared, so playAll cannot reach a stream that is being
  // destroyed.
  ~FakeStream() override {
    std::lock_guard lock(device_.mutex_);
    --device_.liveStreams_;
    if (device_.current_ == this) device_.current_ = nullptr;
  }

  // The bytes are recorded before the block wait, so a test can see what a hung write received.
  // The wait releases the lock while blocked. A write always returns true.
  bool write(const void* data, std::size_t bytes, void* tag) override {
    bool playNow = false;
    {
      std::unique_lock lock(device_.mutex_);
      const auto* from = static_cast<const std::uint8_t*>(data);
      device_.written_.insert(device_.written_.end(), from, from + bytes);
      device_.released_.wait(lock, [this] { return !device_.block_; });
      // A paused stream, or any stream in manual mode, queues the buffer; only the pointer is
      // kept, not the bytes.
      if (device_.consumption_ == FakeAudioDevice::Consumption::immediate && !paused_) {
        played_ += bytes;
        playNow = true;
      } else {
        queue_.push_back({data, bytes, tag});
      }
    }
    // The callback runs after the lock is dropped, so it may call back into the stream.
    if (playNow) done_(tag);
    return true;
  }

  void pause() override {
    std::lock_guard lock(device_.mutex_);
    paused_ = true;
  }

  // Restart always unpauses, but in manual mode queued buffers wait for playAll; in immediate mode
  // the buffers queued while paused play now.
  void restart() override {
    std::deque<FakeAudioDevice::Queued> now;
    {
      std::lock_guard lock(device_.mutex_);
      paused_ = false;
      if (device_.consumption_ != FakeAudioDevice::Consumption::immediate) return;
      now.swap(queue_);
      for (const auto& item : now) played_ += item.bytes;
    }
    for (const auto& item : now) done_(item.tag);
  }

  // Queued buffers are handed back without counting as played, the count returns to zero, and the
  // stream stays paused until restart.
  void reset() override {
    std::deque<FakeAudioDevice::Queued> handedBack;
    {
      std::lock_guard lock(device_.mutex_);
      handedBack.swap(queue_);
      played_ = 0;
      paused_ = true;
    }
    for (const auto& item : handedBack) done_(item.tag);
  }

  std::uint64_t playedBytes() const override {
    std::lock_guard lock(device_.mutex_);
    return played_;
  }
  std::uint32_t volume() const override { return 0xFFFFFFFFu; }
  void setVolume(std::uint32_t) override {}
  const platform::PcmFormat& format() const override { return format_; }

  // Called with the device's lock held.
  void playQueuedLocked() {
    // A paused stream keeps its queue, so playAll plays nothing until restart.
    if (paused_) return;
    while (!queue_.empty()) {
      const auto item = queue_.front();
      queue_.pop_front();
      played_ += item.bytes;
      done_(item.tag);
    }
  }

 private:
  FakeAudioDevice& device_;
  platform::PcmFormat format_;
  DoneCallback done_;
  std::deque<FakeAudioDevice::Queued> queue_;
  std::uint64_t played_ = 0;
  bool paused_ = false;
};

FakeAudioDevice::~FakeAudioDevice() = default;

std::unique_ptr<platform::BufferQueueStream> FakeAudioDevice::openStream(const platform::PcmFormat& format,
                                                                         platform::BufferQueueStream::DoneCallback onDone,
                                                                         platform::AudioOpenResult* result) {
  std::lock_guard lock(mutex_);
  ++openAttempts_;
  // A positive busy_ counts down, while a negative one never changes, so setBusy(-1) refuses
  // forever. After setBusy(2), the third open succeeds. A refused open still counts as an attempt.
  if (busy_ != 0) {
    if (busy_ > 0) --busy_;
    if (result) *result = platform::AudioOpenResult::busy;
    return nullptr;
  }
  ++opens_;
  ++liveStreams_;
  formats_.push_back(format);
  auto stream = std::make_unique<FakeStream>(*this, format, std::move(onDone));
  current_ = stream.get();
  if (result) *result = platform::AudioOpenResult::ok;
  return stream;
}

void FakeAudioDevice::setBusy(int count) {
  std::lock_guard lock(mutex_);
  busy_ = count;
}

void FakeAudioDevice::blockWrites() {
  std::lock_guard lock(mutex_);
  block_ = true;
}

void FakeAudioDevice::release() {
  {
    std::lock_guard lock(mutex_);
    block_ = false;
  }
  // Waiting writers are woken after the lock is dropped, so they can take it at once.
  released_.notify_all();
}

void FakeAudioDevice::playAll() {
  // The lock keeps the stream alive while its buffers are handed back.
  std::lock_guard lock(mutex_);
  if (current_) current_->playQueuedLocked();
}

int FakeAudioDevice::openAttempts() const {
  std::lock_guard lock(mutex_);
  return openAttempts_;
}

int FakeAudioDevice::opens() const {
  std::lock_guard lock(mutex_);
  return opens_;
}

int FakeAudioDevice::liveStreams() const {
  std::lock_guard lock(mutex_);
  return liveStreams_;
}

std::vector<platform::PcmFormat> FakeAudioDevice::formats() const {
  std::lock_guard lock(mutex_);
  return formats_;
}

std::vector<std::uint8_t> FakeAudioDevice::written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

}  // namespace mpegtest
