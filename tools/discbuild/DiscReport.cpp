/*
 * Walks the disc directory, records each regular file's size and path relative to the disc
 * (skipping any whose size cannot be read), sorts them largest first with ties by name, and
 * formats one fixed-width row per file plus a total row, with each file's share of the total and
 * its bytes per album.
 */
#include "tools/discbuild/DiscReport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

std::string discReport(const std::string& disc, std::size_t albums) {
  std::vector<std::pair<std::uintmax_t, std::string>> files;
  std::uintmax_t total = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(disc, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::uintmax_t bytes = it->file_size(ec);
    if (ec) continue;
    files.emplace_back(bytes, fs::relative(it->path(), disc, ec).string());
    total += bytes;
  }
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  // With zero albums the per-album column shows 0 instead of dividing by zero; a disc with no
  // bytes likewise gives every row a 0% share.
  const double perAlbum = albums ? 1.0 / static_cast<double>(albums) : 0.0;
  std::string out;
  char line[512];
  std::snprintf(line, sizeof line, "%-34s %15s %7s %14s\n", "file", "bytes", "share", "bytes/album");
  out += line;
  auto row = [&](const std::string& name, std::uintmax_t bytes) {
    const double share = total ? 100.0 * static_cast<double>(bytes) / static_cast<double>(total) : 0.0;
    std::snprintf(line, sizeof line, "%-34s %15ju %6.1f%% %14.1f\n", name.c_str(), bytes, share,
                  static_cast<double>(bytes) * perAlbum);
    out += line;
  };
  for (const auto& [bytes, name] : files) row(name, bytes);
  row("total (" + std::to_string(albums) + " albums)", total);
  return out;
}
