#include "discformat/WordSuggestions.h"

#include <algorithm>
#include <bit>

#include "discformat/KeywordSearch.h"
#include "discformat/KeywordText.h"

std::uint32_t WordSuggestions::letterMask(std::string_view word) {
  std::uint32_t mask = 0;
  for (char c : word) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Letters a bit each; digits and anything else share the last few.
    if (u >= 'a' && u <= 'z') mask |= 1u << (u - 'a');
    else if (u >= '0' && u <= '9') mask |= 1u << 26;
    else mask |= 1u << (27 + u % 5);
  }
  return mask;
}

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

void WordSuggestions::load() {
  if (loaded_) return;
  loaded_ = true;
  search_.forEachWord([&](std::string_view word, KIVINT count) {
    if (word.size() > 255) return;
    starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    text_.append(word);
    lengths_.push_back(static_cast<std::uint8_t>(word.size()));
    masks_.push_back(letterMask(word));
    frequencies_.push_back(static_cast<std::uint32_t>(std::max<KIVINT>(count, 0)));
  });
}

std::vector<WordSuggestions::Suggestion> WordSuggestions::closest(std::string_view typed, std::size_t most, std::string_view prefix) {
  load();
  const std::string word = foldKeywordText(typed);
  std::vector<Suggestion> found;
  if (word.size() < 2 || word.size() > 255 || most == 0) return found;
  // Short words have many neighbours one or two edits away: one edit only.
  const int limit = word.size() <= 4 ? 1 : 2;
  const std::uint32_t mask = letterMask(word);
  const std::size_t length = word.size();
  for (std::size_t i = 0; i < lengths_.size(); ++i) {
    const std::size_t other = lengths_[i];
    if ((other > length ? other - length : length - other) > static_cast<std::size_t>(limit)) continue;
    // An edit changes at most two letters' presence: a cheap test before the table.
    if (std::popcount(masks_[i] ^ mask) > 2 * limit) continue;
    const std::string_view candidate(text_.data() + starts_[i], other);
    if (candidate == word) continue;
    const int d = distance(word, candidate, limit);
    if (d > limit) continue;
    found.push_back({std::string(candidate), d, frequencies_[i]});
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
