// The keyword search's ranking (KeywordSearch.h says how hits are ordered). The hits are found as
// for an unranked search; then each term's items are walked against the hits to find, per hit,
// the best weight the term has there, and the hits are sorted by one 64-bit key: the score, the
// prominence and the place in name order.
#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

#include "discformat/KeywordSearch.h"
#include "discformat/Vocabulary.h"
#include "framework/object/List.h"

namespace {

namespace rw = rankweight;

// A term's best match in one hit: the field, then the whole word, then the earliest place in the
// title, so that the larger code is the better match.
using MatchCode = std::uint16_t;
MatchCode matchCode(std::uint8_t weight, bool whole) {
  return static_cast<MatchCode>(rw::fieldOf(weight) << 5 | (whole ? 1 : 0) << 4 | (rw::kNoPlace - rw::placeOf(weight)));
}
unsigned fieldOfCode(MatchCode c) { return c >> 5; }
bool wholeOfCode(MatchCode c) { return (c >> 4) & 1; }
unsigned placeOfCode(MatchCode c) { return rw::kNoPlace - (c & 0x0F); }

// The first position at or after `from` whose element is not below x (the lists ascend), by
// galloping: the walks below step through one list while looking up in the other.
std::size_t gallop(std::span<const KIVINT> list, std::size_t from, KIVINT x) {
  std::size_t step = 1, low = from, high = from;
  while (high < list.size() && list[high] < x) {
    low = high + 1;
    high += step;
    step *= 2;
  }
  high = std::min(high, list.size());
  return static_cast<std::size_t>(std::lower_bound(list.begin() + static_cast<std::ptrdiff_t>(low),
                                                   list.begin() + static_cast<std::ptrdiff_t>(high), x) -
                                  list.begin());
}

// Sorts 64-bit keys by their low `bits` bits, least significant digit first; a digit that is the
// same in every key costs one counting pass and no move.
void radixSort(std::vector<std::uint64_t>* keys, unsigned bits) {
  constexpr unsigned kDigit = 11;
  constexpr std::size_t kBuckets = std::size_t{1} << kDigit;
  std::vector<std::uint64_t> other(keys->size());
  std::vector<std::size_t> counts(kBuckets);
  for (unsigned shift = 0; shift < bits; shift += kDigit) {
    std::fill(counts.begin(), counts.end(), 0);
    for (std::uint64_t k : *keys) ++counts[(k >> shift) & (kBuckets - 1)];
    if (std::find(counts.begin(), counts.end(), keys->size()) != counts.end()) continue;
    std::size_t total = 0;
    for (std::size_t& c : counts) {
      const std::size_t n = c;
      c = total;
      total += n;
    }
    for (std::uint64_t k : *keys) other[counts[(k >> shift) & (kBuckets - 1)]++] = k;
    keys->swap(other);
  }
}

}  // namespace

void KeywordSearch::readPostings(KIVINT n, PostingList* out) {
  out->clear();
  std::span<const unsigned char> bytes;
  KIVINT count = 0;
  if (mapped_ && mapped_->intList(n, &bytes, &count)) {
    appendPostings(bytes.data(), count, out);
  } else if (archive_) {
    if (kivIntList* ints = asIntList(archive_->getItem(n))) out->assign(ints->ints(), ints->ints() + ints->count());
  }
}

void KeywordSearch::rank(const PostingList& results, Value* albums, Value* artists) {
  if (!byNameMade_) {
    byNameMade_ = true;
    for (KIVINT kind = 0; kind < 2; ++kind) {
      const std::uint32_t n = ranking_->count(kind);
      std::vector<std::uint32_t> byName(n, 0xFFFFFFFFu);
      bool permutation = true;
      for (std::uint32_t r = 0; r < n && permutation; ++r) {
        const std::uint32_t place = ranking_->nameOrder(kind, static_cast<KIVINT>(r));
        permutation = place < n && byName[place] == 0xFFFFFFFFu;
        if (permutation) byName[place] = r;
      }
      if (permutation) byName_[kind] = std::move(byName);
    }
  }
  const std::size_t hitCount = results.size();
  const std::size_t termCount = terms_.size();
  // The best match of each term in each hit.
  std::vector<MatchCode> best(hitCount * termCount, 0);
  PostingList postings;
  for (std::size_t t = 0; t < termCount && hitCount > 0; ++t) {
    MatchCode* bestOfTerm = best.data() + t * hitCount;
    for (std::size_t i = 0; i < termItems_[t].size(); ++i) {
      const KIVINT item = termItems_[t][i] & kRecordNumberMask;
      const bool whole = i < termWhole_[t].size() && termWhole_[t][i];
      readPostings(item, &postings);
      std::span<const std::uint8_t> weights = ranking_->weights(item);
      // A list whose weights do not match it in length (a damaged file) counts as uniform.
      if (weights.size() != postings.size()) weights = {};
      auto note = [&](std::size_t hit, std::size_t entry) {
        const MatchCode c = matchCode(weights.empty() ? rw::kUniformWeight : weights[entry], whole);
        bestOfTerm[hit] = std::max(bestOfTerm[hit], c);
      };
      const std::span<const KIVINT> hits(results);
      const std::span<const KIVINT> list(postings);
      std::size_t at = 0;
      if (list.size() <= hits.size()) {
        for (std::size_t e = 0; e < list.size() && at < hits.size(); ++e) {
          at = gallop(hits, at, list[e]);
          if (at < hits.size() && hits[at] == list[e]) note(at, e);
        }
      } else {
        for (std::size_t h = 0; h < hits.size() && at < list.size(); ++h) {
          at = gallop(list, at, hits[h]);
          if (at < list.size() && list[at] == hits[h]) note(h, at);
        }
      }
    }
  }
  // The keys: the score inverted (the best first), the prominence inverted, the name order.
  std::vector<std::uint64_t> keys[2];
  std::vector<KIVINT> fallback[2];
  for (std::size_t h = 0; h < hitCount; ++h) {
    unsigned score = 0;
    for (std::size_t t = 0; t < termCount; ++t) {
      const MatchCode c = best[t * hitCount + h];
      score += fieldOfCode(c) * 4 + (wholeOfCode(c) ? 2 : 0);
      // A title that begins with the word.
      if (fieldOfCode(c) == rw::kFieldTitle && placeOfCode(c) == 0) score += 1;
      // Words next to each other in the title, in the query's order.
      if (t > 0 && fieldOfCode(c) == rw::kFieldTitle) {
        const MatchCode previous = best[(t - 1) * hitCount + h];
        if (fieldOfCode(previous) == rw::kFieldTitle && placeOfCode(previous) < rw::kNoPlace &&
            placeOfCode(c) == placeOfCode(previous) + 1) {
          score += 1;
        }
      }
    }
    const KIVINT id = results[h];
    const KIVINT kind = (id >> 24) == kResultArtist ? 0 : 1;
    const KIVINT record = id & kRecordNumberMask;
    // A record the ranking file does not know (a file out of step with the index) goes after the
    // ranked ones, in record order.
    if (byName_[kind].empty() || static_cast<std::uint32_t>(record) >= ranking_->count(kind)) {
      fallback[kind].push_back(id);
      continue;
    }
    const std::uint64_t inverted = 0xFFFFu - std::min(score, 0xFFFFu);
    const std::uint64_t prominence = 0xFFFFu - ranking_->prominence(kind, record);
    keys[kind].push_back(inverted << 48 | prominence << 32 | ranking_->nameOrder(kind, record));
  }
  Value* out[2] = {artists, albums};
  for (KIVINT kind = 0; kind < 2; ++kind) {
    std::vector<std::uint64_t>& k = keys[kind];
    if (k.size() < 4096) {
      std::sort(k.begin(), k.end());
    } else {
      radixSort(&k, 64);
    }
    Value list = makeList(static_cast<KIVINT>(k.size() + fallback[kind].size()), 100, KIV_INT_ELEMENTS);
    kivIntList* ints = asIntList(list);
    for (std::size_t i = 0; i < k.size(); ++i) {
      const std::uint32_t record = byName_[kind][static_cast<std::uint32_t>(k[i] & 0xFFFFFFFFu)];
      ints->appendInt(makeResultId(kind == 0 ? kResultArtist : kResultAlbum, static_cast<KIVINT>(record)));
    }
    for (KIVINT id : fallback[kind]) ints->appendInt(id);
    *out[kind] = std::move(list);
  }
}
