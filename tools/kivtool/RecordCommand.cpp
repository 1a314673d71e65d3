// kivtool record DISC TABLE N: record N (from 0, as "kivtool search" prints them) of a table of
// a disc's database ("NAME", "ALBUM", "ALBUM RESULTS" ...), as the guide reads it, in the text
// notation, with its dates written as dates.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "discformat/Database.h"
#include "framework/object/Date.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "tools/kivtool/Commands.h"
#include "tools/kivtool/DiscDatabase.h"
#include "tools/kivtool/ErrorCapture.h"
#include "tools/kivtool/ResourceFiles.h"

namespace kivtool {

namespace {

// Dates have no notation of their own; shown as their text ("3/5/1971") they can be read.
void showDatesAsText(Value* value, int depth = 0) {
  if (value->type() == KIV_DATE_TYPE) {
    *value = dateToText(*value);
    return;
  }
  if (depth > 16) return;
  if (kivTableObject* t = asTable(*value)) {
    for (KIVINT i = t->firstIndex(); i >= 0; i = t->nextIndex(i)) showDatesAsText(&t->valueSlot(i), depth + 1);
  } else if (kivList* l = asList(*value); l && !asIntList(*value)) {
    for (KIVINT i = 0; i < l->count(); ++i) showDatesAsText(&l->elements()[i], depth + 1);
  }
}

}  // namespace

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
  // A data table keeps its field names before its records, so the archive would name the item
  // one past the record asked for: the count is checked here, in the user's numbers.
  const KIVINT count = db->CountOf(makeString(table));
  if (count >= 0 && n >= count) {
    reportError(arguments[0] + ": " + table + " has " + std::to_string(count) + " records, 0 to " +
                std::to_string(count - 1) + "; there is no record " + arguments[2]);
    return kFailed;
  }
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
  showDatesAsText(&record);
  std::printf("%s\n", printed(record).c_str());
  return std::fflush(stdout) == 0 ? kOk : kFailed;
}

}  // namespace kivtool
