// Message boxes and the clipboard through SDL, the browser through xdg-open. When SDL cannot
// show a box (no display) the text goes to standard error and the default button answers.
#pragma once

#include "platform/core/desktop/Desktop.h"

#include <SDL.h>

namespace platform {

class SdlDesktop final : public Desktop {
 public:
  // Boxes are shown over `parent` once it exists.
  void setParent(SDL_Window* parent) { parent_ = parent; }

  void showAlert(std::string_view caption, std::string_view text) override;
  bool askOkCancel(std::string_view caption, std::string_view text) override;
  void showFatalError(std::string_view text) override;
  void setClipboardText(std::string_view text) override;
  std::optional<std::string> clipboardText() override;
  Status openUrl(const std::string& url) override;

 private:
  // The index of the chosen button, or `fallback` when no box could be shown.
  int ask(std::uint32_t flags, std::string_view caption, std::string_view text, bool withCancel, int fallback);

  SDL_Window* parent_ = nullptr;
};

}  // namespace platform
