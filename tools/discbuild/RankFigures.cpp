/*
 * Works out, from a read catalogue, the figures the search breaks ties by: each album's prominence
 * from its longest chart run, its picks and its reviews, each artist's from its albums' totals and
 * its biographies, and each record's place in folded name order. A chart line is matched to albums
 * by an album link when it has one, otherwise by folded title narrowed by an artist link. The
 * helpers below read those links and turn names into places.
 */
#include "tools/discbuild/RankFigures.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>

#include "discformat/KeywordText.h"

namespace {

// Caps at 65535, so a very prominent record keeps the top figure rather than wrapping round in the
// 16-bit field.
std::uint16_t clamp16(std::uint64_t v) { return static_cast<std::uint16_t>(std::min<std::uint64_t>(v, 0xFFFF)); }

// The number after the last "=" and the letter of a link ("=name=P12" gives 12 for 'P'), or -1
// for plain text.
KIVINT linkedKey(const std::string& text, char kind) {
  // rfind takes the last "=" with the letter, so an earlier "=P" inside the name does not matter.
  // The text must still start with "=", have something before the match and at least one digit
  // after it. Any other character, or a key above 0xFFFFFF, gives -1.
  const std::size_t at = text.rfind(std::string("=") + kind);
  if (text.empty() || text.front() != '=' || at == std::string::npos || at == 0 || at + 2 >= text.size()) return -1;
  KIVINT key = 0;
  for (std::size_t i = at + 2; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    key = key * 10 + (text[i] - '0');
    if (key > 0xFFFFFF) return -1;
  }
  return key;
}

template <class Name>
std::vector<std::uint32_t> nameOrder(std::size_t count, Name name) {
  std::vector<std::string> keys(count);
  for (std::size_t i = 0; i < count; ++i) keys[i] = foldKeywordText(name(i));
  std::vector<std::uint32_t> byName(count);
  std::iota(byName.begin(), byName.end(), 0u);
  // Stable: records of one name keep their catalogue order.
  std::stable_sort(byName.begin(), byName.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
  std::vector<std::uint32_t> order(count);
  for (std::size_t place = 0; place < count; ++place) order[byName[place]] = static_cast<std::uint32_t>(place);
  return order;
}

}  // namespace

RankFigures rankFigures(const Catalogue& catalogue) {
  RankFigures f;
  const auto& albums = catalogue.albums;
  const auto& artists = catalogue.artists;
  // The weeks of the longest run of each album on any chart: a chart line links the album, or
  // names it by its title (and its artist by a link when there is one).
  std::unordered_map<std::string, std::vector<std::size_t>> albumsByTitle;
  for (std::size_t j = 0; j < albums.size(); ++j) albumsByTitle[foldKeywordText(albums[j].title)].push_back(j);
  std::vector<std::uint32_t> weeks(albums.size(), 0);
  auto count = [&](std::size_t j, const ChartHit& hit) {
    // A negative week count counts as none. Taking the larger keeps the longest single run rather
    // than a sum of runs.
    weeks[j] = std::max(weeks[j], static_cast<std::uint32_t>(std::max<KIVINT>(hit.weeks, 0)));
  };
  for (const Chart& chart : catalogue.charts) {
    for (const ChartHit& hit : chart.hits) {
      if (const KIVINT aid = linkedKey(hit.album, 'A'); aid >= 0) {
        auto it = catalogue.albumByKey.find(aid);
        if (it != catalogue.albumByKey.end()) count(static_cast<std::size_t>(it->second), hit);
        // A linked album the catalogue lacks drops the chart line; it is not tried by title.
        continue;
      }
      auto it = albumsByTitle.find(foldKeywordText(hit.album));
      if (it == albumsByTitle.end()) continue;
      const KIVINT pid = linkedKey(hit.artist, 'P');
      // Every album of that folded title gets the weeks. When the line links an artist, only
      // albums credited to an artist with that pid do, and albums with no artist are passed over.
      for (std::size_t j : it->second) {
        const KIVINT artist = albums[j].artist;
        if (pid >= 0 && (artist < 0 || artists[static_cast<std::size_t>(artist)].pid != pid)) continue;
        count(j, hit);
      }
    }
  }
  f.albumProminence.resize(albums.size());
  std::vector<std::uint64_t> artistSum(artists.size(), 0);
  for (std::size_t j = 0; j < albums.size(); ++j) {
    const Album& a = albums[j];
    // For example, 10 weeks, a global pick and two reviews give 40 + 20 + 10 = 70. The artist's
    // sum takes the figure before it is capped.
    const std::uint64_t p = std::uint64_t{weeks[j]} * 4 + (a.pickGlobal ? 20 : 0) + (a.pickLocal ? 10 : 0) + 5 * a.reviews.size();
    f.albumProminence[j] = clamp16(p);
    if (a.artist >= 0 && static_cast<std::size_t>(a.artist) < artists.size()) artistSum[static_cast<std::size_t>(a.artist)] += p;
  }
  f.artistProminence.resize(artists.size());
  // Each biography adds 5 to the albums' total, and the cap applies to the whole sum.
  for (std::size_t i = 0; i < artists.size(); ++i) f.artistProminence[i] = clamp16(artistSum[i] + 5 * artists[i].biographies.size());
  f.artistNameOrder = nameOrder(artists.size(), [&](std::size_t i) -> const std::string& { return artists[i].name; });
  f.albumNameOrder = nameOrder(albums.size(), [&](std::size_t j) -> const std::string& { return albums[j].title; });
  return f;
}
