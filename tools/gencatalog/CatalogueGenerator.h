// Writes a synthetic catalogue source of a given size for scale tests and benchmarks: artists,
// albums with tracks, releases and credits, descriptions, reviews and biographies, media, charts
// and anniversaries, with texts drawn from an invented vocabulary whose word frequencies follow
// Zipf's law. The same size and seed give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "tools/gencatalog/SeededRandom.h"

struct CatalogueSize {
  int artists = 100;
  int albums = 500;
  std::uint64_t seed = 1;
};

class CatalogueGenerator {
 public:
  explicit CatalogueGenerator(const CatalogueSize& size);

  // Writes DIRECTORY/catalogue/*.lst, making the directories as needed; the error names the
  // file at fault.
  platform::Status write(const std::string& directory);

  // The keys the catalogue uses, so that tests and benchmarks can address records.
  static int artistKey(int i) { return 3 * i + 7; }
  static int albumKey(int j) { return 2 * j + 5000; }
  // A word of the vocabulary by frequency rank (0 the most frequent).
  const std::string& word(std::uint32_t rank) const { return vocabulary_[rank]; }
  std::uint32_t vocabularySize() const { return static_cast<std::uint32_t>(vocabulary_.size()); }

 private:
  class Writer;

  void makeVocabulary();
  std::string words(int low, int high, bool capitalise);
  std::string articleText(int low, int high);
  int randomArtist() { return static_cast<int>(random_.below(static_cast<std::uint32_t>(size_.artists))); }
  int randomAlbum() { return static_cast<int>(random_.below(static_cast<std::uint32_t>(size_.albums))); }

  bool writeGenres(Writer& out);
  bool writeDescriptions(Writer& out);
  bool writeArtists(Writer& out);
  bool writeAlbums(Writer& out);
  bool writeCredits(Writer& out);
  bool writeReviews(Writer& out);
  bool writeMedia(Writer& out);
  bool writeCharts(Writer& out);
  bool writeThisDay(Writer& out);

  CatalogueSize size_;
  SeededRandom random_;
  std::vector<std::string> vocabulary_;
  ZipfSampler zipf_;
  std::vector<int> artistGenre_;
};
