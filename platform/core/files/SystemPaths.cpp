/*
 * Finds the program's directories from /proc/self/exe, the XDG variables and the home directory,
 * creating the data and runtime directories when needed, and reads whole files up to a size limit.
 * Base directories come from an absolute XDG variable first, then from $HOME or the password
 * entry, then "/". The runtime directory must pass checkPrivateDirectory, whether it comes from
 * XDG_RUNTIME_DIR or from the per-user directory under /tmp.
 */
#include "platform/core/files/SystemPaths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {


// XDG variables count only when set to an absolute path.
std::string xdgDirectory(const char* variable) {
  // A relative, empty or unset value gives the empty string, which callers treat as unset.
  const char* value = std::getenv(variable);
  return (value && value[0] == '/') ? std::string(value) : std::string();
}

// An absolute HOME comes first, then the password entry of the real user id, and "/" when neither
// can be used.
std::string homeDirectory() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

// mkdir -p with private permissions for the directories it makes.
Status makeDirectories(const std::string& path) {
  // Each prefix is made in turn: "/a/b/c" tries "/a", then "/a/b", then "/a/b/c". Starting at 1
  // skips the leading slash, so an absolute path never yields an empty prefix.
  std::size_t at = 1;
  while (at <= path.size()) {
    at = path.find('/', at);
    if (at == std::string::npos) at = path.size();
    const std::string prefix = path.substr(0, at);
    // A component that already exists (EEXIST) is accepted and keeps its own mode; only newly made
    // ones get 0700.
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return systemError("cannot create " + prefix);
    ++at;
  }
  struct stat info {};
  // EEXIST also covers a file standing in the way, so this stat confirms that the whole path is a
  // directory.
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return Error{path + " is not a directory"};
  return {};
}

Status checkPrivateDirectory(const std::string& path) {
  struct stat info {};
  // lstat does not follow a symbolic link, so a link is seen as itself and refused by the
  // directory test below.
  if (::lstat(path.c_str(), &info) != 0) return systemError("cannot use " + path);
  if (!S_ISDIR(info.st_mode)) return Error{"cannot use " + path + ": not a directory"};
  if (info.st_uid != ::getuid()) return Error{"cannot use " + path + ": it belongs to another user"};
  // 022 is the group and other write bits: 0700 and 0755 pass, 0775 is refused.
  if (info.st_mode & 022) return Error{"cannot use " + path + ": other users may write to it"};
  return {};
}

}  // namespace

Result<std::string> programDirectory() {
  std::vector<char> buffer(PATH_MAX + 1);
  // readlink writes no terminating NUL, so only the length it returns marks the end of the path.
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length < 0) return systemError("cannot find the program's path");
  std::string path(buffer.data(), static_cast<std::size_t>(length));
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return Error{"the program's path has no directory: " + path};
  // An executable directly in "/" gives "/" rather than an empty directory.
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

Result<std::string> userDataDirectory(std::string_view program) {
  std::string base = xdgDirectory("XDG_DATA_HOME");
  if (base.empty()) base = homeDirectory() + "/.local/share";
  const std::string path = base + "/" + std::string(program);
  if (auto made = makeDirectories(path); !made) return Error{made.error()};
  return path;
}

std::string userConfigDirectory(std::string_view program) {
  std::string base = xdgDirectory("XDG_CONFIG_HOME");
  if (base.empty()) base = homeDirectory() + "/.config";
  return base + "/" + std::string(program);
}

Result<std::string> runtimeDirectory(std::string_view program) {
  if (std::string xdg = xdgDirectory("XDG_RUNTIME_DIR"); !xdg.empty()) {
    // An XDG_RUNTIME_DIR that fails the check is passed over without an error, in favour of the
    // /tmp directory.
    if (checkPrivateDirectory(xdg)) return xdg;
  }
  // For the program "orvell" and uid 1000 this is "/tmp/orvell-1000".
  const std::string fallback = "/tmp/" + std::string(program) + "-" + std::to_string(::getuid());
  if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return systemError("cannot create " + fallback);
  // The check runs even after mkdir, because an existing entry of that name (EEXIST) may belong to
  // someone else or be a link.
  if (auto checked = checkPrivateDirectory(fallback); !checked) return Error{checked.error()};
  return fallback;
}

Result<std::string> changeDirectory(const std::string& path) {
  std::vector<char> buffer(PATH_MAX + 1);
  // The old directory is read before changing, so it can be returned for the caller to go back to.
  if (!::getcwd(buffer.data(), buffer.size())) return systemError("cannot read the current directory");
  if (::chdir(path.c_str()) != 0) return systemError("cannot change to " + path);
  return std::string(buffer.data());
}

Result<std::string> readWholeFile(const std::string& path, std::size_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return systemError("cannot open " + path);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Error{"cannot read " + path + ": not a regular file"};
  }
  // The size is checked before reading, so an oversize file is refused unread; the loop checks
  // again in case the file grows.
  if (static_cast<std::size_t>(info.st_size) > maxBytes) {
    ::close(fd);
    return Error{"cannot read " + path + ": " + std::to_string(info.st_size) + " bytes is more than the " +
                 std::to_string(maxBytes) + " allowed"};
  }
  std::string bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      const Error error = systemError("cannot read " + path);
      ::close(fd);
      return error;
    }
    // A read of zero bytes is the end of the file.
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
    if (bytes.size() > maxBytes) {  // the file grew while being read
      ::close(fd);
      return Error{"cannot read " + path + ": larger than the " + std::to_string(maxBytes) + " bytes allowed"};
    }
  }
  ::close(fd);
  return bytes;
}

}  // namespace platform
