/*
 * Does the file work of the screen passes. It lists a source directory recursively as sorted
 * relative names, reads a file into a string, places names under the output directory and writes
 * output files. Each failure is reported against the file's shown name.
 */
#include "tools/discbuild/ScreenFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/ResourceNames.h"
#include "tools/discbuild/ScreenPasses.h"

namespace fs = std::filesystem;

namespace screenfiles {

bool list(const fs::path& directory, const std::string& shown, Status& diagnostics,
          std::vector<std::string>* names) {
  std::error_code ec;
  fs::recursive_directory_iterator it(directory, ec), end;
  if (ec) {
    diagnostics.error(shown, "cannot be read: " + ec.message());
    return false;
  }
  bool ok = true;
  // A failure while walking stops the listing at once. A bad name, by contrast, is reported and
  // skipped, so that every bad name is reported in one run.
  for (; it != end; it.increment(ec)) {
    if (ec) {
      diagnostics.error(shown, "cannot be read: " + ec.message());
      return false;
    }
    if (!it->is_regular_file(ec)) continue;
    const std::string name = fs::relative(it->path(), directory, ec).generic_string();
    // Editors leave backups and swap files beside what they edit.
    const std::string file = it->path().filename().string();
    // Judged by the file's own name, so "notes.txt~" and ".swap" are left out.
    if (file.empty() || file[0] == '.' || file.back() == '~') continue;
    if (!resourcenames::safeName(name)) {
      diagnostics.error(shown + "/" + name, "cannot be a file on the disc");
      ok = false;
      continue;
    }
    names->push_back(name);
  }
  // Sorting after the walk makes the order independent of the order the file system gives.
  std::sort(names->begin(), names->end());
  return ok;
}

platform::Result<std::string> read(const std::string& path, const std::string& shown) {
  std::ifstream in(path, std::ios::binary);
  // errno is read straight after the open fails, before another call can change it.
  if (!in) return platform::Error{shown + ": cannot be read: " + std::strerror(errno)};
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  // bad is tested rather than fail, because reaching the end sets failbit and that is how a whole
  // read ends.
  if (in.bad()) return platform::Error{shown + ": cannot be read whole"};
  return bytes;
}

std::string outputName(const std::string& name) {
  const std::string directory = screenlayout::kOutputDirectory;
  // When kOutputDirectory is empty, names go straight to the disc's root.
  return directory.empty() ? name : directory + "/" + name;
}

bool write(DiscBuild& build, Status& status, const std::string& relative, std::string_view bytes) {
  const std::string path = build.output(relative);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  // Checked after close, so a failure to open, write or flush the file ends up here.
  if (!out) {
    status.error(relative, std::string("cannot be written: ") + std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace screenfiles
