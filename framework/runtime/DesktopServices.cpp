/*
 * Forwards help, the clipboard, message boxes, program start and directory changes from values to
 * the current platform's desktop and system paths. With no platform each call gives its empty
 * result: false, nil or nothing done. Message boxes take the application's window title as
 * caption, empty without an application.
 */
#include "framework/runtime/DesktopServices.h"

#include "framework/object/String.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/Runtime.h"
#include "platform/core/Platform.h"
#include "platform/core/desktop/ProcessLauncher.h"
#include "platform/core/files/SystemPaths.h"

namespace {

platform::Desktop* desktop() {
  platform::Platform* p = currentPlatform();
  return p ? &p->desktop() : nullptr;
}

// Values become text through valueToText; the clipboard copy instead reads the value's string view
// directly.
std::string text(const Value& v) { return std::string(stringView(valueToText(v, false))); }

std::string caption() {
  kivApplication* app = theApplication();
  return app ? app->windowTitle() : std::string();
}

}  // namespace

bool openHelp(const Value& helpFile, KIVINT context) {
  platform::Desktop* d = desktop();
  return d && d->openHelp(text(helpFile), context).ok();
}

void copyTextToClipboard(const Value& value) {
  if (platform::Desktop* d = desktop()) d->setClipboardText(stringView(value));
}

Value clipboardText() {
  platform::Desktop* d = desktop();
  std::optional<std::string> clip = d ? d->clipboardText() : std::nullopt;
  return clip ? makeString(*clip) : kivNil;
}

void showAlert(const Value& value) {
  if (platform::Desktop* d = desktop()) d->showAlert(caption(), text(value));
}

bool askOkCancel(const Value& value) {
  platform::Desktop* d = desktop();
  return d && d->askOkCancel(caption(), text(value));
}

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : line) {
    // A quote toggles quoting and starts a word, so `run "my file" x` gives run, my file and x,
    // and `""` alone gives one empty word.
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

bool runProgram(const Value& commandLine) {
  std::vector<std::string> words = splitCommandLine(stringView(commandLine));
  // A blank line gives no words and starts nothing.
  if (words.empty()) return false;
  std::string program = words.front();
  words.erase(words.begin());
  return platform::runProgram(program, words).ok();
}

Value changeDirectory(const Value& path) {
  platform::Result<std::string> previous = platform::changeDirectory(text(path));
  return previous ? makeString(*previous) : kivNil;
}
