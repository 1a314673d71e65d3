#include "tools/discbuild/PostingRuns.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

// A run is a sequence of blocks, one per key that has postings in it, keys ascending:
// the key and the count (32 bits each, in the machine's order: the files never leave the
// build), the results, then their weights. The merged file is the blocks' results and weights
// alone, in key order, so key k's block starts 5 * starts[k] bytes in.

namespace {

constexpr std::size_t kPostingBytes = sizeof(KIVINT) + 1;
constexpr std::size_t kFileBuffer = std::size_t{1} << 20;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openBuffered(const std::string& path, const char* mode) {
  File f(std::fopen(path.c_str(), mode));
  if (f) std::setvbuf(f.get(), nullptr, _IOFBF, kFileBuffer);
  return f;
}

}  // namespace

PostingRuns::~PostingRuns() {
  if (mergedFd_ >= 0) ::close(mergedFd_);
  std::error_code ec;
  if (!runs_.empty() || !merged_.empty()) fs::remove_all(directory_, ec);
}

bool PostingRuns::fail(const std::string& path, const char* what) {
  if (error_.empty()) error_ = path + ": " + what + ": " + std::strerror(errno ? errno : EIO);
  return false;
}

bool PostingRuns::writeRun(const std::vector<std::size_t>& starts, const std::vector<KIVINT>& results,
                           const std::vector<std::uint8_t>& weights) {
  std::error_code ec;
  // Only the last level: if an interruption swept the staging directory away, writing fails
  // instead of making it again.
  fs::create_directory(directory_, ec);
  const std::string path = (fs::path(directory_) / ("run-" + std::to_string(runs_.size()))).string();
  runs_.push_back(path);
  File out = openBuffered(path, "wb");
  if (!out) return fail(path, "cannot be made");
  for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
    const std::size_t from = starts[k], to = starts[k + 1];
    if (from == to) continue;
    const std::uint32_t head[2] = {static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(to - from)};
    std::fwrite(head, sizeof head, 1, out.get());
    std::fwrite(results.data() + from, sizeof(KIVINT), to - from, out.get());
    std::fwrite(weights.data() + from, 1, to - from, out.get());
  }
  if (std::ferror(out.get()) || std::fclose(out.release()) != 0) return fail(path, "cannot be written");
  return true;
}

bool PostingRuns::mergeRuns(std::size_t first, std::size_t last, const std::string& path, bool blocks,
                            std::size_t keyCount, std::vector<std::size_t>* starts) {
  struct Run {
    File file;
    std::uint32_t key = 0, count = 0;
    bool done = false;
  };
  std::vector<Run> runs(last - first);
  auto next = [&](Run& run) {
    std::uint32_t head[2];
    if (std::fread(head, sizeof head, 1, run.file.get()) != 1) {
      run.done = true;
      return;
    }
    run.key = head[0];
    run.count = head[1];
  };
  for (std::size_t r = 0; r < runs.size(); ++r) {
    runs[r].file = openBuffered(runs_[first + r], "rb");
    if (!runs[r].file) return fail(runs_[first + r], "cannot be read");
    next(runs[r]);
  }
  File out = openBuffered(path, "wb");
  if (!out) return fail(path, "cannot be made");
  if (starts) starts->assign(keyCount + 1, 0);
  std::size_t total = 0;
  std::size_t key = 0;  // the keys before it have their start
  std::vector<KIVINT> results;
  std::vector<std::uint8_t> weights;
  for (;;) {
    // The smallest key any run is at; the runs are few, a scan finds it.
    std::uint32_t least = UINT32_MAX;
    bool any = false;
    for (const Run& run : runs) {
      if (!run.done && (!any || run.key < least)) least = run.key, any = true;
    }
    if (!any) break;
    if (starts)
      for (; key <= least && key < keyCount; ++key) (*starts)[key] = total;
    results.clear();
    weights.clear();
    for (std::size_t r = 0; r < runs.size(); ++r) {
      Run& run = runs[r];
      if (run.done || run.key != least) continue;
      const std::size_t at = results.size();
      results.resize(at + run.count);
      weights.resize(at + run.count);
      if (std::fread(results.data() + at, sizeof(KIVINT), run.count, run.file.get()) != run.count ||
          std::fread(weights.data() + at, 1, run.count, run.file.get()) != run.count) {
        errno = EIO;
        return fail(runs_[first + r], "is cut short");
      }
      next(run);
    }
    if (blocks) {
      const std::uint32_t head[2] = {least, static_cast<std::uint32_t>(results.size())};
      std::fwrite(head, sizeof head, 1, out.get());
    }
    std::fwrite(results.data(), sizeof(KIVINT), results.size(), out.get());
    std::fwrite(weights.data(), 1, weights.size(), out.get());
    total += results.size();
  }
  if (starts)
    for (; key <= keyCount; ++key) (*starts)[key] = total;
  if (std::ferror(out.get()) || std::fclose(out.release()) != 0) return fail(path, "cannot be written");
  runs.clear();
  std::error_code ec;
  for (std::size_t r = first; r < last; ++r) fs::remove(runs_[r], ec);
  return true;
}

bool PostingRuns::merge(std::size_t keyCount, std::vector<std::size_t>* starts) {
  // Runs are merged a few dozen at a time, into longer runs, until a last merge can take them
  // all: each run being merged holds an open file and its buffer.
  std::size_t generation = 0;
  while (runs_.size() > kFanIn) {
    std::vector<std::string> merged;
    for (std::size_t first = 0; first < runs_.size(); first += kFanIn) {
      const std::size_t last = std::min(runs_.size(), first + kFanIn);
      const std::string path =
          (fs::path(directory_) / ("merge-" + std::to_string(generation) + "-" + std::to_string(merged.size()))).string();
      if (!mergeRuns(first, last, path, true, keyCount, nullptr)) return false;
      merged.push_back(path);
    }
    runs_ = std::move(merged);
    ++generation;
  }
  merged_ = (fs::path(directory_) / "merged").string();
  if (!mergeRuns(0, runs_.size(), merged_, false, keyCount, starts)) return false;
  mergedFd_ = ::open(merged_.c_str(), O_RDONLY | O_CLOEXEC);
  if (mergedFd_ < 0) return fail(merged_, "cannot be read");
  return true;
}

bool PostingRuns::read(std::size_t from, std::size_t to, std::vector<KIVINT>* results, std::vector<std::uint8_t>* weights) {
  const std::size_t count = to - from;
  buffer_.resize(count * kPostingBytes);
  std::size_t got = 0;
  while (got < buffer_.size()) {
    const ssize_t n = ::pread(mergedFd_, buffer_.data() + got, buffer_.size() - got,
                              static_cast<off_t>(from * kPostingBytes + got));
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) errno = EIO;
      return fail(merged_, "cannot be read");
    }
    got += static_cast<std::size_t>(n);
  }
  results->resize(count);
  weights->resize(count);
  if (count == 0) return true;  // an empty vector's data() may be null, which memcpy may not take
  std::memcpy(results->data(), buffer_.data(), count * sizeof(KIVINT));
  std::memcpy(weights->data(), buffer_.data() + count * sizeof(KIVINT), count);
  return true;
}
