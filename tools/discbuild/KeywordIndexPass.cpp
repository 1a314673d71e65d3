// The keyword index: every key the guide and the search use, each with its posting list, the
// ascending ResultIds of the artists and albums listed under it. The posting lists go into the
// keyword archive, one item each, and the keyword index maps each key to a list holding the
// number of its item. CATALOGUE.md lists the keys.
#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/object/Archive.h"
#include "framework/object/KeywordIndex.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "guide/data/PostingLists.h"
#include "guide/data/Vocabulary.h"
#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/DiscLayout.h"
#include "tools/discbuild/FrameworkErrors.h"
#include "tools/discbuild/IndexWords.h"
#include "tools/discbuild/Progress.h"
#include "tools/discbuild/TextInterner.h"

namespace {

// Keys and their posting lists. Keys are numbered as they come up; a key made of a prefix and
// a word ("at_" and "lantern") is found through the word's number, so each word of a text is
// looked up once whatever prefixes it is indexed under. Each record's keys are gathered, made
// unique and kept as (key, record) pairs; since records come in ascending order, sorting the
// pairs by key alone (a counting sort) leaves every posting list ascending.
class Postings {
 public:
  using KeyId = TextInterner::Id;
  enum Prefix { kPlain, kAlbumTitle, kSong, kLabel, kBandName, kConnect, kInfluence, kPrefixCount };

  KeyId key(std::string_view text) {
    // The index keeps a long key under its first 239 characters; keys that share them share
    // one posting list here too, instead of the later one replacing the earlier.
    if (text.size() > KeywordIndex::kLongKey) text = text.substr(0, KeywordIndex::kCutKey);
    return keys_.intern(text);
  }
  KeyId word(Prefix prefix, const std::string& w) {
    static constexpr const char* kPrefixText[kPrefixCount] = {"", "at_", "sn_", "lbl_", "bn_", "connect_", "influence_"};
    TextInterner::Id id = words_.intern(w);
    std::vector<KeyId>& keys = prefixed_[prefix];
    if (keys.size() <= id) keys.resize(words_.size(), kNone);
    if (keys[id] == kNone) keys[id] = key(kPrefixText[prefix] + w);
    return keys[id];
  }

  void begin(KIVINT result) {
    result_ = static_cast<std::uint32_t>(result);
    pending_.clear();
  }
  void add(KeyId key) { pending_.push_back(key); }
  void add(std::string_view text) { add(key(text)); }
  void addWords(const std::vector<std::string>& words, Prefix prefix) {
    for (const std::string& w : words) add(word(prefix, w));
  }
  void end() {
    std::sort(pending_.begin(), pending_.end());
    pending_.erase(std::unique(pending_.begin(), pending_.end()), pending_.end());
    for (KeyId k : pending_) pairs_.push_back((std::uint64_t{k} << 32) | result_);
  }

  // Groups the pairs by key.
  void finish() {
    starts_.assign(keys_.size() + 1, 0);
    for (std::uint64_t p : pairs_) ++starts_[(p >> 32) + 1];
    for (std::size_t k = 1; k < starts_.size(); ++k) starts_[k] += starts_[k - 1];
    results_.resize(pairs_.size());
    std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
    for (std::uint64_t p : pairs_) results_[next[p >> 32]++] = static_cast<KIVINT>(p & 0xFFFFFFFFu);
    std::vector<std::uint64_t>().swap(pairs_);
  }

  std::size_t size() const { return keys_.size(); }
  const std::string& text(KeyId id) const { return keys_.text(id); }
  std::span<KIVINT> list(KeyId id) { return {results_.data() + starts_[id], results_.data() + starts_[id + 1]}; }

 private:
  static constexpr KeyId kNone = 0xFFFFFFFFu;

  TextInterner keys_;
  TextInterner words_;
  std::vector<KeyId> prefixed_[kPrefixCount];
  std::uint32_t result_ = 0;
  std::vector<KeyId> pending_;
  std::vector<std::uint64_t> pairs_;
  std::vector<std::size_t> starts_;
  std::vector<KIVINT> results_;
};

class KeywordBuilder {
 public:
  KeywordBuilder(DiscBuild& build, const Catalogue& catalogue) : build_(build), catalogue_(catalogue) {}

  void collect();
  void write();

 private:
  void collectArtistKeys();
  void collectArtists();
  void collectAlbums();
  void descriptionKeys(const std::vector<KIVINT>& ids, bool onlyShared, std::vector<std::string>* keys) const;

  DiscBuild& build_;
  const Catalogue& catalogue_;
  Postings postings_;
  // Keys an artist passes on to its albums: its name, links, places and instruments, media.
  std::vector<std::vector<Postings::KeyId>> artistKeys_;
  std::vector<std::string> words_;
};

// Instruments, nationality, continent and country describe an artist's albums too.
bool sharedWithAlbums(KIVINT type) {
  return type == kDescInstrument || type == kDescNationality || type == kDescContinent || type == kDescCountry;
}

void KeywordBuilder::descriptionKeys(const std::vector<KIVINT>& ids, bool onlyShared, std::vector<std::string>* keys) const {
  for (KIVINT id : ids) {
    const Description* d = catalogue_.description(id);
    if (d && (!onlyShared || sharedWithAlbums(d->type))) appendDescriptionKeys(d->text, d->type, keys);
  }
}

void KeywordBuilder::collectArtistKeys() {
  const auto& artists = catalogue_.artists;
  artistKeys_.assign(artists.size(), {});
  auto addAll = [&](std::size_t artist, const std::vector<std::string>& words, Postings::Prefix prefix) {
    for (const std::string& w : words) artistKeys_[artist].push_back(postings_.word(prefix, w));
  };
  for (std::size_t i = 0; i < artists.size(); ++i) {
    const Artist& a = artists[i];
    words_.clear();
    appendIndexWords(a.name, &words_);
    for (const std::string& alt : a.altNames) appendIndexWords(alt, &words_);
    addAll(i, words_, Postings::kPlain);
    addAll(i, words_, Postings::kBandName);
    for (const Association& link : a.associations) {
      words_.clear();
      appendIndexWords(artists[link.artist].name, &words_);
      if (link.type == 2) {
        addAll(i, words_, Postings::kInfluence);
        continue;
      }
      // Related artists are related both ways.
      addAll(i, words_, Postings::kConnect);
      words_.clear();
      appendIndexWords(a.name, &words_);
      addAll(static_cast<std::size_t>(link.artist), words_, Postings::kConnect);
    }
    words_.clear();
    descriptionKeys(a.descriptions, true, &words_);
    for (const std::string& k : words_) artistKeys_[i].push_back(postings_.key(k));
    if (a.firstMovie >= 0) artistKeys_[i].push_back(postings_.key("media_movie"));
    if (a.hasPhoto) artistKeys_[i].push_back(postings_.key("media_photo"));
  }
}

void KeywordBuilder::collectArtists() {
  const auto& artists = catalogue_.artists;
  const Postings::KeyId all = postings_.key("all");
  Progress progress(build_.showProgress(), "indexing the artists", artists.size());
  for (std::size_t i = 0; i < artists.size(); ++i) {
    const Artist& a = artists[i];
    postings_.begin(makeResultId(kResultArtist, static_cast<KIVINT>(i)));
    postings_.add(all);
    postings_.add(std::string("genre_") + genreCodeForBits(a.genre));
    for (Postings::KeyId k : artistKeys_[i]) postings_.add(k);
    words_.clear();
    appendIndexWords(a.birthPlace, &words_);
    for (const Article& bio : a.biographies) appendRichTextWords(bio.text, &words_);
    postings_.addWords(words_, Postings::kPlain);
    words_.clear();
    descriptionKeys(a.descriptions, false, &words_);
    for (const std::string& k : words_) postings_.add(k);
    for (const Article& bio : a.biographies) {
      if (const char* publisher = publisherWord(bio.source)) postings_.add(std::string("article_") + publisher);
    }
    postings_.end();
    progress.advance(i);
  }
  progress.finish();
}

void KeywordBuilder::collectAlbums() {
  const auto& albums = catalogue_.albums;
  const Postings::KeyId all = postings_.key("all");
  Progress progress(build_.showProgress(), "indexing the albums", albums.size());
  for (std::size_t j = 0; j < albums.size(); ++j) {
    const Album& a = albums[j];
    const Artist& artist = catalogue_.artists[a.artist];
    postings_.begin(makeResultId(kResultAlbum, static_cast<KIVINT>(j)));
    postings_.add(all);
    postings_.add(std::string("genre_") + genreCodeForBits(a.genre));
    postings_.add("pid_" + std::to_string(artist.pid));
    for (Postings::KeyId k : artistKeys_[a.artist]) postings_.add(k);

    words_.clear();
    appendIndexWords(a.title, &words_);
    postings_.addWords(words_, Postings::kPlain);
    postings_.addWords(words_, Postings::kAlbumTitle);
    words_.clear();
    for (const Track& t : a.tracks) appendIndexWords(t.title, &words_);
    postings_.addWords(words_, Postings::kPlain);
    postings_.addWords(words_, Postings::kSong);
    words_.clear();
    for (const Release& r : a.releases) appendIndexWords(r.label, &words_);
    postings_.addWords(words_, Postings::kPlain);
    postings_.addWords(words_, Postings::kLabel);
    words_.clear();
    for (const Article& review : a.reviews) appendRichTextWords(review.text, &words_);
    postings_.addWords(words_, Postings::kPlain);
    words_.clear();
    descriptionKeys(a.descriptions, false, &words_);
    for (const std::string& k : words_) postings_.add(k);

    if (a.pickGlobal) postings_.add("qemglobal");
    if (a.pickLocal) postings_.add("qemlocal");
    if (a.date.present) postings_.add("reldate_" + std::to_string(a.date.year / 10 * 10) + "s");
    for (int f = 0; f < kAlbumFlagCount; ++f) {
      const AlbumFlag& flag = albumFlags()[f];
      if (a.flags & flag.bit) postings_.add("flag_" + toLowerText(std::string_view(flag.name).substr(5)));
    }
    if (a.firstAudio >= 0) postings_.add("media_audio");
    if (!a.cover.empty()) postings_.add("media_cover");
    for (const Article& review : a.reviews) {
      if (const char* publisher = publisherWord(review.source)) postings_.add(std::string("review_") + publisher);
    }
    postings_.end();
    progress.advance(j);
  }
  progress.finish();
}

void KeywordBuilder::collect() {
  collectArtistKeys();
  collectArtists();
  collectAlbums();
  postings_.finish();
}

void KeywordBuilder::write() {
  FrameworkErrors errors(build_.diagnostics());
  std::string dataDirectory = std::string(disclayout::kDataDirectory) + "/";
  errors.about(dataDirectory + disclayout::kKeywordArchive);
  Value archive = createArchive(makeString(build_.output(dataDirectory + disclayout::kKeywordArchive)),
                                static_cast<KIVINT>(postings_.size()) + 1);
  errors.about(dataDirectory + disclayout::kKeywordIndex);
  Value index = makeIndex(build_.output(dataDirectory + disclayout::kKeywordIndex), true, true, false);
  kivArchiveObject* items = asArchive(archive);
  KeywordIndex* keys = asKeywordIndex(index);
  if (!items || !keys) return;

  // Keys in byte order, so the files come out the same for the same catalogue and the index is
  // filled from left to right.
  std::vector<Postings::KeyId> order(postings_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<Postings::KeyId>(i);
  std::sort(order.begin(), order.end(), [&](Postings::KeyId a, Postings::KeyId b) { return postings_.text(a) < postings_.text(b); });

  Progress progress(build_.showProgress(), "writing the keyword index", order.size());
  for (std::size_t n = 0; n < order.size(); ++n) {
    std::span<KIVINT> list = postings_.list(order[n]);
    if (list.empty()) continue;
    // Ascending already, since records were added in order; kept safe all the same.
    if (!std::is_sorted(list.begin(), list.end())) std::sort(list.begin(), list.end());
    KIVINT item = items->itemCount();
    items->addItem(postingsToIntList(list));
    Value itemList = makeList(1, 100, KIV_INT_ELEMENTS);
    asIntList(itemList)->appendInt(item);
    keys->put(makeString(postings_.text(order[n])), itemList);
    progress.advance(n);
  }
  progress.finish();
}

}  // namespace

bool KeywordIndexPass::run(DiscBuild& build) {
  {
    KeywordBuilder builder(build, *catalogue_);
    builder.collect();
    builder.write();
  }
  build.removeIndexLocks(disclayout::kDataDirectory);
  return !build.diagnostics().failed();
}
