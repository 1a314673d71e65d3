#include "discformat/PostingLists.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "discformat/MappedArchive.h"
#include "framework/object/List.h"

bool strictlyAscending(std::span<const KIVINT> list) {
  // Without an early exit the loop runs in vector registers; lists are ascending nearly always.
  bool ascending = true;
  for (std::size_t i = 1; i < list.size(); ++i) ascending &= list[i - 1] < list[i];
  return ascending;
}

namespace {

// Walks little-endian integers of any alignment, so a mapped list is merged where it lies.
class LittleEndianInts {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = KIVINT;
  using difference_type = std::ptrdiff_t;
  using pointer = const KIVINT*;
  using reference = KIVINT;

  explicit LittleEndianInts(const unsigned char* at) : at_(at) {}
  KIVINT operator*() const {
    KIVINT v;
    std::memcpy(&v, at_, sizeof v);
    return std::endian::native == std::endian::little ? v : readLittleEndian32(at_);
  }
  LittleEndianInts& operator++() {
    at_ += 4;
    return *this;
  }
  LittleEndianInts operator++(int) {
    LittleEndianInts old = *this;
    at_ += 4;
    return old;
  }
  bool operator==(const LittleEndianInts& other) const { return at_ == other.at_; }

 private:
  const unsigned char* at_;
};

template <class A, class B>
PostingList mergeTwo(A aBegin, A aEnd, B bBegin, B bEnd, std::size_t most) {
  PostingList out(most);
  auto end = std::set_union(aBegin, aEnd, bBegin, bEnd, out.begin());
  out.resize(static_cast<std::size_t>(end - out.begin()));
  return out;
}

PostingList mergeTwo(const PostingList& a, const PostingList& b) {
  return mergeTwo(a.begin(), a.end(), b.begin(), b.end(), a.size() + b.size());
}

PostingList mergeTwo(const MappedPostings& a, const MappedPostings& b) {
  return mergeTwo(LittleEndianInts(a.bytes), LittleEndianInts(a.bytes + 4 * a.count), LittleEndianInts(b.bytes),
                  LittleEndianInts(b.bytes + 4 * b.count), a.count + b.count);
}

}  // namespace

void appendPostings(const unsigned char* bytes, KIVINT count, PostingList* out) {
  std::size_t at = out->size();
  out->resize(at + static_cast<std::size_t>(count));
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out->data() + at, bytes, static_cast<std::size_t>(count) * 4);
  } else {
    for (KIVINT i = 0; i < count; ++i) (*out)[at + i] = readLittleEndian32(bytes + 4 * i);
  }
}

PostingList unionOfPostings(std::vector<PostingList>&& lists, const std::vector<MappedPostings>& mapped) {
  std::vector<PostingList> round;
  round.reserve(lists.size() + mapped.size() / 2 + 1);
  // The mapped lists go into the first round of merges straight from the mapping.
  for (std::size_t i = 0; i + 1 < mapped.size(); i += 2) round.push_back(mergeTwo(mapped[i], mapped[i + 1]));
  if (mapped.size() % 2) {
    const MappedPostings& last = mapped.back();
    PostingList copy;
    appendPostings(last.bytes, static_cast<KIVINT>(last.count), &copy);
    round.push_back(std::move(copy));
  }
  // Lists from the disc are ascending already; one that is not (a damaged or foreign disc) is put
  // in order first so that the merges below stay correct.
  for (PostingList& list : lists) {
    if (list.empty()) continue;
    if (!strictlyAscending(list)) {
      std::sort(list.begin(), list.end());
      list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    round.push_back(std::move(list));
  }
  if (round.empty()) return {};
  // Merge in pairs, round after round, so that each element is copied log2(k) times.
  while (round.size() > 1) {
    std::vector<PostingList> next;
    next.reserve((round.size() + 1) / 2);
    for (std::size_t i = 0; i + 1 < round.size(); i += 2) next.push_back(mergeTwo(round[i], round[i + 1]));
    if (round.size() % 2) next.push_back(std::move(round.back()));
    round.swap(next);
  }
  return std::move(round.front());
}

PostingList intersectPostings(std::span<const KIVINT> a, std::span<const KIVINT> b) {
  if (a.size() > b.size()) std::swap(a, b);
  PostingList out;
  out.reserve(a.size());
  if (a.size() * 32 < b.size()) {
    // A short list against a long one: look each element up in what is left of the long one.
    auto from = b.begin();
    for (KIVINT x : a) {
      from = std::lower_bound(from, b.end(), x);
      if (from == b.end()) break;
      if (*from == x) out.push_back(x);
    }
    return out;
  }
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

Value postingsToIntList(std::span<const KIVINT> postings) {
  Value list = makeList(static_cast<KIVINT>(postings.size()), 100, KIV_INT_ELEMENTS);
  kivIntList* ints = asIntList(list);
  if (!postings.empty()) {
    std::memcpy(ints->ints(), postings.data(), postings.size() * sizeof(KIVINT));
    ints->setCount(static_cast<KIVINT>(postings.size()));
  }
  return list;
}
