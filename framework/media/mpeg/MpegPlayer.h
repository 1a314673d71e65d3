// Plays one MPEG audio clip on a worker thread of its own, answering play, stop, pause, seek
// and position requests from the calling (user-interface) thread.
//
// The calling thread only writes the requested state and pulses the worker; every wait for the
// worker is bounded. A worker that does not end within the close bound (a sound device that
// never returns) cannot be killed as a thread could be on the old system: it is detached and
// left to end on its own, holding its own share of its state, and counted in
// `abandonedWorkers` so that the loss is visible.
#pragma once

#include "framework/media/mpeg/MpegPlayerSettings.h"
#include "framework/media/mpeg/MpegPlayerWorker.h"
#include "platform/core/audio/AudioDevice.h"
#include "platform/core/time/Clock.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace media {

// What `information` answers.
enum class MpegInfo : int {
  bitrate = 0,
  sampleRate = 1,
  layer = 2,
  mode = 3,
  streamKind = 4,
  duration = 16,       // ticks
  startPosition = 20,  // ticks
  position = 21,       // ticks
  threadState = 28,
  openState = 29,
  volume = 30,         // as the device gives it; 0 without sound
};

class MpegPlayer {
 public:
  // `settings` is the content of "mmmpeg.ini"; `useFloatingPoint` false selects the integer
  // path where one exists (quarter bandwidth). The device and clock outlive the player and
  // any worker it had to abandon.
  MpegPlayer(platform::AudioDevice& device, const platform::Clock& clock, MpegPlayerSettings settings = {},
             bool useFloatingPoint = true, MpegPlayerTiming timing = {});
  ~MpegPlayer();
  MpegPlayer(const MpegPlayer&) = delete;
  MpegPlayer& operator=(const MpegPlayer&) = delete;

  // Opens `path` at a quality divisor (1 full, 2 half, 4 quarter bandwidth; outside 1 to 4
  // becomes 4, and 3, which is no divisor, becomes 2), 1 or 2 channels (else 2) and 8 or 16-bit
  // samples. The error says why the clip did not open.
  platform::Status open(const std::string& path, int quality, int channels, bool sixteenBit);
  // Plays up to `stopPosition` ticks (the duration or more: to the end), from the start again
  // when `loop` is set. A paused player resumes; a playing one ignores the call. Returns once
  // the sound has started (its first buffers queued on the device), or the worker gave up.
  void play(std::uint32_t stopPosition, bool loop);
  // Returns false when the worker did not stop within the bound.
  bool stop();
  void pause();
  // Moves to `ticks`; the player is stopped there.
  bool seek(std::uint32_t ticks);
  void close();

  bool isOpen() const { return worker_ != nullptr; }
  MpegThreadState threadState() const;
  std::uint32_t information(MpegInfo kind) const;
  const std::string& path() const { return path_; }

  // Workers left to end on their own after missing the close bound, and those still alive.
  static int abandonedWorkers();
  static int liveWorkers() { return MpegPlayerWorker::liveCount(); }

 private:
  bool waitUntilIdle(std::chrono::milliseconds bound);

  platform::AudioDevice& device_;
  const platform::Clock& clock_;
  MpegPlayerSettings settings_;
  bool useFloatingPoint_;
  MpegPlayerTiming timing_;
  std::shared_ptr<MpegPlayerWorker> worker_;
  std::thread thread_;
  std::string path_;
};

}  // namespace media
