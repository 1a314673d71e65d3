#include "tools/kivtool/ErrorCapture.h"

#include "platform/core/text/OneLine.h"

namespace kivtool {

namespace {
// Messages such as "Unterminated list: " quote the rest of the input, which may be megabytes.
constexpr std::size_t kShownMessage = 240;

// The reader marks a form's wrong argument ("(reference 12)") at the blank after the keyword,
// where the quoted text begins: the place to point at is the first character after the blanks
// and comments, the argument itself, which may be on a later line.
std::size_t firstTokenFrom(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    const char c = text[at];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++at;
    } else if (c == ';') {
      const std::size_t lineFeed = text.find('\n', at);
      if (lineFeed == std::string_view::npos) return at;
      at = lineFeed + 1;
    } else {
      break;
    }
  }
  return at;
}
}  // namespace

ErrorCapture::ErrorCapture()
    : scope_([this](const char* message) {
        record(message);
        return 0;
      }) {}

void ErrorCapture::record(const char* message) {
  if (count_++ > 0) return;
  message_ = message;
  if (reader_) where_ = locationOf(reader_->text(), firstTokenFrom(reader_->text(), reader_->errorPosition()));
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
