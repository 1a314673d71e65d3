// Reads the fields of one frame, most significant bit first, and never past the frame's end.
//
// The frame sits in a buffer with at least four zero bytes after it; a read that runs past the
// end sees only those zeros, and the reader reports the overrun afterwards, so a damaged frame
// whose allocation asks for more bits than it holds is caught without reading the next frame
// (or beyond the buffer), and without a bounds check per byte.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace media {

class MpegBitReader {
 public:
  static constexpr std::size_t kPadding = 4;

  // `data` holds `bytes` bytes of frame followed by kPadding zero bytes.
  MpegBitReader(const std::uint8_t* data, std::size_t bytes)
      : start_(data), next_(data), end_(data + bytes), limit_(bytes * 8) {}

  // 1 to 24 bits.
  std::uint32_t read(int count) {
    if (cached_ < count) refill();
    const auto value = static_cast<std::uint32_t>(cache_ >> (64 - count));
    cache_ <<= count;
    cached_ -= count;
    position_ += static_cast<std::size_t>(count);
    return value;
  }

  // Passes over `count` bits (any number) without reading them.
  void skip(std::size_t count) {
    if (count <= static_cast<std::size_t>(cached_)) {
      cache_ = count == 64 ? 0 : cache_ << count;
      cached_ -= static_cast<int>(count);
      position_ += count;
      return;
    }
    position_ += count;
    cache_ = 0;
    cached_ = 0;
    const std::size_t byte = position_ >> 3;
    next_ = byte < limit_ / 8 ? start_ + byte : end_;
    if (next_ == end_) return;
    refill();
    const int offset = static_cast<int>(position_ & 7);
    cache_ <<= offset;
    cached_ -= offset;
  }

  bool overrun() const { return position_ > limit_; }
  std::size_t bitPosition() const { return position_; }

 private:
  // Four more bytes below the cached bits. At the end the pointer stops on the padding, which
  // reads as zeros however often it is read.
  void refill() {
    const std::uint32_t word = (std::uint32_t{next_[0]} << 24) | (std::uint32_t{next_[1]} << 16) |
                               (std::uint32_t{next_[2]} << 8) | std::uint32_t{next_[3]};
    cache_ |= std::uint64_t{word} << (32 - cached_);
    cached_ += 32;
    next_ = std::min(next_ + 4, end_);
  }

  const std::uint8_t* start_;
  const std::uint8_t* next_;
  const std::uint8_t* end_;
  std::size_t limit_;
  std::size_t position_ = 0;
  std::uint64_t cache_ = 0;
  int cached_ = 0;
};

}  // namespace media
