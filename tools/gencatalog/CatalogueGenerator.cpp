/*
 * Generates the synthetic catalogue: the constructor clamps the size and invents the vocabulary,
 * and write opens one Writer per .lst file in a fixed order and hands it to a member that emits
 * parenthesised tables of quoted fields. Every random word, count and choice comes from the one
 * SeededRandom in call order, so changing any draw shifts every byte after it. Cross references
 * use artistKey and albumKey, so each A_ID or P_ID names a record that albums.lst or artists.lst
 * writes.
 */
#include "tools/gencatalog/CatalogueGenerator.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_set>

namespace {

// The genres the synthetic catalogue uses, most common first.
constexpr const char* kGenres[] = {"rock", "jazz", "blues", "folk", "class", "ctry", "rap",
                                   "regg", "world", "latin", "vocal", "easy", "misc", "zonk"};
constexpr int kGenreCount = sizeof kGenres / sizeof kGenres[0];

// Description groups: first D_ID, count and type.
struct DescriptionGroup {
  int first;
  int count;
  const char* type;
  // Words in each description of the group; writeDescriptions draws exactly this many per text.
  int words;
};
// Each group's D_IDs run from first to first + count - 1, so the ranges never overlap; the artist,
// album and credit writers pick numbers inside them, for example 101 + below(30) gives an
// instrument from 101 to 130.
constexpr DescriptionGroup kDescriptionGroups[] = {
    {1, 60, "style", 2},      {101, 30, "instrument", 1}, {201, 20, "nationality", 1},
    {301, 10, "genre", 2},    {401, 6, "continent", 1},   {501, 40, "country", 2},
    {601, 12, "credit", 1},
};

constexpr const char* kFlags[] = {"collect", "compile", "live", "boxset", "single", "inprint", "outofprint"};
constexpr const char* kPublishers[] = {"tallyrank", "qem", "kiv", "musician"};
constexpr const char* kConsonants = "bcdfghjklmnprstvwz";
constexpr const char* kVowels = "aeiou";
constexpr int kVocabulary = 40000;

}  // namespace

// A buffered output file that writes the notation's quoted texts.
class CatalogueGenerator::Writer {
 public:
  // The file is opened at construction; ok() reports a failed open as well as any later failed
  // write.
  explicit Writer(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {}
  ~Writer() {
    if (file_) std::fclose(file_);
  }
  bool ok() const { return file_ != nullptr && !failed_; }
  const std::string& path() const { return path_; }

  Writer& raw(const std::string& s) {
    buffer_ += s;
    // Output is gathered and written once it passes 1 MiB (1 << 20 bytes), so the file gets few
    // large writes.
    if (buffer_.size() > (1u << 20)) flush();
    return *this;
  }
  Writer& raw(const char* s) { return raw(std::string(s)); }
  Writer& number(long n) { return raw(std::to_string(n)); }
  Writer& text(const std::string& s) {
    buffer_ += '"';
    for (char c : s) {
      if (c == '"' || c == '\\') buffer_ += '\\';
      buffer_ += c;
    }
    buffer_ += '"';
    return *this;
  }
  // ("NAME" value) pairs.
  Writer& field(const char* name, const std::string& value) { return raw(" (\"").raw(name).raw("\" ").text(value).raw(")"); }
  Writer& field(const char* name, long value) { return raw(" (\"").raw(name).raw("\" ").number(value).raw(")"); }
  Writer& flag(const char* name, bool value) { return raw(" (\"").raw(name).raw("\" ").raw(value ? "true" : "false").raw(")"); }
  // Flushes the rest, then closes; file_ is cleared so the destructor does not close the file
  // again.
  bool close() {
    flush();
    if (file_ && std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
  }

 private:
  void flush() {
    if (file_ && !buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
    buffer_.clear();
  }

  std::string path_;
  std::FILE* file_;
  std::string buffer_;
  bool failed_ = false;
};

CatalogueGenerator::CatalogueGenerator(const CatalogueSize& size)
    : size_(size), random_(size.seed), zipf_(kVocabulary) {
  // At least one artist is kept because randomArtist needs a bound above 0; albums may be 0, and
  // each caller of randomAlbum checks for that first.
  if (size_.artists < 1) size_.artists = 1;
  if (size_.albums < 0) size_.albums = 0;
  makeVocabulary();
}

void CatalogueGenerator::makeVocabulary() {
  // Invented words of one to three syllables; the order they come in is their frequency rank.
  std::unordered_set<std::string> seen;
  vocabulary_.reserve(kVocabulary);
  while (vocabulary_.size() < static_cast<std::size_t>(kVocabulary)) {
    std::string w;
    // One to three syllables, each a consonant and a vowel with a 30% chance of a trailing n, r, s
    // or l.
    int syllables = 1 + static_cast<int>(random_.below(3));
    for (int s = 0; s < syllables; ++s) {
      w += kConsonants[random_.below(18)];
      w += kVowels[random_.below(5)];
      if (random_.percent(30)) w += "nrsl"[random_.below(4)];
    }
    // A repeat is dropped and another word drawn, so every rank names a different word; the loop
    // ends once kVocabulary words are kept.
    if (seen.insert(w).second) vocabulary_.push_back(w);
  }
}

std::string CatalogueGenerator::words(int low, int high, bool capitalise) {
  std::string out;
  // The count is drawn from [low, high] and each word by Zipf rank, so the vocabulary's first
  // words appear most often.
  int n = random_.between(low, high);
  for (int i = 0; i < n; ++i) {
    if (i) out += ' ';
    std::string w = vocabulary_[zipf_.draw(random_)];
    if (capitalise) w[0] = static_cast<char>(w[0] - 'a' + 'A');
    out += w;
  }
  return out;
}

std::string CatalogueGenerator::articleText(int low, int high) {
  // Sentences of Zipf-distributed words, now and then a hot link to an album or an artist.
  std::string out;
  int n = random_.between(low, high);
  // low and high count words, not sentences: whole sentences of 5 to 14 words are added until at
  // least n words are written, so n = 20 with sentences of 9 and 12 gives 21 words.
  for (int i = 0; i < n;) {
    int sentence = random_.between(5, 14);
    std::string s = words(sentence, sentence, false);
    s[0] = static_cast<char>(s[0] - 'a' + 'A');
    out += s;
    // Album links are made only when there are albums, as randomAlbum needs a bound above 0; a
    // link reads =Title=A<album key>=, and an artist link uses P with an artist key.
    if (size_.albums > 0 && random_.percent(15)) {
      out += " as on =" + words(1, 3, true) + "=A" + std::to_string(albumKey(randomAlbum())) + "=";
    } else if (random_.percent(10)) {
      out += " with =" + words(1, 2, true) + "=P" + std::to_string(artistKey(randomArtist())) + "=";
    }
    out += ". ";
    i += sentence;
    if (random_.percent(20)) out += "\\par ";
  }
  return out;
}

platform::Status CatalogueGenerator::write(const std::string& directory) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = fs::path(directory) / "catalogue";
  fs::create_directories(dir, ec);
  if (ec) return platform::Error{dir.string() + ": " + ec.message()};

  // Genres are drawn per artist before any file is written, with the Zipf sampler over kGenres so
  // earlier entries are commoner; writeArtists reads them.
  artistGenre_.assign(static_cast<std::size_t>(size_.artists), 0);
  ZipfSampler genres(kGenreCount);
  for (int& g : artistGenre_) g = static_cast<int>(genres.draw(random_));

  // The table's order is the order of the random draws, so moving an entry changes the contents of
  // every later file.
  struct File {
    const char* name;
    bool (CatalogueGenerator::*write)(Writer&);
  } files[] = {
      {"genres.lst", &CatalogueGenerator::writeGenres},   {"descriptions.lst", &CatalogueGenerator::writeDescriptions},
      {"artists.lst", &CatalogueGenerator::writeArtists}, {"albums.lst", &CatalogueGenerator::writeAlbums},
      {"credits.lst", &CatalogueGenerator::writeCredits}, {"reviews.lst", &CatalogueGenerator::writeReviews},
      {"media.lst", &CatalogueGenerator::writeMedia},     {"charts.lst", &CatalogueGenerator::writeCharts},
      {"thisday.lst", &CatalogueGenerator::writeThisDay},
  };
  for (const File& f : files) {
    Writer out((dir / f.name).string());
    if (!out.ok()) return platform::systemError(out.path());
    // Each file opens with a comment line and "(list"; the closing ")" is added after the member
    // returns.
    out.raw("; Synthetic catalogue written by gencatalog.\n(list\n");
    bool written = (this->*f.write)(out);
    out.raw(")\n");
    // A false from the member and a failed flush or close give the same error naming the file.
    if (!written || !out.close()) return platform::Error{out.path() + ": cannot write"};
  }
  return {};
}

bool CatalogueGenerator::writeGenres(Writer& out) {
  for (int g = 0; g < kGenreCount; ++g) {
    std::string name = words(1, 2, true);
    out.raw(" (table").field("GENRE", kGenres[g]).field("NAME", name).raw("\n  (\"ESSAYS\" (list");
    int essays = random_.between(1, 3);
    for (int e = 0; e < essays; ++e) {
      out.raw("\n   (table").field("TOPIC", words(2, 5, true)).field("ESSAY", articleText(80, 200));
      out.field("AUTHOR", words(2, 2, true)).field("SOURCE", kPublishers[random_.below(4)]).raw(")");
    }
    out.raw(")))\n");
  }
  return out.ok();
}

bool CatalogueGenerator::writeDescriptions(Writer& out) {
  for (const DescriptionGroup& group : kDescriptionGroups) {
    std::unordered_set<std::string> used;
    for (int i = 0; i < group.count; ++i) {
      std::string text;
      // Texts are redrawn until unique within the group, so no two D_IDs of a group share a DESC.
      do text = words(group.words, group.words, true);
      while (!used.insert(text).second);
      out.raw(" (table").field("D_ID", group.first + i).field("TYPE", group.type).field("DESC", text).raw(")\n");
    }
  }
  return out.ok();
}

bool CatalogueGenerator::writeArtists(Writer& out) {
  for (int i = 0; i < size_.artists; ++i) {
    std::string name = random_.percent(15) ? "The " + words(1, 2, true) : words(1, 3, true);
    out.raw(" (table").field("P_ID", artistKey(i)).field("NAME", name).field("GENRE", kGenres[artistGenre_[i]]);
    if (random_.percent(60)) {
      std::string decades;
      int from = random_.between(3, 9);
      int to = std::min(9, from + random_.between(0, 3));
      for (int d = from; d <= to; ++d) decades += static_cast<char>('0' + d);
      out.field("DECADE", decades);
    }
    if (random_.percent(10)) out.raw(" (\"ALT_NAMES\" (list ").text(words(1, 3, true)).raw("))");
    if (random_.percent(30)) out.field("BIRTH_PLACE", words(1, 2, true));
    if (random_.percent(5)) out.field("DEATH_PLACE", words(1, 2, true));
    out.raw(" (\"DESCRIPT\" (list");
    // Every artist has one style; instrument, country and nationality IDs are added by chance from
    // their groups' ranges.
    out.raw(" ").number(1 + random_.below(60));                     // a style
    if (random_.percent(70)) out.raw(" ").number(101 + random_.below(30));  // an instrument
    if (random_.percent(50)) out.raw(" ").number(501 + random_.below(40));  // a country
    if (random_.percent(20)) out.raw(" ").number(201 + random_.below(20));  // a nationality
    out.raw("))");
    if (size_.artists > 1 && random_.percent(30)) {
      out.raw(" (\"RELATED\" (list");
      // One to three draws; a draw equal to the artist itself is skipped, so the list can come out
      // empty, and draws may repeat.
      for (int r = random_.between(1, 3); r > 0; --r) {
        int other = randomArtist();
        if (other != i) out.raw(" ").number(artistKey(other));
      }
      out.raw("))");
    }
    if (size_.artists > 1 && random_.percent(20)) {
      int other = randomArtist();
      if (other != i) {
        out.raw(" (\"INFLUENCES\" (list (list ").number(artistKey(other)).raw(" ").number(1 + random_.below(60)).raw(")))");
      }
    }
    out.raw(")\n");
  }
  return out.ok();
}

bool CatalogueGenerator::writeAlbums(Writer& out) {
  for (int j = 0; j < size_.albums; ++j) {
    // The artist is chosen uniformly, so some artists may have no albums and others several.
    int artist = randomArtist();
    out.raw(" (table").field("A_ID", albumKey(j)).field("P_ID", artistKey(artist)).field("TITLE", words(1, 4, true));
    if (random_.percent(10)) out.field("T_ARTICLE", "The");
    if (random_.percent(10)) out.field("GENRE", kGenres[random_.below(kGenreCount)]);
    if (random_.percent(40)) out.field("COVER", "covers/a" + std::to_string(albumKey(j)) + ".bmp");
    char date[48];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", random_.between(1950, 1999), random_.between(1, 12),
                  random_.between(1, 28));
    out.field("DATE", date);
    // Minutes 25 to 75 and seconds 10 to 59 keep both parts at least two digits without padding,
    // as in "42:17".
    out.field("TIME", std::to_string(random_.between(25, 75)) + ":" + std::to_string(random_.between(10, 59)));
    if (random_.percent(5)) out.flag("PICK_G", true);
    if (random_.percent(10)) out.flag("PICK_L", true);
    if (random_.percent(30)) out.raw(" (\"FLAGS\" (list ").text(kFlags[random_.below(7)]).raw("))");
    out.raw(" (\"DESCRIPT\" (list ").number(1 + random_.below(60));
    if (random_.percent(30)) out.raw(" ").number(101 + random_.below(30));
    out.raw("))\n  (\"RELEASES\" (list (table").field("LABEL", words(1, 2, true));
    out.field("NUMBER", std::to_string(random_.between(100, 9999))).raw(")))\n  (\"TRACKS\" (list");
    int tracks = random_.between(4, 10);
    for (int t = 0; t < tracks; ++t) {
      // About one track in ten is a table with its own TIME and COMPOSER; the rest are bare quoted
      // titles.
      if (random_.percent(10)) {
        out.raw(" (table").field("TRACK", words(1, 4, true));
        out.field("TIME", std::to_string(random_.between(2, 7)) + ":" + std::to_string(random_.between(10, 59)));
        out.field("COMPOSER", words(2, 2, true)).raw(")");
      } else {
        out.raw(" ").text(words(1, 4, true));
      }
    }
    out.raw(")))\n");
  }
  return out.ok();
}

bool CatalogueGenerator::writeCredits(Writer& out) {
  for (int j = 0; j < size_.albums; ++j) {
    // Zero to two credits per album; ROLE is a D_ID from the credit group, 601 to 612.
    for (int c = random_.between(0, 2); c > 0; --c) {
      out.raw(" (table").field("A_ID", albumKey(j)).field("P_ID", artistKey(randomArtist()));
      out.field("ROLE", 601 + random_.below(12)).raw(")\n");
    }
  }
  return out.ok();
}

bool CatalogueGenerator::writeReviews(Writer& out) {
  for (int i = 0; i < size_.artists; ++i) {
    if (!random_.percent(50)) continue;
    out.raw(" (table").field("P_ID", artistKey(i)).field("SOURCE", kPublishers[random_.below(4)]);
    out.field("TEXT", articleText(30, 90)).raw(")\n");
  }
  for (int j = 0; j < size_.albums; ++j) {
    if (!random_.percent(30)) continue;
    out.raw(" (table").field("A_ID", albumKey(j)).field("SOURCE", kPublishers[random_.below(4)]);
    char date[48];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", random_.between(1970, 1999), random_.between(1, 12),
                  random_.between(1, 28));
    out.field("DATE", date).field("TEXT", articleText(20, 70)).raw(")\n");
  }
  return out.ok();
}

// Audio excerpts are named after album keys, movies and photographs after artist keys: album 0
// gives audio/a5000.mp2.
bool CatalogueGenerator::writeMedia(Writer& out) {
  for (int j = 0; j < size_.albums; ++j) {
    if (!random_.percent(20)) continue;
    out.raw(" (table").field("KIND", "audio").field("A_ID", albumKey(j));
    out.field("FILENAME", "audio/a" + std::to_string(albumKey(j)) + ".mp2").field("SONGNAME", words(1, 4, true)).raw(")\n");
  }
  for (int i = 0; i < size_.artists; ++i) {
    if (random_.percent(5)) {
      out.raw(" (table").field("KIND", "movie").field("P_ID", artistKey(i));
      out.field("FILENAME", "movies/p" + std::to_string(artistKey(i)) + ".mpg").raw(")\n");
    }
    if (random_.percent(30)) {
      out.raw(" (table").field("KIND", "photo").field("P_ID", artistKey(i));
      out.field("FILENAME", "photos/p" + std::to_string(artistKey(i)) + ".bmp");
      out.field("CREDITS", "Photograph: " + words(2, 2, true)).raw(")\n");
    }
  }
  return out.ok();
}

bool CatalogueGenerator::writeCharts(Writer& out) {
  // Each chart has 20 places drawn from the albums; below 20 albums no chart is written, leaving
  // the file an empty list.
  if (size_.albums < 20) return true;
  auto chart = [&](const std::string& date) {
    out.raw(" (table").field("DATE", date).raw(" (\"HITS\" (list");
    for (int place = 1; place <= 20; ++place) {
      out.raw("\n   (table").field("A_ID", albumKey(randomAlbum())).field("WEEKS", random_.between(1, 30));
      // PEAK is drawn from 1 to the place, so place 1 always peaks at 1.
      out.field("LASTWEEK", random_.between(0, 40)).field("PEAK", random_.between(1, place)).raw(")");
    }
    out.raw(")))\n");
  };
  for (int year : {1975, 1980}) chart(std::to_string(year));
  // Weekly charts of 1990, every Saturday from the sixth of January.
  static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 1;
  int day = 6;
  // Stepping seven days and carrying into the next month with 1990's 28-day February gives 52
  // Saturdays: 27 January plus 7 is 34, over 31, so 3 February; 29 December plus 7 passes 31 and
  // ends the loop.
  while (month <= 12) {
    char date[48];
    std::snprintf(date, sizeof date, "1990-%02d-%02d", month, day);
    chart(date);
    day += 7;
    if (day > kDaysInMonth[month - 1]) {
      day -= kDaysInMonth[month - 1];
      ++month;
    }
  }
  return out.ok();
}

bool CatalogueGenerator::writeThisDay(Writer& out) {
  // February has 29 days here so that the 29th gets an entry too, 366 days in all.
  static constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= kDaysInMonth[month - 1]; ++day) {
      out.raw(" (table").field("MONTH", month).field("DAY", day).field("YEAR", random_.between(1950, 1999));
      out.field("TEXT", words(6, 14, false) + ".").raw(")\n");
    }
  }
  return out.ok();
}
