/*
 * Turns a grouped Library into catalogue files in the text notation: artists, albums with their
 * tracks, excerpt media, style descriptions and genre names. writeCatalogue builds each file's
 * whole text in memory first, then writes the files in turn and stops at the first failure. Style
 * numbers are handed out while artists and then albums are written, so descriptions.lst is closed
 * only after both loops.
 */
#include "tools/musicdisc/CatalogueWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "tools/musicdisc/Library.h"

namespace fs = std::filesystem;

namespace musicdisc {

namespace {

// The display names of the disc's genres, for genres.lst.
const std::map<std::string, const char*> kGenreNames = {
    {"world", "World"},     {"blgr", "Bluegrass"},  {"blues", "Soul & Blues"}, {"cajun", "Cajun"},
    {"celt", "Celtic"},     {"class", "Classical"}, {"comdy", "Comedy"},       {"easy", "Easy Listening"},
    {"folk", "Folk"},       {"gspl", "Gospel"},     {"holid", "Holiday"},      {"jazz", "Jazz"},
    {"march", "Marches"},   {"misc", "Miscellaneous"}, {"nuage", "Electronic"},   {"rap", "Hip-Hop"},
    {"regg", "Reggae"},     {"rock", "Rock"}, {"sfx", "Sound Effects"},  {"spokn", "Spoken Word"},
    {"vocal", "Vocal"},     {"ctry", "Country"},    {"latin", "Latin"},
};

// Formats seconds as m:ss, or as h:mm:ss from an hour up: 245 gives "4:05" and 3725 gives
// "1:02:05".
std::string duration(int seconds) {
  char text[32];
  if (seconds >= 3600) std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  else std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

// A style as a description: the structured search makes a keyword of it, so it keeps letters,
// digits, blanks and hyphens only.
std::string styleText(const std::string& style) {
  std::string out;
  // Keeps letters, digits, every byte from 0xC0 up, blanks and hyphens, then trims blanks at both
  // ends: " Post-Punk! " becomes "Post-Punk", and text with nothing kept becomes empty.
  for (unsigned char c : style)
    if (std::isalnum(c) || c >= 0xC0 || c == ' ' || c == '-') out += char(c);
  const auto first = out.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : out.substr(first, out.find_last_not_of(' ') - first + 1);
}

class File {
 public:
  explicit File(const fs::path& path) : path_(path.string()) {}
  std::string& text() { return text_; }
  // Truncates and rewrites the file. The stream state after close covers open, write and close
  // together, so the result is an empty string on success and a message naming the path otherwise.
  std::string write() {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(text_.data(), std::streamsize(text_.size()));
    out.close();
    return out ? std::string() : "cannot write " + path_;
  }

 private:
  std::string path_;
  std::string text_;
};

// field("D_ID", "3") gives ("D_ID" 3) with a leading blank. The value goes in as given, so text
// must already be quoted by notationText.
std::string field(const char* name, const std::string& quoted) { return std::string(" (\"") + name + "\" " + quoted + ")"; }

}  // namespace

// Quotes and backslashes get a backslash in front. Each byte below 0x20 or above 0x7E becomes \xHH
// in upper-case hex, so the bytes a and 0xE9 give "a\xE9".
std::string notationText(std::string_view cp1252) {
  std::string out = "\"";
  for (unsigned char c : cp1252) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c > 0x7E) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string coverName(const LibraryAlbum& album) { return "cover-" + std::to_string(album.id) + ".jpg"; }
std::string excerptName(const LibraryAlbum& album) { return "excerpt-" + std::to_string(album.id) + ".mpg"; }

std::string writeCatalogue(const Library& library, const CatalogueChoices& choices, const std::string& directory) {
  std::error_code ec;
  fs::create_directories(directory, ec);
  const fs::path dir(directory);

  // Styles: one description each, by their folded text.
  std::map<std::string, int> styleIds;
  File descriptions(dir / "descriptions.lst");
  descriptions.text() = "; The tag genres the disc's genres do not cover, as styles.\n(list\n";
  // Numbers styles from 1 in the order they are first met. Spellings that share a nameKey share a
  // number, and only the first of them is written to descriptions.lst. Returns 0, meaning no
  // style, when styleText leaves nothing.
  auto styleId = [&](const std::string& style) {
    const std::string shown = styleText(style);
    if (shown.empty()) return 0;
    const std::string key = nameKey(shown);
    auto [it, added] = styleIds.emplace(key, int(styleIds.size()) + 1);
    if (added)
      descriptions.text() += "  (table" + field("D_ID", std::to_string(it->second)) + field("TYPE", "\"style\"") +
                             field("DESC", notationText(shown)) + ")\n";
    return it->second;
  };
  // Empty styles and repeated numbers are left out: styles numbered 4, 4 and 7 give (list 4 7).
  // With nothing left, the DESCRIPT field is omitted.
  auto styleList = [&](const std::vector<std::string>& styles) {
    std::string ids;
    std::set<int> seen;
    for (const std::string& style : styles)
      if (const int id = styleId(style); id && seen.insert(id).second) ids += (ids.empty() ? "" : " ") + std::to_string(id);
    return ids.empty() ? std::string() : field("DESCRIPT", "(list " + ids + ")");
  };

  std::set<std::string> genres;
  File artists(dir / "artists.lst");
  artists.text() = "; Made from the tags of a music folder.\n(list\n";
  for (const LibraryArtist& artist : library.artists) {
    genres.insert(artist.genre);
    // Each album year from 1930 to 1999 adds its tens digit, and the set sorts them: 1988, 1963
    // and 1975 give "678". Other years, 0 included, add nothing, and with no digits the DECADE
    // field is left out.
    std::set<char> decades;
    for (int a : artist.albums) {
      const int year = library.albums[std::size_t(a)].year;
      if (year >= 1930 && year <= 1999) decades.insert(char('0' + (year / 10) % 10));
    }
    std::string decade(decades.begin(), decades.end());
    artists.text() += "  (table" + field("P_ID", std::to_string(artist.id)) + field("NAME", notationText(artist.name)) +
                      field("GENRE", notationText(artist.genre)) +
                      (decade.empty() ? std::string() : field("DECADE", notationText(decade))) + styleList(artist.styles) +
                      ")\n";
  }
  artists.text() += ")\n";

  File albums(dir / "albums.lst");
  albums.text() = "; Made from the tags of a music folder.\n(list\n";
  File media(dir / "media.lst");
  media.text() = "; The excerpts cut from the music files.\n(list\n";
  for (std::size_t i = 0; i < library.albums.size(); ++i) {
    const LibraryAlbum& album = library.albums[i];
    const LibraryArtist& artist = library.artists[std::size_t(album.artist)];
    genres.insert(album.genre);
    std::string& t = albums.text();
    t += "  (table" + field("A_ID", std::to_string(album.id)) + field("P_ID", std::to_string(artist.id)) +
         field("TITLE", notationText(album.title)) + field("GENRE", notationText(album.genre));
    if (choices.covers) t += field("COVER", notationText(coverName(album)));
    if (album.year) t += field("DATE", notationText(std::to_string(album.year)));
    if (album.seconds) t += field("TIME", notationText(duration(album.seconds)));
    if (album.compilation) t += field("FLAGS", "(list \"compile\")");
    t += styleList(album.styles);
    t += "\n    (\"TRACKS\" (list";
    // Place counts from 1, so a track whose number is 0 is written with its position instead: an
    // untagged third track gets "3".
    int place = 0;
    for (const LibraryTrack& track : album.tracks) {
      ++place;
      t += "\n      (table" + field("TRACK", notationText(track.title)) +
           field("TRACKNUM", notationText(std::to_string(track.number ? track.number : place)));
      if (track.seconds) t += field("TIME", notationText(duration(track.seconds)));
      // A compilation names each track's own artist.
      if (nameKey(track.artist) != nameKey(artist.name)) t += field("PERFORMER", notationText(track.artist));
      t += ")";
    }
    t += ")))\n";
    // Excerpts are indexed by the album's position in library.albums. Albums past the end of the
    // vector get no media entry, so an empty vector writes none, and a missing song title is
    // written as an empty string.
    if (i < choices.excerpts.size() && choices.excerpts[i])
      // The program adds ".mpg" to the name itself when it plays the excerpt.
      media.text() += "  (table" + field("KIND", "\"audio\"") + field("FILENAME", notationText("excerpt-" + std::to_string(album.id))) +
                      field("A_ID", std::to_string(album.id)) +
                      field("SONGNAME", notationText(i < choices.excerptSongs.size() ? choices.excerptSongs[i] : "")) + ")\n";
  }
  albums.text() += ")\n";
  media.text() += ")\n";
  descriptions.text() += ")\n";

  File genreFile(dir / "genres.lst");
  genreFile.text() = "; The genres the collection's albums fall into.\n(list\n";
  for (const std::string& code : genres) {
    // Codes missing from kGenreNames are shown under the code itself.
    const auto name = kGenreNames.find(code);
    genreFile.text() += "  (table" + field("GENRE", notationText(code)) +
                        field("NAME", notationText(name != kGenreNames.end() ? name->second : code)) + ")\n";
  }
  genreFile.text() += ")\n";

  // The first failing write returns at once; earlier files stay on disk and later ones are not
  // written.
  for (File* file : {&artists, &albums, &media, &descriptions, &genreFile})
    if (std::string failed = file->write(); !failed.empty()) return failed;
  return {};
}

}  // namespace musicdisc
