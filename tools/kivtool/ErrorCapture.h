// Records what the framework reports through kivError while kivtool works, and where: the
// framework never throws, so the tool lets each report go on, keeps the first, and turns it into
// "FILE:LINE:COLUMN: message" when a text reader was being watched.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "framework/object/Error.h"
#include "framework/object/Notation.h"

namespace kivtool {

class ErrorCapture {
 public:
  ErrorCapture();

  // Positions of later reports are taken from this reader (nullptr stops watching).
  void watch(const NotationReader* reader) { reader_ = reader; }

  bool any() const { return count_ > 0; }
  const std::string& message() const { return message_; }

  // "FILE:LINE:COLUMN: message" for a report made while a reader was watched; otherwise
  // "FILE: message", with "byte N: " before the message when `byte` is given.
  std::string describe(const std::string& file, std::optional<std::size_t> byte = std::nullopt) const;

 private:
  void record(const char* message);

  std::string message_;
  std::optional<TextLocation> where_;
  int count_ = 0;
  const NotationReader* reader_ = nullptr;
  ScopedErrorHandler scope_;
};

// A framework message made fit for one line of a terminal: line breaks shown as \n, and the
// text that some messages quote up to the end of the input cut short.
std::string oneLine(const std::string& message);

}  // namespace kivtool
