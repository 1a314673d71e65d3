// Random access to the bytes of a clip: a file read through a 64 KiB window refilled in 8 KiB
// steps, or bytes in memory. Reads past the end come back short, never out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace media {

class MpegClipSource {
 public:
  static constexpr std::size_t kWindow = 65536;
  static constexpr std::size_t kRefill = 8192;

  // Bytes kept by the caller while the source is in use.
  explicit MpegClipSource(std::span<const std::uint8_t> bytes) : memory_(bytes), size_(bytes.size()) {}
  // Takes the file over; it is closed with the source.
  MpegClipSource(std::FILE* file, std::uint64_t size) : file_(file), size_(size), window_(kWindow) {}
  ~MpegClipSource();
  MpegClipSource(const MpegClipSource&) = delete;
  MpegClipSource& operator=(const MpegClipSource&) = delete;

  std::uint64_t size() const { return size_; }

  // Up to `wanted` (at most kWindow) bytes at `position` in one piece; `available` says how
  // many there are (fewer at the end of the file, 0 past it).
  const std::uint8_t* view(std::uint64_t position, std::size_t wanted, std::size_t& available);
  // Copies up to `count` bytes at `position`; returns how many.
  std::size_t copy(std::uint64_t position, std::uint8_t* to, std::size_t count);

 private:
  std::span<const std::uint8_t> memory_;
  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
  std::vector<std::uint8_t> window_;
  std::uint64_t windowStart_ = 0;
  std::size_t windowFill_ = 0;
};

}  // namespace media
