/*
 * Parses RIFF WAVE byte images into a WaveHeader, decides whether that header describes a format
 * the player accepts, and builds the standard 44-byte header for writing PCM data. readWaveHeader
 * walks chunks from offset 12 until "data" and records the "fmt " fields on the way.
 * playableFormat then narrows the result to a PcmFormat and applies the same range checks as
 * checkPcmFormat. pcmWaveHeader goes the other way, and every multi-byte field in both directions
 * is little-endian.
 */
#include "platform/core/audio/WaveFile.h"

#include <cstring>
#include <string>

namespace platform {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kLowestRate = 1000;
constexpr int kHighestRate = 192000;

// Little-endian; the caller must make sure two bytes are there. For example, bytes 0x44 0xAC give
// 0xAC44 = 44100.
std::uint16_t read16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }
std::uint32_t read32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}
bool isTag(const std::uint8_t* at, const char* tag) { return std::memcmp(at, tag, 4) == 0; }

// Turns a corrupt tag into text fit for an error message by replacing each non-printable byte with
// '?'.
std::string printableTag(const std::uint8_t* at) {
  std::string tag;
  for (int i = 0; i < 4; ++i) tag += (at[i] >= 32 && at[i] < 127) ? static_cast<char>(at[i]) : '?';
  return tag;
}

}  // namespace

Result<WaveHeader> readWaveHeader(std::span<const std::uint8_t> image) {
  if (image.size() < 12 || !isTag(image.data(), "RIFF") || !isTag(image.data() + 8, "WAVE")) {
    return Error{"not a RIFF WAVE sound"};
  }
  WaveHeader header;
  bool haveFormat = false;
  std::size_t at = 12;
  // `at` never passes image.size(), because the loop breaks before a `next` beyond it, so this
  // subtraction cannot wrap; 8 bytes are needed for a tag and a size.
  while (image.size() - at >= 8) {
    const std::uint8_t* chunk = image.data() + at;
    const std::uint32_t size = read32(chunk + 4);
    const std::size_t body = at + 8;
    const std::size_t available = image.size() - body;

    if (isTag(chunk, "data")) {
      if (!haveFormat) return Error{"WAVE sound has its data before its format chunk"};
      header.dataOffset = body;
      header.declaredDataBytes = size;
      // The data chunk alone may be short. If it declares 1000 bytes and 600 follow its header,
      // dataBytes is 600, declaredDataBytes is 1000 and truncated is true.
      header.dataBytes = size <= available ? size : available;
      header.truncated = size > available;
      return header;
    }
    // This check comes after the data test, so any other chunk that is cut short is an error
    // rather than clamped.
    if (size > available) return Error{"WAVE chunk \"" + printableTag(chunk) + "\" runs past the end of the sound"};
    if (isTag(chunk, "fmt ")) {
      // Fourteen bytes reach the end of blockAlign at offset 12; the later fields are read only
      // when the chunk is long enough, and otherwise they stay 0.
      if (size < 14) return Error{"WAVE format chunk is too short (" + std::to_string(size) + " bytes)"};
      const std::uint8_t* format = image.data() + body;
      header.formatTag = read16(format);
      header.channels = read16(format + 2);
      header.sampleRate = read32(format + 4);
      header.averageBytesPerSecond = read32(format + 8);
      header.blockAlign = read16(format + 12);
      if (size >= 16) header.bitsPerSample = read16(format + 14);
      if (size >= 20) header.samplesPerBlock = read16(format + 18);
      // The extensible format names its real encoding in the first word of its sub-format.
      if (header.formatTag == kFormatExtensible && size >= 26 && read16(format + 24) == kFormatPcm) {
        header.formatTag = kFormatPcm;
      }
      // Set for any format tag; a non-PCM format is refused later by playableFormat, not here.
      haveFormat = true;
    }
    // Chunks are padded to an even length.
    const std::size_t next = body + size + (size & 1);
    // Because size was checked against available, this can only exceed the image when an odd last
    // chunk lacks its pad byte; the loop then ends with a missing-chunk error.
    if (next > image.size()) break;
    at = next;
  }
  return Error{haveFormat ? "WAVE sound has no data chunk" : "WAVE sound has no format chunk"};
}

Status checkPcmFormat(const PcmFormat& format) {
  if (format.channels != 1 && format.channels != 2) {
    return Error{"sounds with " + std::to_string(format.channels) + " channels cannot be played (1 or 2)"};
  }
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) {
    return Error{std::to_string(format.bitsPerSample) + "-bit sounds cannot be played (8 or 16 bits)"};
  }
  if (format.sampleRate < kLowestRate || format.sampleRate > kHighestRate) {
    return Error{"a sample rate of " + std::to_string(format.sampleRate) + " Hz cannot be played"};
  }
  return {};
}

Result<PcmFormat> playableFormat(const WaveHeader& header) {
  if (header.formatTag != kFormatPcm) {
    return Error{"WAVE format " + std::to_string(header.formatTag) + " is not PCM; only PCM sounds can be played"};
  }
  // Checked before the cast so the rate fits in an int; lower rates and bitsPerSample are left to
  // checkPcmFormat.
  if (header.sampleRate > static_cast<std::uint32_t>(kHighestRate)) {
    return Error{"a sample rate of " + std::to_string(header.sampleRate) + " Hz cannot be played"};
  }
  PcmFormat format;
  format.channels = header.channels;
  format.bitsPerSample = header.bitsPerSample;
  format.sampleRate = static_cast<int>(header.sampleRate);
  // A short format chunk leaves bitsPerSample 0, which is refused here.
  if (auto checked = checkPcmFormat(format); !checked) return Error{checked.error()};
  return format;
}

std::vector<std::uint8_t> pcmWaveHeader(const PcmFormat& format, std::uint32_t dataBytes) {
  // Twelve bytes of RIFF header, 24 of fmt chunk and 8 of data chunk header.
  std::vector<std::uint8_t> header(44);
  std::size_t at = 0;
  // Writes `bytes` bytes of `value`, low byte first, and advances `at`.
  const auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) header[at++] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  const auto tag = [&](const char* text) {
    std::memcpy(header.data() + at, text, 4);
    at += 4;
  };
  tag("RIFF");
  // The RIFF size is the file length minus 8: "WAVE" (4), the fmt chunk (24) and the data header
  // (8) make 36. For example, 1001 data bytes give 36 + 1001 + 1 pad = 1038.
  put(36 + dataBytes + (dataBytes & 1), 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(static_cast<std::uint32_t>(format.channels), 2);
  put(static_cast<std::uint32_t>(format.sampleRate), 4);
  put(static_cast<std::uint32_t>(format.bytesPerSecond()), 4);
  put(static_cast<std::uint32_t>(format.bytesPerFrame()), 2);
  put(static_cast<std::uint32_t>(format.bitsPerSample), 2);
  tag("data");
  put(dataBytes, 4);
  return header;
}

}  // namespace platform
