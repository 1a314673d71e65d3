// What a pass of a build (and the build) ends with: good, or the problems it found, each
// "FILE:LINE: message" (or "FILE: message"), collected so that one run shows everything wrong
// with a catalogue instead of stopping at the first mistake.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

class [[nodiscard]] Status {
 public:
  // How many messages are kept to be shown; the rest are only counted.
  static constexpr std::size_t kShown = 50;

  void error(const std::string& file, std::size_t line, const std::string& message);
  void error(const std::string& file, const std::string& message) { error(file, 0, message); }
  // A message that names its file already, as a failed platform::Result's does.
  void error(const std::string& messageNamingTheFile);

  bool failed() const { return count_ > 0; }
  bool ok() const { return count_ == 0; }
  explicit operator bool() const { return ok(); }
  // Takes the problems of `other` after this one's.
  void merge(const Status& other);
  std::size_t count() const { return count_; }
  const std::vector<std::string>& messages() const { return messages_; }
  // Every kept message, one a line, and a note of how many more there were.
  void print(std::FILE* out) const;

 private:
  std::vector<std::string> messages_;
  std::size_t count_ = 0;
};

// A framework message made fit for one line: line breaks shown as "\n" and long quoted text
// (some messages quote the input up to its end) cut short.
std::string oneLineMessage(const std::string& message);
