// What the last run read from each music file, kept beside the disc so that the next run reads
// only the files that are new or changed: an entry holds while the file's path, size and
// modification time are the same. A file that disappeared drops out when the cache is saved.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/musicdisc/TrackTags.h"

namespace musicdisc {

struct FoundFile {
  std::string path;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds of the file's modification time
};

// The music files below `directory`, in path order; unreadable subdirectories are passed over.
std::vector<FoundFile> findMusicFiles(const std::string& directory);

struct CachedFile {
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  bool ok = false;
  TrackTags tags;      // when ok
  std::string reason;  // why the file is skipped, when not
};

class TagCache {
 public:
  // Reads the cache file; a missing or damaged one is an empty cache (everything is read again).
  void load(const std::string& path);
  // Writes the entries of `files` only, through a temporary file. False when it cannot be written.
  bool save(const std::string& path, const std::vector<FoundFile>& files) const;

  // The entry for the file as it is now, or null when the file is new or changed.
  const CachedFile* find(const FoundFile& file) const;
  void put(const FoundFile& file, CachedFile entry);

 private:
  std::map<std::string, CachedFile> entries_;
};

}  // namespace musicdisc
