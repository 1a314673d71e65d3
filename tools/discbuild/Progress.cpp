#include "tools/discbuild/Progress.h"

#include <cstdio>

Progress::Progress(bool enabled, std::string what, std::uint64_t total, std::uint64_t worthShowing)
    : enabled_(enabled && total >= worthShowing), what_(std::move(what)), total_(total) {}

void Progress::advance(std::uint64_t done) {
  if (!enabled_ || total_ == 0) return;
  int tenths = static_cast<int>(done * 10 / total_);
  if (tenths <= shownTenths_ || tenths >= 10) return;
  shownTenths_ = tenths;
  std::fprintf(stderr, "discbuild: %s %d%%\n", what_.c_str(), tenths * 10);
}

void Progress::finish() {
  if (enabled_ && shownTenths_ < 10) std::fprintf(stderr, "discbuild: %s 100%%\n", what_.c_str());
  shownTenths_ = 10;
}

void Progress::note(bool enabled, const std::string& text) {
  if (enabled) std::fprintf(stderr, "discbuild: %s\n", text.c_str());
}
