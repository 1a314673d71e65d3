#include "discformat/WordSuggestions.h"

#include <algorithm>

#include "discformat/KeywordPrefixes.h"
#include "discformat/KeywordSearch.h"
#include "discformat/KeywordText.h"
#include "framework/object/BTree.h"
#include "framework/object/KeywordIndex.h"

namespace {

// A word of the vocabulary: not a search key ("at_...", "genre_...") nor one of the fixed keys.
bool plainWord(std::string_view key) {
  return !key.empty() && key != keywordprefix::kAll && key != keywordprefix::kGlobalPick &&
         key != keywordprefix::kLocalPick;
}

// The walk of the index's keys as a tree of beginnings. rows_[d] is the last row of the distance
// table of the word against the beginning of length d; with the row before it, it is all that the
// next letter needs (the swap of neighbours looks two rows back).
class NearWalk {
 public:
  NearWalk(BTree& tree, std::string_view word, int limit, std::size_t* seeks)
      : tree_(tree), word_(word), limit_(limit), seeks_(*seeks) {
    rows_.emplace_back(word.size() + 1);
    for (std::size_t j = 0; j <= word.size(); ++j) rows_[0][j] = static_cast<int>(j);
  }

  void run(std::vector<std::string>* found) {
    found_ = found;
    if (seek("")) visit();
  }

 private:
  // The row for one more letter `c` after beginning_; false when every entry is past the limit,
  // so that no key beginning so can be close enough.
  bool extend(unsigned char c) {
    const std::size_t d = beginning_.size();  // the new letter's place
    if (rows_.size() < d + 2) rows_.emplace_back(word_.size() + 1);
    const std::vector<int>& last = rows_[d];
    std::vector<int>& row = rows_[d + 1];
    row[0] = static_cast<int>(d + 1);
    int best = row[0];
    for (std::size_t j = 1; j <= word_.size(); ++j) {
      const int cost = static_cast<unsigned char>(word_[j - 1]) == c ? 0 : 1;
      int v = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + cost});
      if (d >= 1 && j >= 2 && static_cast<unsigned char>(word_[j - 2]) == c &&
          static_cast<unsigned char>(beginning_[d - 1]) == static_cast<unsigned char>(word_[j - 1])) {
        v = std::min(v, rows_[d - 1][j - 2] + 1);
      }
      row[j] = v;
      best = std::min(best, v);
    }
    return best <= limit_;
  }

  // Makes the first key at or after `key` current; false past the last key.
  bool seek(std::string_view key) {
    ++seeks_;
    const int rc = tree_.find(BTree::kKeyNumber, key, nullptr, 0);
    return rc == BTree::kOk || rc == BTree::kFoundNext;
  }

  // Visits every key that begins with beginning_, whose row is rows_[beginning_.size()], from the
  // current key, which is the first of them. False when the keys ran out; else the current key
  // is the first after them, so that the caller goes on from there without a seek. Only a
  // beginning passed over costs a seek, to the next one.
  bool visit() {
    const std::size_t d = beginning_.size();
    std::string next;
    while (true) {
      const std::string_view key = tree_.currentKey();
      if (key.size() < d || key.substr(0, d) != beginning_) return true;
      if (key.size() == d) {
        // The beginning is a key itself.
        if (rows_[d][word_.size()] <= limit_ && plainWord(key)) found_->emplace_back(key);
        if (tree_.next(BTree::kKeyNumber, nullptr, 0) != BTree::kOk) return false;
        continue;
      }
      const unsigned char c = static_cast<unsigned char>(key[d]);
      // Keys with "_" are the search's prefixed keys, not words.
      if (c != '_' && extend(c)) {
        beginning_.push_back(static_cast<char>(c));
        const bool more = visit();
        beginning_.pop_back();
        if (!more) return false;
        continue;
      }
      // Passed over: on to the next letter at this place.
      if (c == 0xFF) return skipPast();
      next.assign(beginning_);
      next.push_back(static_cast<char>(c + 1));
      if (!seek(next)) return false;
    }
  }

  // After the last letter: the first key past every key that begins with beginning_.
  bool skipPast() {
    std::string past = beginning_;
    while (!past.empty() && static_cast<unsigned char>(past.back()) == 0xFF) past.pop_back();
    if (past.empty()) return false;
    past.back() = static_cast<char>(static_cast<unsigned char>(past.back()) + 1);
    return seek(past);
  }

  BTree& tree_;
  std::string_view word_;
  int limit_;
  std::size_t& seeks_;
  std::string beginning_;
  std::vector<std::vector<int>> rows_;
  std::vector<std::string>* found_ = nullptr;
};

}  // namespace

int WordSuggestions::distance(std::string_view a, std::string_view b, int limit) {
  const std::size_t n = a.size(), m = b.size();
  if ((n > m ? n - m : m - n) > static_cast<std::size_t>(limit)) return limit + 1;
  // Three rows of the table: the one before the last, the last and the current.
  std::vector<int> before(m + 1), last(m + 1), current(m + 1);
  for (std::size_t j = 0; j <= m; ++j) last[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i) {
    current[0] = static_cast<int>(i);
    int rowBest = current[0];
    for (std::size_t j = 1; j <= m; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      int d = std::min({last[j] + 1, current[j - 1] + 1, last[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d = std::min(d, before[j - 2] + 1);
      current[j] = d;
      rowBest = std::min(rowBest, d);
    }
    if (rowBest > limit) return limit + 1;
    before.swap(last);
    last.swap(current);
  }
  return std::min(last[m], limit + 1);
}

std::vector<WordSuggestions::Suggestion> WordSuggestions::closest(std::string_view typed, std::size_t most, std::string_view prefix) {
  seeks_ = 0;
  const std::string word = foldKeywordText(typed);
  std::vector<Suggestion> found;
  KeywordIndex* index = search_.index();
  if (!index || word.size() < 2 || word.size() > BTree::kMaxKeyLength || most == 0) return found;
  // Short words have many neighbours one or two edits away: one edit only.
  const int limit = word.size() <= 4 ? 1 : 2;
  std::vector<std::string> near;
  NearWalk(index->tree(), word, limit, &seeks_).run(&near);
  // The walk is done with the index's cursor: the counts are read after it.
  for (std::string& candidate : near) {
    if (candidate == word) continue;
    const int d = distance(word, candidate, limit);
    if (d > limit) continue;
    const KIVINT count = search_.keyCount(candidate);
    if (count <= 0) continue;  // not a word that lists anything
    found.push_back({std::move(candidate), d, static_cast<std::uint32_t>(count)});
  }
  std::sort(found.begin(), found.end(), [](const Suggestion& a, const Suggestion& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    if (a.frequency != b.frequency) return a.frequency > b.frequency;
    return a.word < b.word;
  });
  std::vector<Suggestion> kept;
  for (Suggestion& s : found) {
    if (kept.size() == most) break;
    if (!prefix.empty() && search_.keyCount(std::string(prefix) + s.word) == 0) continue;
    kept.push_back(std::move(s));
  }
  return kept;
}
