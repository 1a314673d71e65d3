/*
 * Drives one clip's playback through a worker thread that shares a `MpegPlayerWorker` with the
 * player. Each command writes the worker's atomic fields, signals with `command.pulse()`, and then
 * usually waits a bounded time on `reply` for the worker to answer. `open` first closes any
 * earlier worker, `close` runs again in the destructor, and a worker that does not finish within
 * `closeWait` is detached and counted instead of joined.
 */
#include "framework/media/mpeg/MpegPlayer.h"

#include <atomic>
#include <cstdio>

namespace media {

namespace {

// Counts workers detached by `close` across all players; `abandonedWorkers` reports it.
std::atomic<int> gAbandoned{0};

}  // namespace

MpegPlayer::MpegPlayer(platform::AudioDevice& device, const platform::Clock& clock, MpegPlayerSettings settings,
                       bool useFloatingPoint, MpegPlayerTiming timing)
    : device_(device), clock_(clock), settings_(settings), useFloatingPoint_(useFloatingPoint), timing_(timing) {}

MpegPlayer::~MpegPlayer() { close(); }

int MpegPlayer::abandonedWorkers() { return gAbandoned.load(); }

platform::Status MpegPlayer::open(const std::string& path, int quality, int channels, bool sixteenBit) {
  close();
  // Out-of-range quality becomes 4 and 3 becomes 2, so 0 maps to 4 and 3 maps to 2.
  if (quality < 1 || quality > 4) quality = 4;
  if (quality == 3) quality = 2;  // no such bandwidth; the options read 3 as half as well
  if (channels < 1 || channels > 2) channels = 2;

  MpegPlayerWorker::Request request;
  request.path = path;
  request.quality = quality;
  request.channels = channels;
  request.sixteenBit = sixteenBit;
  request.sound = settings_.soundEnabled();
  // Integer arithmetic is asked for only at quarter bandwidth, the one bandwidth the decoder
  // allows it at.
  request.integer = !useFloatingPoint_ && quality == 4;

  path_ = path;
  worker_ = std::make_shared<MpegPlayerWorker>(device_, clock_, std::move(request), timing_);
  // The thread holds its own copy of the shared pointer, so the worker stays alive if the thread
  // is later detached.
  thread_ = std::thread([worker = worker_] { worker->run(); });

  MpegPlayerWorker& worker = *worker_;
  // The wait ends once the clip is open or the worker has finished; a timeout is reported as
  // taking too long.
  const bool answered = worker.reply.waitFor(timing_.openWait, [&] {
    return worker.openState.load() == MpegOpenState::open || worker.finished.load();
  });
  if (!answered || worker.openState.load() != MpegOpenState::open) {
    // The error is built before `close`, which resets `worker_` and can leave `worker` dangling.
    platform::Error error{answered ? worker.error : "Opening " + path + " took too long"};
    close();
    return error;
  }
  // The result is ignored: open succeeds even if the worker is still busy after `openWait`.
  waitUntilIdle(timing_.openWait);
  return {};
}

bool MpegPlayer::waitUntilIdle(std::chrono::milliseconds bound) {
  MpegPlayerWorker& worker = *worker_;
  // A finished worker also ends the wait, so a dead thread does not hold the caller for the whole
  // bound.
  return worker.reply.waitFor(bound, [&] {
    return (worker.state.load() == MpegThreadState::idle && !worker.busy.load()) || worker.finished.load();
  });
}

void MpegPlayer::play(std::uint32_t stopPosition, bool loop) {
  if (!worker_) return;
  MpegPlayerWorker& worker = *worker_;
  // The stop position and loop flag are updated even when the clip is already playing.
  worker.stopPosition = stopPosition;
  worker.loop = loop;
  const MpegThreadState now = worker.state.load();
  if (now == MpegThreadState::playing) return;
  const std::uint32_t started = worker.playsStarted.load();
  worker.state = now == MpegThreadState::paused ? MpegThreadState::resume : MpegThreadState::playing;
  worker.command.pulse();
  // The sound starts where the caller's clock stands now: the call returns once the first
  // buffers are queued on the device. Without the wait a loaded machine could leave the device
  // playing on without the clip for a while, which a scripted run, whose clock jumps ahead,
  // records as the clip's start lost.
  worker.reply.waitFor(timing_.openWait, [&] {
    // The wait also ends when the worker has left the playing and resume states, for example by
    // stopping, so a refused start does not block.
    const MpegThreadState state = worker.state.load();
    return worker.playsStarted.load() != started || worker.finished.load() ||
           (state != MpegThreadState::playing && state != MpegThreadState::resume);
  });
}

bool MpegPlayer::stop() {
  if (!worker_) return true;
  // Returns false if the worker is not idle within `stopWait`.
  worker_->state = MpegThreadState::stopping;
  worker_->command.pulse();
  return waitUntilIdle(timing_.stopWait);
}

void MpegPlayer::pause() {
  if (!worker_) return;
  MpegThreadState expected = MpegThreadState::playing;
  // Pauses only while the clip is playing; in any other state, including one the worker has just
  // set, nothing happens.
  if (worker_->state.compare_exchange_strong(expected, MpegThreadState::paused)) worker_->command.pulse();
}

bool MpegPlayer::seek(std::uint32_t ticks) {
  // Seeking needs a completed stop; the target is written before the state and the pulse.
  if (!worker_ || !stop()) return false;
  worker_->seekTarget = ticks;
  worker_->state = MpegThreadState::seek;
  worker_->command.pulse();
  return waitUntilIdle(timing_.stopWait);
}

void MpegPlayer::close() {
  if (!worker_) return;
  MpegPlayerWorker& worker = *worker_;
  worker.state = MpegThreadState::quit;
  worker.command.pulse();
  // Waits up to `closeWait` for the worker to finish before deciding whether to join or detach.
  const bool ended = worker.reply.waitFor(timing_.closeWait, [&] { return worker.finished.load(); });
  if (ended) {
    thread_.join();
  } else {
    // A thread cannot be killed safely; this one keeps its share of the worker and frees it
    // when it ends.
    std::fprintf(stderr, "MPEG player: the worker for %s did not end within %lld ms; it is left to end on its own\n",
                 path_.c_str(), static_cast<long long>(timing_.closeWait.count()));
    thread_.detach();
    ++gAbandoned;
  }
  // The player drops its share here; a detached thread frees the worker when it ends.
  worker_.reset();
}

MpegThreadState MpegPlayer::threadState() const {
  // Without a worker the state is `none`.
  return worker_ ? worker_->state.load() : MpegThreadState::none;
}

std::uint32_t MpegPlayer::information(MpegInfo kind) const {
  if (!worker_) return 0;
  const MpegPlayerWorker& worker = *worker_;
  const MpegStreamInfo& facts = worker.facts;
  switch (kind) {
    case MpegInfo::bitrate: return static_cast<std::uint32_t>(facts.bitrate);
    case MpegInfo::sampleRate: return static_cast<std::uint32_t>(facts.sampleRate);
    case MpegInfo::layer: return static_cast<std::uint32_t>(facts.layer);
    case MpegInfo::mode: return static_cast<std::uint32_t>(facts.mode);
    case MpegInfo::streamKind: return static_cast<std::uint32_t>(facts.kind);
    case MpegInfo::duration: return facts.duration;
    case MpegInfo::startPosition: return worker.startPosition();
    case MpegInfo::position: return worker.position.load();
    case MpegInfo::threadState: return static_cast<std::uint32_t>(worker.state.load());
    case MpegInfo::openState: return static_cast<std::uint32_t>(worker.openState.load());
    // Reports the volume as 0 while sound is off.
    case MpegInfo::volume: return worker.soundOn() ? worker.volume.load() : 0;
  }
  return 0;
}

}  // namespace media
