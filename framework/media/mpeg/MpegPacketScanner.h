// Walks the units of an MPEG-1 system stream (ISO/IEC 11172-1): packs, the system header,
// packets with their time stamps, and the end code. Packets are followed by their lengths,
// clamped to the file; anything else is passed over to the next start code, so every step moves
// forward and a damaged stream ends.
#pragma once

#include "framework/media/mpeg/MpegClipSource.h"

#include <cstdint>

namespace media {

struct MpegPacket {
  int code = 0;  // the start code's last byte: a stream id, a pack, a system header or the end
  std::uint64_t start = 0;
  std::uint64_t payloadStart = 0;
  std::uint64_t payloadLength = 0;
  std::uint64_t next = 0;  // first byte after the unit
  bool hasTimeStamp = false;
  std::uint32_t timeStamp = 0;  // the 90 kHz clock modulo 2^31
};

class MpegPacketScanner {
 public:
  static constexpr std::uint8_t kPackStart = 0xBA;
  static constexpr std::uint8_t kSystemHeaderStart = 0xBB;
  static constexpr std::uint8_t kEndCode = 0xB9;
  static constexpr std::uint8_t kSequenceHeader = 0xB3;
  static constexpr std::uint8_t kPictureStart = 0x00;
  static constexpr std::uint8_t kPaddingStream = 0xBE;
  static constexpr std::uint8_t kPrivateStream2 = 0xBF;
  static constexpr int kFirstPacketCode = 0xBC;

  explicit MpegPacketScanner(MpegClipSource& source) : source_(source) {}

  // Offset of the next 00 00 01 at or after `from` (before `limit`), or `limit`.
  std::uint64_t findStartCode(std::uint64_t from, std::uint64_t limit);
  // The next unit at or after `position`, or false at the end of the data.
  bool next(std::uint64_t& position, MpegPacket& packet);
  // The next pack start at or after `from` (the file's size when there is none): a place from
  // which packets can be followed by their lengths.
  std::uint64_t nextPack(std::uint64_t from);

 private:
  MpegClipSource& source_;
};

}  // namespace media
