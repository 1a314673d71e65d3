// The file that keeps the guide's globals between runs: one table in the binary encoding. It is
// written whole to a temporary file and renamed over the old one, so a crash never leaves half a
// file. A file that cannot be read back as a table is never thrown away: it is moved aside under
// a new name and the run starts with empty globals.
#pragma once

#include <string>

#include "framework/object/Value.h"
#include "framework/runtime/HostServices.h"

class GlobalsFile {
 public:
  struct Loaded {
    Value globals;        // always a table
    std::string notice;   // empty, or what went wrong and where the damaged file was kept
  };

  explicit GlobalsFile(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }
  // A missing file gives empty globals without a notice.
  Loaded load() const;
  host::Status save(const Value& globals) const;
  // The two halves of save: the encoding (on the thread that owns the values) and the writing
  // of those bytes in place of the file (on any thread).
  host::Result<std::string> encode(const Value& globals) const;
  host::Status write(const std::string& bytes) const;

 private:
  // Moves the damaged file to "<path>.damaged-N" (the first N not taken); the new name.
  host::Result<std::string> keepAside() const;

  std::string path_;
};
