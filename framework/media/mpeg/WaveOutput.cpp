/*
 * Takes compressed audio from the worker thread into a linear input buffer, keeps each time stamp
 * by the absolute input offset of its first byte, decodes whole frames into a ring of fixed output
 * buffers and queues them on a platform stream, then maps the stream's played bytes back to ticks.
 * configure comes first and ends with resetTiming, and openDevice must succeed before submit
 * queues anything. The count of queued buffers is the only state shared with the stream's callback
 * thread, hence its atomic updates. Each queued buffer leaves a record of its stream offset, size
 * and first tick, which heardAt walks to answer position.
 */
#include "framework/media/mpeg/WaveOutput.h"

#include "framework/media/mpeg/MpegTicks.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace media {

// The vector holds kInputCapacity bytes, but reserveInput and commitInput keep the data within the
// first kInputUsed.
WaveOutput::WaveOutput(platform::AudioDevice& device) : device_(device), input_(kInputCapacity) {}

WaveOutput::~WaveOutput() {
  // The stream's callback refers to this object: the stream goes first.
  stream_.reset();
}

bool WaveOutput::configure(const MpegStreamInfo& info, int channels, bool sixteenBit, int quality, bool integer) {
  if (!info.hasAudio || info.sampleRate <= 0) return false;
  const std::uint32_t word = MpegDecoder::configWord(channels, quality, sixteenBit, integer && quality == 4);
  if (decoder_.configure(word) != MpegStatus::ok) return false;
  decoder_.expectStream(info.audioHeader);

  // The output rate is the stream's rate divided by the quality: 44100 Hz at quality 2 plays at
  // 22050 Hz.
  format_.sampleRate = info.sampleRate / quality;
  format_.channels = decoder_.outputChannels();
  format_.bitsPerSample = sixteenBit ? 16 : 8;

  const bool layer1 = info.layer == 1;
  // Full-quality stereo, the most bytes per second, gets a queue of 12 buffers; every other setup
  // keeps 6.
  queueDepth_ = (quality == 1 && format_.channels == 2) ? 12 : 6;
  framesPerBuffer_ = std::min(layer1 ? 12 : 4, quality * (format_.channels == 1 ? 2 : 1) * (layer1 ? 3 : 1));
  const std::size_t perFrame = decoder_.outputBytesPerFrame(info.layer);
  // The count is then cut to what fits in kBufferBytes, but never below one: at 1536 output bytes
  // per frame, at most 3 frames fit in 4608 bytes.
  framesPerBuffer_ = std::max(1, std::min(framesPerBuffer_, static_cast<int>(kBufferBytes / perFrame)));
  maxFrameBytes_ = static_cast<std::size_t>(info.audioHeader.maxFrameBytes()) + 1;
  ticksPerFrame_ = media::ticksPerFrame(info.layer, info.sampleRate);
  // Timing starts at tick 0 with empty input and a restarted decoder.
  resetTiming(0);
  return true;
}

// Wants enough input to fill every free buffer with frames of the largest size, capped at half of
// kInputUsed, less what is already buffered: 4 free buffers of 4 frames of 1045 bytes ask 16720,
// capped to 16384, and with 3000 bytes buffered it returns 13384.
std::size_t WaveOutput::inputWanted() const {
  const int free = std::max(0, queueDepth_ - queued());
  const std::size_t needed = std::min<std::size_t>(static_cast<std::size_t>(free) * static_cast<std::size_t>(framesPerBuffer_) * maxFrameBytes_,
                                                   kInputUsed / 2);
  return needed > inputBuffered() ? needed - inputBuffered() : 0;
}

std::uint8_t* WaveOutput::reserveInput(std::size_t bytes) {
  // Compacts only when the tail lacks room and consumed bytes sit at the front; memmove because
  // the two ranges overlap. Stamps and inputOffset_ count absolute bytes, so moving the data
  // leaves them valid.
  if (inputEnd_ + bytes > kInputUsed && inputStart_ > 0) {
    std::memmove(input_.data(), input_.data() + inputStart_, inputBuffered());
    inputEnd_ -= inputStart_;
    inputStart_ = 0;
  }
  // Still no room after compacting: submit has to consume input first.
  if (inputEnd_ + bytes > kInputUsed) return nullptr;
  return input_.data() + inputEnd_;
}

void WaveOutput::commitInput(std::size_t bytes, bool hasTimeStamp, std::uint32_t timeStamp) {
  if (hasTimeStamp && bytes > 0) {
    // The oldest stamp gives way when the table is full; by then its bytes are long decoded.
    if (stampCount_ == kStampCount) {
      stampFirst_ = (stampFirst_ + 1) % kStampCount;
      --stampCount_;
    }
    // inputOffset_ plus what is buffered is the absolute offset of the first byte being committed,
    // counted since the last timing reset.
    stamps_[(stampFirst_ + stampCount_) % kStampCount] = Stamp{inputOffset_ + inputBuffered(), timeStamp};
    ++stampCount_;
  }
  // Clamped so the end never passes kInputUsed even if more than was reserved is committed.
  inputEnd_ = std::min(inputEnd_ + bytes, kInputUsed);
}

void WaveOutput::resetTiming(std::uint32_t ticks) {
  inputStart_ = inputEnd_ = 0;
  inputOffset_ = 0;
  inputEnded_ = false;
  stampFirst_ = stampCount_ = 0;
  // Until a stamp is reached, frames are timed from `ticks` onward, ticksPerFrame_ apart.
  nextFrameTicks_ = ticks;
  // With no buffer recorded, position reports these ticks.
  startTicks_ = stoppedAt_ = ticks;
  submittedFirst_ = submittedCount_ = 0;
  decoder_.restart();
}

// Frames must be asked for in increasing offset order, since the stamps they pass are removed.
// With no stamp at or before the frame, its time is the previous frame's plus one frame: Layer II
// at 44100 Hz adds 1152 * 90000 / 44100 = 2351 ticks, rounded down.
std::uint32_t WaveOutput::frameTicks(std::uint64_t frameOffset) {
  // A packet's time stamp belongs to the first frame that starts in it: the latest stamp at
  // or before the frame's first byte.
  std::uint32_t ticks = nextFrameTicks_;
  while (stampCount_ > 0 && stamps_[stampFirst_].inputOffset <= frameOffset) {
    ticks = stamps_[stampFirst_].ticks;
    stampFirst_ = (stampFirst_ + 1) % kStampCount;
    --stampCount_;
  }
  nextFrameTicks_ = ticksAdd(ticks, ticksPerFrame_);
  return ticks;
}

bool WaveOutput::openDevice(const platform::Clock& clock, std::chrono::milliseconds busyRetry,
                            const std::function<bool()>& pauseBeforeRetry) {
  if (stream_) return true;
  const std::uint32_t started = clock.nowMs();
  for (;;) {
    platform::AudioOpenResult result = platform::AudioOpenResult::noDevice;
    // The callback captures this, which is why the destructor releases the stream before anything
    // else.
    stream_ = device_.openStream(format_, [this](void*) { onBufferDone(); }, &result);
    if (stream_) break;
    // Only a busy device is retried; any other failure ends the attempt at once.
    if (result != platform::AudioOpenResult::busy) return false;
    if (platform::elapsedMs(started, clock.nowMs()) >= static_cast<std::uint64_t>(busyRetry.count())) return false;
    if (!pauseBeforeRetry()) return false;
  }
  // A new stream starts with nothing queued or played, so the count, the byte total and the buffer
  // records start over; position falls back to startTicks_ until a buffer is queued.
  queued_.store(0, std::memory_order_release);
  streamBytes_ = 0;
  submittedFirst_ = submittedCount_ = 0;
  // This thread feeds the stream until the input ends; submit says when it has.
  stream_->setFedUntilEnd(!inputEnded_ || inputBuffered() > 0);
  return true;
}

void WaveOutput::releaseQueued() {
  int count = queued_.load(std::memory_order_acquire);
  // compare_exchange_weak reloads count when it fails, so the loop retries with the current value
  // and stops once it is zero, for instance after closeDevice has stored 0.
  while (count > 0 && !queued_.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel)) {
  }
}

void WaveOutput::onBufferDone() {
  // The count is lowered before the listener runs, so a worker it wakes sees the free buffer.
  releaseQueued();
  if (bufferDone_) bufferDone_();
}

void WaveOutput::closeDevice(std::chrono::milliseconds drainLimit) {
  if (!stream_) return;
  // The heard position is taken before the stream stops, and becomes both the reported position
  // and the start for a later stream.
  stoppedAt_ = heardAt(stream_->playedBytes());
  startTicks_ = stoppedAt_;
  stream_->restart();
  stream_->reset();
  stream_->pause();
  // Reset hands the buffers back; a device that is slow to do so gets a bounded wait, and the
  // stream is closed regardless, which takes them back for good.
  const auto deadline = std::chrono::steady_clock::now() + drainLimit;
  while (queued() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  stream_.reset();
  // Buffers the device had not returned by the deadline went with the stream, so the count is set
  // to zero outright.
  queued_.store(0, std::memory_order_release);
  submittedFirst_ = submittedCount_ = 0;
}

void WaveOutput::pause() {
  if (stream_) stream_->pause();
}

void WaveOutput::restart() {
  if (stream_) stream_->restart();
}

int WaveOutput::submit() {
  if (!stream_) return 0;
  int written = 0;
  // One pass per output buffer, until the queue depth is reached.
  while (queued() < queueDepth_) {
    std::uint8_t* buffer = buffers_[static_cast<std::size_t>(nextBuffer_)].data();
    std::size_t filled = 0;
    std::uint32_t bufferTicks = 0;
    int frames = 0;
    while (frames < framesPerBuffer_) {
      const std::size_t buffered = inputBuffered();
      // Wait for a whole frame's worth unless the input is complete.
      if (buffered == 0 || (!inputEnded_ && buffered < maxFrameBytes_)) break;
      const MpegDecodeResult result =
          decoder_.decodeFrame(input_.data() + inputStart_, buffered, buffer + filled, kBufferBytes - filled);
      // Clamped so the input positions never pass the buffered data.
      const std::size_t consumed = std::min(result.consumed, buffered);
      if (result.decoded()) {
        // The frame's absolute offset is the input consumed before this call plus where the
        // decoder found the frame in the buffered bytes; the buffer takes the time of its first
        // frame.
        const std::uint32_t ticks = frameTicks(inputOffset_ + result.frameStart);
        if (frames == 0) bufferTicks = ticks;
        filled += result.produced;
        ++frames;
      } else if (result.status == MpegStatus::crcMismatch || (result.status == MpegStatus::frameTruncated && !result.needMoreInput)) {
        ++skippedFrames_;
      }
      inputStart_ += consumed;
      inputOffset_ += consumed;
      // A configuration or state error ends this buffer instead of looping over the same bytes.
      if (result.status == MpegStatus::badConfiguration || result.status == MpegStatus::badState) break;
      // Also stops when nothing was consumed, so bytes the decoder cannot use never make the loop
      // spin.
      if (result.needMoreInput || consumed == 0) {
        // At the end of the input the remnant is not a frame: drop it.
        if (inputEnded_) {
          inputOffset_ += inputBuffered();
          inputStart_ = inputEnd_;
        }
        break;
      }
    }
    // Nothing decoded means nothing to queue: the remaining buffers stay free until more input
    // arrives.
    if (filled == 0) break;

    // Keep the records of buffers still to be heard, and the latest for the time after it.
    const std::uint64_t played = stream_->playedBytes();
    while (submittedCount_ > 1) {
      const Submitted& first = submitted_[static_cast<std::size_t>(submittedFirst_)];
      if (first.streamOffset + first.bytes > played) break;
      submittedFirst_ = (submittedFirst_ + 1) % kBufferCount;
      --submittedCount_;
    }
    // A full ring drops its oldest record to make room.
    if (submittedCount_ == kBufferCount) {
      submittedFirst_ = (submittedFirst_ + 1) % kBufferCount;
      --submittedCount_;
    }
    submitted_[static_cast<std::size_t>((submittedFirst_ + submittedCount_) % kBufferCount)] =
        Submitted{streamBytes_, static_cast<std::uint32_t>(filled), bufferTicks};
    ++submittedCount_;

    // Counted before writing: a stream may hand the buffer back inside write.
    queued_.fetch_add(1, std::memory_order_acq_rel);
    streamBytes_ += filled;
    // On a failed write the count is taken back and nextBuffer_ is not advanced, so the same
    // buffer is filled next time.
    if (!stream_->write(buffer, filled, buffer)) {
      releaseQueued();
      break;
    }
    nextBuffer_ = (nextBuffer_ + 1) % kBufferCount;
    ++written;
  }
  // Everything there is has been decoded and queued: the stream is not waited for any more.
  if (inputEnded_ && inputBuffered() == 0) stream_->setFedUntilEnd(false);
  return written;
}

bool WaveOutput::drained() const { return inputEnded_ && inputBuffered() == 0 && queued() == 0; }

std::uint32_t WaveOutput::heardAt(std::uint64_t playedBytes) const {
  // Nothing queued since the last reset or open: the start position.
  if (submittedCount_ == 0) return startTicks_;
  const auto bytesPerSecond = static_cast<std::uint32_t>(format_.bytesPerSecond());
  for (int i = 0; i < submittedCount_; ++i) {
    const Submitted& record = submitted_[static_cast<std::size_t>((submittedFirst_ + i) % kBufferCount)];
    // The first record not yet played through holds the sample being heard; its ticks plus the
    // time of the bytes played into it: at 16-bit stereo 44100 Hz, 176400 bytes per second, 4608
    // bytes in adds 2351 ticks.
    if (playedBytes < record.streamOffset + record.bytes) {
      // A played count before the record's start counts as its first sample.
      const std::uint64_t into = playedBytes > record.streamOffset ? playedBytes - record.streamOffset : 0;
      return ticksAdd(record.ticks, ticksForBytes(into, bytesPerSecond));
    }
  }
  // Played past every record: the end of the last buffer.
  const Submitted& last = submitted_[static_cast<std::size_t>((submittedFirst_ + submittedCount_ - 1) % kBufferCount)];
  return ticksAdd(last.ticks, ticksForBytes(last.bytes, bytesPerSecond));
}

std::uint32_t WaveOutput::position() const {
  // Closed: the position saved when the stream closed.
  if (!stream_) return stoppedAt_;
  return heardAt(stream_->playedBytes());
}

// Reports 0 while no stream is open.
std::uint32_t WaveOutput::volume() const { return stream_ ? stream_->volume() : 0; }

}  // namespace media
