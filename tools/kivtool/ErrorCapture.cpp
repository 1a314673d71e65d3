#include "tools/kivtool/ErrorCapture.h"

#include "platform/core/text/OneLine.h"

namespace kivtool {

namespace {
// Messages such as "Unterminated list: " quote the rest of the input, which may be megabytes.
constexpr std::size_t kShownMessage = 240;
}  // namespace

ErrorCapture::ErrorCapture()
    : scope_([this](const char* message) {
        record(message);
        return 0;
      }) {}

void ErrorCapture::record(const char* message) {
  if (count_++ > 0) return;
  message_ = message;
  if (reader_) where_ = locationOf(reader_->text(), reader_->errorPosition());
}

std::string ErrorCapture::describe(const std::string& file, std::optional<std::size_t> byte) const {
  std::string text = file + ": ";
  if (where_) {
    text = file + ":" + std::to_string(where_->line) + ":" + std::to_string(where_->column) + ": ";
  } else if (byte) {
    text += "byte " + std::to_string(*byte) + ": ";
  }
  text += oneLine(message_);
  if (count_ > 1) text += " (and " + std::to_string(count_ - 1) + " more)";
  return text;
}

std::string oneLine(const std::string& message) { return platform::foldOntoOneLine(message, kShownMessage); }

}  // namespace kivtool
