// Reads a movie file (MPEG-1 system streams, AVI and whatever else the demuxers know) with
// FFmpeg: pictures converted to the screen's 32-bit XRGB at the size asked for, sound converted
// to 16-bit stereo for the mixer. It knows nothing of values or the screen, so the fuzzer and the
// benchmark can use it alone.
//
// Outside data: every loop over packets is bounded, a damaged stream ends with an error rather
// than a hang, and pictures larger than the screen could ever need are refused.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace media {

struct MovieInfo {
  int width = 0;                // natural size of the picture
  int height = 0;
  double framesPerSecond = 0;
  std::int64_t frameCount = 0;  // length in frames
  bool hasAudio = false;
};

// One decoded picture, already converted: `pixels` holds width × height XRGB pixels, rows packed.
struct MovieFrame {
  std::int64_t index = -1;  // frame number from the start of the movie
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

class MovieReader {
 public:
  // Sound comes out at this rate, two channels, 16-bit signed.
  static constexpr int kAudioRate = 44100;
  static constexpr int kAudioChannels = 2;

  struct Limits {
    std::int64_t maxPackets = 2'000'000;  // packets read in one call before giving up
    int maxSide = 4096;                   // larger pictures are refused
    bool countFrames = true;              // scan the packets at open for an exact length
  };

  ~MovieReader();
  MovieReader(const MovieReader&) = delete;
  MovieReader& operator=(const MovieReader&) = delete;

  // Whether FFmpeg could be loaded (it is, on the first call); else "Video is not available: "
  // and the loader's reason, which the open calls below fail with too.
  static platform::Status available();

  static platform::Result<std::unique_ptr<MovieReader>> openFile(const std::string& path);
  static platform::Result<std::unique_ptr<MovieReader>> openFile(const std::string& path, const Limits& limits);
  // Reads from memory the caller keeps alive as long as the reader (the fuzzer's input).
  static platform::Result<std::unique_ptr<MovieReader>> openMemory(std::span<const std::uint8_t> bytes,
                                                                   const Limits& limits);

  const MovieInfo& info() const { return info_; }

  // The size pictures are converted to (the natural size until set).
  void setOutputSize(int width, int height);
  // Whether sound is decoded at all (a movie drawn into a form needs none).
  void setAudioWanted(bool wanted) { audioWanted_ = wanted; }

  // Goes to `frame` (clamped to the movie): the next picture returned is that frame, and sound
  // resumes at its time. Pictures before it are decoded but not converted.
  platform::Status seekToFrame(std::int64_t frame);

  enum class Step { picture, sound, nothing, end };
  // Reads and decodes one packet. `picture` when a converted picture was written to `frame`,
  // `sound` when samples were appended to `samples` (interleaved stereo), `nothing` when the
  // packet gave neither, `end` at the end of the stream. A decoding failure is an error.
  platform::Result<Step> step(MovieFrame* frame, std::vector<std::int16_t>* samples);

  // The sound sample (per channel) at which the movie's `frame` starts, from the first frame.
  std::int64_t soundSampleOfFrame(std::int64_t frame) const;

 public:
  struct Impl;

 private:
  explicit MovieReader(std::unique_ptr<Impl> impl);
  platform::Status start(const std::string& name, const Limits& limits);

  std::unique_ptr<Impl> impl_;
  MovieInfo info_;
  bool audioWanted_ = true;
};

}  // namespace media
