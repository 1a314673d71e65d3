/*
 * Reads an archive file of encoded items through a read-only memory map, or over a caller's bytes,
 * without decoding it whole. The file starts with a magic number and the offset of a directory, an
 * integer list of item offsets placed after the items. parse checks that header once; each lookup
 * then reads an item's offset and checks it against the header size and the directory before
 * reading. intList returns an integer-list item's raw little-endian integers, ascendingIntList
 * also caches whether they strictly ascend, item decodes any item, and itemBytes gives its byte
 * range.
 */
#include "discformat/MappedArchive.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include <string>

#include "framework/object/Archive.h"
#include "framework/object/Encoding.h"
#include "framework/object/Error.h"

namespace {

// Tag, count, kind.
constexpr std::size_t kListHeader = 6;

}  // namespace

// Only memory mapped by open is unmapped; bytes given to over stay the caller's.
MappedArchive::~MappedArchive() {
  if (mapped_) ::munmap(const_cast<unsigned char*>(bytes_), size_);
}

std::unique_ptr<MappedArchive> MappedArchive::open(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  // Only regular files of 8 bytes (magic and directory offset) up to INT_MAX are taken, so every
  // offset fits a KIVINT.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 8 || st.st_size > INT_MAX) {
    ::close(fd);
    return nullptr;
  }
  // The mapping outlives the descriptor, which is closed on either outcome.
  void* map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return nullptr;
  std::unique_ptr<MappedArchive> archive(new MappedArchive);
  archive->bytes_ = static_cast<const unsigned char*>(map);
  archive->size_ = static_cast<std::size_t>(st.st_size);
  archive->mapped_ = true;
  // On a bad header the unique_ptr's destructor unmaps the file.
  if (!archive->parse()) return nullptr;
  return archive;
}

std::unique_ptr<MappedArchive> MappedArchive::over(std::span<const unsigned char> bytes) {
  std::unique_ptr<MappedArchive> archive(new MappedArchive);
  archive->bytes_ = bytes.data();
  archive->size_ = bytes.size();
  // mapped_ stays false, so the destructor leaves these bytes alone; they must outlive the
  // archive.
  if (bytes.size() > INT_MAX || !archive->parse()) return nullptr;
  return archive;
}

bool MappedArchive::parse() {
  if (size_ < 8 || readLittleEndian32(bytes_) != kArchiveMagic) return false;
  directoryAt_ = readLittleEndian32(bytes_ + 4);
  // The directory: one integer list after the items.
  if (directoryAt_ < kArchiveHeaderSize || static_cast<std::size_t>(directoryAt_) + kListHeader > size_) return false;
  const unsigned char* directory = bytes_ + directoryAt_;
  KIVINT count = readLittleEndian32(directory + 1);
  if (directory[0] != KIV_LIST_TYPE || directory[5] != KIV_INT_ELEMENTS || count < 0) return false;
  // Bounded by division rather than count * 4, so a huge count cannot overflow; 100 bytes after
  // the header allow at most 25 offsets.
  if (static_cast<std::size_t>(count) > (size_ - directoryAt_ - kListHeader) / 4) return false;
  offsets_ = directory + kListHeader;
  count_ = count;
  return true;
}

// No bounds check here: every caller first checks n against count_.
KIVINT MappedArchive::offsetOf(KIVINT n) const { return readLittleEndian32(offsets_ + 4 * static_cast<std::size_t>(n)); }

bool MappedArchive::intList(KIVINT n, std::span<const unsigned char>* ints, KIVINT* count) const {
  if (n < 0 || n >= count_) return false;
  KIVINT at = offsetOf(n);
  // Items lie between the header and the directory.
  if (at < kArchiveHeaderSize || at > directoryAt_ || static_cast<std::size_t>(directoryAt_ - at) < kListHeader) {
    return false;
  }
  const unsigned char* item = bytes_ + at;
  KIVINT c = readLittleEndian32(item + 1);
  if (item[0] != KIV_LIST_TYPE || item[5] != KIV_INT_ELEMENTS || c < 0) return false;
  // The item's integers must end before the directory, checked by division as in parse.
  if (static_cast<std::size_t>(c) > (static_cast<std::size_t>(directoryAt_ - at) - kListHeader) / 4) return false;
  *ints = {item + kListHeader, static_cast<std::size_t>(c) * 4};
  *count = c;
  return true;
}

bool MappedArchive::ascendingIntList(KIVINT n, std::span<const unsigned char>* ints, KIVINT* count) const {
  if (!intList(n, ints, count)) return false;
  // The per-item cache is allocated on first use and filled in a const method; 0 means unknown, 1
  // ascending, 2 not.
  if (order_.empty()) order_.assign(static_cast<std::size_t>(count_), 0);
  std::uint8_t& known = order_[static_cast<std::size_t>(n)];
  if (known == 0) {
    bool ascending = true;
    for (KIVINT i = 1; i < *count; ++i) {
      // Strictly ascending: 3, 5, 5 is marked 2, while an empty or one-element list counts as
      // ascending.
      ascending &= readLittleEndian32(ints->data() + 4 * (i - 1)) < readLittleEndian32(ints->data() + 4 * i);
    }
    known = ascending ? 1 : 2;
  }
  return known == 1;
}

Value MappedArchive::item(KIVINT n) const {
  if (n < 0 || n >= count_) {
    // An out-of-range number is reported through kivError and gives nil rather than reading past
    // the directory.
    kivError("Index out of range: " + std::to_string(n));
    return kivNil;
  }
  const KIVINT at = offsetOf(n);
  // Items lie between the header and the directory; the decoder stops at the item's end.
  if (at < kArchiveHeaderSize || at >= directoryAt_) {
    kivError("Archive item " + std::to_string(n) + " lies outside the items, at offset " + std::to_string(at));
    return kivNil;
  }
  // The directory's start bounds the decoder, since an item's own end is not stored.
  return decodeFromBytes(bytes_ + at, static_cast<std::size_t>(directoryAt_ - at));
}

std::span<const unsigned char> MappedArchive::itemBytes(KIVINT n) const {
  if (n < 0 || n >= count_) return {};
  const KIVINT at = offsetOf(n);
  if (at < kArchiveHeaderSize || at >= directoryAt_) return {};
  KIVINT end = directoryAt_;
  // The end is the next item's offset when it lies after this one and before the directory;
  // otherwise, as for the last item, it is the directory's start.
  if (n + 1 < count_) {
    const KIVINT next = offsetOf(n + 1);
    if (next > at && next < directoryAt_) end = next;
  }
  return {bytes_ + at, static_cast<std::size_t>(end - at)};
}
