// Progress of a long step on standard error: "discbuild: reading albums.lst 40%". Lines appear at
// every tenth of the work, and only for work large enough to take a while, so small catalogues
// build quietly.
#pragma once

#include <cstdint>
#include <string>

class Progress {
 public:
  // Work below this many units (records) is not worth reporting.
  static constexpr std::uint64_t kWorthShowing = 200000;
  // The same for bytes of a file.
  static constexpr std::uint64_t kBytesWorthShowing = 20u << 20;

  Progress(bool enabled, std::string what, std::uint64_t total, std::uint64_t worthShowing = kWorthShowing);
  void advance(std::uint64_t done);  // the amount done so far
  void finish();

  // A one-off line ("discbuild: writing the keyword index"), when enabled.
  static void note(bool enabled, const std::string& text);

 private:
  bool enabled_;
  std::string what_;
  std::uint64_t total_;
  int shownTenths_ = 0;
};
