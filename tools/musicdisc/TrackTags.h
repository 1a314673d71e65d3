// What one music file says about itself: its tags (read with TagLib) and its length. Tags are
// outside data: they are kept as the UTF-8 text the file holds and escaped only where they are
// used (the catalogue notation, rich text, paths).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace musicdisc {

struct TrackTags {
  std::string title;
  std::string artist;
  std::string albumArtist;
  std::string album;
  std::string genre;
  int year = 0;
  int track = 0;
  int disc = 0;
  int seconds = 0;
  bool compilation = false;  // iTunes' "cpil", ID3's TCMP or a Xiph COMPILATION=1
  bool picture = false;      // an embedded front cover (or any picture) the file holds
};

// The file's extensions the importer reads (lower case, without the dot).
bool isMusicFile(const std::string& path);

// The tags of `path`, or why the file is skipped ("not a file TagLib can read", "no tags").
// A file with tags but no title takes its file name as the title; one without any album or
// artist tag is skipped, as nothing places it on a page.
std::variant<TrackTags, std::string> readTrackTags(const std::string& path);

// The embedded picture of `path` (JPEG or PNG bytes and its MIME type), the front cover first.
struct Picture {
  std::vector<unsigned char> bytes;
  std::string mime;
};
std::optional<Picture> readEmbeddedPicture(const std::string& path);

}  // namespace musicdisc
