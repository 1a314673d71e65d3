// The MPEG player's worker thread: it owns the clip reader and the wave output, reads,
// decodes and feeds the sound, and answers the commands the player writes into the shared
// thread state.
//
// The player and the thread share this object through a shared pointer, so that a worker the
// player had to abandon (a device that never returns) can still finish and free itself.
#pragma once

#include "framework/media/mpeg/AutoResetEvent.h"
#include "framework/media/mpeg/MpegClipReader.h"
#include "framework/media/mpeg/MpegPlayClock.h"
#include "framework/media/mpeg/WaveOutput.h"
#include "platform/core/audio/AudioDevice.h"
#include "platform/core/time/Clock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace media {

enum class MpegThreadState : int {
  none = 0,
  playing = 1,
  paused = 2,
  stopping = 3,  // stop requested, or stopping
  idle = 4,      // stopped and waiting for a command
  resume = 6,
  quit = 7,
  seek = 9,
  reopenOutput = 10,
  stopAtLeastOne = 11,  // make the stop position at least 1
};

enum class MpegOpenState : int { none = 0, opening = 1, open = 2 };

// The bounds of the player's waits. The defaults are the program's; tests shorten them.
struct MpegPlayerTiming {
  std::chrono::milliseconds stopWait{5000};   // for the worker to stop
  std::chrono::milliseconds closeWait{3000};  // for the worker to end
  std::chrono::milliseconds openWait{5000};   // for the worker to open the clip
  std::chrono::milliseconds busyRetry{1000};  // retrying a busy device before playing silently
  std::chrono::milliseconds drainWait{1000};  // for the device to hand the buffers back
};

class MpegPlayerWorker {
 public:
  struct Request {
    std::string path;
    int quality = 4;  // 1, 2 or 4
    int channels = 2;
    bool sixteenBit = true;
    bool sound = true;    // false: play silently, keeping time with the clock
    bool integer = false; // the integer path at quarter bandwidth
  };

  MpegPlayerWorker(platform::AudioDevice& device, const platform::Clock& clock, Request request, MpegPlayerTiming timing);
  ~MpegPlayerWorker();
  MpegPlayerWorker(const MpegPlayerWorker&) = delete;
  MpegPlayerWorker& operator=(const MpegPlayerWorker&) = delete;

  // The thread's body: open, serve commands until quit, close.
  void run();

  // Workers that exist, including abandoned ones still running.
  static int liveCount() { return live_.load(); }

  // Shared with the player's thread. Commands: write the state (and its arguments) first, then
  // pulse `command`; the worker pulses `reply` whenever it goes idle or ends.
  std::atomic<MpegThreadState> state{MpegThreadState::none};
  std::atomic<bool> busy{true};
  std::atomic<MpegOpenState> openState{MpegOpenState::opening};
  std::atomic<bool> finished{false};
  // Counts the plays the worker has started or resumed: its sound is queued on the device (or
  // known to be silent) by the time the count moves, so that play can wait for it.
  std::atomic<std::uint32_t> playsStarted{0};
  std::atomic<std::uint32_t> position{0};
  std::atomic<std::uint32_t> stopPosition{0};
  std::atomic<bool> loop{false};
  std::atomic<std::uint32_t> seekTarget{0};
  std::atomic<std::uint32_t> volume{0};
  AutoResetEvent command;
  AutoResetEvent reply;

  // Written before the open reply, read-only afterwards.
  MpegStreamInfo facts;
  std::string error;
  bool soundOn() const { return sound_.load(); }
  std::uint32_t startPosition() const { return savedPosition_.load(); }

 private:
  bool openClip();
  // Sets the output up for the clip and the request; on failure the clip plays silently.
  void configureOutput();
  void closeClip();
  // Leaves the state from `from` to `to` unless the player has written another state meanwhile.
  void moveState(MpegThreadState from, MpegThreadState to);
  // Goes idle in `waiting` until the player writes another state.
  void waitIdle(MpegThreadState waiting);
  void actAfterIdle();
  void startPlaying();
  // Continues a paused clip, or starts one that is stopped.
  void resumePlaying();
  // Counts a started play and tells the player.
  void announceStart();
  void playStep();
  void stopProcessing();
  void pump();
  void seekTo(std::uint32_t ticks);
  void publishPosition(std::uint32_t ticks);

  static std::atomic<int> live_;

  platform::AudioDevice& device_;
  const platform::Clock& clock_;
  Request request_;
  MpegPlayerTiming timing_;
  std::atomic<bool> sound_{true};
  std::unique_ptr<MpegClipReader> reader_;
  std::unique_ptr<WaveOutput> output_;
  MpegPlayClock playClock_;
  std::atomic<std::uint32_t> savedPosition_{0};  // where a loop starts again: the last seek
  bool seekPending_ = false;
  bool started_ = false;  // the sound (or the silent clock) runs since the last stop
  std::atomic<std::uint32_t> buffersDone_{0};
  std::uint32_t buffersSeen_ = 0;
};

}  // namespace media
