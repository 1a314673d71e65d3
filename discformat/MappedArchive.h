// An archive file read in place through a read-only memory mapping: for the keyword archive's
// posting lists (a search reads a few items of a large file, and going through the archive
// object would cost a seek, two reads and a decoded list for each), and for the data tables a
// disc opens read-only, whose directories the archive object would read whole at open (tens of
// megabytes for millions of records) where a screen reads a few records. The archive object
// (Archive.h) stays the writer and the reader of files that cannot be mapped.
//
// The file is outside data: the header, the directory and every item are checked against the
// file's bounds before they are used, and an item that is not an integer list lying wholly
// inside the item area is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/object/Types.h"
#include "framework/object/Value.h"

class MappedArchive {
 public:
  ~MappedArchive();
  MappedArchive(const MappedArchive&) = delete;
  MappedArchive& operator=(const MappedArchive&) = delete;

  // Nullptr when the file cannot be mapped or is not a sound archive.
  static std::unique_ptr<MappedArchive> open(const std::string& path);
  // Over bytes in memory (not owned), as open checks them; for tests and fuzzing.
  static std::unique_ptr<MappedArchive> over(std::span<const unsigned char> bytes);

  KIVINT itemCount() const { return count_; }
  // The integers of item n, little-endian and possibly unaligned, and how many there are; false
  // when n is out of range or the item is not an integer list inside the item area.
  bool intList(KIVINT n, std::span<const unsigned char>* ints, KIVINT* count) const;
  // The same, true only when the list is also strictly ascending. Each item is checked once and
  // the answer kept, so a list that is read again costs nothing more.
  bool ascendingIntList(KIVINT n, std::span<const unsigned char>* ints, KIVINT* count) const;
  // Item n decoded, as the archive object gives it; nil after a report when n is out of range or
  // the item is damaged.
  Value item(KIVINT n) const;
  // The bytes of item n as they lie: from its offset to the next item's (to the directory for the
  // last); empty when n is out of range or its offset lies outside the items.
  std::span<const unsigned char> itemBytes(KIVINT n) const;

 private:
  MappedArchive() = default;
  bool parse();
  KIVINT offsetOf(KIVINT n) const;

  const unsigned char* bytes_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
  KIVINT directoryAt_ = 0;  // where the items end
  const unsigned char* offsets_ = nullptr;  // the directory's integers
  KIVINT count_ = 0;
  mutable std::vector<std::uint8_t> order_;  // per item: 0 not checked, 1 ascending, 2 not
};

// A little-endian 32-bit integer at an address of any alignment.
inline KIVINT readLittleEndian32(const unsigned char* p) {
  return static_cast<KIVINT>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                             static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}
