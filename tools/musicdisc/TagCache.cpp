/*
 * Finds the music files under a folder and keeps their tags, or the reason reading failed, in a
 * tab-separated text file keyed by path, size and modification time. load parses that file into
 * entries, and find returns an entry only while the file's size and time still match. put records
 * a fresh result stamped with the file's own size and time, and save writes the entries of the
 * found files that still match. A run calls load, then find and put for each file, then save.
 */
#include "tools/musicdisc/TagCache.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace musicdisc {

namespace {

// A file whose first line differs is ignored as a whole, so changing this text makes every file be
// read again.
constexpr const char* kHeader = "orvell music cache 1";

// Fields are tab-separated, one entry a line: a tab, a line break or a backslash inside a field
// is written with a backslash.
std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// Splits on unescaped tabs and undoes escape: \t, \n and \r become their characters, and any other
// escaped character stands for itself, so a doubled backslash is one backslash. A backslash that
// ends the line is kept as it is.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') fields.emplace_back();
    else if (c == '\\' && i + 1 < line.size()) {
      const char n = line[++i];
      fields.back() += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else fields.back() += c;
  }
  return fields;
}

// True only when the whole text is a number; empty text, trailing characters or overflow make it
// false.
bool toNumber(const std::string& s, long long& out) {
  try {
    std::size_t used = 0;
    out = std::stoll(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

}  // namespace

std::vector<FoundFile> findMusicFiles(const std::string& directory) {
  std::vector<FoundFile> files;
  std::error_code ec;
  fs::recursive_directory_iterator it(directory, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code fileError;
    // Files whose type, size or time cannot be read are left out, and an error in the walk itself
    // ends it.
    if (!it->is_regular_file(fileError) || !isMusicFile(it->path().string())) continue;
    FoundFile found;
    found.path = it->path().string();
    found.size = it->file_size(fileError);
    const auto time = it->last_write_time(fileError);
    if (fileError) continue;
    found.modified = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    files.push_back(std::move(found));
  }
  // Sorting by path keeps the list, and the cache written from it, independent of the walk's
  // order.
  std::sort(files.begin(), files.end(), [](const FoundFile& a, const FoundFile& b) { return a.path < b.path; });
  return files;
}

void TagCache::load(const std::string& path) {
  entries_.clear();
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // A missing file or a different header leaves the cache empty.
  if (!std::getline(in, line) || line != kHeader) return;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = split(line);
    long long size = 0, modified = 0;
    // Lines with too few fields or bad numbers are dropped, as are unknown kinds below; a later
    // line for the same path replaces an earlier one.
    if (f.size() < 4 || !toNumber(f[1], size) || !toNumber(f[2], modified)) continue;
    CachedFile entry;
    entry.size = std::uint64_t(size);
    entry.modified = modified;
    if (f[3] == "S" && f.size() == 5) {
      entry.reason = f[4];
    } else if (f[3] == "T" && f.size() == 16) {
      long long n[7];
      bool numbers = true;
      for (int i = 0; i < 7; ++i) numbers = numbers && toNumber(f[std::size_t(9 + i)], n[i]);
      if (!numbers) continue;
      entry.ok = true;
      entry.tags = {f[4], f[5], f[6], f[7], f[8], int(n[0]), int(n[1]), int(n[2]), int(n[3]), n[4] != 0, n[5] != 0};
    } else {
      continue;
    }
    entries_[f[0]] = std::move(entry);
  }
}

bool TagCache::save(const std::string& path, const std::vector<FoundFile>& files) const {
  std::ostringstream out;
  out << kHeader << '\n';
  for (const FoundFile& file : files) {
    const CachedFile* e = find(file);
    if (!e) continue;
    // Only files found now whose entries still match are written, so the entries of vanished or
    // changed files drop out.
    out << escape(file.path) << '\t' << e->size << '\t' << e->modified << '\t';
    if (!e->ok) {
      out << "S\t" << escape(e->reason) << '\n';
      continue;
    }
    const TrackTags& t = e->tags;
    out << "T\t" << escape(t.title) << '\t' << escape(t.artist) << '\t' << escape(t.albumArtist) << '\t'
        << escape(t.album) << '\t' << escape(t.genre) << '\t' << t.year << '\t' << t.track << '\t' << t.disc << '\t'
        << t.seconds << '\t' << int(t.compilation) << '\t' << int(t.picture) << "\t0\n";
  }
  // Writing to a .part file and renaming it over the old cache means a failed write leaves the
  // previous cache in place.
  const std::string temporary = path + ".part";
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    const std::string bytes = out.str();
    file.write(bytes.data(), std::streamsize(bytes.size()));
    file.close();
    if (!file) {
      fs::remove(temporary, ec);
      return false;
    }
  }
  fs::rename(temporary, path, ec);
  return !ec;
}

const CachedFile* TagCache::find(const FoundFile& file) const {
  const auto it = entries_.find(file.path);
  // A change in size or time makes the entry count as absent, so the file is read again.
  if (it == entries_.end() || it->second.size != file.size || it->second.modified != file.modified) return nullptr;
  return &it->second;
}

void TagCache::put(const FoundFile& file, CachedFile entry) {
  // Stamped with the file's size and time, so find matches it on this run and on later ones.
  entry.size = file.size;
  entry.modified = file.modified;
  entries_[file.path] = std::move(entry);
}

}  // namespace musicdisc
