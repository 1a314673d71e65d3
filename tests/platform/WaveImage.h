// Builds RIFF WAVE images for the audio tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::testing {

// Little-endian, as RIFF requires: 0x1234 appends 0x34, then 0x12.
inline void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
inline void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

// The default 0xFFFFFFFF stands for the body's real size. Any other value is written as given, so
// a test can make a chunk header disagree with its body.
inline std::string chunk(const std::string& id, const std::string& body, std::uint32_t claimedSize = 0xFFFFFFFF) {
  std::string out = id;
  put32(out, claimedSize == 0xFFFFFFFF ? static_cast<std::uint32_t>(body.size()) : claimedSize);
  out += body;
  // One pad byte keeps the next chunk at an even offset, and the size written above does not count
  // it.
  if (body.size() % 2) out += '\0';
  return out;
}

inline std::string formatChunk(std::uint16_t tag, int channels, int rate, int bits) {
  std::string body;
  // Bytes per frame: 2 channels of 16 bits give 4, and 44100 Hz then gives a byte rate of 176400.
  const int align = channels * bits / 8;
  put16(body, tag);
  put16(body, static_cast<std::uint16_t>(channels));
  put32(body, static_cast<std::uint32_t>(rate));
  put32(body, static_cast<std::uint32_t>(rate * align));
  put16(body, static_cast<std::uint16_t>(align));
  put16(body, static_cast<std::uint16_t>(bits));
  return chunk("fmt ", body);
}

inline std::string riff(const std::string& chunks) {
  std::string out = "RIFF";
  // The size covers "WAVE" and the chunks, but not the eight bytes of "RIFF" and this field.
  put32(out, static_cast<std::uint32_t>(chunks.size() + 4));
  return out + "WAVE" + chunks;
}

inline std::string pcmWave(int channels, int rate, int bits, const std::string& data) {
  return riff(formatChunk(1, channels, rate, bits) + chunk("data", data));
}

inline std::string samples16(const std::vector<std::int16_t>& values) {
  std::string out;
  for (auto v : values) put16(out, static_cast<std::uint16_t>(v));
  return out;
}

}  // namespace platform::testing
