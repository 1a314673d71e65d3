/*
 * Each dialog prints one line: the caption and text converted from Windows-1252 to UTF-8, followed
 * by the answer the headless run gives. A null stream silences them all.
 */
#include "platform/null/HeadlessDesktop.h"

#include "platform/core/text/Windows1252.h"

namespace platform {

void HeadlessDesktop::print(std::string_view caption, std::string_view text, std::string_view answer) {
  if (!messages_) return;
  const std::string line = "[" + windows1252ToUtf8(caption) + "] " + windows1252ToUtf8(text) + " -> " +
                           std::string(answer) + "\n";
  std::fputs(line.c_str(), messages_);
  // Flushed at once, so each line reaches the stream as soon as it is printed.
  std::fflush(messages_);
}

void HeadlessDesktop::showAlert(std::string_view caption, std::string_view text) { print(caption, text, "OK"); }

bool HeadlessDesktop::askOkCancel(std::string_view caption, std::string_view text) {
  print(caption, text, "OK");
  return true;
}

void HeadlessDesktop::showFatalError(std::string_view text) { print("ERROR", text, "OK"); }

Status HeadlessDesktop::openUrl(const std::string& url) {
  openedUrls_.push_back(url);
  // The address is kept in openedUrls_ for tests to check, and success is reported.
  print("browser", url, "not opened in a headless run");
  return {};
}

}  // namespace platform
