/*
 * Serves byte ranges of a clip from memory or from a file. For a file, view hands out a pointer
 * into a window buffer and refills that buffer whenever a request falls outside it. copy loops
 * over view to gather runs that may cross several refills.
 */
#include "framework/media/mpeg/MpegClipSource.h"

#include <algorithm>
#include <cstring>

#include <sys/types.h>

namespace media {

MpegClipSource::~MpegClipSource() {
  if (file_) std::fclose(file_);
}

const std::uint8_t* MpegClipSource::view(std::uint64_t position, std::size_t wanted, std::size_t& available) {
  available = 0;
  if (position >= size_) return nullptr;
  // The request is clamped to the window size and to the bytes left; e.g. size_ 100, position 90,
  // wanted 50 gives 10.
  wanted = static_cast<std::size_t>(std::min<std::uint64_t>({wanted, kWindow, size_ - position}));
  if (!file_) {
    available = wanted;
    return memory_.data() + position;
  }
  // Refill only when the requested range is not wholly inside the current window.
  if (position < windowStart_ || position + wanted > windowStart_ + windowFill_) {
    // Keep the window on 8 KiB boundaries so that reading forward refills in steps.
    windowStart_ = position / kRefill * kRefill;
    // If aligning down would cut the request off, the window starts at the position instead; e.g.
    // position 8190, wanted 65536 aligns to 0 and would end at 65536, short of 73726, so the
    // window starts at 8190.
    if (position + wanted > windowStart_ + kWindow) windowStart_ = position;
    windowFill_ = 0;
    if (fseeko(file_, static_cast<off_t>(windowStart_), SEEK_SET) == 0) {
      windowFill_ = std::fread(window_.data(), 1, kWindow, file_);
    }
  }
  const std::uint64_t offset = position - windowStart_;
  // A failed seek or a short read leaves windowFill_ small or 0, so this returns null with
  // available 0.
  if (offset >= windowFill_) return nullptr;
  available = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, windowFill_ - offset));
  return window_.data() + offset;
}

std::size_t MpegClipSource::copy(std::uint64_t position, std::uint8_t* to, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    std::size_t available = 0;
    const std::uint8_t* from = view(position + done, count - done, available);
    // Stop on a short or failed view so that the loop always ends; the caller sees the shortfall
    // in the returned count.
    if (!from || available == 0) break;
    std::memcpy(to + done, from, available);
    done += available;
  }
  return done;
}

}  // namespace media
