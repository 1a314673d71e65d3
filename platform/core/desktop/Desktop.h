// The desktop services the program asks for beside its window: message boxes, the clipboard
// and the web browser. Text is Windows-1252, as the framework holds it.
#pragma once

#include "platform/core/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Desktop {
 public:
  virtual ~Desktop() = default;

  // An informational box with an OK button.
  virtual void showAlert(std::string_view caption, std::string_view text) = 0;
  // OK and Cancel, OK being the default button; true when OK was chosen.
  virtual bool askOkCancel(std::string_view caption, std::string_view text) = 0;
  // The fatal error box, captioned "ERROR"; the caller ends the program afterwards.
  virtual void showFatalError(std::string_view text) = 0;

  virtual void setClipboardText(std::string_view text) = 0;
  // The clipboard's text, or nothing when it holds none.
  virtual std::optional<std::string> clipboardText() = 0;

  // Hands an address to the user's web browser.
  virtual Status openUrl(const std::string& url) = 0;

  // Opens the help file's HTML counterpart (same stem, ".html") at the topic of `context`, or
  // at its start when `context` is negative.
  Status openHelp(const std::string& helpFile, int context);
};

// The address openHelp hands to the browser: "file://" + the absolute path of the ".html" file
// beside `helpFile` + "#context-N". Fails when that file does not exist.
Result<std::string> helpUrl(const std::string& helpFile, int context);

}  // namespace platform
