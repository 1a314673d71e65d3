// Progress of a long step on standard error. On a terminal, one line updated in place shows
// every step under way (two run at once while the tables are written): "writing the albums
// 1.20M of 5.00M 24% 151k/s 25 s left". Elsewhere (logs, tests) a line appears at every tenth of
// the work: "discbuild: reading albums.lst 40%". Only work large enough to take a while is shown,
// so small catalogues build quietly.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

class Progress {
 public:
  // Work below this many units (records) is not worth reporting.
  static constexpr std::uint64_t kWorthShowing = 200000;
  // The same for bytes of a file.
  static constexpr std::uint64_t kBytesWorthShowing = 20u << 20;

  enum class Unit { kItems, kBytes };

  Progress(bool enabled, std::string what, std::uint64_t total, std::uint64_t worthShowing = kWorthShowing);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void advance(std::uint64_t done);  // the amount done so far
  void finish();

  // A one-off line ("discbuild: writing the keyword index"), when enabled.
  static void note(bool enabled, const std::string& text);
  // Clears the terminal's progress line, if one is shown, for a message of another kind.
  static void clearLine();

  // The terminal's text for a step: what, how much of how much, the share, the rate and the time
  // left, once there is a rate to tell it by.
  static std::string line(const std::string& what, std::uint64_t done, std::uint64_t total, double seconds, Unit unit);
  // "950", "12.3k", "4.56M"; bytes as "512 KB", "1.5 GB".
  static std::string amount(std::uint64_t n, Unit unit);
  // "8 s", "2 min 05 s", "1 h 03 min".
  static std::string duration(double seconds);

 private:
  std::string current() const;

  bool enabled_;
  std::string what_;
  std::uint64_t total_;
  Unit unit_;
  std::atomic<std::uint64_t> done_ = 0;  // read by the thread that draws the line
  int shownTenths_ = 0;
  bool registered_ = false;
  const std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point drawn_;
};
