#include "guide/data/PostingLists.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "framework/object/List.h"

namespace {

bool strictlyAscending(std::span<const KIVINT> list) {
  return std::adjacent_find(list.begin(), list.end(), [](KIVINT a, KIVINT b) { return a >= b; }) == list.end();
}

PostingList mergeTwo(std::span<const KIVINT> a, std::span<const KIVINT> b) {
  PostingList out;
  out.reserve(a.size() + b.size());
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

}  // namespace

PostingList unionOfPostings(const std::vector<std::span<const KIVINT>>& lists) {
  // Lists from the disc are ascending already; one that is not (a damaged or foreign disc) is put
  // in order in a copy so that the merge below stays correct.
  std::vector<PostingList> repaired;
  std::vector<std::span<const KIVINT>> inputs;
  repaired.reserve(lists.size());
  for (std::span<const KIVINT> list : lists) {
    if (list.empty()) continue;
    if (!strictlyAscending(list)) {
      PostingList copy(list.begin(), list.end());
      std::sort(copy.begin(), copy.end());
      copy.erase(std::unique(copy.begin(), copy.end()), copy.end());
      repaired.push_back(std::move(copy));
      list = repaired.back();
    }
    inputs.push_back(list);
  }
  if (inputs.empty()) return {};
  if (inputs.size() == 1) return PostingList(inputs[0].begin(), inputs[0].end());
  // Merge in pairs, round after round, so that each element is copied log2(k) times.
  std::vector<PostingList> round;
  round.reserve((inputs.size() + 1) / 2);
  for (std::size_t i = 0; i + 1 < inputs.size(); i += 2) round.push_back(mergeTwo(inputs[i], inputs[i + 1]));
  if (inputs.size() % 2) round.emplace_back(inputs.back().begin(), inputs.back().end());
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
