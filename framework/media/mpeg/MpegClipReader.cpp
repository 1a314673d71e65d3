/*
 * Opens an MPEG clip from a file or from memory, decides whether it is bare audio, bare video or a
 * system stream, and then serves the bytes of its audio or video stream. open() and openMemory()
 * both call close() first and then classify(). classify() sets dataStart_, the chosen stream ids,
 * the stream facts in info_ and firstStamp_, then calls computeDuration() and rewind(). For system
 * streams read() walks the packets with the scanner, keeping the current packet's remaining
 * payload and its unreported time stamp between calls; bare streams are copied straight from
 * position_. seek() estimates a byte position and rewind() returns to dataStart_; times are in
 * ticks relative to the first time stamp.
 */
#include "framework/media/mpeg/MpegClipReader.h"

#include "framework/media/mpeg/MpegTicks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/types.h>

namespace media {

namespace {

// How far into a file the classification and the first headers are looked for.
constexpr std::uint64_t kProbeBytes = 256 * 1024;
// How much of a file's tail is searched for the last time stamp.
constexpr std::uint64_t kTailBytes = 256 * 1024;
// Bare video files up to this size have their pictures counted for the duration.
constexpr std::uint64_t kCountPicturesUpTo = 2000000;

// Packet codes 0xC0–0xDF carry audio and 0xE0–0xEF video.
bool isAudioStream(int id) { return id >= 0xC0 && id <= 0xDF; }
bool isVideoStream(int id) { return id >= 0xE0 && id <= 0xEF; }

// Ticks per picture by the sequence header's picture rate code (rates of 24000/1001 and the
// like rounded to whole ticks).
constexpr std::uint32_t kTicksPerPicture[9] = {0, 3754, 3750, 3600, 3003, 3000, 1800, 1502, 1500};

using Scanner = MpegPacketScanner;

}  // namespace

MpegClipReader::MpegClipReader() = default;

MpegClipReader::~MpegClipReader() = default;

// If the end cannot be reached the size stays 0, and a negative ftello result is taken as 0.
platform::Status MpegClipReader::open(const std::string& path) {
  close();
  name_ = path;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return platform::Error{"Cannot open " + path + ": " + std::strerror(errno)};
  std::uint64_t size = 0;
  if (fseeko(file, 0, SEEK_END) == 0) size = static_cast<std::uint64_t>(std::max<off_t>(ftello(file), 0));
  source_ = std::make_unique<MpegClipSource>(file, size);
  scanner_ = std::make_unique<MpegPacketScanner>(*source_);
  return classify();
}

platform::Status MpegClipReader::openMemory(std::span<const std::uint8_t> bytes, const std::string& name) {
  close();
  name_ = name;
  source_ = std::make_unique<MpegClipSource>(bytes);
  scanner_ = std::make_unique<MpegPacketScanner>(*source_);
  return classify();
}

// The stream ids fall back to the first of each range when a system header lists none, and
// largestPacket_ holds 4096 until packets are measured.
void MpegClipReader::close() {
  scanner_.reset();
  source_.reset();
  info_ = MpegStreamInfo{};
  audioStream_ = 0xC0;
  videoStream_ = 0xE0;
  largestPacket_ = 4096;
  position_ = payloadLeft_ = 0;
  pendingStamp_ = ended_ = haveFirstStamp_ = false;
  pendingStampValue_ = currentTime_ = firstStamp_ = 0;
  firstPacketPosition_ = dataStart_ = 0;
}

bool MpegClipReader::isOpen() const { return source_ != nullptr; }

// Free-format headers (bitrate index 0) are skipped, since their frame length cannot locate the
// next frame. A frame whose successor would not fit in the data counts unconfirmed. Only layer,
// version and sample rate index must match.
bool MpegClipReader::findAudioHeader(std::span<const std::uint8_t> bytes, MpegFrameHeader& header,
                                     std::size_t& offset) {
  // A header counts when the frame it announces is followed by another of the same kind (or by
  // the end of the data): a lone 0xFFF in leading garbage does not.
  for (std::size_t i = 0; i + 4 <= bytes.size(); ++i) {
    if (!isFrameSync(bytes.data() + i, bytes.size() - i)) continue;
    const auto candidate = MpegFrameHeader::parse(bytes.data() + i);
    if (!candidate || candidate->bitrateIndex == 0) continue;
    const std::size_t next = i + static_cast<std::size_t>(candidate->frameBytes());
    bool confirmed = next + 4 > bytes.size();
    if (!confirmed) {
      const auto following = MpegFrameHeader::parse(bytes.data() + next);
      confirmed = following && following->layer == candidate->layer && following->version == candidate->version &&
                  following->sampleRateIndex == candidate->sampleRateIndex;
    }
    if (confirmed) {
      header = *candidate;
      offset = i;
      return true;
    }
  }
  return false;
}

// The view asks for the largest header a 16-bit length allows, and the length is clamped to what
// is available. The rate bound is 22 bits in units of 50 bytes/s, so 3000 means 150000 bytes/s.
// Stream entries are 3 bytes from offset 12, read until one lacks its top bit; the first audio and
// the first video id listed are chosen.
bool MpegClipReader::readSystemHeader(std::uint64_t position) {
  std::size_t available = 0;
  const std::uint8_t* h = source_->view(position, 6 + 65535, available);
  if (!h || available < 12) return false;
  const std::size_t length = std::min<std::size_t>((std::size_t{h[4]} << 8) | h[5], available - 6);
  const std::uint32_t rateBound = ((h[6] & 0x7Fu) << 15) | (std::uint32_t{h[7]} << 7) | (h[8] >> 1);
  info_.systemByteRate = static_cast<int>(rateBound * 50);
  bool audioChosen = false;
  bool videoChosen = false;
  for (std::size_t i = 12; i + 3 <= 6 + length && (h[i] & 0x80); i += 3) {
    const int id = h[i];
    if (isAudioStream(id) && !audioChosen) {
      audioStream_ = id;
      audioChosen = true;
    } else if (isVideoStream(id) && !videoChosen) {
      videoStream_ = id;
      videoChosen = true;
    }
  }
  return true;
}

// Width and height are 12 bits each: bytes 0x16 0x00 0xF0 give 352 × 240. The bit rate is 18 bits
// in units of 400 bit/s, and all ones gives 0.
bool MpegClipReader::readVideoSequenceHeader(std::uint64_t position) {
  std::size_t available = 0;
  const std::uint8_t* h = source_->view(position, 12, available);
  if (!h || available < 12 || h[3] != Scanner::kSequenceHeader) return false;
  info_.hasVideo = true;
  info_.width = (h[4] << 4) | (h[5] >> 4);
  info_.height = ((h[5] & 15) << 8) | h[6];
  info_.aspectCode = h[7] >> 4;
  info_.pictureRateCode = h[7] & 15;
  const int rate = (h[8] << 10) | (h[9] << 2) | (h[10] >> 6);
  info_.videoBitrate = rate == 0x3FFFF ? 0 : rate * 400;
  return true;
}

platform::Status MpegClipReader::classify() {
  const std::uint64_t size = source_->size();
  std::size_t available = 0;
  const std::uint8_t* head = source_->view(0, 4, available);
  if (!head || available < 2) {
    return platform::Error{name_ + " is not an MPEG clip (too short)"};
  }

  // An audio clip is taken when the second byte has its top four bits set or a frame sync appears
  // in the first four bytes; anything else must begin with a start code.
  bool audio = head[1] >= 0xF0;
  for (std::size_t i = 0; !audio && i + 1 < available; ++i) audio = isFrameSync(head + i, available - i);
  if (audio) {
    // The probe is cut to the bytes actually copied, for sources shorter than kProbeBytes.
    std::vector<std::uint8_t> probe(static_cast<std::size_t>(std::min(size, kProbeBytes)));
    probe.resize(source_->copy(0, probe.data(), probe.size()));
    MpegFrameHeader header;
    std::size_t offset = 0;
    if (!findAudioHeader(probe, header, offset)) {
      return platform::Error{name_ + " has no MPEG audio frame"};
    }
    // dataStart_ skips any garbage before the first confirmed frame.
    dataStart_ = offset;
    info_.container = MpegContainer::bare;
    info_.kind = MpegStreamKind::audio;
    info_.hasAudio = true;
    info_.audioHeader = header;
  } else {
    // A system stream starts with a pack followed by the system header; a bare video stream
    // with its sequence header before any pack.
    const std::uint64_t probeEnd = std::min(size, kProbeBytes);
    const std::uint64_t first = scanner_->findStartCode(0, probeEnd);
    std::size_t n = 0;
    const std::uint8_t* code = source_->view(first, 4, n);
    if (!code || n < 4) {
      return platform::Error{name_ + " is not an MPEG clip"};
    }
    if (code[3] == Scanner::kSequenceHeader) {
      readVideoSequenceHeader(first);
      info_.container = MpegContainer::bare;
      info_.kind = MpegStreamKind::video;
      dataStart_ = first;
      position_ = first;
    } else if (code[3] == Scanner::kPackStart) {
      std::uint64_t cursor = first;
      MpegPacket pack;
      // The first pack is passed over; the packet right after it must be the system header.
      scanner_->next(cursor, pack);
      cursor = pack.next;
      MpegPacket header;
      if (!scanner_->next(cursor, header) || header.code != Scanner::kSystemHeaderStart) {
        return platform::Error{name_ + " is not an MPEG clip (a pack without a system header)"};
      }
      readSystemHeader(header.start);
      info_.container = MpegContainer::system;
      dataStart_ = first;
      position_ = first;

      // The first packets tell what the streams hold and how large packets are.
      std::uint64_t scan = first;
      MpegPacket packet;
      std::size_t largest = 0;
      bool audioFound = false;
      while (scan < probeEnd && scanner_->next(scan, packet)) {
        scan = packet.next;
        if (packet.code == Scanner::kEndCode) break;
        if (packet.code < Scanner::kFirstPacketCode) continue;
        largest = std::max<std::size_t>(largest, static_cast<std::size_t>(packet.next - packet.start));
        if (packet.code == audioStream_ && !audioFound && packet.payloadLength > 0) {
          audioFound = true;
          firstPacketPosition_ = packet.start;
        }
        // Tried on each video packet until width is set, since readVideoSequenceHeader() accepts
        // only a payload holding a sequence header.
        if (packet.code == videoStream_ && packet.payloadLength > 0 && info_.width == 0) {
          info_.hasVideo = true;
          if (packet.payloadLength >= 12) readVideoSequenceHeader(packet.payloadStart);
        }
      }
      if (largest > 0) largestPacket_ = largest;
      // read() works here because close() left payloadLeft_ at 0 and position_ now sits on the
      // first audio packet; it gathers up to 8192 bytes of the audio stream across packets.
      if (audioFound) {
        // The audio header, from the stream's own bytes gathered across packets.
        std::vector<std::uint8_t> bytes(8192);
        position_ = firstPacketPosition_;
        std::size_t filled = 0;
        while (filled < bytes.size()) {
          const MpegReadResult r = read(Elementary::audio, bytes.data() + filled, bytes.size() - filled);
          if (r.end || r.bytes == 0) break;
          filled += r.bytes;
        }
        bytes.resize(filled);
        MpegFrameHeader audioHeader;
        std::size_t offset = 0;
        if (findAudioHeader(bytes, audioHeader, offset)) {
          info_.hasAudio = true;
          info_.audioHeader = audioHeader;
        }
      }
      info_.kind = info_.hasAudio ? (info_.hasVideo ? MpegStreamKind::audioVideo : MpegStreamKind::audio)
                                  : (info_.hasVideo ? MpegStreamKind::video : MpegStreamKind::none);
      // The stamp of the audio stream when there is one, else of the video stream, looked for only
      // within the probe.
      haveFirstStamp_ = firstTimeStamp(first, probeEnd, info_.hasAudio ? audioStream_ : videoStream_, firstStamp_);
    } else {
      return platform::Error{name_ + " is not an MPEG clip"};
    }
  }

  if (info_.hasAudio) {
    const MpegFrameHeader& h = info_.audioHeader;
    info_.sampleRate = h.sampleRate();
    info_.bitrate = h.bitrate();
    info_.layer = h.layer;
    info_.mode = h.mode;
    info_.crcProtected = h.hasCrc;
  }
  computeDuration();
  // The reads made above (the audio bytes and first stamp of a system stream) moved the position,
  // so reading starts again from dataStart_.
  rewind();
  return {};
}

// Stops at an end code; packetPosition, when given, receives the start of the stamped packet.
bool MpegClipReader::firstTimeStamp(std::uint64_t from, std::uint64_t limit, int stream, std::uint32_t& stamp,
                                    std::uint64_t* packetPosition) {
  MpegPacket packet;
  std::uint64_t scan = from;
  while (scan < limit && scanner_->next(scan, packet)) {
    scan = packet.next;
    if (packet.code == Scanner::kEndCode) return false;
    if (packet.code == stream && packet.hasTimeStamp) {
      stamp = packet.timeStamp;
      if (packetPosition) *packetPosition = packet.start;
      return true;
    }
  }
  return false;
}

// payloadAfter restarts at each stamp and sums the payload of the last stamped packet and every
// later packet of the stream: a 2000-byte stamped packet followed by a 1500-byte one gives 3500.
bool MpegClipReader::lastTimeStamp(int stream, std::uint32_t& stamp, std::uint64_t& payloadAfter) {
  const std::uint64_t size = source_->size();
  // From a pack boundary, so that the packets are followed by their lengths and no start code
  // inside a payload is taken for a packet.
  std::uint64_t scan = scanner_->nextPack(size > kTailBytes ? size - kTailBytes : 0);
  MpegPacket packet;
  bool found = false;
  while (scanner_->next(scan, packet)) {
    scan = packet.next;
    if (packet.code == Scanner::kEndCode) break;
    if (packet.code != stream) continue;
    if (packet.hasTimeStamp) {
      found = true;
      stamp = packet.timeStamp;
      payloadAfter = 0;
    }
    if (found) payloadAfter += packet.payloadLength;
  }
  return found;
}

// Bare audio lasts its data bytes at bitrate/8 bytes a second: 1600000 bytes at 128000 bit/s take
// 100 s. Bare audio without a bit rate keeps duration 0.
void MpegClipReader::computeDuration() {
  const std::uint64_t size = source_->size();
  const std::uint64_t dataBytes = size - std::min(size, dataStart_);
  info_.duration = 0;
  if (info_.container == MpegContainer::bare && info_.hasAudio) {
    if (info_.bitrate > 0) {
      info_.duration = ticksForBytes(dataBytes, info_.bitrate / 8);
    }
    return;
  }
  if (info_.container == MpegContainer::bare) {
    // A bare video stream: count the pictures of small files, estimate larger ones.
    const std::uint32_t perPicture = info_.pictureRateCode < 9 ? kTicksPerPicture[info_.pictureRateCode] : 0;
    // Each search resumes 3 bytes past the last hit, and the count stops when no start code is
    // left within the file; the product is masked to the tick range.
    if (size <= kCountPicturesUpTo && perPicture > 0) {
      std::uint64_t pictures = 0;
      std::uint64_t scan = dataStart_;
      for (;;) {
        const std::uint64_t at = scanner_->findStartCode(scan, size);
        if (at + 4 > size) break;
        std::size_t n = 0;
        const std::uint8_t* code = source_->view(at, 4, n);
        if (code && n == 4 && code[3] == Scanner::kPictureStart) ++pictures;
        scan = at + 3;
      }
      info_.duration = static_cast<std::uint32_t>((pictures * perPicture) & kTickMask);
    } else if (info_.videoBitrate > 0) {
      info_.duration = ticksForBytes(dataBytes, info_.videoBitrate / 8);
    }
    return;
  }

  // A system stream: from the time stamps of the first and last packets, plus the sound of
  // the payload after the last stamp; without stamps, from the size and the rate bound.
  const int stream = info_.hasAudio ? audioStream_ : videoStream_;
  std::uint32_t last = 0;
  std::uint64_t after = 0;
  // Only audio gets a tail for the payload after the last stamp; video ends at its last stamp.
  if (haveFirstStamp_ && lastTimeStamp(stream, last, after)) {
    std::uint32_t tail = 0;
    if (info_.hasAudio && info_.bitrate > 0) {
      tail = ticksForBytes(after, info_.bitrate / 8);
    }
    info_.duration = ticksAdd(ticksSince(firstStamp_, last), tail);
  } else if (info_.systemByteRate > 0) {
    info_.duration = ticksForBytes(dataBytes, info_.systemByteRate);
  }
}

// A bare stream serves only the kind it holds. Its last bytes come back with end false and ended_
// set, and the following call reports the end.
MpegReadResult MpegClipReader::read(Elementary which, std::uint8_t* buffer, std::size_t capacity) {
  MpegReadResult result;
  if (!source_ || ended_ || capacity == 0) {
    result.end = !source_ || ended_;
    return result;
  }
  const std::uint64_t size = source_->size();

  if (info_.container == MpegContainer::bare) {
    if ((which == Elementary::audio) != info_.hasAudio) {
      result.end = true;
      return result;
    }
    result.bytes = source_->copy(position_, buffer, capacity);
    position_ += result.bytes;
    if (result.bytes == 0 || position_ >= size) ended_ = position_ >= size;
    result.end = result.bytes == 0;
    return result;
  }

  // One call returns bytes from one packet's payload at most; a packet's stamp goes with the first
  // bytes returned from it, relative to firstStamp_.
  const int wanted = which == Elementary::audio ? audioStream_ : videoStream_;
  for (;;) {
    if (payloadLeft_ > 0) {
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, payloadLeft_));
      const std::size_t copied = source_->copy(position_, buffer, count);
      if (copied == 0) {
        payloadLeft_ = 0;
        ended_ = true;
        result.end = true;
        return result;
      }
      position_ += copied;
      payloadLeft_ -= copied;
      result.bytes = copied;
      if (pendingStamp_) {
        result.hasTimeStamp = true;
        result.timeStamp = ticksSince(firstStamp_, pendingStampValue_);
        currentTime_ = result.timeStamp;
        pendingStamp_ = false;
      }
      return result;
    }
    MpegPacket packet;
    if (!scanner_->next(position_, packet) || packet.code == Scanner::kEndCode) {
      ended_ = true;
      result.end = true;
      return result;
    }
    position_ = packet.next;
    // position_ already moved to packet.next, so packets of other streams and empty ones are
    // passed over.
    if (packet.code != wanted || packet.payloadLength == 0) continue;
    position_ = packet.payloadStart;
    payloadLeft_ = packet.payloadLength;
    pendingStamp_ = packet.hasTimeStamp;
    pendingStampValue_ = packet.timeStamp;
    // Happens when classify() found no stamp within its probe; the first stamp read becomes time
    // zero.
    if (packet.hasTimeStamp && !haveFirstStamp_) {
      haveFirstStamp_ = true;
      firstStamp_ = packet.timeStamp;
    }
  }
}

void MpegClipReader::rewind() {
  position_ = dataStart_;
  payloadLeft_ = 0;
  pendingStamp_ = false;
  ended_ = false;
  currentTime_ = 0;
}

// A target at or past the duration leaves the reader ended at the end of the source.
void MpegClipReader::seek(std::uint32_t ticks) {
  if (!source_) return;
  rewind();
  if (ticks == 0) return;
  if (ticks >= info_.duration) {
    position_ = source_->size();
    ended_ = true;
    currentTime_ = info_.duration;
    return;
  }

  if (info_.container == MpegContainer::bare && info_.hasAudio) {
    // Walk the frames: exact for any mix of padded and unpadded frames.
    const std::uint32_t perFrame = ticksPerFrame(info_.layer, info_.sampleRate);
    const std::uint64_t wantedFrame = perFrame ? ticks / perFrame : 0;
    std::uint64_t at = dataStart_;
    std::uint64_t frame = 0;
    while (frame < wantedFrame) {
      std::size_t n = 0;
      const std::uint8_t* h = source_->view(at, 4, n);
      const auto header = h && n == 4 ? MpegFrameHeader::parse(h) : std::nullopt;
      if (!header || header->bitrateIndex == 0) break;
      at += static_cast<std::uint64_t>(header->frameBytes());
      ++frame;
    }
    // A frame that cannot be parsed stops the walk, and the offset is estimated instead: 100
    // frames of 1152 samples at 128000 bit/s and 44100 Hz give 100 × 1152 × 128000 / 8 / 44100 =
    // 41795 bytes.
    if (frame < wantedFrame) {
      // Damaged or free-format data: estimate from the bit rate; the decoder finds the sync.
      at = dataStart_ + wantedFrame * static_cast<std::uint64_t>(info_.audioHeader.samplesPerFrame()) *
                            static_cast<std::uint64_t>(info_.bitrate) / 8 / static_cast<std::uint64_t>(info_.sampleRate);
      frame = wantedFrame;
    }
    position_ = std::min(at, source_->size());
    ended_ = position_ >= source_->size();
    // The time reported is the start of the frame reached, up to one frame before the target.
    currentTime_ = static_cast<std::uint32_t>((frame * perFrame) & kTickMask);
    return;
  }
  if (info_.container == MpegContainer::bare) {
    // Bare video is taken as a constant stream at its bit rate.
    const std::uint64_t rate = static_cast<std::uint64_t>(std::max(info_.videoBitrate, 1)) / 8;
    position_ = std::min(dataStart_ + std::uint64_t{ticks} * rate / kTicksPerSecond, source_->size());
    currentTime_ = ticks;
    return;
  }

  // A system stream: estimate the byte position in 20 ms steps, then take the next time stamp
  // of the wanted stream from there. The rate is the file's own average when its duration is
  // known; the rate bound of the system header is only an upper bound and would land late.
  std::uint64_t byteRate = static_cast<std::uint64_t>(std::max(info_.systemByteRate, 50));
  if (info_.duration > 0) {
    const std::uint64_t bytes = source_->size() - std::min(source_->size(), firstPacketPosition_);
    byteRate = std::max<std::uint64_t>(bytes * kTicksPerSecond / info_.duration, 50);
  }
  // With 150000 bytes/s a step is 3000 bytes, so ticks of 90000 make 50 steps and 150000 bytes
  // past the first packet.
  const std::uint64_t estimate = firstPacketPosition_ + std::uint64_t{ticks / 1800} * (byteRate / 50);
  const int stream = info_.hasAudio ? audioStream_ : videoStream_;
  std::uint32_t stamp = 0;
  std::uint64_t packetAt = 0;
  // The search starts at the next pack at or after the estimate, and the time comes from the stamp
  // found there, so it can differ from the target.
  if (estimate < source_->size() && firstTimeStamp(scanner_->nextPack(estimate), source_->size(), stream, stamp, &packetAt)) {
    position_ = packetAt;
    currentTime_ = ticksSince(firstStamp_, stamp);
    return;
  }
  position_ = source_->size();
  ended_ = true;
  currentTime_ = info_.duration;
}

// The id must lie in its range; the choice applies from the next read, without a rewind.
bool MpegClipReader::selectAudioStream(int id) {
  if (!isAudioStream(id)) return false;
  audioStream_ = id;
  return true;
}

bool MpegClipReader::selectVideoStream(int id) {
  if (!isVideoStream(id)) return false;
  videoStream_ = id;
  return true;
}

}  // namespace media
