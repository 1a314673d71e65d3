#include "tools/discbuild/DiscBuild.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/discbuild/DiscLayout.h"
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

}  // namespace

DiscBuild::DiscBuild(DiscBuildOptions options) : options_(std::move(options)) {}

DiscBuild::~DiscBuild() { removeStaging(); }

void DiscBuild::addPass(std::unique_ptr<DiscPass> pass) { passes_.push_back(std::move(pass)); }

std::string DiscBuild::output(std::string_view relative) {
  fs::path path = fs::path(staging_) / relative;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  return path.string();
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
}

bool DiscBuild::prepare() {
  std::error_code ec;
  if (!fs::is_directory(options_.source, ec)) {
    diagnostics_.error(options_.source, "is not a directory");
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
    diagnostics_.error(options_.output, "holds the disc source; choose another output directory");
    return false;
  }
  if (fs::exists(out, ec) && !fs::exists(out / disclayout::kMarkerFile, ec)) {
    diagnostics_.error(options_.output, "exists and was not made by discbuild; remove it or choose another directory");
    return false;
  }
  fs::path parent = out.parent_path();
  if (!fs::is_directory(parent, ec)) {
    diagnostics_.error(parent.string(), "is not a directory");
    return false;
  }
  fs::path staging = parent / ("." + out.filename().string() + ".partial-" + std::to_string(::getpid()));
  fs::remove_all(staging, ec);
  if (!fs::create_directory(staging, ec)) {
    diagnostics_.error(staging.string(), "cannot be made: " + ec.message());
    return false;
  }
  staging_ = staging.string();
  options_.output = out.string();
  return true;
}

bool DiscBuild::install() {
  std::error_code ec;
  {
    std::ofstream marker(fs::path(staging_) / disclayout::kMarkerFile);
    marker << "made by discbuild from " << options_.source << "\n";
    if (!marker) {
      diagnostics_.error(staging_, "cannot write the disc marker");
      return false;
    }
  }
  fs::path out = options_.output;
  fs::path old;
  if (fs::exists(out, ec)) {
    old = out.parent_path() / ("." + out.filename().string() + ".old-" + std::to_string(::getpid()));
    fs::remove_all(old, ec);
    fs::rename(out, old, ec);
    if (ec) {
      diagnostics_.error(out.string(), "cannot be replaced: " + ec.message());
      return false;
    }
  }
  fs::rename(staging_, out, ec);
  if (ec) {
    diagnostics_.error(out.string(), "cannot be made: " + ec.message());
    if (!old.empty()) fs::rename(old, out, ec);  // put the old disc back
    return false;
  }
  staging_.clear();
  if (!old.empty()) fs::remove_all(old, ec);
  return true;
}

bool DiscBuild::run() {
  if (!prepare()) return false;
  for (const auto& pass : passes_) {
    Progress::note(options_.progress, pass->name());
    auto started = std::chrono::steady_clock::now();
    double cpuStarted = processorSeconds();
    bool ok = pass->run(*this) && !diagnostics_.failed();
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    if (took.count() >= 1.0) {
      char line[160];
      std::snprintf(line, sizeof line, "%s: %.1f s (%.1f s of processor time)", pass->name(), took.count(),
                    processorSeconds() - cpuStarted);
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
