// The host's services for the application above the framework, implemented over the platform:
// text in the discs' Windows-1252 code page, files read and written safely, the user's own
// directories, starting another program, the printers and paper sizes, and the window and sound
// settings the user keeps between runs. An application reaches the platform through here; only
// the program's start-up, which makes the backend, names the platform itself.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Result, Status and Error are the platform's own types, re-exported as they are: the type is the
// interface every fallible call here answers with.
#include "platform/core/Result.h"

namespace host {

using platform::Error;
using platform::Result;
using platform::Status;

// --- Text: the disc and the framework speak Windows-1252, the desktop UTF-8 ---
std::string windows1252ToUtf8(std::string_view text);
// A character the code page lacks becomes '?'.
std::string utf8ToWindows1252(std::string_view text);

// --- Files ---
// Writes the whole file through a temporary file renamed over it, so a crash never leaves it
// half written.
Status writeFileSafely(const std::string& path, std::string_view bytes);
// A whole file, refused when larger than `maxBytes`.
Result<std::string> readWholeFile(const std::string& path, std::size_t maxBytes);
// The user's data directory of the program named `program`, created private when missing.
Result<std::string> userDataDirectory(std::string_view program);
// The user's runtime directory of the program, refused when another user could plant files in it.
Result<std::string> runtimeDirectory(std::string_view program);

// --- Programs and the desktop ---
// Starts `program` with an argument vector, never through a shell, and does not wait.
Status startProgram(const std::string& program, const std::vector<std::string>& arguments);
// Hands an address to the desktop's browser; fails when there is no desktop.
Status openUrl(const std::string& address);
// Puts text on the desktop's clipboard as it is (nothing without a desktop).
void setClipboardText(std::string_view text);

// --- Ending ---
// While it lives, SIGTERM and SIGHUP (a logout, `kill`, a closed terminal) call the action on a
// thread of their own, where it may take locks and wake the loop; the earlier handlers come back
// when it goes. One at a time in a process.
class TerminationWatch {
 public:
  virtual ~TerminationWatch() = default;
};
Result<std::unique_ptr<TerminationWatch>> watchTerminationSignals(std::function<void(int signal)> action);
// Wakes the event loop from any thread, so that it looks at its idle work at once.
void wakeEventLoop();

// --- Printing ---
// The names of the desktop's printers, and of the paper sizes a page can have.
std::vector<std::string> printerNames();
std::vector<std::string> paperSizeNames();

// --- The window and the sound the user keeps ---
struct WindowState {
  int scale = 1;
  bool fullScreen = false;
};
// The window's scale and full-screen state; nothing when no window is open.
std::optional<WindowState> windowState();
// Puts the window at the scale (held to what fits the desktop) and in or out of full screen;
// nothing when no window is open.
void setWindowScale(int scale);
void setWindowFullScreen(bool fullScreen);
// The master volume (0 to 1) and the mute of all sound output.
void setSoundLevel(float volume, bool muted);

}  // namespace host
