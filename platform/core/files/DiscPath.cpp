/*
 * Resolves names from disc data to real paths on a case-sensitive file system.
 * findFileIgnoringCase first tries the name as given. Otherwise it rebuilds the path one component
 * at a time, keeping each component that exists exactly and replacing the rest with matchEntry's
 * choice from the directory listing. join adds the separators, and stat-based exists decides each
 * step.
 */
#include "platform/core/files/DiscPath.h"

#include "platform/core/text/AsciiText.h"
#include "platform/core/text/Windows1252.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Walks the text one decoded sequence at a time; any sequence that fails to decode means the bytes
// are not UTF-8.
bool isValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const auto decoded = decodeUtf8(text);
    if (!decoded) return false;
    text.remove_prefix(decoded->length);
  }
  return true;
}

// The entry of `directory` matching `component`, or nothing.
std::optional<std::string> matchEntry(const std::string& directory, const std::string& component) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return std::nullopt;
  std::vector<std::string> spellings{component};
  // A component that is not UTF-8 is taken to be Windows-1252 and is also tried in its UTF-8 form.
  if (!isValidUtf8(component)) spellings.push_back(windows1252ToUtf8(component));

  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    for (const auto& spelling : spellings) {
      // Keeps the smallest match in byte order, so the result does not depend on readdir order;
      // "readme" against "ReadMe" and "README" gives "README".
      if (equalsIgnoringAsciiCase(name, spelling) && (!best || name < *best)) best = std::string(name);
    }
  }
  ::closedir(dir);
  return best;
}

std::string join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace

std::string normaliseSeparators(std::string_view name) {
  std::string out(name);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

bool isAbsoluteName(std::string_view name) { return !name.empty() && (name[0] == '/' || name[0] == '\\'); }

std::optional<std::string> findFileIgnoringCase(std::string_view path) {
  const std::string wanted = normaliseSeparators(path);
  if (wanted.empty()) return std::nullopt;
  if (exists(wanted)) return wanted;

  // An absolute name starts from "/"; a relative one starts empty, which matchEntry lists as ".".
  std::string found = wanted[0] == '/' ? "/" : "";
  std::size_t start = 0;
  // The <= lets the text after the last separator be read as a component; the loop ends once
  // `start` moves past the end.
  while (start <= wanted.size()) {
    std::size_t end = wanted.find('/', start);
    if (end == std::string::npos) end = wanted.size();
    const std::string component = wanted.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;  // leading, doubled or trailing separators
    std::string next = join(found, component);
    // "." and ".." are joined as they are and never matched against a listing.
    if (component != "." && component != ".." && !exists(next)) {
      const auto entry = matchEntry(found, component);
      if (!entry) return std::nullopt;
      next = join(found, *entry);
    }
    found = std::move(next);
  }
  return exists(found) ? std::optional<std::string>(found) : std::nullopt;
}

}  // namespace platform
