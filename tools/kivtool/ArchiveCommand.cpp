// kivtool archive FILE [N]: the number of items on the first line and then each item, numbered,
// in the text notation; or item N alone. The archive is opened read-only and never written.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/object/Archive.h"
#include "framework/object/String.h"
#include "tools/kivtool/Commands.h"
#include "tools/kivtool/ErrorCapture.h"
#include "tools/kivtool/ResourceFiles.h"

namespace kivtool {

namespace {

// Accepts only base-10 text that fills the whole string and fits a 32-bit signed range: "12" gives
// 12, while "12a", "" and "99999999999" are refused. The empty check is needed because strtol
// stops at once on "" and leaves end on the terminator.
bool parseItemNumber(const std::string& text, KIVINT* n) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE || value < -2147483647L - 1 || value > 2147483647L) return false;
  *n = static_cast<KIVINT>(value);
  return true;
}

}  // namespace

int runArchive(const Arguments& arguments) {
  const std::string& path = arguments[0];
  KIVINT only = -1;
  // A second argument selects one item; without it `only` is never used.
  if (arguments.size() > 1 && !parseItemNumber(arguments[1], &only)) {
    std::fprintf(stderr, "kivtool archive: '%s' is not an item number\n", arguments[1].c_str());
    return kUsage;
  }

  // Constructed before the archive is opened, so reports from opening and from every later getItem
  // call are caught.
  ErrorCapture errors;
  Value value = openArchive(makeString(path), false);
  kivArchiveObject* archive = asArchive(value);
  // Opening can fail either through a framework report or by giving a value that is not an
  // archive; both cases are reported naming the path.
  if (errors.any() || !archive) {
    reportError(errors.describe(path));
    return kFailed;
  }

  if (arguments.size() > 1) {
    Value item = archive->getItem(only);
    if (errors.any()) {
      reportError(path + ": item " + arguments[1] + ": " + oneLine(errors.message()));
      return kFailed;
    }
    std::printf("%s\n", printed(item).c_str());
    return std::fflush(stdout) == 0 ? kOk : kFailed;
  }

  const KIVINT count = archive->itemCount();
  std::printf("%d\n", count);
  for (KIVINT i = 0; i < count; ++i) {
    Value item = archive->getItem(i);
    if (errors.any()) {
      // Items already printed are flushed first, so on a shared terminal they appear ahead of the
      // error.
      std::fflush(stdout);
      reportError(path + ": item " + std::to_string(i) + ": " + oneLine(errors.message()));
      return kFailed;
    }
    std::printf("%d: %s\n", i, printed(item).c_str());
  }
  return std::fflush(stdout) == 0 ? kOk : kFailed;
}

}  // namespace kivtool
