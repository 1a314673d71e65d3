// Reads an MPEG clip: a bare audio stream, a bare video stream or an MPEG-1 system stream of
// packs and packets. It answers what the clip holds and how long it lasts, hands out the bytes
// of the selected audio (or video) stream with their time stamps, and seeks by time.
//
// Damaged files are expected: packet lengths that run past the end, cut-off packs, garbage
// between packets. The reader resynchronises on the next start code, never reads outside the
// file and always makes progress, so every read ends.
#pragma once

#include "platform/core/Result.h"

#include "framework/media/mpeg/MpegClipSource.h"
#include "framework/media/mpeg/MpegFrameHeader.h"
#include "framework/media/mpeg/MpegPacketScanner.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace media {

enum class MpegStreamKind : int {
  none = 0,
  video = 1,
  audio = 2,   // audio only (bare, or a system stream without video)
  audioVideo = 3,
};

enum class MpegContainer { bare, system };

struct MpegStreamInfo {
  MpegStreamKind kind = MpegStreamKind::none;
  MpegContainer container = MpegContainer::bare;
  std::uint32_t duration = 0;  // ticks

  // Audio: from the first frame header of the selected stream.
  bool hasAudio = false;
  MpegFrameHeader audioHeader;
  int sampleRate = 0;  // Hz
  int bitrate = 0;     // bits per second
  int layer = 0;
  MpegMode mode = MpegMode::stereo;
  bool crcProtected = false;

  // Video: from the sequence header.
  bool hasVideo = false;
  int width = 0;
  int height = 0;
  int aspectCode = 0;
  int pictureRateCode = 0;
  int videoBitrate = 0;  // bits per second

  // A system stream's rate bound, in bytes per second.
  int systemByteRate = 0;
};

struct MpegReadResult {
  std::size_t bytes = 0;
  bool hasTimeStamp = false;
  std::uint32_t timeStamp = 0;  // ticks from the clip's first time stamp
  bool end = false;             // nothing more to read
};

class MpegClipReader {
 public:
  enum class Elementary { audio, video };

  MpegClipReader();
  ~MpegClipReader();
  MpegClipReader(const MpegClipReader&) = delete;
  MpegClipReader& operator=(const MpegClipReader&) = delete;

  // Opens and classifies a file; the error says why it cannot be read as a clip.
  platform::Status open(const std::string& path);
  // The same over bytes in memory (kept by the caller while the reader is open).
  platform::Status openMemory(std::span<const std::uint8_t> bytes, const std::string& name = "memory");
  void close();
  bool isOpen() const;

  const MpegStreamInfo& streamInfo() const { return info_; }

  // Up to `capacity` bytes of the selected stream, never more than one packet's payload, so
  // that a time stamp belongs to the first byte of what is returned.
  MpegReadResult read(Elementary which, std::uint8_t* buffer, std::size_t capacity);
  MpegReadResult readAudio(std::uint8_t* buffer, std::size_t capacity) { return read(Elementary::audio, buffer, capacity); }

  void rewind();
  // Moves to `ticks` from the start: before the first packet rewinds, past the end goes to the
  // end; the time actually reached is `currentTime()`.
  void seek(std::uint32_t ticks);
  std::uint32_t currentTime() const { return currentTime_; }

  // The size of the reads that suit this clip: the largest packet of a system stream.
  std::size_t largestPacketSize() const { return largestPacket_; }

  bool selectAudioStream(int id);
  bool selectVideoStream(int id);
  int currentAudioStream() const { return audioStream_; }
  int currentVideoStream() const { return videoStream_; }

  static const char* typeName() { return "MPEG Clip"; }

 private:
  platform::Status classify();
  static bool findAudioHeader(std::span<const std::uint8_t> bytes, MpegFrameHeader& header, std::size_t& offset);
  bool readSystemHeader(std::uint64_t position);
  bool readVideoSequenceHeader(std::uint64_t position);
  void computeDuration();
  bool firstTimeStamp(std::uint64_t from, std::uint64_t limit, int stream, std::uint32_t& stamp,
                      std::uint64_t* packetPosition = nullptr);
  bool lastTimeStamp(int stream, std::uint32_t& stamp, std::uint64_t& payloadAfter);

  std::unique_ptr<MpegClipSource> source_;
  std::unique_ptr<MpegPacketScanner> scanner_;
  std::string name_;
  MpegStreamInfo info_;
  int audioStream_ = 0xC0;
  int videoStream_ = 0xE0;
  std::size_t largestPacket_ = 4096;

  // Reading state.
  std::uint64_t position_ = 0;         // next byte of the file to look at
  std::uint64_t payloadLeft_ = 0;      // bytes of the current packet's payload not yet handed out
  bool pendingStamp_ = false;
  std::uint32_t pendingStampValue_ = 0;
  bool ended_ = false;
  std::uint32_t currentTime_ = 0;
  std::uint32_t firstStamp_ = 0;       // 90 kHz clock of the first packet with a time stamp
  bool haveFirstStamp_ = false;
  std::uint64_t firstPacketPosition_ = 0;
  std::uint64_t dataStart_ = 0;        // first byte of the stream data (bare streams)
};

}  // namespace media
