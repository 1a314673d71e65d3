// The ranking file beside the keyword archive ("keyword.rnk" beside "keyword.dat"): what the kit
// knows when it builds a disc and the search needs to put the best hits first. The keyword index
// and archive stay as they were, so a program that does not know this file reads the disc as
// before, and a disc without it (an older one) gives its hits in record order.
//
// Layout, little-endian:
//   "ORVRANK1"                                 magic
//   u32 items, u32 artists, u32 albums         counts
//   u32 weightStart[items + 1]                 where each archive item's weights begin
//   u16 prominence[artists], [albums]          chart weeks, picks and reviews, in one figure
//   u32 nameOrder[artists], [albums]           the record's place among its kind sorted by name
//   u8  weights[]                              per archive item, one byte per entry of its list
//
// A weight byte says where a word stands in the record: the field level in the high four bits
// (kFieldTitle for an album's title or an artist's name, down to kFieldText for reviews,
// biographies and essays) and, for a title word, its place in the title in the low four bits
// (kNoPlace otherwise). An item whose entries all weigh the same has no bytes of its own: its
// start equals the next one's, and every entry weighs kUniformWeight.
//
// The file is outside data: every count and offset is checked against the file's size before use
// (the per-item starts when the item is read, so that opening costs nothing per item).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/object/Types.h"

namespace rankweight {
constexpr std::uint8_t kFieldTitle = 4;   // an album's title, an artist's name
constexpr std::uint8_t kFieldNames = 3;   // other names: an album's artist, members, credits, tracks, labels
constexpr std::uint8_t kFieldStyles = 2;  // styles and genres
constexpr std::uint8_t kFieldText = 1;    // reviews, biographies and essays
constexpr std::uint8_t kFieldNone = 0;    // the search's own keys: "all", "genre_rock" ...
constexpr std::uint8_t kNoPlace = 15;
constexpr std::uint8_t make(std::uint8_t field, std::uint8_t place) {
  return static_cast<std::uint8_t>(field << 4 | (place < kNoPlace ? place : kNoPlace));
}
constexpr std::uint8_t fieldOf(std::uint8_t weight) { return weight >> 4; }
constexpr std::uint8_t placeOf(std::uint8_t weight) { return weight & 0x0F; }
// The better of two weights of one word in one record: the higher field, the earlier place.
constexpr std::uint8_t better(std::uint8_t a, std::uint8_t b) {
  std::uint8_t field = fieldOf(a) > fieldOf(b) ? fieldOf(a) : fieldOf(b);
  std::uint8_t place = placeOf(a) < placeOf(b) ? placeOf(a) : placeOf(b);
  return static_cast<std::uint8_t>(field << 4 | place);
}
constexpr std::uint8_t kUniformWeight = make(kFieldNone, kNoPlace);
}  // namespace rankweight

// What the kit hands over to be written.
struct RankFileContents {
  // Per archive item, the weights of its entries in the order of its list.
  std::vector<std::vector<std::uint8_t>> weights;
  std::vector<std::uint16_t> artistProminence, albumProminence;
  std::vector<std::uint32_t> artistNameOrder, albumNameOrder;
};

// The file's bytes; empty when a count does not fit the format.
std::string encodeRankFile(const RankFileContents& contents);
// "keyword.rnk" for "keyword.dat": the ranking file beside a keyword archive.
std::string rankFilePath(const std::string& keywordArchivePath);

class RankFile {
 public:
  ~RankFile();
  RankFile(const RankFile&) = delete;
  RankFile& operator=(const RankFile&) = delete;

  // Nullptr when the file is absent or not a well-formed ranking file.
  static std::unique_ptr<RankFile> open(const std::string& path);
  // Over bytes in memory (not owned), checked as open checks them; for tests and fuzzing.
  static std::unique_ptr<RankFile> over(std::span<const unsigned char> bytes);

  std::uint32_t itemCount() const { return items_; }
  std::uint32_t count(KIVINT kind) const { return kind == 0 ? artists_ : albums_; }
  // The weights of item n's entries; empty for a uniform item or one out of range.
  std::span<const std::uint8_t> weights(KIVINT n) const;
  // Both 0 for a record out of range. Inline: the ranking asks for them for every hit.
  std::uint16_t prominence(KIVINT kind, KIVINT record) const {
    if (record < 0 || static_cast<std::uint32_t>(record) >= count(kind)) return 0;
    const unsigned char* p = bytes_ + prominenceAt_ + 2 * (static_cast<std::size_t>(record) + (kind == 0 ? 0 : artists_));
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
  }
  std::uint32_t nameOrder(KIVINT kind, KIVINT record) const {
    if (record < 0 || static_cast<std::uint32_t>(record) >= count(kind)) return 0;
    return u32(namesAt_ + 4 * (static_cast<std::size_t>(record) + (kind == 0 ? 0 : artists_)));
  }

 private:
  RankFile() = default;
  bool parse();
  std::uint32_t u32(std::size_t at) const {
    const unsigned char* p = bytes_ + at;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  }

  const unsigned char* bytes_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
  std::uint32_t items_ = 0, artists_ = 0, albums_ = 0;
  std::size_t startsAt_ = 0, prominenceAt_ = 0, namesAt_ = 0, weightsAt_ = 0;
  std::uint32_t weightsEnd_ = 0;  // the last item's end, within the file
};
