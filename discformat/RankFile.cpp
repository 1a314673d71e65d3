/*
 * Writes and reads the ranking file. encodeRankFile lays out the header, the per-item weight
 * starts, the prominence and name-order sections, and then the weight bytes, giving uniform items
 * no bytes. A RankFile either maps a file or wraps bytes the caller keeps. parse checks the header
 * and section sizes once and records where each section begins, and the readers use those offsets
 * after that. open's mapping lives as long as the object.
 */
#include "discformat/RankFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <limits>

namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'R', 'A', 'N', 'K', '1'};
// The magic followed by the three u32 counts: 20 bytes.
constexpr std::size_t kHeader = 8 + 3 * 4;

// Lowest byte first: 0x01020304 goes out as 04 03 02 01.
void put32(std::string* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}
void put16(std::string* out, std::uint16_t v) {
  out->push_back(static_cast<char>(v));
  out->push_back(static_cast<char>(v >> 8));
}

// Also true for an empty list, so an item with no entries writes no bytes either.
bool uniform(const std::vector<std::uint8_t>& w) {
  for (std::uint8_t b : w) {
    if (b != rankweight::kUniformWeight) return false;
  }
  return true;
}

}  // namespace

std::string encodeRankFile(const RankFileContents& c) {
  constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max();
  // One count in the header covers both prominence and name order of a kind, so their lengths must
  // agree; the items + 1 starts need a count below the u32 limit.
  if (c.weights.size() >= kMost || c.artistProminence.size() != c.artistNameOrder.size() ||
      c.albumProminence.size() != c.albumNameOrder.size()) {
    return {};
  }
  std::string out(kMagic, sizeof kMagic);
  put32(&out, static_cast<std::uint32_t>(c.weights.size()));
  put32(&out, static_cast<std::uint32_t>(c.artistProminence.size()));
  put32(&out, static_cast<std::uint32_t>(c.albumProminence.size()));
  std::size_t at = 0;
  // The starts run one past the items: the first is 0 and each item's end is the next start.
  // Weights of 3 bytes, uniform, then 2 bytes give 0, 3, 3, 5.
  put32(&out, 0);
  for (const auto& w : c.weights) {
    if (!uniform(w)) at += w.size();
    // at is a size_t, so a total beyond 32 bits is caught here rather than written truncated.
    if (at > kMost) return {};
    put32(&out, static_cast<std::uint32_t>(at));
  }
  for (std::uint16_t p : c.artistProminence) put16(&out, p);
  for (std::uint16_t p : c.albumProminence) put16(&out, p);
  for (std::uint32_t n : c.artistNameOrder) put32(&out, n);
  for (std::uint32_t n : c.albumNameOrder) put32(&out, n);
  out.reserve(out.size() + at);
  // Appends in the same order and with the same uniform test as the starts loop, so each start
  // points at its own bytes.
  for (const auto& w : c.weights) {
    if (!uniform(w)) out.append(reinterpret_cast<const char*>(w.data()), w.size());
  }
  return out;
}

std::string rankFilePath(const std::string& keywordArchivePath) {
  std::string path = keywordArchivePath;
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("/\\");
  // Only a dot after the last separator is an extension: "keyword.dat" gives "keyword.rnk",
  // "dir.v2/keyword" gives "dir.v2/keyword.rnk".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  return path + ".rnk";
}

RankFile::~RankFile() {
  // Bytes given to over belong to the caller and are left alone.
  if (mapped_) ::munmap(const_cast<unsigned char*>(bytes_), size_);
}

std::unique_ptr<RankFile> RankFile::open(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  // A non-regular file or one shorter than the header is refused before mapping, so a zero-length
  // mapping is never asked for.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) < kHeader) {
    ::close(fd);
    return nullptr;
  }
  void* map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return nullptr;
  std::unique_ptr<RankFile> file(new RankFile);
  file->bytes_ = static_cast<const unsigned char*>(map);
  file->size_ = static_cast<std::size_t>(st.st_size);
  file->mapped_ = true;
  // mapped_ is already set, so dropping the object here unmaps the file.
  if (!file->parse()) return nullptr;
  return file;
}

std::unique_ptr<RankFile> RankFile::over(std::span<const unsigned char> bytes) {
  std::unique_ptr<RankFile> file(new RankFile);
  file->bytes_ = bytes.data();
  file->size_ = bytes.size();
  if (!file->parse()) return nullptr;
  return file;
}

bool RankFile::parse() {
  if (size_ < kHeader || std::memcmp(bytes_, kMagic, sizeof kMagic) != 0) return false;
  items_ = u32(8);
  artists_ = u32(12);
  albums_ = u32(16);
  // Sizes in 64 bits: counts near the limit must not wrap round to a small figure.
  const std::uint64_t records = std::uint64_t{artists_} + albums_;
  // Header, items + 1 starts, then 2 bytes of prominence and 4 of name order per record. With 2
  // items, 3 artists and 1 album: 20 + 12 + 8 + 16 = 56 bytes before any weights.
  const std::uint64_t fixed = kHeader + 4 * (std::uint64_t{items_} + 1) + 2 * records + 4 * records;
  if (fixed > size_) return false;
  startsAt_ = kHeader;
  // The sections follow one another with no gaps; fixed has shown that all of them fit in the
  // file.
  prominenceAt_ = startsAt_ + 4 * (std::size_t{items_} + 1);
  namesAt_ = prominenceAt_ + 2 * static_cast<std::size_t>(records);
  weightsAt_ = namesAt_ + 4 * static_cast<std::size_t>(records);
  // The first start is 0 and the last ends inside the file; the ones between are checked when
  // their item is read, so that opening the file reads nothing in proportion to its size.
  if (u32(startsAt_) != 0) return false;
  // The last start is where the last item's weights end.
  weightsEnd_ = u32(startsAt_ + 4 * std::size_t{items_});
  // Sums in size_t, so a large end cannot wrap round to pass the check.
  return weightsAt_ + weightsEnd_ <= size_;
}

std::span<const std::uint8_t> RankFile::weights(KIVINT n) const {
  // The starts for n and n + 1 both lie inside the checked start table only when n < items.
  if (n < 0 || static_cast<std::uint32_t>(n) >= items_) return {};
  const std::uint32_t from = u32(startsAt_ + 4 * static_cast<std::size_t>(n));
  const std::uint32_t to = u32(startsAt_ + 4 * (static_cast<std::size_t>(n) + 1));
  // Starts out of order (a damaged file): the item has no weights, and counts as uniform.
  if (from > to || to > weightsEnd_) return {};
  // Since from <= to <= weightsEnd_ and parse has checked that end, the span lies inside the file.
  // For a uniform item from equals to, so the span is empty.
  return {bytes_ + weightsAt_ + from, to - from};
}
