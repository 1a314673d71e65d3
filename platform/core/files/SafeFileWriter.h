// Writing a file so that a crash never leaves it half written: the bytes go to a new temporary
// file in the same directory, which is flushed to the disc and then renamed over the old file.
// Until commit() the old file is untouched; a writer dropped without commit() leaves no trace.
#pragma once

#include "platform/core/Result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class SafeFileWriter {
 public:
  static Result<SafeFileWriter> create(const std::string& path);

  SafeFileWriter(SafeFileWriter&& other) noexcept;
  SafeFileWriter& operator=(SafeFileWriter&& other) noexcept;
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;
  ~SafeFileWriter();

  Status write(const void* data, std::size_t bytes);
  // Flushes, renames over the target and flushes the directory entry. After a failure the
  // target is unchanged and the temporary file is gone.
  Status commit();

  const std::string& path() const { return path_; }

 private:
  SafeFileWriter(std::string path, std::string temporaryPath, int fd);
  void discard();

  std::string path_;
  std::string temporaryPath_;
  int fd_ = -1;
};

// The whole file in one call.
Status writeFileSafely(const std::string& path, std::string_view bytes);

}  // namespace platform
