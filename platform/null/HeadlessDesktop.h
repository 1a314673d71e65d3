// Desktop services without a desktop: message boxes print to standard error and answer with
// their default button, the clipboard is kept in memory, and addresses are noted instead of
// opening a browser.
#pragma once

#include "platform/core/desktop/Desktop.h"

#include <cstdio>
#include <vector>

namespace platform {

class HeadlessDesktop final : public Desktop {
 public:
  explicit HeadlessDesktop(std::FILE* messages = stderr) : messages_(messages) {}

  void showAlert(std::string_view caption, std::string_view text) override;
  bool askOkCancel(std::string_view caption, std::string_view text) override;
  void showFatalError(std::string_view text) override;
  void setClipboardText(std::string_view text) override { clipboard_ = std::string(text); }
  std::optional<std::string> clipboardText() override { return clipboard_; }
  Status openUrl(const std::string& url) override;

  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

 private:
  void print(std::string_view caption, std::string_view text, std::string_view answer);

  std::FILE* messages_;
  std::optional<std::string> clipboard_;
  std::vector<std::string> openedUrls_;
};

}  // namespace platform
