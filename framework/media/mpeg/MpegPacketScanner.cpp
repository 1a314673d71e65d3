#include "framework/media/mpeg/MpegPacketScanner.h"

#include "framework/media/mpeg/MpegTicks.h"

#include <algorithm>

namespace media {

namespace {

// A 33-bit time stamp of the system clock, kept modulo 2^31.
std::uint32_t decodeTimeStamp(const std::uint8_t* b) {
  const std::uint64_t value = (std::uint64_t{(b[0] >> 1) & 7u} << 30) | (std::uint64_t{b[1]} << 22) |
                              (std::uint64_t{b[2]} >> 1 << 15) | (std::uint64_t{b[3]} << 7) | (b[4] >> 1);
  return static_cast<std::uint32_t>(value & kTickMask);
}

}  // namespace

std::uint64_t MpegPacketScanner::findStartCode(std::uint64_t from, std::uint64_t limit) {
  limit = std::min(limit, source_.size());
  while (from + 3 < limit) {
    std::size_t available = 0;
    const std::uint8_t* bytes = source_.view(from, MpegClipSource::kWindow, available);
    if (!bytes || available < 4) return limit;
    const std::size_t usable = static_cast<std::size_t>(std::min<std::uint64_t>(available, limit - from));
    for (std::size_t i = 0; i + 3 < usable; ++i) {
      if (bytes[i + 2] > 1) {
        i += 2;  // neither this byte nor the next two can start a code ending here
        continue;
      }
      if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) return from + i;
    }
    // Continue three bytes before the end of this view so that a code across it is found.
    from += usable >= 3 ? usable - 3 : usable;
    if (usable < 4) break;
  }
  return limit;
}

bool MpegPacketScanner::next(std::uint64_t& position, MpegPacket& packet) {
  const std::uint64_t size = source_.size();
  for (;;) {
    const std::uint64_t start = findStartCode(position, size);
    if (start + 4 > size) {
      position = size;
      return false;
    }
    std::size_t available = 0;
    const std::uint8_t* head = source_.view(start, 32, available);
    if (!head || available < 4) {
      position = size;
      return false;
    }
    const int code = head[3];
    packet = MpegPacket{};
    packet.code = code;
    packet.start = start;

    if (code == kPackStart) {
      // MPEG-1 packs have 8 bytes after the code; MPEG-2 packs ('01' first) 10 and stuffing.
      std::uint64_t length = 12;
      if (available >= 14 && (head[4] & 0xC0) == 0x40) length = 14 + (head[13] & 7);
      packet.next = std::min(start + length, size);
      return true;
    }
    if (code == kEndCode) {
      packet.next = start + 4;
      return true;
    }
    if (code < kSystemHeaderStart) {
      // Not a unit of the system layer: garbage (or a stray code); look further.
      position = start + 3;
      continue;
    }
    // The system header and every packet: a 16-bit length, clamped to the file.
    const std::uint64_t declared = available >= 6 ? (std::uint64_t{head[4]} << 8) | head[5] : 0;
    const std::uint64_t end = std::min(start + 6 + declared, size);
    packet.next = std::max(end, std::min(start + 6, size));
    if (code == kSystemHeaderStart) return true;

    std::uint64_t cursor = start + 6;
    if (code != kPaddingStream && code != kPrivateStream2) {
      std::size_t headerAvailable = 0;
      const std::uint8_t* h = source_.view(cursor, 32, headerAvailable);
      std::size_t i = 0;
      auto have = [&](std::size_t n) { return h && i + n <= headerAvailable && cursor + i + n <= end; };
      if (have(3) && (h[0] & 0xC0) == 0x80) {
        // An MPEG-2 packet header: flags, then its own length.
        const int flags = h[1];
        const std::size_t headerLength = h[2];
        if ((flags & 0x80) && have(8)) {
          packet.hasTimeStamp = true;
          packet.timeStamp = decodeTimeStamp(h + 3);
        }
        i = 3 + headerLength;
      } else {
        while (have(1) && h[i] == 0xFF && i < 16) ++i;  // stuffing
        if (have(2) && (h[i] & 0xC0) == 0x40) i += 2;   // buffer scale and size
        if (have(5) && (h[i] & 0xF0) == 0x20) {
          packet.hasTimeStamp = true;
          packet.timeStamp = decodeTimeStamp(h + i);
          i += 5;
        } else if (have(10) && (h[i] & 0xF0) == 0x30) {
          packet.hasTimeStamp = true;
          packet.timeStamp = decodeTimeStamp(h + i);
          i += 10;
        } else if (have(1)) {
          ++i;  // 0x0F: no time stamps
        }
      }
      cursor = std::min(cursor + i, end);
    }
    packet.payloadStart = cursor;
    packet.payloadLength = end > cursor ? end - cursor : 0;
    return true;
  }
}

std::uint64_t MpegPacketScanner::nextPack(std::uint64_t from) {
  const std::uint64_t size = source_.size();
  for (;;) {
    const std::uint64_t at = findStartCode(from, size);
    if (at + 4 > size) return size;
    std::size_t n = 0;
    const std::uint8_t* code = source_.view(at, 4, n);
    if (code && n == 4 && code[3] == kPackStart) return at;
    from = at + 3;
  }
}

}  // namespace media
