// discbuild --from-music DIR OUT: a disc made from a folder of music files. The folder's tags are
// read (TagLib), grouped into artists and albums (Library.h), written as a catalogue beside the
// demo disc's screens in a source directory the run keeps for itself, with covers from the
// files' pictures (or generated ones) and a 30-second excerpt of one track of each album; then
// the ordinary disc build makes OUT from it, replacing OUT only when all of it succeeded.
//
// What a run made is kept in ".OUT.music" beside OUT: the tags read (keyed by path, size and
// modification time), the covers and the excerpts, so that the next run reads and cuts only what
// changed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace musicdisc {

struct MusicDiscOptions {
  std::string music;      // the folder of music files
  std::string output;     // the disc to make
  std::string screens;    // the disc source whose screens, art and sounds the disc uses
  bool excerpts = true;
  bool progress = true;   // progress and the summary on standard error
};

struct SkippedFile {
  std::string path;
  std::string reason;
};

struct MusicDiscSummary {
  std::size_t files = 0;     // music files found
  std::size_t read = 0;      // of them, read this run (the rest came from the cache)
  std::size_t artists = 0;
  std::size_t albums = 0;
  std::size_t tracks = 0;
  std::size_t excerptsCut = 0;
  std::vector<SkippedFile> skipped;
  std::vector<std::string> problems;  // what stopped the disc being made
};

// Makes the disc; true when OUT was made. The summary says what went in and what was skipped.
bool buildMusicDisc(const MusicDiscOptions& options, MusicDiscSummary& summary);

// The command line after "--from-music": "DIR OUT [-q] [--no-excerpts] [--screens SRC]".
int musicDiscMain(int argc, char** argv, const std::string& defaultScreens);

}  // namespace musicdisc
