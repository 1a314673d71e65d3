#include "framework/media/mpeg/MpegPlayerWorker.h"

#include "framework/media/mpeg/MpegTicks.h"

#include <algorithm>

namespace media {

namespace {

using std::chrono::milliseconds;

// How long the worker sleeps between play steps when nothing wakes it: short enough for the
// position to move smoothly and for silent play to end on time.
constexpr milliseconds kStepWait{10};
// Stop processing snaps the position to a stop point this close ahead (50 ms).
constexpr std::uint32_t kSnapTicks = 4500;

}  // namespace

std::atomic<int> MpegPlayerWorker::live_{0};

MpegPlayerWorker::MpegPlayerWorker(platform::AudioDevice& device, const platform::Clock& clock, Request request,
                                   MpegPlayerTiming timing)
    : device_(device), clock_(clock), request_(std::move(request)), timing_(timing), playClock_(clock) {
  ++live_;
}

MpegPlayerWorker::~MpegPlayerWorker() { --live_; }

void MpegPlayerWorker::run() {
  if (!openClip()) {
    closeClip();
    openState = MpegOpenState::none;
    busy = false;
    finished = true;
    reply.pulse();
    return;
  }
  openState = MpegOpenState::open;
  state = MpegThreadState::stopping;
  reply.pulse();

  for (;;) {
    const MpegThreadState now = state.load();
    if (now == MpegThreadState::quit) break;
    switch (now) {
      case MpegThreadState::stopping:
        stopProcessing();
        moveState(MpegThreadState::stopping, MpegThreadState::idle);
        waitIdle(MpegThreadState::idle);
        actAfterIdle();
        break;
      case MpegThreadState::paused:
        if (output_) output_->pause();
        playClock_.pause();
        waitIdle(MpegThreadState::paused);
        actAfterIdle();
        break;
      case MpegThreadState::resume:
        actAfterIdle();
        break;
      case MpegThreadState::playing:
        // Play may come while the worker is still stopping; then nothing is started yet.
        if (!started_) startPlaying();
        if (started_) playStep();
        break;
      case MpegThreadState::seek:
      case MpegThreadState::reopenOutput:
      case MpegThreadState::stopAtLeastOne:
        // Commands meant for an idle worker that came while it was busy: stop first.
        stopProcessing();
        actAfterIdle();
        break;
      default:
        moveState(now, MpegThreadState::stopping);
        break;
    }
  }

  closeClip();
  busy = false;
  finished = true;
  reply.pulse();
}

bool MpegPlayerWorker::openClip() {
  reader_ = std::make_unique<MpegClipReader>();
  if (platform::Status opened = reader_->open(request_.path); !opened) {
    error = opened.error();
    return false;
  }
  facts = reader_->streamInfo();
  if (!facts.hasAudio) {
    error = request_.path + " has no MPEG audio stream";
    return false;
  }
  output_ = std::make_unique<WaveOutput>(device_);
  output_->setBufferDoneListener([this] {
    buffersDone_.fetch_add(1, std::memory_order_acq_rel);
    command.pulse();
  });
  sound_ = request_.sound;
  if (sound_) configureOutput();
  savedPosition_ = 0;
  publishPosition(0);
  return true;
}

void MpegPlayerWorker::configureOutput() {
  // A mono clip plays through one channel whatever was asked for.
  const int channels = facts.mode == MpegMode::mono ? 1 : request_.channels;
  if (!output_->configure(facts, channels, request_.sixteenBit, request_.quality, request_.integer)) sound_ = false;
}

void MpegPlayerWorker::closeClip() {
  if (output_) output_->closeDevice(timing_.drainWait);
  output_.reset();
  if (reader_) reader_->close();
  reader_.reset();
}

void MpegPlayerWorker::moveState(MpegThreadState from, MpegThreadState to) {
  MpegThreadState expected = from;
  state.compare_exchange_strong(expected, to);
}

void MpegPlayerWorker::waitIdle(MpegThreadState waiting) {
  busy = false;
  reply.pulse();
  // Bounded waits in a loop: the worker stays responsive to every command, quit included.
  while (!command.waitFor(milliseconds(1000), [&] { return state.load() != waiting; })) {
  }
  busy = true;
}

void MpegPlayerWorker::actAfterIdle() {
  switch (state.load()) {
    case MpegThreadState::seek:
      seekTo(seekTarget.load());
      moveState(MpegThreadState::seek, MpegThreadState::stopping);
      break;
    case MpegThreadState::stopAtLeastOne:
      if (stopPosition.load() == 0) stopPosition = 1;
      moveState(MpegThreadState::stopAtLeastOne, MpegThreadState::stopping);
      break;
    case MpegThreadState::reopenOutput:
      // Set the decoder up afresh, continuing where the sound stopped.
      if (sound_ && output_) {
        configureOutput();
        seekPending_ = true;
      }
      moveState(MpegThreadState::reopenOutput, MpegThreadState::stopping);
      break;
    case MpegThreadState::resume:
      moveState(MpegThreadState::resume, MpegThreadState::playing);
      resumePlaying();
      break;
    case MpegThreadState::playing:
      resumePlaying();
      break;
    default:
      break;
  }
}

void MpegPlayerWorker::startPlaying() {
  if (sound_) {
    if (seekPending_) {
      // The sound starts again where it was heard last (or where the seek went): the input
      // read before that point has been decoded and dropped with the device.
      reader_->seek(position.load());
      publishPosition(reader_->currentTime());
      output_->resetTiming(position.load());
      seekPending_ = false;
    }
    pump();
    bool interrupted = false;
    const bool opened = output_->openDevice(clock_, timing_.busyRetry, [this, &interrupted] {
      // Between tries; another command stops the trying at once.
      interrupted = command.waitFor(kStepWait, [this] { return state.load() != MpegThreadState::playing; });
      return !interrupted;
    });
    if (opened) {
      output_->pause();
      output_->submit();
      output_->restart();
      volume = output_->volume();
    } else if (interrupted) {
      return;  // nothing started; the new command decides
    } else {
      sound_ = false;  // the device stays busy or fails: the rest of this clip plays silently
      volume = 0;
    }
  }
  playClock_.start(position.load());
  started_ = true;
  announceStart();
}

void MpegPlayerWorker::announceStart() {
  playsStarted.fetch_add(1);
  reply.pulse();
}

void MpegPlayerWorker::resumePlaying() {
  if (!started_) {
    startPlaying();
    return;
  }
  if (output_ && output_->deviceOpen()) output_->restart();
  playClock_.start(position.load());
  announceStart();
}

void MpegPlayerWorker::playStep() {
  bool ended = false;
  std::uint32_t now;
  if (sound_ && output_->deviceOpen()) {
    pump();
    output_->submit();
    now = output_->position();
    ended = output_->drained();
  } else {
    now = playClock_.ticks();
    ended = now >= facts.duration;
  }
  publishPosition(now);

  const std::uint32_t stop = stopPosition.load();
  if (!ended && (stop >= facts.duration || now <= stop)) {
    const std::uint32_t seen = buffersSeen_;
    command.waitFor(kStepWait, [&] {
      return state.load() != MpegThreadState::playing || buffersDone_.load(std::memory_order_acquire) != seen;
    });
    buffersSeen_ = buffersDone_.load(std::memory_order_acquire);
    return;
  }

  if (loop.load()) {
    stopProcessing();
    seekTo(savedPosition_);
    startPlaying();
    return;
  }
  // Playing ends at the stop point, or at the clip's end when the data ends first.
  stopProcessing();
  publishPosition(ended ? std::min(stop, facts.duration) : stop);
  moveState(MpegThreadState::playing, MpegThreadState::stopping);
}

void MpegPlayerWorker::stopProcessing() {
  if (output_ && output_->deviceOpen()) {
    publishPosition(output_->position());
    output_->closeDevice(timing_.drainWait);
    // What was decoded beyond the heard position went with the device.
    seekPending_ = true;
  } else if (playClock_.running()) {
    publishPosition(std::min(playClock_.ticks(), facts.duration));
  }
  playClock_.pause();
  started_ = false;
  const std::uint32_t now = position.load();
  const std::uint32_t stop = stopPosition.load();
  if (stop > now && stop - now < kSnapTicks) publishPosition(stop);
}

void MpegPlayerWorker::pump() {
  const std::size_t readSize = std::clamp<std::size_t>(reader_->largestPacketSize(), 2048, 4096);
  while (!output_->inputEnded() && output_->inputWanted() > 0) {
    std::uint8_t* into = output_->reserveInput(readSize);
    if (!into) break;
    const MpegReadResult read = reader_->readAudio(into, readSize);
    if (read.bytes > 0) output_->commitInput(read.bytes, read.hasTimeStamp, read.timeStamp);
    if (read.end) {
      output_->endInput();
      break;
    }
  }
}

void MpegPlayerWorker::seekTo(std::uint32_t ticks) {
  if (output_ && output_->deviceOpen()) output_->closeDevice(timing_.drainWait);
  reader_->seek(ticks);
  const std::uint32_t reached = reader_->currentTime();
  savedPosition_ = reached;
  if (output_) output_->resetTiming(reached);
  seekPending_ = false;
  publishPosition(reached);
  playClock_.pause();
  started_ = false;
}

void MpegPlayerWorker::publishPosition(std::uint32_t ticks) { position.store(ticks); }

}  // namespace media
