/*
 * Reads resource values and writes output files for kivtool. loadResource picks the reader by
 * extension. readTextResource lets an ErrorCapture watch its NotationReader, so a failure carries
 * a line and column. readCompiledResource gives the stream's byte position instead. Every failure
 * comes back as a platform::Error whose text already names the path, ready to be passed to
 * reportError. writeFileSafely writes to a temporary file beside the target and renames it over
 * the target.
 */
#include "tools/kivtool/ResourceFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "framework/object/Encoding.h"
#include "framework/object/FileName.h"
#include "framework/object/Notation.h"
#include "framework/object/Stream.h"
#include "framework/object/String.h"
#include "tools/kivtool/ErrorCapture.h"

namespace kivtool {

namespace {

// Reads errno, so it must be called straight after the failing call, before anything else can
// change errno.
platform::Error systemError(const std::string& path, const char* what) {
  return platform::Error{path + ": " + what + ": " + std::strerror(errno)};
}

// mkstemp makes the file private; a resource is made as any new file would be.
mode_t currentUmask() {
  // The umask can only be read by setting it, so it is set to 0 and put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

Loaded readTextResource(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return systemError(path, "cannot open");
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return systemError(path, "cannot read");

  ErrorCapture errors;
  NotationReader reader(text, standardConstants());
  // Watching lets a report made during read carry the reader's line and column.
  errors.watch(&reader);
  Value value = reader.read();
  // Unwatched before the reader goes out of scope, so no later report consults it.
  errors.watch(nullptr);
  if (errors.any()) return platform::Error{errors.describe(path)};
  return value;
}

Loaded readCompiledResource(const std::string& path) {
  Value stream = kivFileStream(path, KIV_STREAM_READ, true);
  if (stream.isNil()) return systemError(path, "cannot open");
  ErrorCapture errors;
  Value value = decodeValue(stream);
  if (errors.any()) {
    // The stream's position when decoding stopped becomes the "byte N" of the message.
    const auto at = static_cast<std::size_t>(stream.as<kivStreamObject>()->position());
    return platform::Error{errors.describe(path, at)};
  }
  return value;
}

Loaded loadResource(const std::string& path) {
  const std::string extension = toLowerText(extensionPart(path));
  if (extension == "kiv") return readCompiledResource(path);
  if (extension == "tbl" || extension == "frm" || extension == "lst" || extension == "txt") {
    return readTextResource(path);
  }
  return platform::Error{path + ": not a resource file (expected .tbl, .frm, .lst, .txt or .kiv)"};
}

std::string printed(const Value& value) { return std::string(stringView(valueToText(value, true))); }

platform::Status writeFileSafely(const std::string& path, std::string_view bytes) {
  std::string directory = directoryPart(path);
  // A bare name such as "out.kiv" has no directory part, so its temporary file goes in ".".
  if (directory.empty()) directory = path.rfind('/', 0) == 0 ? "/" : ".";
  std::string temporary = joinPath(directory, "." + filePart(path) + ".XXXXXX");
  // mkstemp fills in the XXXXXX of `temporary` in place, so the later rename and unlink use the
  // real name.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return systemError(path, "cannot create a file beside it");
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried; any other error, or a zero-byte write, ends the loop with
    // `done` short of the size.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  std::string error;
  if (done != bytes.size()) {
    error = systemError(path, "cannot write").message;
  } else if (::fchmod(fd, 0666 & ~currentUmask()) != 0 || ::fsync(fd) != 0) {
    error = systemError(path, "cannot write").message;
  }
  if (::close(fd) != 0 && error.empty()) error = systemError(path, "cannot write").message;
  // The temporary file sits in the same directory so that this rename replaces `path` in one step.
  if (error.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) error = systemError(path, "cannot replace").message;
  if (error.empty()) return {};
  ::unlink(temporary.c_str());
  return platform::Error{error};
}

void reportError(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

}  // namespace kivtool
