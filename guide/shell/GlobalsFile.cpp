/*
 * Loads and saves the remembered globals as one encoded table file. load gives an empty table for
 * a missing file, and for an unreadable or damaged one moves it aside and gives an empty table
 * with a notice; save encodes first and writes only when encoding reported no error.
 */
#include "guide/shell/GlobalsFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "framework/object/Encoding.h"
#include "framework/object/Error.h"
#include "framework/object/Table.h"
#include "framework/runtime/HostServices.h"

namespace fs = std::filesystem;

namespace {

// Far larger than any user's remembered state; a bigger file is damage, not globals.
constexpr std::size_t kMaxGlobalsBytes = 16u << 20;

}  // namespace

GlobalsFile::Loaded GlobalsFile::load() const {
  Loaded loaded{makeTable(), {}};
  std::error_code error;
  // A missing file gives an empty table and no notice; an error while checking also counts as
  // missing.
  if (!fs::exists(path_, error)) return loaded;
  auto bytes = host::readWholeFile(path_, kMaxGlobalsBytes);
  std::string problem;
  if (!bytes) {
    problem = bytes.error();
  } else {
    // Damaged bytes are expected here, so the decoder's report must not end the program.
    std::string reported;
    Value decoded;
    {
      // The handler keeps only the first report.
      ScopedErrorHandler quiet([&reported](const char* message) {
        if (reported.empty()) reported = message;
        return 0;
      });
      decoded = decodeFromBytes(bytes->data(), bytes->size());
    }
    // Any report fails the load, even when a table came back.
    if (decoded.type() == KIV_TABLE_TYPE && reported.empty()) {
      loaded.globals = decoded;
      return loaded;
    }
    problem = reported.empty() ? "it does not hold a table" : reported;
  }
  // The globals stay the empty table, so the guide starts from defaults whether or not the move
  // works.
  auto kept = keepAside();
  loaded.notice = "The remembered settings in " + path_ + " could not be read (" + problem + "). ";
  loaded.notice += kept ? "They were kept as " + *kept + " and the guide starts afresh."
                        : "The file could not be moved aside (" + kept.error() + ") and will be replaced.";
  return loaded;
}

host::Result<std::string> GlobalsFile::keepAside() const {
  std::error_code error;
  // Takes the first free name from ".damaged-1" to ".damaged-999"; a failed rename ends the search
  // with its error.
  for (int n = 1; n < 1000; ++n) {
    std::string candidate = path_ + ".damaged-" + std::to_string(n);
    if (fs::exists(candidate, error)) continue;
    fs::rename(path_, candidate, error);
    if (error) return host::Error{error.message()};
    return candidate;
  }
  return host::Error{"too many damaged copies beside it"};
}

host::Status GlobalsFile::save(const Value& globals) const {
  host::Result<std::string> bytes = encode(globals);
  if (!bytes) return host::Error{bytes.error()};
  return write(*bytes);
}

host::Result<std::string> GlobalsFile::encode(const Value& globals) const {
  std::string reported;
  std::string bytes;
  {
    ScopedErrorHandler quiet([&reported](const char* message) {
      if (reported.empty()) reported = message;
      return 0;
    });
    bytes = encodeToBytes(globals);
  }
  if (!reported.empty()) return host::Error{"cannot save " + path_ + ": " + reported};
  return bytes;
}

host::Status GlobalsFile::write(const std::string& bytes) const {
  std::error_code error;
  // The parent directory is made first, so a save into a folder that does not yet exist can go
  // through.
  fs::create_directories(fs::path(path_).parent_path(), error);
  if (error) return host::Error{"cannot make the directory of " + path_ + ": " + error.message()};
  if (host::Status written = host::writeFileSafely(path_, bytes); !written) {
    return host::Error{"cannot save " + path_ + ": " + written.error()};
  }
  return {};
}
