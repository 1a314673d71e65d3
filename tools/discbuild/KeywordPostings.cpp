/*
 * Gathers the keys of every artist and album record and turns them into one posting list per key,
 * with a ranking weight for each entry. `collect` fixes the order of calls: `collectArtistKeys`
 * must run first because both record passes read `artistKeys_`, then artists and albums in
 * catalogue order, and `finish` last. Each record is framed by `begin`, any number of `add` calls,
 * then `end`, which turns its pending keys into (key, record) pairs. `finish` either
 * counting-sorts all pairs in memory or spills the last run and has `PostingRuns` merge them. Only
 * after that may `list` and `weights` be called.
 */
#include "tools/discbuild/KeywordPostings.h"

#include <algorithm>

#include "discformat/KeywordPrefixes.h"
#include "discformat/KeywordText.h"
#include "discformat/RankFile.h"
#include "discformat/Vocabulary.h"
#include "framework/object/KeywordIndex.h"
#include "framework/object/String.h"
#include "tools/discbuild/IndexWords.h"
#include "tools/discbuild/Progress.h"

// Keys are numbered as they come up; a key made of a prefix and a word ("at_" and "lantern") is
// found through the word's number, so each word of a text is looked up once whatever prefixes it
// is indexed under. Each record's keys are gathered, made unique and kept as (key, record)
// pairs; since records come in ascending order, sorting the pairs by key alone (a counting sort)
// leaves every posting list ascending. Each pair carries the weight of the word in the record:
// where it stands (title, other names, styles, texts) and its place in the title, the best of
// every place the record has it.

namespace rw = rankweight;

// `intern` returns the existing id for text it has seen, so equal cut texts always yield the same
// KeyId.
KeywordPostings::KeyId KeywordPostings::key(std::string_view text) {
  // The index keeps a long key under its first 239 characters; keys that share them share one
  // posting list here too, instead of the later one replacing the earlier.
  return keys_.intern(KeywordIndex::cutKey(text));
}

// Each word is interned once in `words_`, and `prefixed_[prefix]` caches, by word id, the key for
// that prefix and word. For example, the first `word(kAlbumTitle, "lantern")` interns "lantern",
// say as id 7, then interns the album-title prefix plus "lantern" and stores the result in
// `prefixed_[kAlbumTitle][7]`; later calls return it directly.
KeywordPostings::KeyId KeywordPostings::word(Prefix prefix, const std::string& w) {
  namespace kp = keywordprefix;
  // The order must match the Prefix enum. `kPlain` maps to "", so a plain word's key is the word
  // itself.
  static constexpr std::string_view kPrefixText[kPrefixCount] = {
      "", kp::kAlbumTitle, kp::kSongName, kp::kRecordLabel, kp::kBandName, kp::kRelatedArtist, kp::kInfluence};
  TextInterner::Id id = words_.intern(w);
  std::vector<KeyId>& keys = prefixed_[prefix];
  // Growing to `words_.size()` rather than to id + 1 covers every word interned so far in one
  // resize. New slots are `kNone` until first use.
  if (keys.size() <= id) keys.resize(words_.size(), kNone);
  if (keys[id] == kNone) keys[id] = key(std::string(kPrefixText[prefix]) + w);
  return keys[id];
}

// Must come before the record's `add` calls. The ResultId is kept as 32 bits, because `end` packs
// it into the low half of each pair.
void KeywordPostings::begin(KIVINT result) {
  result_ = static_cast<std::uint32_t>(result);
  pending_.clear();
}

void KeywordPostings::addWords(const std::vector<std::string>& words, Prefix prefix) {
  for (const std::string& w : words) add(word(prefix, w));
}

// Unlike `addWords`, this sets each entry's own weight and ignores `weight_`. All words of one
// piece share the piece's place.
void KeywordPostings::addTitleWords(std::string_view text, Prefix prefix) {
  std::string folded = foldKeywordText(text);
  std::uint8_t place = 0;
  std::vector<std::string> words;
  for (std::string_view piece : splitAtQueryDelimiters(folded)) {
    if (piece.empty()) continue;
    words.clear();
    appendIndexWords(piece, &words);
    const std::uint8_t weight = rw::make(rw::kFieldTitle, place);
    for (const std::string& w : words) {
      add(word(kPlain, w), weight);
      add(word(prefix, w), weight);
    }
    // Once place reaches `kNoPlace`, every later piece keeps that value.
    if (place < rw::kNoPlace) ++place;
  }
}

// A run size of 0 is raised to 1; with a directory, `end` then spills after every record. Without
// a directory, `runs_` stays null and nothing is spilled.
KeywordPostings::KeywordPostings(const Catalogue& catalogue, Spill spill) : catalogue_(catalogue), spill_(std::move(spill)) {
  if (spill_.runPostings == 0) spill_.runPostings = 1;
  if (!spill_.directory.empty()) runs_ = std::make_unique<PostingRuns>(spill_.directory);
}

KeywordPostings::~KeywordPostings() = default;

// Sorting brings duplicates of a key together, so each key yields one pair per record, weighted by
// `rw::better` over all its occurrences. For example, pending (5,w1), (3,w2), (5,w3) gives pairs
// for key 3 with w2 and for key 5 with better(w1, w3).
void KeywordPostings::end() {
  std::sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) { return a.key < b.key; });
  for (std::size_t i = 0; i < pending_.size();) {
    const KeyId k = pending_[i].key;
    std::uint8_t weight = pending_[i].weight;
    for (++i; i < pending_.size() && pending_[i].key == k; ++i) weight = rw::better(weight, pending_[i].weight);
    // A new chunk starts only when the last one holds `kChunk` pairs, so a chunk is never
    // reallocated past its reserved size.
    if (pairs_.empty() || pairs_.back().size() == kChunk) {
      pairs_.emplace_back();
      pairs_.back().reserve(std::min(kChunk, spill_.runPostings));
      pairWeights_.emplace_back();
      pairWeights_.back().reserve(std::min(kChunk, spill_.runPostings));
    }
    // Key in the high 32 bits, record in the low 32 bits. `sortPairs` splits them again with `>>
    // 32` and a mask.
    pairs_.back().push_back((std::uint64_t{k} << 32) | result_);
    pairWeights_.back().push_back(weight);
    ++pairCount_;
  }
  // A record's pairs stay in one run, so a key's list is cut only between records.
  if (runs_ && pairCount_ >= spill_.runPostings) spillRun();
}

// Counts go into slot key + 1, and prefix sums turn them into offsets, so key k occupies
// `[starts[k], starts[k+1])`. For example, with 3 keys and pairs for keys 1, 0, 1, the counts
// [0,1,2,0] become [0,1,3,3]. The pairs are then placed in the order they were added, so each
// key's records keep the order in which records were added.
void KeywordPostings::sortPairs(std::vector<std::size_t>* starts, std::vector<KIVINT>* results,
                                std::vector<std::uint8_t>* weights) {
  starts->assign(keys_.size() + 1, 0);
  std::size_t total = 0;
  for (const auto& chunk : pairs_) {
    for (std::uint64_t p : chunk) ++(*starts)[(p >> 32) + 1];
    total += chunk.size();
  }
  for (std::size_t k = 1; k < starts->size(); ++k) (*starts)[k] += (*starts)[k - 1];
  results->resize(total);
  weights->resize(total);
  // One write cursor per key, starting at that key's offset.
  std::vector<std::size_t> next(starts->begin(), starts->end() - 1);
  for (std::size_t c = 0; c < pairs_.size(); ++c) {
    const std::vector<std::uint64_t>& chunk = pairs_[c];
    const std::vector<std::uint8_t>& chunkWeights = pairWeights_[c];
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      const std::size_t at = next[chunk[i] >> 32]++;
      (*results)[at] = static_cast<KIVINT>(chunk[i] & 0xFFFFFFFFu);
      (*weights)[at] = chunkWeights[i];
    }
    // Swapping with an empty vector releases the chunk's capacity right away, keeping peak memory
    // near one copy of the pairs.
    std::vector<std::uint64_t>().swap(pairs_[c]);
    std::vector<std::uint8_t>().swap(pairWeights_[c]);
  }
  pairs_.clear();
  pairWeights_.clear();
  pairCount_ = 0;
}

// Only the first error is kept, and later runs are no longer written. `runsSpilled_` still counts
// them, so `finish` takes the merge path.
void KeywordPostings::spillRun() {
  std::vector<std::size_t> starts;
  std::vector<KIVINT> results;
  std::vector<std::uint8_t> weights;
  sortPairs(&starts, &results, &weights);
  if (error_.empty() && !runs_->writeRun(starts, results, weights)) error_ = runs_->error();
  ++runsSpilled_;
}

// With no spill, `runs_` is dropped so that `list` and `weights` use the in-memory offsets.
// Otherwise `merge` fills `starts_` with each key's range in the merged file.
void KeywordPostings::finish() {
  if (runsSpilled_ == 0) {
    // Everything fitted in one run: sorted in memory, no file written.
    sortPairs(&starts_, &results_, &weights_);
    runs_.reset();
    return;
  }
  if (pairCount_ > 0) spillRun();
  if (error_.empty() && !runs_->merge(keys_.size(), &starts_)) error_ = runs_->error();
}

// Holds one key at a time. `loaded_` is set before reading, so a failed read is not retried and
// the key stays empty.
void KeywordPostings::load(KeyId id) {
  if (!runs_ || loaded_ == id) return;
  loaded_ = id;
  if (!error_.empty() || !runs_->read(starts_[id], starts_[id + 1], &results_, &weights_)) {
    if (error_.empty()) error_ = runs_->error();
    results_.clear();
    weights_.clear();
  }
}

// When spilled, the span points into `results_`, which is replaced as soon as another key is
// loaded. Use it before asking for a different key.
std::span<KIVINT> KeywordPostings::list(KeyId id) {
  if (runs_) {
    load(id);
    return {results_.data(), results_.size()};
  }
  return {results_.data() + starts_[id], results_.data() + starts_[id + 1]};
}

std::span<std::uint8_t> KeywordPostings::weights(KeyId id) {
  if (runs_) {
    load(id);
    return {weights_.data(), weights_.size()};
  }
  return {weights_.data() + starts_[id], weights_.data() + starts_[id + 1]};
}

// An empty directory means everything is sorted in memory.
std::unique_ptr<KeywordPostings> KeywordPostings::collect(const Catalogue& catalogue, bool progress) {
  return collect(catalogue, progress, Spill{});
}

// `finish` must come after both record passes, since it sorts or merges every pair they gathered.
std::unique_ptr<KeywordPostings> KeywordPostings::collect(const Catalogue& catalogue, bool progress, Spill spill) {
  std::unique_ptr<KeywordPostings> postings(new KeywordPostings(catalogue, std::move(spill)));
  postings->collectArtistKeys();
  postings->collectArtists(progress);
  postings->collectAlbums(progress);
  postings->finish();
  return postings;
}

namespace {

// Instruments, nationality, continent and country describe an artist's albums too.
bool sharedWithAlbums(KIVINT type) {
  return type == kDescInstrument || type == kDescNationality || type == kDescContinent || type == kDescCountry;
}

}  // namespace

// Ids with no description are skipped. With `onlyShared`, only the types an album inherits from
// its artist are keyed.
void KeywordPostings::descriptionKeys(const std::vector<KIVINT>& ids, bool onlyShared, std::vector<std::string>* keys) const {
  for (KIVINT id : ids) {
    const Description* d = catalogue_.description(id);
    if (d && (!onlyShared || sharedWithAlbums(d->type))) appendDescriptionKeys(d->text, d->type, keys);
  }
}

void KeywordPostings::styleWords(const std::vector<KIVINT>& ids, std::vector<std::string>* words) const {
  // Someone typing "hard rock" means the style, not only texts that happen to say it.
  for (KIVINT id : ids) {
    const Description* d = catalogue_.description(id);
    if (d && (d->type == kDescStyle || d->type == kDescGenre)) appendIndexWords(d->text, words);
  }
}

// The display name is added only when the catalogue has a genre for these bits.
void KeywordPostings::genreWords(KIVINT bits, std::vector<std::string>* words) const {
  // The genre's code and its display name, so that "rock" alone finds the rock records.
  appendIndexWords(genreCodeForBits(bits), words);
  if (const Genre* g = catalogue_.genre(bits)) appendIndexWords(g->name, words);
}

// Positions outside `catalogue_.credits` and roles with no description are skipped. Each remaining
// role is keyed as a credit description.
void KeywordPostings::creditKeys(const std::vector<KIVINT>& credits, std::vector<std::string>* keys) const {
  for (KIVINT c : credits) {
    if (c < 0 || static_cast<std::size_t>(c) >= catalogue_.credits.size()) continue;
    const Description* role = catalogue_.description(catalogue_.credits[c].role);
    if (role) appendDescriptionKeys(role->text, kDescCredit, keys);
  }
}

// All entries are assigned first because an association also appends to the linked artist's list,
// which may come later in the loop. Each name word is added twice: once at its title place and
// once at the names weight. `end` keeps the better of the two.
void KeywordPostings::collectArtistKeys() {
  const auto& artists = catalogue_.artists;
  artistKeys_.assign(artists.size(), {});
  const std::uint8_t names = rw::make(rw::kFieldNames, rw::kNoPlace);
  auto addAll = [&](std::size_t artist, const std::vector<std::string>& words, Prefix prefix) {
    for (const std::string& w : words) artistKeys_[artist].push_back({word(prefix, w), names});
  };
  std::vector<std::string> pieceWords;
  for (std::size_t i = 0; i < artists.size(); ++i) {
    const Artist& a = artists[i];
    // The name's words weigh the title field at their places; the other names less.
    std::string folded = foldKeywordText(a.name);
    std::uint8_t place = 0;
    for (std::string_view piece : splitAtQueryDelimiters(folded)) {
      if (piece.empty()) continue;
      pieceWords.clear();
      appendIndexWords(piece, &pieceWords);
      const std::uint8_t weight = rw::make(rw::kFieldTitle, place);
      for (const std::string& w : pieceWords) {
        artistKeys_[i].push_back({word(kPlain, w), weight});
        artistKeys_[i].push_back({word(kBandName, w), weight});
      }
      if (place < rw::kNoPlace) ++place;
    }
    scratch_.clear();
    appendIndexWords(a.name, &scratch_);
    for (const std::string& alt : a.altNames) appendIndexWords(alt, &scratch_);
    addAll(i, scratch_, kPlain);
    addAll(i, scratch_, kBandName);
    for (const Association& link : a.associations) {
      scratch_.clear();
      appendIndexWords(artists[link.artist].name, &scratch_);
      // Associations of type 2 go only under the influence prefix and are not mirrored onto the
      // linked artist.
      if (link.type == 2) {
        addAll(i, scratch_, kInfluence);
        continue;
      }
      // Related artists are related both ways.
      addAll(i, scratch_, kConnect);
      scratch_.clear();
      appendIndexWords(a.name, &scratch_);
      // Adds this artist's name to the linked artist's keys under the connect prefix.
      addAll(static_cast<std::size_t>(link.artist), scratch_, kConnect);
    }
    scratch_.clear();
    descriptionKeys(a.descriptions, true, &scratch_);
    // These are full keys, interned as they stand rather than as words.
    for (const std::string& k : scratch_) artistKeys_[i].push_back({key(k), rw::make(rw::kFieldStyles, rw::kNoPlace)});
    if (a.firstMovie >= 0) artistKeys_[i].push_back({key(keywordprefix::kMediaMovie), rw::kUniformWeight});
    if (a.hasPhoto) artistKeys_[i].push_back({key(keywordprefix::kMediaPhoto), rw::kUniformWeight});
  }
}

// `add(KeyId)` and `addWords` use `weight_`, so it is set before each group of keys.
void KeywordPostings::collectArtists(bool showProgress) {
  const auto& artists = catalogue_.artists;
  const KeyId all = key(keywordprefix::kAll);
  Progress progress(showProgress, "indexing the artists", artists.size());
  for (std::size_t i = 0; i < artists.size(); ++i) {
    const Artist& a = artists[i];
    begin(makeResultId(kResultArtist, static_cast<KIVINT>(i)));
    weight_ = rw::kUniformWeight;
    add(all);
    add(std::string(keywordprefix::kGenre) + genreCodeForBits(a.genre));
    for (const Pending& k : artistKeys_[i]) add(k.key, k.weight);
    scratch_.clear();
    genreWords(a.genre, &scratch_);
    styleWords(a.descriptions, &scratch_);
    weight_ = rw::make(rw::kFieldStyles, rw::kNoPlace);
    addWords(scratch_, kPlain);
    scratch_.clear();
    creditKeys(a.credits, &scratch_);
    weight_ = rw::make(rw::kFieldNames, rw::kNoPlace);
    // Credit keys already carry their prefix, so they are added as whole keys rather than through
    // `word`.
    for (const std::string& k : scratch_) add(k);
    scratch_.clear();
    appendIndexWords(a.birthPlace, &scratch_);
    addWords(scratch_, kPlain);
    scratch_.clear();
    for (const Article& bio : a.biographies) appendRichTextWords(bio.text, &scratch_);
    weight_ = rw::make(rw::kFieldText, rw::kNoPlace);
    addWords(scratch_, kPlain);
    scratch_.clear();
    descriptionKeys(a.descriptions, false, &scratch_);
    weight_ = rw::make(rw::kFieldStyles, rw::kNoPlace);
    for (const std::string& k : scratch_) add(k);
    weight_ = rw::kUniformWeight;
    for (const Article& bio : a.biographies) {
      // A biography adds a publisher key only when `publisherWord` returns a word for its source.
      if (const char* publisher = publisherWord(bio.source)) add(std::string(keywordprefix::kArticle) + publisher);
    }
    end();
    progress.advance(i);
  }
  progress.finish();
}

// Albums get the same genre, style, credit and description keys as artists, plus their artist's
// pid key and inherited keys, their title, tracks, labels, reviews and flags.
void KeywordPostings::collectAlbums(bool showProgress) {
  const auto& albums = catalogue_.albums;
  const KeyId all = key(keywordprefix::kAll);
  Progress progress(showProgress, "indexing the albums", albums.size());
  for (std::size_t j = 0; j < albums.size(); ++j) {
    const Album& a = albums[j];
    const Artist& artist = catalogue_.artists[a.artist];
    begin(makeResultId(kResultAlbum, static_cast<KIVINT>(j)));
    weight_ = rw::kUniformWeight;
    add(all);
    add(std::string(keywordprefix::kGenre) + genreCodeForBits(a.genre));
    add(std::string(keywordprefix::kArtistKey) + std::to_string(artist.pid));
    scratch_.clear();
    genreWords(a.genre, &scratch_);
    styleWords(a.descriptions, &scratch_);
    weight_ = rw::make(rw::kFieldStyles, rw::kNoPlace);
    addWords(scratch_, kPlain);
    scratch_.clear();
    creditKeys(a.credits, &scratch_);
    weight_ = rw::make(rw::kFieldNames, rw::kNoPlace);
    for (const std::string& k : scratch_) add(k);
    // The artist's name is one of the album's other names.
    for (const Pending& k : artistKeys_[a.artist]) {
      // Inherited title-field weights drop to the names field. For example, a word at title place
      // 0 in the artist's name weighs as a name in the album. Other inherited weights are kept.
      add(k.key, rw::fieldOf(k.weight) == rw::kFieldTitle ? rw::make(rw::kFieldNames, rw::kNoPlace) : k.weight);
    }

    // This sets its own weights, so `weight_` is reset right after it.
    addTitleWords(a.title, kAlbumTitle);
    weight_ = rw::make(rw::kFieldNames, rw::kNoPlace);
    scratch_.clear();
    for (const TrackList::View t : a.tracks) appendIndexWords(t.title, &scratch_);
    addWords(scratch_, kPlain);
    addWords(scratch_, kSong);
    scratch_.clear();
    for (const Release& r : a.releases) appendIndexWords(r.label, &scratch_);
    addWords(scratch_, kPlain);
    addWords(scratch_, kLabel);
    scratch_.clear();
    for (const Article& review : a.reviews) appendRichTextWords(review.text, &scratch_);
    weight_ = rw::make(rw::kFieldText, rw::kNoPlace);
    addWords(scratch_, kPlain);
    scratch_.clear();
    descriptionKeys(a.descriptions, false, &scratch_);
    weight_ = rw::make(rw::kFieldStyles, rw::kNoPlace);
    for (const std::string& k : scratch_) add(k);
    weight_ = rw::kUniformWeight;

    if (a.pickGlobal) add(keywordprefix::kGlobalPick);
    if (a.pickLocal) add(keywordprefix::kLocalPick);
    // The decade is the year rounded down to its tens. For example, 1987 gives "1980s".
    if (a.date.present) add(std::string(keywordprefix::kReleaseDate) + std::to_string(a.date.year / 10 * 10) + "s");
    for (int f = 0; f < kAlbumFlagCount; ++f) {
      const AlbumFlag& flag = albumFlags()[f];
      // The key is the flag's name without its first five characters, in lower case.
      if (a.flags & flag.bit) add(std::string(keywordprefix::kAlbumFlag) + toLowerText(std::string_view(flag.name).substr(5)));
    }
    if (a.firstAudio >= 0) add(keywordprefix::kMediaAudio);
    if (!a.cover.empty()) add(keywordprefix::kMediaCover);
    for (const Article& review : a.reviews) {
      if (const char* publisher = publisherWord(review.source)) add(std::string(keywordprefix::kReview) + publisher);
    }
    end();
    progress.advance(j);
  }
  progress.finish();
}


