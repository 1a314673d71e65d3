/*
 * Answers the Desktop calls through SDL. Every dialog goes through ask, which converts caption and
 * text from Windows-1252 to UTF-8, offers OK and optionally Cancel, and maps SDL's reply to kOk or
 * kCancel. When SDL cannot show a box, the text goes to standard error and the caller's fallback
 * answers. Clipboard text is converted the same way in both directions.
 */
#include "platform/sdl/SdlDesktop.h"

#include "platform/core/desktop/ProcessLauncher.h"
#include "platform/core/text/Windows1252.h"
#include "platform/sdl/SdlLibrary.h"

#include <cstdio>

namespace platform {
namespace {

// These button ids are also ask's answers, because SDL reports the id of the pressed button.
constexpr int kOk = 0;
constexpr int kCancel = 1;

}  // namespace

int SdlDesktop::ask(std::uint32_t flags, std::string_view caption, std::string_view text, bool withCancel, int fallback) {
  const std::string title = windows1252ToUtf8(caption);
  const std::string message = windows1252ToUtf8(text);
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kOk, "OK"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kCancel, "Cancel"},
  };
  // A count of 1 shows only the first entry, OK, so the Cancel entry is left out.
  const SDL_MessageBoxData data{flags, parent_, title.c_str(), message.c_str(), withCancel ? 2 : 1, buttons, nullptr};
  int chosen = fallback;
  if (sdl().SDL_ShowMessageBox(&data, &chosen) != 0) {
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), message.c_str());
    return fallback;
  }
  // Closing the box without a button counts as Cancel where there is one.
  return chosen < 0 ? (withCancel ? kCancel : kOk) : chosen;
}

void SdlDesktop::showAlert(std::string_view caption, std::string_view text) {
  ask(SDL_MESSAGEBOX_INFORMATION, caption, text, false, kOk);
}

bool SdlDesktop::askOkCancel(std::string_view caption, std::string_view text) {
  // Escape or closing the box gives kCancel, so only OK or Enter answers true; a box that cannot
  // be shown also answers true, through the fallback.
  return ask(SDL_MESSAGEBOX_INFORMATION, caption, text, true, kOk) == kOk;
}

void SdlDesktop::showFatalError(std::string_view text) { ask(SDL_MESSAGEBOX_ERROR, "ERROR", text, false, kOk); }

void SdlDesktop::setClipboardText(std::string_view text) { sdl().SDL_SetClipboardText(windows1252ToUtf8(text).c_str()); }

std::optional<std::string> SdlDesktop::clipboardText() {
  if (!sdl().SDL_HasClipboardText()) return std::nullopt;
  char* text = sdl().SDL_GetClipboardText();
  if (!text) return std::nullopt;
  std::string result = utf8ToWindows1252(text);
  // SDL's copy is freed only after it has been converted into the owned string.
  sdl().SDL_free(text);
  return result;
}

Status SdlDesktop::openUrl(const std::string& url) { return openWithDesktop(url); }

}  // namespace platform
