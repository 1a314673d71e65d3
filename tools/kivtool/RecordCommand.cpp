// kivtool record DISC TABLE N: record N (from 0) of a table of a disc's database ("NAME",
// "ALBUM", "ALBUM RESULTS" ...), as the guide reads it, in the text notation.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/object/String.h"
#include "guide/data/Database.h"
#include "tools/kivtool/Commands.h"
#include "tools/kivtool/DiscDatabase.h"
#include "tools/kivtool/ErrorCapture.h"
#include "tools/kivtool/ResourceFiles.h"

namespace kivtool {

int runRecord(const Arguments& arguments) {
  const std::string& table = arguments[1];
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(arguments[2].c_str(), &end, 10);
  if (arguments[2].empty() || *end != '\0' || errno == ERANGE || n < 0 || n > 0x7FFFFFFEL) {
    std::fprintf(stderr, "kivtool record: '%s' is not a record number\n", arguments[2].c_str());
    return kUsage;
  }
  CollectedMessages messages;
  Value value = openDiscDatabase(arguments[0], &messages);
  Database* db = asDatabase(value);
  if (!db) return kFailed;
  ErrorCapture errors;
  Value record = db->GetRecord(makeString(table), static_cast<KIVINT>(n));
  if (!messages.messages.empty()) {
    reportError(arguments[0] + ": " + messages.messages.front() + ": \"" + table + "\"");
    return kFailed;
  }
  if (errors.any()) {
    reportError(arguments[0] + ": " + table + " record " + arguments[2] + ": " + oneLine(errors.message()));
    return kFailed;
  }
  std::printf("%s\n", printed(record).c_str());
  return std::fflush(stdout) == 0 ? kOk : kFailed;
}

}  // namespace kivtool
