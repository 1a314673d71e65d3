/*
 * Writes a file through a hidden temporary file: create opens it beside the target, write appends
 * to it, and commit flushes, closes and renames it over the target, then flushes the directory.
 * fd_ is the writer's whole state: -1 means nothing is open and there is no temporary file to
 * remove. discard, the destructor and both move operations rely on that. A failure in write or
 * commit removes the temporary file.
 */
#include "platform/core/files/SafeFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

namespace platform {
namespace {

// A name without "/" lies in the current directory, and "/x" gives "/" rather than an empty
// string.
std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t currentUmask() {
  // umask can only be read by setting it; set it straight back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

Result<SafeFileWriter> SafeFileWriter::create(const std::string& path) {
  if (path.empty() || path.back() == '/') return Error{"cannot write \"" + path + "\": not a file name"};
  // For "/a/b.ini" the pattern is "/a/.b.ini.XXXXXX"; keeping it in the target's directory keeps
  // the later rename on one filesystem.
  std::string pattern = directoryOf(path) + "/." + fileNameOf(path) + ".XXXXXX";
  // mkostemp replaces XXXXXX in place, so it needs a writable, NUL-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return systemError("cannot create a temporary file for " + path);

  // mkostemp makes the file private; give it the mode a new file would get, or the old file's.
  struct stat old {};
  // An existing target keeps its permission bits, including setuid, setgid and sticky; a new one
  // gets 0666 minus the umask, which is 0644 with umask 022.
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~currentUmask());
  ::fchmod(fd, mode);
  return SafeFileWriter(path, std::string(name.data()), fd);
}

SafeFileWriter::SafeFileWriter(std::string path, std::string temporaryPath, int fd)
    : path_(std::move(path)), temporaryPath_(std::move(temporaryPath)), fd_(fd) {}

// The moved-from writer is left with fd -1, so its destructor removes nothing.
SafeFileWriter::SafeFileWriter(SafeFileWriter&& other) noexcept
    : path_(std::move(other.path_)), temporaryPath_(std::move(other.temporaryPath_)), fd_(std::exchange(other.fd_, -1)) {}

SafeFileWriter& SafeFileWriter::operator=(SafeFileWriter&& other) noexcept {
  if (this != &other) {
    // This writer's own uncommitted temporary file is removed before it takes over the other's.
    discard();
    path_ = std::move(other.path_);
    temporaryPath_ = std::move(other.temporaryPath_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

SafeFileWriter::~SafeFileWriter() { discard(); }

void SafeFileWriter::discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(temporaryPath_.c_str());
  fd_ = -1;
}

Status SafeFileWriter::write(const void* data, std::size_t bytes) {
  if (fd_ < 0) return Error{"cannot write " + path_ + ": the file is already closed"};
  const char* at = static_cast<const char*>(data);
  while (bytes > 0) {
    // write may accept fewer bytes than asked, so the loop resumes where it stopped; EINTR retries
    // with nothing written.
    const ssize_t written = ::write(fd_, at, bytes);
    if (written < 0) {
      if (errno == EINTR) continue;
      const Error error = systemError("cannot write " + path_);
      discard();
      return error;
    }
    at += written;
    bytes -= static_cast<std::size_t>(written);
  }
  return {};
}

Status SafeFileWriter::commit() {
  if (fd_ < 0) return Error{"cannot write " + path_ + ": the file is already closed"};
  if (::fsync(fd_) != 0) {
    const Error error = systemError("cannot flush " + path_);
    discard();
    return error;
  }
  // fd_ becomes -1 before the close result is checked, so discard will neither close nor unlink
  // again after this point.
  if (::close(std::exchange(fd_, -1)) != 0) {
    const Error error = systemError("cannot close " + path_);
    ::unlink(temporaryPath_.c_str());
    return error;
  }
  if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
    const Error error = systemError("cannot replace " + path_);
    ::unlink(temporaryPath_.c_str());
    return error;
  }
  // The rename itself must reach the disc, or a crash could bring the old file back.
  const int dir = ::open(directoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

Status writeFileSafely(const std::string& path, std::string_view bytes) {
  auto writer = SafeFileWriter::create(path);
  if (!writer) return Error{writer.error()};
  // A failed write has already discarded the temporary file, so the writer's destructor has
  // nothing left to do.
  if (auto written = writer->write(bytes.data(), bytes.size()); !written) return written;
  return writer->commit();
}

}  // namespace platform
