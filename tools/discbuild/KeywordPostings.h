// Every key of the keyword index with its posting list, gathered from the catalogue: the
// words of names, titles, songs and texts, the structured search's prefixed words, and the
// guide's own keys (CATALOGUE.md lists them). Gathering touches only the catalogue's plain
// records, never a framework value, so it runs on a thread of its own while the data tables
// are written.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/object/Types.h"
#include "tools/discbuild/Catalogue.h"
#include "tools/discbuild/PostingRuns.h"
#include "tools/discbuild/TextInterner.h"

class KeywordPostings {
 public:
  using KeyId = TextInterner::Id;

  // Where the postings go when there are more than fit in memory: sorted runs of `runPostings`
  // postings each, spilled into `directory` and merged there. With no directory, everything is
  // sorted in memory.
  struct Spill {
    std::string directory;
    std::size_t runPostings = kDefaultRunPostings;
  };
  // About 450 MB of memory while a run is sorted.
  static constexpr std::size_t kDefaultRunPostings = std::size_t{32} << 20;

  // Every key of the catalogue and the records listed under it, with progress when asked.
  static std::unique_ptr<KeywordPostings> collect(const Catalogue& catalogue, bool progress, Spill spill);
  static std::unique_ptr<KeywordPostings> collect(const Catalogue& catalogue, bool progress);
  ~KeywordPostings();

  std::size_t size() const { return keys_.size(); }
  const std::string& text(KeyId id) const { return keys_.text(id); }
  // The ascending ResultIds of a key.
  std::span<KIVINT> list(KeyId id);
  // The ranking weight of each entry of the key's list (RankFile.h), in the same order.
  std::span<std::uint8_t> weights(KeyId id);
  // How many sorted runs were spilled (none when everything fitted in one).
  std::size_t runsSpilled() const { return runsSpilled_; }
  // Empty, or what went wrong with the spilled runs' files.
  const std::string& error() const { return error_; }

 private:
  enum Prefix { kPlain, kAlbumTitle, kSong, kLabel, kBandName, kConnect, kInfluence, kPrefixCount };
  static constexpr KeyId kNone = 0xFFFFFFFFu;
  static constexpr std::size_t kChunk = std::size_t{1} << 20;

  KeywordPostings(const Catalogue& catalogue, Spill spill);

  KeyId key(std::string_view text);
  KeyId word(Prefix prefix, const std::string& w);
  void begin(KIVINT result);
  // A key of the record, weighing `weight_` (where the word stands, RankFile.h).
  void add(KeyId key) { pending_.push_back({key, weight_}); }
  void add(KeyId key, std::uint8_t weight) { pending_.push_back({key, weight}); }
  void add(std::string_view text) { add(key(text)); }
  void addWords(const std::vector<std::string>& words, Prefix prefix);
  // The words of a title or name, each weighing the title field at its place in the text, under
  // the plain key and `prefix`.
  void addTitleWords(std::string_view text, Prefix prefix);
  void end();
  void finish();
  // Sorts the pairs gathered so far by key (a counting sort) into `starts`, `results` and
  // `weights`, releasing them as it goes.
  void sortPairs(std::vector<std::size_t>* starts, std::vector<KIVINT>* results, std::vector<std::uint8_t>* weights);
  void spillRun();
  // Reads a spilled key's postings into results_ and weights_ unless they are there already.
  void load(KeyId id);

  void collectArtistKeys();
  void collectArtists(bool progress);
  void collectAlbums(bool progress);
  void descriptionKeys(const std::vector<KIVINT>& ids, bool onlyShared, std::vector<std::string>* keys) const;
  // The plain words of a record's styles and genre descriptions.
  void styleWords(const std::vector<KIVINT>& ids, std::vector<std::string>* words) const;
  // The plain words of a genre: its code and its display name.
  void genreWords(KIVINT bits, std::vector<std::string>* words) const;
  // The "crdt_" keys of the roles of credits (positions in Catalogue::credits).
  void creditKeys(const std::vector<KIVINT>& credits, std::vector<std::string>* keys) const;

  const Catalogue& catalogue_;
  TextInterner keys_;
  TextInterner words_;
  std::vector<KeyId> prefixed_[kPrefixCount];
  struct Pending {
    KeyId key;
    std::uint8_t weight;
  };
  std::uint32_t result_ = 0;
  std::uint8_t weight_ = 0;
  std::vector<Pending> pending_;
  // (key, record) pairs in chunks, so that hundreds of megabytes grow without being copied, and
  // the weight of each pair in chunks beside them.
  std::vector<std::vector<std::uint64_t>> pairs_;
  std::vector<std::vector<std::uint8_t>> pairWeights_;
  std::size_t pairCount_ = 0;
  std::vector<std::size_t> starts_;
  std::vector<KIVINT> results_;
  std::vector<std::uint8_t> weights_;
  Spill spill_;
  std::unique_ptr<PostingRuns> runs_;  // when spilling
  std::size_t runsSpilled_ = 0;
  KeyId loaded_ = kNone;  // the key results_ and weights_ hold, when spilled
  std::string error_;
  // Keys an artist passes on to its albums: its name, links, places and instruments, media; with
  // the weight each has for the artist itself (its name's words weigh less in an album).
  std::vector<std::vector<Pending>> artistKeys_;
  std::vector<std::string> scratch_;
};
