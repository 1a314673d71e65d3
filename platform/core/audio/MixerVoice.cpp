/*
 * Turns queued PCM buffers into stereo float, hands the frames to the resampler, and adds the
 * converted output into the mix with separate left and right gains. mixInto pulls from the
 * resampler and, when it runs dry, calls decodeMore to decode the next chunk from the queue. The
 * decode position (readIndex_, readOffset_, partial_) runs ahead of what has been heard.
 * collectFinished hands back a buffer's tag only once the resampler's consumed position, counted
 * in source bytes, has passed that buffer's end offset.
 */
#include "platform/core/audio/MixerVoice.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Each refill decodes at least this many frames, so small pulls do not decode a few frames at a
// time.
constexpr std::size_t kDecodeChunkFrames = 1024;

}  // namespace

MixerVoice::MixerVoice(const PcmFormat& format, int outputRate)
    : format_(format), bytesPerFrame_(format.bytesPerFrame()), resampler_(format.sampleRate, outputRate) {}

void MixerVoice::queue(const std::uint8_t* data, std::size_t bytes, void* tag) {
  // endByte is the running total including this buffer: buffers of 400 and 600 bytes get 400 and
  // 1000, which playedBytes is compared against.
  queuedBytes_ += bytes;
  buffers_.push_back({data, bytes, tag, queuedBytes_});
}

float MixerVoice::sampleAt(const std::uint8_t* at) const {
  // Eight-bit samples are unsigned with 128 as silence (0 gives -1.0, 255 gives about 0.992); any
  // other width is read as signed 16-bit little-endian.
  if (format_.bitsPerSample == 8) return (static_cast<int>(at[0]) - 128) * (1.0f / 128.0f);
  return static_cast<std::int16_t>(at[0] | (at[1] << 8)) * (1.0f / 32768.0f);
}

bool MixerVoice::decodeMore(std::size_t frames) {
  if (looping_) {
    // A loop over nothing would spin for ever.
    std::uint64_t total = 0;
    for (const auto& buffer : buffers_) total += buffer.bytes;
    // Under one frame in total, the loop below would wrap for ever without completing a frame.
    if (total < static_cast<std::uint64_t>(bytesPerFrame_)) return false;
  }
  decoded_.clear();
  const int sampleBytes = format_.bitsPerSample / 8;
  std::uint8_t frame[4];
  // decoded_ holds left/right pairs, so `frames` frames fill frames * 2 floats.
  while (decoded_.size() < frames * 2) {
    if (readIndex_ == buffers_.size()) {
      // Looping restarts at the first buffer; collectFinished never retires buffers of a looping
      // voice, so they are all still here.
      if (!looping_) break;
      readIndex_ = 0;
      readOffset_ = 0;
    }
    const Buffer& buffer = buffers_[readIndex_];
    if (readOffset_ == buffer.bytes) {
      ++readIndex_;
      readOffset_ = 0;
      continue;
    }
    // Gather one frame, which may have begun in the previous buffer.
    const std::size_t wanted = static_cast<std::size_t>(bytesPerFrame_ - partialBytes_);
    const std::size_t available = std::min(wanted, buffer.bytes - readOffset_);
    std::memcpy(partial_ + partialBytes_, buffer.data + readOffset_, available);
    partialBytes_ += static_cast<int>(available);
    readOffset_ += available;
    if (partialBytes_ < bytesPerFrame_) continue;
    std::memcpy(frame, partial_, static_cast<std::size_t>(bytesPerFrame_));
    partialBytes_ = 0;
    const float left = sampleAt(frame);
    // Mono is copied to both channels.
    const float right = format_.channels == 2 ? sampleAt(frame + sampleBytes) : left;
    decoded_.push_back(left);
    decoded_.push_back(right);
  }
  // False only when not one whole frame was found, which is what makes mixInto drain the tail.
  if (decoded_.empty()) return false;
  resampler_.push(decoded_.data(), decoded_.size() / 2);
  return true;
}

std::size_t MixerVoice::mixInto(float* mix, std::size_t frames) {
  if (paused_ || frames == 0) return 0;
  resampled_.resize(frames * 2);
  std::size_t produced = 0;
  while (produced < frames) {
    // Without drain, the resampler returns only frames whose filter already has all its source
    // frames.
    produced += resampler_.pull(resampled_.data() + produced * 2, frames - produced, false);
    if (produced == frames) break;
    if (!decodeMore(std::max(kDecodeChunkFrames, frames - produced))) {
      // Nothing more queued: let the tail play out, and count a dangling partial frame as
      // played so that its buffer can finish.
      produced += resampler_.pull(resampled_.data() + produced * 2, frames - produced, true);
      // Without this, playedBytes would stop short of the last buffer's endByte by the leftover
      // bytes, and that buffer would never finish.
      droppedBytes_ += static_cast<std::uint64_t>(partialBytes_);
      partialBytes_ = 0;
      break;
    }
  }
  // The low 16 bits give the left gain and the high 16 bits the right, each from 0 to 65535 mapped
  // onto 0..1. For example, 0x8000FFFF gives left 1.0 and right about 0.5.
  const float leftGain = static_cast<float>(volume_ & 0xFFFF) / 65535.0f;
  const float rightGain = static_cast<float>(volume_ >> 16) / 65535.0f;
  // Only the frames produced are added; any rest of the block is left as it was.
  for (std::size_t i = 0; i < produced; ++i) {
    mix[i * 2] += resampled_[i * 2] * leftGain;
    mix[i * 2 + 1] += resampled_[i * 2 + 1] * rightGain;
  }
  return produced;
}

std::uint64_t MixerVoice::playedBytes() const {
  // For 16-bit stereo, 250 consumed frames give 1000 bytes, which finishes the buffers whose
  // endByte is at most 1000.
  return resampler_.consumedFrames() * static_cast<std::uint64_t>(bytesPerFrame_) + droppedBytes_;
}

void MixerVoice::collectFinished(std::vector<void*>& done) {
  if (looping_) return;
  const std::uint64_t played = playedBytes();
  // readIndex_ > 0 keeps the buffer still being decoded, even when the played count already
  // reaches its end.
  while (!buffers_.empty() && readIndex_ > 0 && played >= buffers_.front().endByte) {
    done.push_back(buffers_.front().tag);
    buffers_.pop_front();
    --readIndex_;
  }
}

void MixerVoice::clear(std::vector<void*>& done) {
  for (const auto& buffer : buffers_) done.push_back(buffer.tag);
  buffers_.clear();
  readIndex_ = 0;
  readOffset_ = 0;
  partialBytes_ = 0;
  queuedBytes_ = 0;
  droppedBytes_ = 0;
  // With queuedBytes_, droppedBytes_ and the resampler all at zero, playedBytes and unplayedBytes
  // start from 0 again.
  resampler_.reset();
}

std::uint64_t MixerVoice::unplayedBytes() const {
  const std::uint64_t played = playedBytes();
  // Held at zero rather than wrapping.
  return queuedBytes_ > played ? queuedBytes_ - played : 0;
}

bool MixerVoice::finished() const {
  // This needs all three: decoding at the queue's end, no half-gathered frame, and the resampler
  // past every pushed frame.
  return !looping_ && readIndex_ == buffers_.size() && partialBytes_ == 0 && resampler_.pendingFrames() == 0;
}

}  // namespace platform
