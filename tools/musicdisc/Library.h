// A folder's tracks grouped into what the guide's pages show: artists, albums (one per album
// artist, album title and disc number), genres and styles. Texts here are the disc's code page
// (Windows-1252), converted from the tags' UTF-8 once, as the tracks are added.
//
// Names that differ only in case, accents or a leading "The" are one name ("The Beatles",
// "beatles", "BEATLES"); the spelling shown is the one most tracks use. An album whose tracks
// name several artists and no album artist, or that is marked a compilation, is filed under
// "Various Artists".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/musicdisc/TrackTags.h"

namespace musicdisc {

inline constexpr const char* kVariousArtists = "Various Artists";
inline constexpr const char* kUnknownArtist = "Unknown Artist";
inline constexpr const char* kNoAlbum = "Singles";

struct LibraryTrack {
  std::string path;        // the file, as found
  std::string directory;   // its directory, for cover.jpg and folder.jpg
  std::string title;       // Windows-1252 from here on
  std::string artist;
  int number = 0;
  int disc = 0;
  int seconds = 0;
  int year = 0;
  std::string genre;       // the tag's own genre text
  bool picture = false;
};

struct LibraryAlbum {
  int id = 0;                      // A_ID
  int artist = 0;                  // index into Library::artists
  std::string title;
  int disc = 0;                    // 0 or 1: a single disc; more when the album spans several
  bool compilation = false;
  int year = 0;
  int seconds = 0;
  std::string genre;               // the disc's genre code
  std::vector<std::string> styles; // tag genres the disc's genres do not cover
  std::vector<LibraryTrack> tracks;  // in disc, track number and path order
};

struct LibraryArtist {
  int id = 0;  // P_ID
  std::string name;
  std::string genre;
  std::vector<std::string> styles;
  std::vector<int> albums;  // indexes into Library::albums
};

struct Library {
  std::vector<LibraryArtist> artists;  // in name order
  std::vector<LibraryAlbum> albums;    // by artist, then title and disc
  std::size_t tracks = 0;
};

// The key names are compared by: folded case and accents, blanks collapsed, "The " dropped.
std::string nameKey(std::string_view cp1252);

// The disc's genre code for a tag's genre ("Hard Rock" is "rock", "Hip-Hop" is "rap"); empty
// when the disc has no genre for it, and the genre is kept as a style.
std::string genreCodeForTag(std::string_view cp1252);

// Groups the tracks (path and tags, in any order) into a library. The result does not depend on
// the order the tracks come in.
Library groupTracks(const std::vector<std::pair<std::string, TrackTags>>& tracks);

}  // namespace musicdisc
