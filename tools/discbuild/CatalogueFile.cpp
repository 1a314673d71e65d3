/*
 * Maps a catalogue file read-only and walks it one top-level entry at a time. forEach finds where
 * each entry ends with a light scan of quotes, comments and parentheses, then hands only that
 * slice to NotationReader, so each error lands at its entry's line. lineAt counts newlines onward
 * from the last offset it was given, so calls in rising order make one pass over the text in all.
 * releaseReadPages drops pages behind the read point, and the destructor unmaps. load must succeed
 * before forEach; otherwise text_ stays empty and forEach reports that the list is missing.
 */
#include "tools/discbuild/CatalogueFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "framework/object/Error.h"
#include "framework/object/Notation.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// A bare word such as a number or symbol ends at any of these, so in "12)" or "abc;note" the word
// stops before the parenthesis or the comment.
bool isWordDelimiter(char c) { return isBlank(c) || c == '(' || c == ')' || c == '"' || c == ';'; }

}  // namespace

// Any stat failure counts as absent, not only a missing file.
bool CatalogueFile::exists() const {
  struct stat st;
  return ::stat(path_.c_str(), &st) == 0;
}

CatalogueFile::~CatalogueFile() {
  if (map_) ::munmap(map_, mapSize_);
}

bool CatalogueFile::load() {
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    diagnostics_.error(shown_, std::string("cannot read: ") + std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return false;
  }
  // The counters are reset before mapping, so a reloaded file counts lines from its start. An
  // empty file keeps an empty text and no mapping, because mmap refuses a zero length.
  text_ = {};
  releasedTo_ = 0;
  countedTo_ = 0;
  countedLine_ = 1;
  if (st.st_size == 0) {
    ::close(fd);
    return true;
  }
  void* map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  // errno is saved before close, which may overwrite it.
  int mapError = errno;
  ::close(fd);
  if (map == MAP_FAILED) {
    diagnostics_.error(shown_, std::string("cannot read: ") + std::strerror(mapError));
    return false;
  }
  ::madvise(map, static_cast<std::size_t>(st.st_size), MADV_SEQUENTIAL);
  map_ = map;
  mapSize_ = static_cast<std::size_t>(st.st_size);
  text_ = std::string_view(static_cast<const char*>(map), mapSize_);
  return true;
}

void CatalogueFile::releaseReadPages(std::size_t upTo) {
  // Gives back the pages read so far, a large stretch at a time: a file of gigabytes would
  // otherwise stay resident beside the catalogue made of it. The mapping is private and never
  // written, so a page needed again (a line counted anew) is read from the file again.
  static constexpr std::size_t kStretch = std::size_t{64} << 20;
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // Rounds down to a page boundary: with 4096-byte pages, upTo 10000 gives 8192.
  const std::size_t to = upTo / page * page;
  // Nothing is given back until at least 64 MiB beyond the last release have been read.
  if (!map_ || to < releasedTo_ + kStretch) return;
  ::madvise(static_cast<char*>(map_) + releasedTo_, to - releasedTo_, MADV_DONTNEED);
  releasedTo_ = to;
}

std::size_t CatalogueFile::lineAt(std::size_t offset) {
  offset = std::min(offset, text_.size());
  if (offset < countedTo_) {
    countedTo_ = 0;
    countedLine_ = 1;
  }
  countedLine_ += static_cast<std::size_t>(std::count(text_.begin() + countedTo_, text_.begin() + offset, '\n'));
  countedTo_ = offset;
  return countedLine_;
}

// A comment stops before its '\n', which the next pass then skips as a blank.
void CatalogueFile::skipBlanksAndComments(std::size_t* at) const {
  std::size_t p = *at;
  while (p < text_.size()) {
    if (isBlank(text_[p])) {
      ++p;
    } else if (text_[p] == ';') {
      while (p < text_.size() && text_[p] != '\n') ++p;
    } else {
      break;
    }
  }
  *at = p;
}

// The byte at `at` must lie inside the text. A backslash skips the next byte, so \" does not close
// a string. Inside a list, parentheses in strings and comments are not counted. For "(a (b) c)"
// depth goes 1, 2, 1, 0, and the result is just past the last ')'.
std::size_t CatalogueFile::entryEnd(std::size_t at) const {
  const std::size_t n = text_.size();
  std::size_t p = at;
  if (text_[p] == '"') {
    for (++p; p < n && text_[p] != '"'; ++p) {
      if (text_[p] == '\\') ++p;
    }
    return p < n ? p + 1 : std::string::npos;
  }
  if (text_[p] != '(') {
    while (p < n && !isWordDelimiter(text_[p])) ++p;
    return p;
  }
  int depth = 0;
  for (; p < n; ++p) {
    char c = text_[p];
    if (c == '"') {
      for (++p; p < n && text_[p] != '"'; ++p) {
        if (text_[p] == '\\') ++p;
      }
    } else if (c == ';') {
      while (p < n && text_[p] != '\n') ++p;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return p + 1;
    }
  }
  return std::string::npos;
}

void CatalogueFile::forEach(const std::function<void(const Entry&)>& each,
                            const std::function<void(std::size_t, std::size_t)>& progress) {
  std::size_t p = 0;
  skipBlanksAndComments(&p);
  const std::size_t n = text_.size();
  auto startsList = [&](std::size_t at) {
    // ORing with 0x20 lowercases ASCII letters, so "(LIST" is accepted. The delimiter test refuses
    // "(listing".
    if (at + 5 > n || text_[at] != '(') return false;
    for (std::size_t i = 0; i < 4; ++i) {
      if ((text_[at + 1 + i] | 0x20) != "list"[i]) return false;
    }
    return at + 5 == n || isWordDelimiter(text_[at + 5]);
  };
  if (!startsList(p)) {
    diagnostics_.error(shown_, lineAt(p), "the file must be one list of tables: (list (table ...) (table ...))");
    return;
  }
  // p now lies just after "(list", where the first entry may begin.
  p += 5;
  const Value& constants = standardConstants();
  for (;;) {
    skipBlanksAndComments(&p);
    if (p >= n) {
      diagnostics_.error(shown_, lineAt(n), "the list is not closed: a \")\" is missing at the end");
      return;
    }
    if (text_[p] == ')') {
      ++p;
      skipBlanksAndComments(&p);
      if (p < n) diagnostics_.error(shown_, lineAt(p), "text after the end of the list");
      if (progress) progress(n, n);
      return;
    }
    std::size_t end = entryEnd(p);
    const bool unterminated = end == std::string::npos;
    // An unclosed entry is taken to the end of the text, so the reader itself reports what is left
    // open.
    if (unterminated) end = n;

    std::string message;
    std::size_t errorAt = 0;
    Value value;
    bool stopped = false;
    {
      std::string_view entryText(text_.data() + p, end - p);
      NotationReader reader(entryText, constants);
      ScopedErrorHandler capture([&](const char* m) {
        // Only the first message and the reader's position at that moment are kept.
        if (message.empty()) {
          message = m;
          errorAt = reader.errorPosition();
        }
        return 0;
      });
      value = reader.read();
      stopped = reader.failed();
      // The slice ends where entryEnd found the entry's end. Non-blank text left after the
      // reader's value means the reader closed its value earlier than the scan did.
      if (message.empty() && reader.position() < entryText.size()) {
        std::size_t rest = reader.position();
        while (rest < entryText.size() && isBlank(entryText[rest])) ++rest;
        if (rest < entryText.size()) {
          message = "unexpected text in the entry (is there a blank after an opening parenthesis?)";
          errorAt = rest;
        }
      }
    }
    if (!message.empty()) {
      // The reader places an unclosed string or list at the end of the text; the author wants
      // the entry it began in.
      diagnostics_.error(shown_, lineAt(unterminated ? p : p + errorAt), oneLineMessage(message));
      // After an unterminated entry there is no telling where the next one begins.
      if (stopped && unterminated) return;
    } else {
      // The entry's text points into the mapping, and lineAt(p) is its first line.
      Entry entry{value, std::string_view(text_.data() + p, end - p), lineAt(p)};
      each(entry);
    }
    // An unclosed entry ran to the end of the text, so nothing follows it.
    if (unterminated) return;
    p = end;
    // Pages are released no further than countedTo_, so the stretch lineAt has still to count over
    // stays resident.
    releaseReadPages(std::min(p, countedTo_));
    if (progress) progress(p, n);
  }
}
