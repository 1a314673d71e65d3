/*
 * Collects interleaved 16-bit samples under a mutex as the mixer hands them over. On write, it
 * puts a PCM WAVE header in front of them and stores the whole file through writeFileSafely.
 */
#include "platform/core/audio/AudioRecorder.h"

#include "platform/core/files/SafeFileWriter.h"
#include "platform/core/audio/WaveFile.h"


namespace platform {

AudioRecorder::AudioRecorder(std::string path, int sampleRate, int channels) : path_(std::move(path)) {
  format_.sampleRate = sampleRate;
  format_.channels = channels;
  format_.bitsPerSample = 16;
}

void AudioRecorder::append(const std::int16_t* samples, std::size_t frames) {
  const std::lock_guard lock(mutex_);
  // The cap is in bytes and each sample takes two, so room counts the samples still allowed.
  const std::size_t room = kLargestData / 2 - samples_.size();
  std::size_t count = frames * static_cast<std::size_t>(format_.channels);
  if (count > room) {
    // A block that overflows is cut to whole frames. With 2 channels and room for 5 samples, only
    // 4 go in.
    count = room - room % static_cast<std::size_t>(format_.channels);
    truncated_ = true;
  }
  samples_.insert(samples_.end(), samples, samples + count);
}

std::size_t AudioRecorder::frames() const {
  const std::lock_guard lock(mutex_);
  return samples_.size() / static_cast<std::size_t>(format_.channels);
}

Status AudioRecorder::write() const {
  const std::lock_guard lock(mutex_);
  // This fits in 32 bits because append keeps the data below kLargestData bytes.
  const auto dataBytes = static_cast<std::uint32_t>(samples_.size() * 2);
  std::string bytes;
  const std::vector<std::uint8_t> header = pcmWaveHeader(format_, dataBytes);
  bytes.reserve(header.size() + dataBytes);
  bytes.append(header.begin(), header.end());
  // WAVE samples are little-endian whatever the machine.
  for (const std::int16_t sample : samples_) {
    const auto u = static_cast<std::uint16_t>(sample);
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  if (Status written = writeFileSafely(path_, bytes); !written) {
    // The path is added so that the message names the file.
    return Error{"cannot write the sound to " + path_ + ": " + written.error()};
  }
  return {};
}

}  // namespace platform
