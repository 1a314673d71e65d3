// Feeds arbitrary bytes to what the music importer reads from a user's folder: the tags and
// pictures of a music file (through TagLib), and its own cache file. The first byte picks the
// kind: 0 MP3, 1 FLAC, 2 Ogg Vorbis, 3 Opus, 4 M4A, anything else the cache.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/musicdisc/TagCache.h"
#include "tools/musicdisc/TrackTags.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const char* kinds[] = {"mp3", "flac", "ogg", "opus", "m4a"};
  const std::uint8_t selector = data[0];
  const std::string path = "/tmp/orvell-fuzz-music-" + std::to_string(getpid()) + "." +
                           (selector < 5 ? kinds[selector] : "tsv");
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  } else {
    return 0;
  }
  if (selector < 5) {
    auto tags = musicdisc::readTrackTags(path);
    if (auto* t = std::get_if<musicdisc::TrackTags>(&tags); t && t->picture)
      (void)musicdisc::readEmbeddedPicture(path);
  } else {
    musicdisc::TagCache cache;
    cache.load(path);
    (void)cache.find({"/a", 1, 2});
  }
  std::remove(path.c_str());
  return 0;
}
