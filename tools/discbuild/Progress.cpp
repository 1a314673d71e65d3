/*
 * Draws progress for build steps on standard error. On a terminal, all registered steps share one
 * line, redrawn in place at most every quarter second; elsewhere, each step prints a line at each
 * new tenth. A step joins the shared line at its first drawn advance and leaves it in finish,
 * which the destructor also calls, so a step that is gone is never drawn. note and clearLine clear
 * the shared line before other output, and the steps come back at their next advance.
 */
#include "tools/discbuild/Progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The steps shown on the terminal's line, drawn together; the line is redrawn at most this often.
constexpr auto kRedraw = std::chrono::milliseconds(250);

struct TerminalLine {
  std::mutex mutex;
  // Steps that have drawn and not yet finished, in the order they first drew; guarded by the
  // mutex.
  std::vector<const Progress*> steps;
  bool shown = false;  // something is on the line, to clear before another line is written
};

TerminalLine& terminalLine() {
  static TerminalLine line;
  return line;
}

bool onTerminal() {
  // Checked once per process.
  static const bool terminal = ::isatty(STDERR_FILENO) == 1;
  return terminal;
}

std::size_t terminalWidth() {
  winsize size{};
  // An ioctl failure, or a width of 20 columns or fewer, falls back to 80.
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 20) return size.ws_col;
  return 80;
}

}  // namespace

std::string Progress::amount(std::uint64_t n, Unit unit) {
  char text[32];
  const double v = static_cast<double>(n);
  if (unit == Unit::kBytes) {
    static constexpr const char* kUnits[] = {"B", "KB", "MB", "GB", "TB"};
    int u = 0;
    double scaled = v;
    while (scaled >= 1024 && u < 4) scaled /= 1024, ++u;
    if (u == 0) std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(n));
    else std::snprintf(text, sizeof text, scaled < 10 ? "%.1f %s" : "%.0f %s", scaled, kUnits[u]);
    return text;
  }
  // Counts: 9999 is shown as is, 12345 as "12.3k", 123456 as "123k" and 2500000 as "2.50M".
  if (n < 10000) std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(n));
  else if (n < 1000000) std::snprintf(text, sizeof text, v < 100000 ? "%.1fk" : "%.0fk", v / 1e3);
  else if (n < 1000000000) std::snprintf(text, sizeof text, "%.2fM", v / 1e6);
  else std::snprintf(text, sizeof text, "%.2fG", v / 1e9);
  return text;
}

std::string Progress::duration(double seconds) {
  // Rounded to whole seconds, with negative values as 0: 3725 s is "1 h 02 min".
  const long s = std::max(0L, std::lround(seconds));
  char text[32];
  if (s < 60) std::snprintf(text, sizeof text, "%ld s", s);
  else if (s < 3600) std::snprintf(text, sizeof text, "%ld min %02ld s", s / 60, s % 60);
  else std::snprintf(text, sizeof text, "%ld h %02ld min", s / 3600, s % 3600 / 60);
  return text;
}

std::string Progress::line(const std::string& what, std::uint64_t done, std::uint64_t total, double seconds, Unit unit) {
  // done is capped at total, and a total of zero shows 100%.
  done = std::min(done, total);
  std::string out = what + " " + amount(done, unit) + " of " + amount(total, unit);
  const int percent = total ? static_cast<int>(done * 100 / total) : 100;
  out += " " + std::to_string(percent) + "%";
  // Under a second or before any work, a rate says nothing yet.
  if (seconds >= 1.0 && done > 0) {
    // Rate and time left come from the average since the start: 50 of 200 after 10 s is 5/s, with
    // 30 s left.
    const double rate = static_cast<double>(done) / seconds;
    out += " " + amount(static_cast<std::uint64_t>(rate), unit) + "/s";
    if (done < total) out += ", " + duration(static_cast<double>(total - done) / rate) + " left";
  }
  return out;
}

// A step whose total is below worthShowing is never shown; passing kBytesWorthShowing as the
// threshold also shows its amounts in bytes.
Progress::Progress(bool enabled, std::string what, std::uint64_t total, std::uint64_t worthShowing)
    : enabled_(enabled && total >= worthShowing),
      what_(std::move(what)),
      total_(total),
      unit_(worthShowing == kBytesWorthShowing ? Unit::kBytes : Unit::kItems),
      started_(Clock::now()),
      drawn_(started_) {}

Progress::~Progress() { finish(); }

std::string Progress::current() const {
  const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
  return line(what_, done_, total_, seconds, unit_);
}

void Progress::advance(std::uint64_t done) {
  if (!enabled_ || total_ == 0) return;
  if (!onTerminal()) {
    // Off a terminal, only a new tenth below ten is printed: with a total of 200, done = 45 gives
    // 2 and prints 20%; 100% is left to finish.
    int tenths = static_cast<int>(done * 10 / total_);
    if (tenths <= shownTenths_ || tenths >= 10) return;
    shownTenths_ = tenths;
    std::fprintf(stderr, "discbuild: %s %d%%\n", what_.c_str(), tenths * 10);
    return;
  }
  done_ = done;
  const auto now = Clock::now();
  // done_ is stored even when the redraw is skipped, so the next drawing shows the newest count;
  // since drawn_ starts at started_, nothing is drawn in the first 250 ms.
  if (now - drawn_ < kRedraw) return;
  drawn_ = now;
  TerminalLine& terminal = terminalLine();
  std::lock_guard lock(terminal.mutex);
  if (!registered_) {
    terminal.steps.push_back(this);
    registered_ = true;
  }
  std::string text;
  for (const Progress* step : terminal.steps) text += (text.empty() ? "" : "  |  ") + step->current();
  const std::size_t width = terminalWidth() - 1;
  if (text.size() > width) text.resize(width);
  // "\r" and "erase to the end of the line": the line is drawn again in place.
  std::fprintf(stderr, "\r%s\033[K", text.c_str());
  std::fflush(stderr);
  terminal.shown = true;
}

void Progress::finish() {
  // A second finish does nothing, because the first sets shownTenths_ to 10.
  if (!enabled_ || shownTenths_ >= 10) return;
  if (!onTerminal()) {
    std::fprintf(stderr, "discbuild: %s 100%%\n", what_.c_str());
    shownTenths_ = 10;
    return;
  }
  shownTenths_ = 10;
  TerminalLine& terminal = terminalLine();
  std::lock_guard lock(terminal.mutex);
  if (registered_) {
    // Only a step that drew is in the list, so find always meets it here.
    terminal.steps.erase(std::find(terminal.steps.begin(), terminal.steps.end(), this));
    registered_ = false;
  }
  // The other steps are drawn again at their next advance.
  if (terminal.shown) std::fprintf(stderr, "\r\033[K");
  terminal.shown = false;
}

void Progress::clearLine() {
  TerminalLine& terminal = terminalLine();
  std::lock_guard lock(terminal.mutex);
  if (terminal.shown) std::fprintf(stderr, "\r\033[K");
  terminal.shown = false;
}

void Progress::note(bool enabled, const std::string& text) {
  if (!enabled) return;
  TerminalLine& terminal = terminalLine();
  std::lock_guard lock(terminal.mutex);
  // A note takes the line of the steps under way, which come back at their next advance.
  if (terminal.shown) std::fprintf(stderr, "\r\033[K");
  terminal.shown = false;
  std::fprintf(stderr, "discbuild: %s\n", text.c_str());
}
