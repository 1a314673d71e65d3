// Music files made for a test: short tones encoded by the ffmpeg command in each format the
// importer reads, then tagged by TagLib here, as a real folder's files are tagged by a player.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace musictest {

struct Tags {
  Tags(std::string title, std::string artist, std::string albumArtist, std::string album, std::string genre = {},
       std::string date = {}, std::string track = {}, std::string disc = {})
      : title(std::move(title)), artist(std::move(artist)), albumArtist(std::move(albumArtist)), album(std::move(album)),
        genre(std::move(genre)), date(std::move(date)), track(std::move(track)), disc(std::move(disc)) {}
  std::string title, artist, albumArtist, album, genre, date, track, disc;
  bool compilation = false;
  std::vector<unsigned char> picture;  // a JPEG to embed, or none
};

// The tone files, made once per test program in a directory of their own: "tone.mp3" (35 s, so
// an excerpt has something to cut), "tone.flac", "tone.ogg", "tone.opus", "tone.m4a" (2 s).
const std::filesystem::path& tones();

// A copy of the tone of `extension` at `path`, tagged. For ".mp3", `id3Version` 3 or 4 writes
// ID3v2.3 or ID3v2.4.
void writeTagged(const std::filesystem::path& path, const Tags& tags, int id3Version = 4);

// A small JPEG (a 16 by 16 gradient) to embed as a cover.
std::vector<unsigned char> smallJpeg();

// A fresh empty directory below the test's temporary directory.
std::filesystem::path freshDirectory(const std::string& name);

}  // namespace musictest
