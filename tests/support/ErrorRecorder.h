// Records every message reported through kivError and lets the caller go on, so tests can check
// both the message and the neutral result that follows it.
#pragma once

#include <string>
#include <vector>

#include "framework/object/Error.h"

class ErrorRecorder {
 public:
  ErrorRecorder()
      : scope_([this](const char* message) {
          messages.emplace_back(message);
          return 0;
        }) {}

  bool empty() const { return messages.empty(); }
  const std::string& last() const {
    static const std::string none = "(no error)";
    return messages.empty() ? none : messages.back();
  }
  // The one message reported since the last call, or a note that there were none or several.
  std::string take() {
    std::string result = messages.size() == 1 ? messages.front()
                         : messages.empty()   ? "(no error)"
                                              : "(" + std::to_string(messages.size()) + " errors, last: " + messages.back() + ")";
    messages.clear();
    return result;
  }

  std::vector<std::string> messages;

 private:
  ScopedErrorHandler scope_;
};
