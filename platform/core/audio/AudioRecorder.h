// Keeps what an audio device plays so that a test can hear it: the blocks handed to it are
// appended in memory and written as one PCM WAVE file at the end, safely (a run that fails
// half-way leaves no half-written file).
#pragma once

#include "platform/core/audio/AudioDevice.h"
#include "platform/core/Result.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class AudioRecorder {
 public:
  // A WAVE data chunk holds at most 4 GB; a run that plays longer keeps its first 4 GB.
  static constexpr std::size_t kLargestData = 0xFFFFFFF0u;

  AudioRecorder(std::string path, int sampleRate, int channels);

  // Appends `frames` frames of interleaved 16-bit samples; callable from the mixing thread.
  void append(const std::int16_t* samples, std::size_t frames);
  // Writes the file; the samples stay, so a second call writes the same file again.
  Status write() const;

  const std::string& path() const { return path_; }
  std::size_t frames() const;

 private:
  std::string path_;
  PcmFormat format_;
  mutable std::mutex mutex_;
  std::vector<std::int16_t> samples_;
  bool truncated_ = false;
};

}  // namespace platform
