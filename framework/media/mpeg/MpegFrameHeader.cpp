/*
 * Reads the four-byte frame header into fields and derives the bit rate, sampling frequency, frame
 * length and joint stereo bound from them; it also finds frame syncs in a byte run and computes
 * the frame's CRC-16. `parse` checks only the sync and the reserved values, and the derived values
 * index tables by version and layer, so they expect a header that `parse` accepted. The CRC feeds
 * whole bytes through a table built at compile time and unaligned edge bits one at a time; both
 * apply the same polynomial, so they give the same result.
 */
#include "framework/media/mpeg/MpegFrameHeader.h"

#include <array>

namespace media {

namespace {

// Bit rates in kbit/s by [version - 1][layer - 1][index].
constexpr std::uint16_t kBitrates[2][3][15] = {
    {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    },
    {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    },
};

constexpr int kSampleRates[3] = {44100, 48000, 32000};

constexpr std::array<std::uint16_t, 256> makeCrcTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::uint16_t crc = static_cast<std::uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x8005 : crc << 1);
    table[byte] = crc;
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> kCrcTable = makeCrcTable();

}  // namespace

// Needs four readable bytes at `b`.
std::optional<MpegFrameHeader> MpegFrameHeader::parse(const std::uint8_t* b) {
  if (b[0] != 0xFF || (b[1] & 0xF0) != 0xF0) return std::nullopt;
  MpegFrameHeader h;
  h.version = (b[1] & 0x08) ? 1 : 2;
  const int layerBits = (b[1] >> 1) & 3;
  if (layerBits == 0) return std::nullopt;
  // Layer bits 3, 2 and 1 give layers 1, 2 and 3; 0 is reserved and refused above.
  h.layer = 4 - layerBits;
  // A protection bit of 0 means a CRC follows the header.
  h.hasCrc = (b[1] & 1) == 0;
  h.bitrateIndex = b[2] >> 4;
  h.sampleRateIndex = (b[2] >> 2) & 3;
  if (h.bitrateIndex == 15 || h.sampleRateIndex == 3) return std::nullopt;
  h.padding = (b[2] & 2) != 0;
  h.mode = static_cast<MpegMode>(b[3] >> 6);
  h.modeExtension = (b[3] >> 4) & 3;
  h.copyright = (b[3] & 8) != 0;
  h.original = (b[3] & 4) != 0;
  h.emphasis = b[3] & 3;
  return h;
}

int MpegFrameHeader::bitrate() const { return kBitrates[version - 1][layer - 1][bitrateIndex] * 1000; }

// Dividing by the version halves the frequency for MPEG-2, so index 0 gives 44100 Hz or 22050 Hz.
int MpegFrameHeader::sampleRate() const { return kSampleRates[sampleRateIndex] / version; }

int MpegFrameHeader::samplesPerFrame() const {
  if (layer == 1) return 384;
  if (layer == 3 && version == 2) return 576;
  return 1152;
}

int MpegFrameHeader::frameBytes() const {
  const int pad = padding ? 1 : 0;
  if (layer == 1) return (12 * bitrate() / sampleRate() + pad) * 4;
  // Layer II at 384 kbit/s and 32 kHz gives 144 * 384000 / 32000 = 1728, plus 1 for padding =
  // 1729.
  return samplesPerFrame() / 8 * bitrate() / sampleRate() + pad;
}

int MpegFrameHeader::maxFrameBytes() const {
  MpegFrameHeader padded = *this;
  padded.padding = true;
  return padded.frameBytes();
}

int MpegFrameHeader::jointStereoBound() const {
  // Mode extensions 0 to 3 give bounds of 4, 8, 12 and 16.
  return mode == MpegMode::jointStereo ? 4 * (modeExtension + 1) : 32;
}

bool isFrameSync(const std::uint8_t* data, std::size_t available) {
  if (available < 2 || data[0] != 0xFF || data[1] < 0xF0) return false;
  // For FF FF F5 this is false at offset 0 because the next pair also syncs, so the search settles
  // on offset 1. With only two bytes available, the pair is accepted.
  return !(available >= 3 && data[1] == 0xFF && data[2] >= 0xF0);
}

std::size_t findFrameSync(const std::uint8_t* data, std::size_t size) {
  // `i + 1 < size` keeps two bytes in view for each candidate.
  for (std::size_t i = 0; i + 1 < size; ++i) {
    if (data[i] == 0xFF && isFrameSync(data + i, size - i)) return i;
  }
  return size;
}

std::uint16_t mpegCrc16(const std::uint8_t* data, std::size_t bitOffset, std::size_t bitCount,
                        std::uint16_t crc) {
  // Bits up to the next byte boundary, then whole bytes through the table, then the tail.
  auto feedBit = [&crc](unsigned bit) {
    const unsigned top = ((crc >> 15) & 1) ^ bit;
    crc = static_cast<std::uint16_t>(crc << 1);
    if (top) crc ^= 0x8005;
  };
  // Bits are fed singly until the offset reaches a byte boundary, so the table step below reads
  // whole bytes.
  while (bitCount > 0 && (bitOffset & 7) != 0) {
    feedBit((data[bitOffset >> 3] >> (7 - (bitOffset & 7))) & 1);
    ++bitOffset;
    --bitCount;
  }
  const std::uint8_t* p = data + (bitOffset >> 3);
  for (; bitCount >= 8; bitCount -= 8, bitOffset += 8, ++p) {
    crc = static_cast<std::uint16_t>((crc << 8) ^ kCrcTable[((crc >> 8) ^ *p) & 0xFF]);
  }
  // The leftover bits come from the top of the byte after the last whole one.
  for (std::size_t i = 0; i < bitCount; ++i) feedBit((*p >> (7 - i)) & 1);
  return crc;
}

}  // namespace media
