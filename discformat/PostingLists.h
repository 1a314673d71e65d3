// Set operations on posting lists: ascending lists of ResultIds without repeats. A keyword's
// posting list is the union of the lists its archive items hold, and the words of a query are
// intersected. Both walk the lists in step, so a union stays ascending and the intersection that
// follows it sees sorted input.
#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "framework/object/Types.h"
#include "framework/object/Value.h"

// Leaves new elements uninitialised: every posting list is filled by a copy or a merge straight
// after it grows, so zeroing it first would be one more pass over the data for nothing.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using PostingList = std::vector<KIVINT, UninitialisedAllocator<KIVINT>>;

// A posting list read in place: little-endian integers of any alignment, known to be ascending.
struct MappedPostings {
  const unsigned char* bytes = nullptr;
  std::size_t count = 0;
};

// The union of any number of lists: lists of its own, each made ascending and free of repeats
// first when it is not, and lists read in place, which are merged straight from where they lie.
PostingList unionOfPostings(std::vector<PostingList>&& lists, const std::vector<MappedPostings>& mapped = {});
// Appends `count` little-endian integers from bytes of any alignment.
void appendPostings(const unsigned char* bytes, KIVINT count, PostingList* out);
bool strictlyAscending(std::span<const KIVINT> list);
// The elements present in both ascending lists.
PostingList intersectPostings(std::span<const KIVINT> a, std::span<const KIVINT> b);
// A new integer list holding the elements.
Value postingsToIntList(std::span<const KIVINT> postings);
