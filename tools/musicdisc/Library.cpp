/*
 * Groups tagged music files into artists and albums with stable numbering. groupTracks converts
 * each file's UTF-8 tags to Windows-1252, sorts the files by path, marks folder albums with
 * several artists as compilations, then buckets the tracks by artist key, album key and disc
 * number. Spellings picks the most common way each name is written. Artists get ids in key order,
 * and albums get ids in artist, year and title order. Each album and artist takes the genre code
 * that most of its tracks or albums map to, and unmapped tag genres are kept as styles.
 */
#include "tools/musicdisc/Library.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <tuple>
#include <unordered_map>

#include "discformat/KeywordText.h"
#include "platform/core/text/Windows1252.h"

namespace musicdisc {

namespace {

// Tag genres, folded and without blanks or punctuation, onto the disc's genre codes. The words
// are the ones players and taggers commonly write (including the ID3v1 list's names).
struct GenreWord {
  const char* word;
  const char* code;
};
constexpr GenreWord kGenreWords[] = {
    {"rock", "rock"},          {"hardrock", "rock"},      {"classicrock", "rock"},    {"softrock", "rock"},
    {"poprock", "rock"},       {"pop", "rock"},           {"metal", "rock"},          {"heavymetal", "rock"},
    {"punk", "rock"},          {"punkrock", "rock"},      {"alternative", "rock"},    {"alternativerock", "rock"},
    {"indie", "rock"},         {"indierock", "rock"},     {"grunge", "rock"},         {"progressiverock", "rock"},
    {"rocknroll", "rock"},     {"psychedelic", "rock"},   {"jazz", "jazz"},           {"swing", "jazz"},
    {"bebop", "jazz"},         {"fusion", "jazz"},        {"jazzfunk", "jazz"},       {"bigband", "jazz"},
    {"blues", "blues"},        {"rhythmandblues", "blues"}, {"rnb", "blues"},         {"soul", "blues"},
    {"funk", "blues"},         {"folk", "folk"},          {"folkrock", "folk"},       {"singersongwriter", "folk"},
    {"country", "ctry"},       {"americana", "ctry"},     {"bluegrass", "blgr"},      {"classical", "class"},
    {"opera", "class"},        {"baroque", "class"},      {"chambermusic", "class"},  {"symphony", "class"},
    {"hiphop", "rap"},         {"rap", "rap"},            {"reggae", "regg"},         {"ska", "regg"},
    {"dub", "regg"},           {"dancehall", "regg"},     {"latin", "latin"},         {"salsa", "latin"},
    {"bossanova", "latin"},    {"tango", "latin"},        {"world", "world"},         {"worldmusic", "world"},
    {"ethnic", "world"},       {"newage", "nuage"},       {"ambient", "nuage"},       {"meditative", "nuage"},
    {"gospel", "gspl"},        {"easylistening", "easy"}, {"lounge", "easy"},         {"comedy", "comdy"},
    {"celtic", "celt"},        {"cajun", "cajun"},        {"zydeco", "cajun"},        {"christmas", "holid"},
    {"holiday", "holid"},      {"spokenword", "spokn"},   {"speech", "spokn"},        {"audiobook", "spokn"},
    {"vocal", "vocal"},        {"acappella", "vocal"},    {"march", "march"},         {"marching", "march"},
    {"soundeffects", "sfx"},   {"sfx", "sfx"},            {"electronic", "nuage"},    {"electronica", "nuage"},
    {"techno", "nuage"},       {"house", "nuage"},        {"trance", "nuage"},        {"synthpop", "nuage"},
};

// Keeps only the letters and digits of the folded text, so folded "hip-hop" and "hip hop" both
// become "hiphop" and match the table.
std::string compactKey(std::string_view cp1252) {
  std::string out;
  for (unsigned char c : foldKeywordText(cp1252))
    if (std::isalnum(c)) out += char(c);
  return out;
}

// The spelling most tracks use; on a tie the first in byte order, so the result never depends
// on the order tracks were read in.
struct Spellings {
  std::map<std::string, int> counts;
  void add(const std::string& s) { ++counts[s]; }
  // A strict > over a map in byte order keeps the first of tied spellings: counts of 2 for "AC/DC"
  // and 2 for "Ac/Dc" give "AC/DC". The result is empty when nothing was added.
  std::string best() const {
    std::string chosen;
    int most = 0;
    for (const auto& [s, n] : counts)
      if (n > most) chosen = s, most = n;
    return chosen;
  }
};

// "=" separates the parts of the guide's summary lines and hot links, so an artist's name or an
// album's title cannot hold one: it becomes a hyphen.
std::string summaryText(std::string text) {
  std::replace(text.begin(), text.end(), '=', '-');
  return text;
}

struct Input {
  LibraryTrack track;
  std::string albumArtist;  // as the tags give it, or empty
  std::string album;
  bool compilation = false;
};

}  // namespace

// Collapses each run of white space to one blank and drops blanks at both ends, since a blank is
// added only before a following character. A leading "the " is then removed: folded "  the   who "
// gives "who".
std::string nameKey(std::string_view cp1252) {
  std::string folded = foldKeywordText(cp1252);
  std::string out;
  bool blank = true;  // drops leading blanks and collapses runs
  for (unsigned char c : folded) {
    if (std::isspace(c)) {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += char(c);
  }
  if (out.size() > 4 && out.compare(0, 4, "the ") == 0) out.erase(0, 4);
  return out;
}

// Returns empty when no table word matches; groupTracks then keeps the tag as a style.
std::string genreCodeForTag(std::string_view cp1252) {
  const std::string key = compactKey(cp1252);
  for (const GenreWord& g : kGenreWords)
    if (key == g.word) return g.code;
  return {};
}

Library groupTracks(const std::vector<std::pair<std::string, TrackTags>>& given) {
  auto cp = [](const std::string& utf8) { return platform::utf8ToWindows1252(utf8); };
  std::vector<Input> inputs;
  inputs.reserve(given.size());
  for (const auto& [path, tags] : given) {
    Input in;
    in.track.path = path;
    in.track.directory = std::filesystem::path(path).parent_path().string();
    in.track.title = cp(tags.title);
    // A track's artist falls back to the album artist and then to kUnknownArtist; the album name
    // falls back to kNoAlbum.
    in.track.artist = summaryText(cp(!tags.artist.empty() ? tags.artist : !tags.albumArtist.empty() ? tags.albumArtist : kUnknownArtist));
    in.track.number = tags.track;
    // Disc numbers of 0 or less count as disc 1.
    in.track.disc = std::max(tags.disc, 1);
    in.track.seconds = tags.seconds;
    in.track.year = tags.year;
    in.track.genre = cp(tags.genre);
    in.track.picture = tags.picture;
    in.albumArtist = summaryText(cp(tags.albumArtist));
    in.album = summaryText(cp(tags.album.empty() ? std::string(kNoAlbum) : tags.album));
    in.compilation = tags.compilation;
    inputs.push_back(std::move(in));
  }
  // Sorting by path fixes the order the tracks are seen in, so the grouping does not depend on the
  // order the files were given in.
  std::sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) { return a.track.path < b.track.path; });

  // An album in one folder whose tracks name several artists and no album artist is a
  // compilation, tagged as one or not.
  std::map<std::pair<std::string, std::string>, std::set<std::string>> artistsOfFolderAlbum;
  // Collects the artist keys of each folder album, counting only tracks with no album artist and a
  // real album name.
  for (const Input& in : inputs)
    if (in.albumArtist.empty() && in.album != kNoAlbum)
      artistsOfFolderAlbum[{in.track.directory, nameKey(in.album)}].insert(nameKey(in.track.artist));

  struct AlbumGroup {
    Spellings title;
    std::string artistKey;
    int disc = 1;
    bool compilation = false;
    std::vector<LibraryTrack> tracks;
  };
  std::map<std::string, Spellings> artistNames;
  std::map<std::tuple<std::string, std::string, int>, AlbumGroup> albumGroups;
  std::map<std::pair<std::string, std::string>, int> discsOfAlbum;  // the highest disc number
  for (Input& in : inputs) {
    bool compilation = in.compilation;
    // A folder album "Hits" whose tracks name two artist keys makes each of those tracks a
    // compilation, filed under kVariousArtists.
    if (in.albumArtist.empty() && in.album != kNoAlbum && artistsOfFolderAlbum[{in.track.directory, nameKey(in.album)}].size() > 1)
      compilation = true;
    const std::string artist = !in.albumArtist.empty() ? in.albumArtist : compilation ? kVariousArtists : in.track.artist;
    const std::string artistKey = nameKey(artist);
    artistNames[artistKey].add(artist);
    const std::string albumKey = nameKey(in.album);
    // Each disc of an album is its own group. discsOfAlbum keeps the highest disc number per
    // artist and album, so if any track says disc 2, every disc's title gets a suffix, giving
    // "Title (Disc 1)" and "Title (Disc 2)".
    AlbumGroup& group = albumGroups[{artistKey, albumKey, in.track.disc}];
    group.title.add(in.album);
    group.artistKey = artistKey;
    group.disc = in.track.disc;
    group.compilation = group.compilation || compilation;
    group.tracks.push_back(std::move(in.track));
    int& discs = discsOfAlbum[{artistKey, albumKey}];
    discs = std::max(discs, group.disc);
  }

  Library library;
  library.tracks = inputs.size();
  std::map<std::string, int> artistIndex;
  // artistIndex maps a key to its 0-based position; the ids given below are that position plus 1,
  // in key order.
  for (const auto& [key, names] : artistNames) {
    LibraryArtist artist;
    artist.name = names.best();
    artistIndex[key] = int(library.artists.size());
    library.artists.push_back(std::move(artist));
  }
  // Artists in name order as the guide sorts them: by the folded key, which the map gives.
  for (std::size_t i = 0; i < library.artists.size(); ++i) library.artists[i].id = int(i) + 1;

  std::vector<LibraryAlbum> albums;
  for (auto& [key, group] : albumGroups) {
    LibraryAlbum album;
    album.artist = artistIndex[group.artistKey];
    album.title = group.title.best();
    album.disc = group.disc;
    if (discsOfAlbum[{std::get<0>(key), std::get<1>(key)}] > 1) album.title += " (Disc " + std::to_string(group.disc) + ")";
    album.compilation = group.compilation;
    // On the same disc, tracks without a number (0) sort before numbered ones, and the path breaks
    // ties.
    std::sort(group.tracks.begin(), group.tracks.end(), [](const LibraryTrack& a, const LibraryTrack& b) {
      return std::tie(a.disc, a.number, a.path) < std::tie(b.disc, b.number, b.path);
    });
    std::map<std::string, int> codes;
    std::map<std::string, Spellings> styles;
    for (const LibraryTrack& t : group.tracks) {
      album.seconds += t.seconds;
      // The album takes the latest year among its tracks, and stays 0 when none is tagged.
      album.year = std::max(album.year, t.year);
      if (t.genre.empty()) continue;
      const std::string code = genreCodeForTag(t.genre);
      if (!code.empty()) ++codes[code];
      else styles[nameKey(t.genre)].add(t.genre);
    }
    int most = 0;
    // The code that most tracks map to wins, with ties going to the code first in byte order; an
    // album with no mapped genre gets "misc".
    for (const auto& [code, n] : codes)
      if (n > most) album.genre = code, most = n;
    if (album.genre.empty()) album.genre = "misc";
    // Unmapped genres become styles, one per nameKey in key order, each in its most common
    // spelling.
    for (const auto& [styleKey, spellings] : styles) album.styles.push_back(spellings.best());
    album.tracks = std::move(group.tracks);
    albums.push_back(std::move(album));
  }
  // Each artist's albums oldest first, then by title: a discography.
  std::stable_sort(albums.begin(), albums.end(), [](const LibraryAlbum& a, const LibraryAlbum& b) {
    // Albums are sorted by artist index, then year (0 first), then title key; the stable sort
    // keeps the map's order for equal keys.
    if (a.artist != b.artist) return a.artist < b.artist;
    if (a.year != b.year) return a.year < b.year;
    return nameKey(a.title) < nameKey(b.title);
  });
  for (std::size_t i = 0; i < albums.size(); ++i) {
    albums[i].id = int(i) + 1;
    // artist.albums holds 0-based indices into library.albums, while album ids are those positions
    // plus 1.
    library.artists[std::size_t(albums[i].artist)].albums.push_back(int(i));
  }
  library.albums = std::move(albums);

  for (LibraryArtist& artist : library.artists) {
    std::map<std::string, int> codes;
    std::set<std::string> seen;
    for (int a : artist.albums) {
      const LibraryAlbum& album = library.albums[std::size_t(a)];
      ++codes[album.genre];
      for (const std::string& style : album.styles)
        if (seen.insert(nameKey(style)).second) artist.styles.push_back(style);
    }
    int most = 0;
    // An artist's genre is the code most of its albums have, with ties going to the first in byte
    // order. Its styles gather those of every album, keeping the first spelling for each key.
    for (const auto& [code, n] : codes)
      if (n > most) artist.genre = code, most = n;
    if (artist.genre.empty()) artist.genre = "misc";
  }
  return library;
}

}  // namespace musicdisc
