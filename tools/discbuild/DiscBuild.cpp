#include "tools/discbuild/DiscBuild.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "tools/discbuild/DiscLayout.h"
#include "tools/discbuild/KeywordPostings.h"
#include "tools/discbuild/Progress.h"

namespace fs = std::filesystem;

namespace {

// User and system time of the process so far: on a busy machine the clock on the wall says
// little about the work a pass did.
double processorSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The most memory the process has held so far, in megabytes.
long peakMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// The staging directory of the build under way, for the signal watcher to remove; guarded so
// that it is never removed while it becomes the output.
std::mutex& stagingMutex() {
  static std::mutex mutex;
  return mutex;
}
std::string& stagingInProgress() {
  static std::string path;
  return path;
}

void setStagingInProgress(const std::string& path) {
  std::lock_guard lock(stagingMutex());
  stagingInProgress() = path;
}

// The process that made a staging or old directory, from its name's "-PID" ending; 0 when the
// name has none.
pid_t makerOf(const std::string& name, const std::string& prefix) {
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string digits = name.substr(prefix.size());
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<pid_t>(std::stol(digits));
}

// Inside the staging directory; removed before it becomes the disc.
constexpr const char* kScratchDirectory = ".scratch";

bool isRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The first directory below `root` (itself included) whose entries cannot be removed, or
// nothing; the owner of a file may remove it only from a directory it can write.
std::optional<fs::path> firstUnremovable(const fs::path& root) {
  std::error_code ec;
  if (!fs::is_directory(root, ec) || fs::is_symlink(root, ec)) return std::nullopt;
  if (::access(root.c_str(), W_OK | X_OK) != 0) return root;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec) && ::access(it->path().c_str(), W_OK | X_OK | R_OK) != 0)
      return it->path();
  }
  if (ec) return root;
  return std::nullopt;
}

}  // namespace

void DiscBuild::removeStagingOnSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
  // Blocked in every thread (those made later inherit it), and taken by one that can do real
  // work: removing a directory tree is no work for a signal handler.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals] {
    int signal = 0;
    sigwait(&signals, &signal);
    std::lock_guard lock(stagingMutex());
    if (!stagingInProgress().empty()) {
      std::error_code ec;
      // A pass may still be writing into it; a second sweep takes what arrived meanwhile.
      for (int sweep = 0; sweep < 3 && fs::exists(stagingInProgress(), ec); ++sweep) fs::remove_all(stagingInProgress(), ec);
    }
    Progress::clearLine();
    std::fprintf(stderr, "discbuild: interrupted; no disc was made\n");
    std::_Exit(128 + signal);
  }).detach();
}

DiscBuild::DiscBuild(DiscBuildOptions options) : options_(std::move(options)) {}

DiscBuild::~DiscBuild() { removeStaging(); }

void DiscBuild::addPass(std::unique_ptr<DiscPass> pass) { passes_.push_back(std::move(pass)); }

std::string DiscBuild::output(std::string_view relative) {
  fs::path path = fs::path(staging_) / relative;
  std::error_code ec;
  // Under the lock an interruption removes the staging directory with: a pass's thread asking
  // for a place to write then waits, instead of making the directory again behind the sweep.
  std::lock_guard lock(stagingMutex());
  fs::create_directories(path.parent_path(), ec);
  return path.string();
}

std::string DiscBuild::scratch(std::string_view name) const {
  fs::path path = fs::path(staging_) / kScratchDirectory / name;
  std::error_code ec;
  // Made here, under the interruption's lock, as output() makes its directories: a pass that
  // made them itself could make them again behind the sweep and leave them after the build.
  std::lock_guard lock(stagingMutex());
  if (!staging_.empty()) fs::create_directories(path, ec);
  return path.string();
}

std::size_t DiscBuild::sortRunPostings() const {
  return options_.sortRunPostings ? options_.sortRunPostings : KeywordPostings::kDefaultRunPostings;
}

void DiscBuild::removeIndexLocks(std::string_view relative) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(staging_) / relative, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 9 && name.compare(name.size() - 9, 9, ".idx-lock") == 0) fs::remove(entry.path(), ec);
  }
}

void DiscBuild::removeStaging() {
  if (staging_.empty()) return;
  std::error_code ec;
  fs::remove_all(staging_, ec);
  staging_.clear();
  setStagingInProgress("");
}

void DiscBuild::removeStaleDirectories(const fs::path& out) {
  // What an earlier build of this output left when it was killed outright: its staging
  // directory, or the old disc it had moved aside. An old disc with no output in its place is
  // put back; any other leftover goes.
  std::error_code ec;
  const std::string stem = "." + out.filename().string();
  std::vector<fs::path> candidates;  // gathered first: the loop below renames and removes
  for (const auto& entry : fs::directory_iterator(out.parent_path(), ec)) {
    if (entry.path().filename().string().rfind(stem + ".", 0) == 0) candidates.push_back(entry.path());
  }
  for (const fs::path& path : candidates) {
    const std::string name = path.filename().string();
    const pid_t partial = makerOf(name, stem + ".partial-");
    const pid_t old = makerOf(name, stem + ".old-");
    const pid_t maker = partial ? partial : old;
    if (!maker || maker == ::getpid() || isRunning(maker)) continue;
    std::error_code removed;
    if (old && !fs::exists(out, removed) && fs::exists(path / disclayout::kMarkerFile, removed)) {
      fs::rename(path, out, removed);
      if (!removed) continue;
    }
    Progress::note(options_.progress, "removing " + path.string() + ", left by an interrupted build");
    fs::remove_all(path, removed);
  }
}

bool DiscBuild::prepare() {
  std::error_code ec;
  if (!fs::is_directory(options_.source, ec)) {
    status_.error(options_.source, "is not a directory");
    return false;
  }
  fs::path out = fs::absolute(options_.output, ec);
  if (out.filename().empty()) out = out.parent_path();
  // The output is replaced whole, so it must not hold the source, and only a directory that an
  // earlier build made may be replaced.
  fs::path source = fs::weakly_canonical(options_.source, ec);
  fs::path target = fs::weakly_canonical(out, ec);
  auto [end, at] = std::mismatch(target.begin(), target.end(), source.begin(), source.end());
  if (end == target.end()) {
    status_.error(options_.output, "holds the disc source; choose another output directory");
    return false;
  }
  if (fs::exists(out, ec) && !fs::exists(out / disclayout::kMarkerFile, ec)) {
    status_.error(options_.output, "exists and was not made by discbuild; remove it or choose another directory");
    return false;
  }
  fs::path parent = out.parent_path();
  if (!fs::is_directory(parent, ec)) {
    status_.error(parent.string(), "is not a directory");
    return false;
  }
  removeStaleDirectories(out);
  fs::path staging = parent / ("." + out.filename().string() + ".partial-" + std::to_string(::getpid()));
  fs::remove_all(staging, ec);
  setStagingInProgress(staging.string());
  if (!fs::create_directory(staging, ec)) {
    status_.error(staging.string(), "cannot be made: " + ec.message());
    setStagingInProgress("");
    return false;
  }
  staging_ = staging.string();
  options_.output = out.string();
  return true;
}

bool DiscBuild::install() {
  std::error_code ec;
  fs::remove_all(fs::path(staging_) / kScratchDirectory, ec);
  {
    std::ofstream marker(fs::path(staging_) / disclayout::kMarkerFile);
    marker << "made by discbuild from " << options_.source << "\n";
    if (!marker) {
      status_.error(staging_, "cannot write the disc marker");
      return false;
    }
  }
  fs::path out = options_.output;
  fs::path old;
  // The old disc is replaced only when all of it can go: a replace that stopped half way would
  // leave neither disc whole.
  if (auto stuck = firstUnremovable(out)) {
    status_.error(out.string(), "cannot be replaced: " + stuck->string() +
                                         " cannot be changed (permission denied); the old disc is left as it was");
    return false;
  }
  std::lock_guard lock(stagingMutex());
  if (fs::exists(out, ec)) {
    old = out.parent_path() / ("." + out.filename().string() + ".old-" + std::to_string(::getpid()));
    fs::remove_all(old, ec);
    fs::rename(out, old, ec);
    if (ec) {
      status_.error(out.string(), "cannot be replaced: " + ec.message());
      return false;
    }
  }
  fs::rename(staging_, out, ec);
  if (ec) {
    status_.error(out.string(), "cannot be made: " + ec.message());
    if (!old.empty()) fs::rename(old, out, ec);  // put the old disc back
    return false;
  }
  staging_.clear();
  stagingInProgress().clear();
  if (!old.empty()) {
    fs::remove_all(old, ec);
    if (ec || fs::exists(old)) {
      status_.error(old.string(), "the old disc, moved aside, cannot be removed: " + ec.message() +
                                           "; the new disc is in place, remove the old one by hand");
      return false;
    }
  }
  return true;
}

bool DiscBuild::run() {
  if (!prepare()) return false;
  for (const auto& pass : passes_) {
    Progress::note(options_.progress, pass->name());
    auto started = std::chrono::steady_clock::now();
    double cpuStarted = processorSeconds();
    status_.merge(pass->run(*this));
    const bool ok = status_.ok();
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    if (took.count() >= 1.0) {
      char line[160];
      std::snprintf(line, sizeof line, "%s: %.1f s (%.1f s of processor time; peak memory so far %ld MB)", pass->name(),
                    took.count(), processorSeconds() - cpuStarted, peakMegabytes());
      Progress::note(options_.progress, line);
    }
    if (!ok) {
      removeStaging();
      return false;
    }
  }
  bool installed = install();
  removeStaging();
  return installed;
}
