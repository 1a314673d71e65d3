// Where the program finds itself and where it may write: the program directory, the user's
// data and configuration directories (XDG), the runtime directory, the current directory.
#pragma once

#include "platform/core/Result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The directory holding the running executable (from /proc/self/exe).
Result<std::string> programDirectory();

// The program hands in its short name (`program`, "orvell"), which names its own directories.

// "$XDG_DATA_HOME/PROGRAM", by default "~/.local/share/PROGRAM"; created (private to the user)
// when missing. The program's own files go here: globals, screen grabs, temporary web pages.
Result<std::string> userDataDirectory(std::string_view program);

// "$XDG_CONFIG_HOME/PROGRAM", by default "~/.config/PROGRAM". Only read, so not created.
std::string userConfigDirectory(std::string_view program);

// "$XDG_RUNTIME_DIR", or "/tmp/PROGRAM-UID" created for the user. A directory that another user
// owns, that others may write to, or that is a symbolic link is refused, so that nobody can
// plant the lock file or the socket there.
Result<std::string> runtimeDirectory(std::string_view program);

// Makes `path` the current directory; the previous one on success.
Result<std::string> changeDirectory(const std::string& path);

// A whole file, refused when larger than `maxBytes` (files come from discs and may be damaged).
Result<std::string> readWholeFile(const std::string& path, std::size_t maxBytes);

}  // namespace platform
