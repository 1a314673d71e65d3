// The keyword search's ranking (KeywordSearch.h says how hits are ordered). Each term's archive
// items are read once, with their weights beside them, into the term's hits and its best match
// in each; the terms are intersected carrying those matches, and the hits are ordered by one
// key: the score, the prominence and the place in name order. Nothing is read or made for
// the whole catalogue: only the lists the query names and the hits' own entries of the ranking
// file.
#include <algorithm>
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

// The first position at or after `from` whose element is not below x (the list ascends), by
// galloping: the intersection steps through the shortest list while looking up in the others.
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

// A hit and its order key; equal keys (a damaged ranking file) fall back to the ResultId.
struct Ranked {
  std::uint64_t key;
  KIVINT id;
  bool operator<(const Ranked& o) const { return key != o.key ? key < o.key : id < o.id; }
};

// Sorts by key, least significant digit first and stably, so that equal keys keep the ascending
// ResultIds they came in with; a digit that is the same in every key costs one counting pass.
void radixSort(std::vector<Ranked>* items) {
  constexpr unsigned kDigit = 12;
  constexpr unsigned kKeyBits = 48;
  constexpr std::size_t kBuckets = std::size_t{1} << kDigit;
  std::vector<Ranked> other(items->size());
  std::vector<std::size_t> counts(kBuckets);
  for (unsigned shift = 0; shift < kKeyBits; shift += kDigit) {
    std::fill(counts.begin(), counts.end(), 0);
    for (const Ranked& r : *items) ++counts[(r.key >> shift) & (kBuckets - 1)];
    if (std::find(counts.begin(), counts.end(), items->size()) != counts.end()) continue;
    std::size_t total = 0;
    for (std::size_t& c : counts) {
      const std::size_t n = c;
      c = total;
      total += n;
    }
    for (const Ranked& r : *items) other[counts[(r.key >> shift) & (kBuckets - 1)]++] = r;
    items->swap(other);
  }
}

// (id, code) packed so that the packed values sort by id (as signed) and then by code.
std::uint64_t pack(KIVINT id, MatchCode code) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(id) ^ 0x80000000u) << 16 | code;
}
KIVINT idOf(std::uint64_t packed) { return static_cast<KIVINT>(static_cast<std::uint32_t>(packed >> 16) ^ 0x80000000u); }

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

void KeywordSearch::readTermHits(std::size_t t) {
  TermHits& hits = termHits_[t];
  hits.ids.clear();
  hits.codes.clear();
  hits.weights = {};
  hits.whole = true;
  const std::vector<KIVINT>& items = termItems_[t];
  const std::vector<std::uint8_t>& whole = termWhole_[t];
  auto weightsOf = [&](KIVINT item, std::size_t entries) {
    std::span<const std::uint8_t> weights = ranking_->weights(item);
    // A list whose weights do not match it in length (a damaged file) counts as uniform.
    return weights.size() == entries ? weights : std::span<const std::uint8_t>();
  };
  auto codeOf = [](std::span<const std::uint8_t> weights, std::size_t e, bool isWhole) {
    return matchCode(weights.empty() ? rw::kUniformWeight : weights[e], isWhole);
  };
  // The common case, one word with one list in order: the list and its weights as they lie.
  if (items.size() == 1) {
    const KIVINT item = items[0] & kRecordNumberMask;
    std::span<const unsigned char> bytes;
    KIVINT count = 0;
    if (mapped_ && mapped_->ascendingIntList(item, &bytes, &count)) {
      // The codes are worked out only for the entries that are hits of the whole query.
      appendPostings(bytes.data(), count, &hits.ids);
      hits.weights = weightsOf(item, static_cast<std::size_t>(count));
      hits.whole = whole.empty() || whole[0];
      return;
    }
  }
  // Several lists (a word being typed stands for every word it begins): each read with its codes,
  // then merged in pairs, round after round, so that each entry is copied log2(k) times; a hit
  // listed more than once keeps its best code. A list out of order (a damaged or foreign disc)
  // is put in order first.
  std::vector<TermHits> round;
  round.reserve(items.size());
  PostingList list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const KIVINT item = items[i] & kRecordNumberMask;
    const bool isWhole = i < whole.size() && whole[i];
    std::span<const unsigned char> bytes;
    KIVINT count = 0;
    TermHits one;
    if (mapped_ && mapped_->ascendingIntList(item, &bytes, &count)) {
      appendPostings(bytes.data(), count, &one.ids);
      const std::span<const std::uint8_t> weights = weightsOf(item, one.ids.size());
      one.codes.resize(one.ids.size());
      for (std::size_t e = 0; e < one.codes.size(); ++e) one.codes[e] = codeOf(weights, e, isWhole);
    } else {
      readPostings(item, &list);
      const std::span<const std::uint8_t> weights = weightsOf(item, list.size());
      std::vector<std::uint64_t> packed;
      packed.reserve(list.size());
      for (std::size_t e = 0; e < list.size(); ++e) packed.push_back(pack(list[e], codeOf(weights, e, isWhole)));
      std::sort(packed.begin(), packed.end());
      for (std::size_t e = 0; e < packed.size(); ++e) {
        // The last of equal ids holds the largest code.
        if (e + 1 < packed.size() && idOf(packed[e + 1]) == idOf(packed[e])) continue;
        one.ids.push_back(idOf(packed[e]));
        one.codes.push_back(static_cast<MatchCode>(packed[e] & 0xFFFF));
      }
    }
    if (!one.ids.empty()) round.push_back(std::move(one));
  }
  if (round.empty()) return;
  while (round.size() > 1) {
    std::vector<TermHits> next;
    next.reserve((round.size() + 1) / 2);
    for (std::size_t i = 0; i + 1 < round.size(); i += 2) {
      const TermHits& a = round[i];
      const TermHits& b = round[i + 1];
      TermHits m;
      m.ids.resize(a.ids.size() + b.ids.size());
      m.codes.resize(m.ids.size());
      std::size_t x = 0, y = 0, k = 0;
      while (x < a.ids.size() && y < b.ids.size()) {
        if (a.ids[x] < b.ids[y]) {
          m.ids[k] = a.ids[x];
          m.codes[k++] = a.codes[x++];
        } else if (b.ids[y] < a.ids[x]) {
          m.ids[k] = b.ids[y];
          m.codes[k++] = b.codes[y++];
        } else {
          m.ids[k] = a.ids[x];
          m.codes[k++] = std::max(a.codes[x++], b.codes[y++]);
        }
      }
      for (; x < a.ids.size(); ++x, ++k) {
        m.ids[k] = a.ids[x];
        m.codes[k] = a.codes[x];
      }
      for (; y < b.ids.size(); ++y, ++k) {
        m.ids[k] = b.ids[y];
        m.codes[k] = b.codes[y];
      }
      m.ids.resize(k);
      m.codes.resize(k);
      next.push_back(std::move(m));
    }
    if (round.size() % 2) next.push_back(std::move(round.back()));
    round.swap(next);
  }
  hits = std::move(round.front());
}

void KeywordSearch::SearchRanked(std::string_view query, Value* albums, Value* artists) {
  if (!ranking_) {
    Search(query, albums, artists);
    return;
  }
  if (!gatherTerms(query)) {
    SplitResults(std::span<const KIVINT>(), albums, artists);
    return;
  }
  rankTerms(albums, artists);
}

void KeywordSearch::rankTerms(Value* albums, Value* artists) {
  const std::size_t termCount = terms_.size();
  if (termHits_.size() < termCount) termHits_.resize(termCount);
  for (std::size_t t = 0; t < termCount; ++t) readTermHits(t);
  // The intersection, the shortest list first; at[t][h] is where hit h lies in term t's list.
  std::vector<std::size_t> order(termCount);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return termHits_[a].ids.size() < termHits_[b].ids.size(); });
  std::vector<std::vector<std::uint32_t>> at(termCount);
  const PostingList& first = termHits_[order[0]].ids;
  at[order[0]].resize(first.size());
  std::iota(at[order[0]].begin(), at[order[0]].end(), 0u);
  std::size_t hitCount = first.size();
  for (std::size_t k = 1; k < termCount && hitCount > 0; ++k) {
    const std::size_t t = order[k];
    const std::span<const KIVINT> list(termHits_[t].ids);
    std::vector<std::uint32_t>& mine = at[t];
    mine.clear();
    std::size_t kept = 0, from = 0;
    for (std::size_t h = 0; h < hitCount && from < list.size(); ++h) {
      const KIVINT id = first[at[order[0]][h]];
      from = gallop(list, from, id);
      if (from == list.size() || list[from] != id) continue;
      for (std::size_t j = 0; j < k; ++j) at[order[j]][kept] = at[order[j]][h];
      mine.push_back(static_cast<std::uint32_t>(from));
      ++kept;
    }
    hitCount = kept;
  }
  // The keys: the score inverted (the best first), the prominence inverted, the name order.
  std::vector<Ranked> ranked[2];
  std::vector<KIVINT> fallback[2];
  for (std::size_t h = 0; h < hitCount; ++h) {
    unsigned score = 0;
    MatchCode previous = 0;
    for (std::size_t t = 0; t < termCount; ++t) {
      const TermHits& term = termHits_[t];
      const std::uint32_t entry = at[t][h];
      const MatchCode c = !term.codes.empty() ? term.codes[entry]
                          : matchCode(term.weights.empty() ? rw::kUniformWeight : term.weights[entry], term.whole);
      score += fieldOfCode(c) * 4 + (wholeOfCode(c) ? 2 : 0);
      // A title that begins with the word.
      if (fieldOfCode(c) == rw::kFieldTitle && placeOfCode(c) == 0) score += 1;
      // Words next to each other in the title, in the query's order.
      if (t > 0 && fieldOfCode(c) == rw::kFieldTitle && fieldOfCode(previous) == rw::kFieldTitle &&
          placeOfCode(previous) < rw::kNoPlace && placeOfCode(c) == placeOfCode(previous) + 1) {
        score += 1;
      }
      previous = c;
    }
    const KIVINT id = first[at[order[0]][h]];
    const KIVINT kind = (id >> 24) == kResultArtist ? 0 : 1;
    const KIVINT record = id & kRecordNumberMask;
    // A record the ranking file does not know (a file out of step with the index) goes after the
    // ranked ones, in record order.
    if (id < 0 || static_cast<std::uint32_t>(record) >= ranking_->count(kind)) {
      fallback[kind].push_back(id);
      continue;
    }
    // 48 bits, so that the sort below has fewer digits to pass over: a score of 255 is far
    // beyond any query's, and record numbers (so places in name order) have 24 bits.
    const std::uint64_t inverted = 0xFFu - std::min(score, 0xFFu);
    const std::uint64_t prominence = 0xFFFFu - ranking_->prominence(kind, record);
    const std::uint64_t place = std::min<std::uint32_t>(ranking_->nameOrder(kind, record), 0xFFFFFFu);
    ranked[kind].push_back({inverted << 40 | prominence << 24 | place, id});
  }
  Value* out[2] = {artists, albums};
  for (KIVINT kind = 0; kind < 2; ++kind) {
    std::vector<Ranked>& r = ranked[kind];
    if (r.size() < 4096) {
      std::sort(r.begin(), r.end());
    } else {
      radixSort(&r);
    }
    Value list = makeList(static_cast<KIVINT>(r.size() + fallback[kind].size()), 100, KIV_INT_ELEMENTS);
    kivIntList* ints = asIntList(list);
    for (const Ranked& hit : r) ints->appendInt(hit.id);
    for (KIVINT id : fallback[kind]) ints->appendInt(id);
    *out[kind] = std::move(list);
  }
}
