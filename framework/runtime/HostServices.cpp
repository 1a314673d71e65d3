/*
 * These functions forward from the host namespace to the platform library. Text, files,
 * directories, program start and printers call free platform functions. Desktop, window, event and
 * audio calls go through currentPlatform(), and they do nothing, or answer an error, when there is
 * no platform.
 */
#include "framework/runtime/HostServices.h"

#include "framework/runtime/Runtime.h"
#include "platform/core/Platform.h"
#include "platform/core/desktop/ProcessLauncher.h"
#include "platform/core/desktop/TerminationSignals.h"
#include "platform/core/files/SafeFileWriter.h"
#include "platform/core/files/SystemPaths.h"
#include "platform/core/print/Printers.h"
#include "platform/core/text/Windows1252.h"

namespace host {

std::string windows1252ToUtf8(std::string_view text) { return platform::windows1252ToUtf8(text); }

std::string utf8ToWindows1252(std::string_view text) { return platform::utf8ToWindows1252(text); }

Status writeFileSafely(const std::string& path, std::string_view bytes) { return platform::writeFileSafely(path, bytes); }

Result<std::string> readWholeFile(const std::string& path, std::size_t maxBytes) {
  return platform::readWholeFile(path, maxBytes);
}

Result<std::string> userDataDirectory(std::string_view program) { return platform::userDataDirectory(program); }

Result<std::string> runtimeDirectory(std::string_view program) { return platform::runtimeDirectory(program); }

Status startProgram(const std::string& program, const std::vector<std::string>& arguments) {
  // Only the error is passed on; whatever runProgram returns on success is dropped, and the call
  // answers an empty Status.
  if (auto started = platform::runProgram(program, arguments); !started) return Error{started.error()};
  return {};
}

Status openUrl(const std::string& address) {
  platform::Platform* p = currentPlatform();
  // Without a platform, openUrl fails with an error instead of doing nothing.
  if (!p) return Error{"no desktop"};
  return p->desktop().openUrl(address);
}

void setClipboardText(std::string_view text) {
  if (platform::Platform* p = currentPlatform()) p->desktop().setClipboardText(text);
}

namespace {

// The watch owns the installed signal handlers, so their lifetime is tied to the object the caller
// keeps.
class SignalWatch final : public TerminationWatch {
 public:
  explicit SignalWatch(std::unique_ptr<platform::TerminationSignals> signals) : signals_(std::move(signals)) {}

 private:
  std::unique_ptr<platform::TerminationSignals> signals_;
};

}  // namespace

Result<std::unique_ptr<TerminationWatch>> watchTerminationSignals(std::function<void(int signal)> action) {
  auto installed = platform::TerminationSignals::install(std::move(action));
  if (!installed) return Error{installed.error()};
  // The concrete watch is returned through its base type, which is the only type the header
  // exposes.
  return std::unique_ptr<TerminationWatch>(std::make_unique<SignalWatch>(std::move(*installed)));
}

void wakeEventLoop() {
  if (platform::Platform* platform = currentPlatform()) platform->events().wake();
}

std::vector<std::string> printerNames() {
  std::vector<std::string> names;
  // Only the printer names are kept.
  for (const platform::PrinterInfo& printer : platform::Printers::list()) names.push_back(printer.name);
  return names;
}

std::vector<std::string> paperSizeNames() {
  std::vector<std::string> names;
  for (const platform::PaperSize& paper : platform::paperSizes()) names.push_back(paper.name);
  return names;
}

namespace {

// This is null both when there is no platform and when the platform has no window; each caller
// below checks for that.
platform::Window* window() {
  platform::Platform* p = currentPlatform();
  return p ? p->window() : nullptr;
}

}  // namespace

std::optional<WindowState> windowState() {
  platform::Window* w = window();
  if (!w) return std::nullopt;
  return WindowState{w->scale(), w->isFullScreen()};
}

void setWindowScale(int scale) {
  if (platform::Window* w = window()) w->setScale(scale);
}

void setWindowFullScreen(bool fullScreen) {
  if (platform::Window* w = window()) w->setFullScreen(fullScreen);
}

// Without a platform, neither the volume nor the mute is changed; otherwise the volume is set
// first, then the mute.
void setSoundLevel(float volume, bool muted) {
  platform::Platform* p = currentPlatform();
  if (!p) return;
  p->audio().setMasterVolume(volume);
  p->audio().setMuted(muted);
}

}  // namespace host
