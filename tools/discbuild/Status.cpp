/*
 * Collects a build's problems: each error call adds one to the count, but only the first kShown
 * messages keep their text, and print reports the remainder by number.
 */
#include "tools/discbuild/Status.h"

#include "platform/core/text/OneLine.h"

void Status::error(const std::string& file, std::size_t line, const std::string& message) {
  ++count_;
  if (messages_.size() >= kShown) return;
  std::string text = file;
  // A line of 0 means no line is known, so the text is "FILE: message" rather than "FILE:0:
  // message".
  if (line > 0) text += ":" + std::to_string(line);
  messages_.push_back(text + ": " + message);
}

void Status::error(const std::string& messageNamingTheFile) {
  ++count_;
  if (messages_.size() < kShown) messages_.push_back(messageNamingTheFile);
}

void Status::merge(const Status& other) {
  for (const std::string& m : other.messages_) {
    if (messages_.size() < kShown) messages_.push_back(m);
  }
  count_ += other.count_;
}

void Status::print(std::FILE* out) const {
  for (const std::string& m : messages_) std::fprintf(out, "%s\n", m.c_str());
  if (count_ > messages_.size()) std::fprintf(out, "... and %zu more\n", count_ - messages_.size());
}

std::string oneLineMessage(const std::string& message) { return platform::foldOntoOneLine(message, 160); }
