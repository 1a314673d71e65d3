// kivtool search DISC QUERY: the hits of the guide's keyword search on a disc, one a line:
// "artist" or "album", the record number (what "kivtool record DISC NAME|ALBUM N" takes), and
// the artist's name or the album's title. Artists come first, then albums, each in order.
#include <cstdio>
#include <string>

#include "discformat/Database.h"
#include "discformat/Vocabulary.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "tools/kivtool/Commands.h"
#include "tools/kivtool/DiscDatabase.h"
#include "tools/kivtool/ErrorCapture.h"
#include "tools/kivtool/ResourceFiles.h"

namespace kivtool {

namespace {

std::string shownName(Database* db, const char* table, KIVINT id) {
  Value value = db->GetRecord(table, id & kRecordNumberMask);
  kivTableObject* record = asTable(value);
  if (!record) return "?";
  if (std::string_view(table) == "NAME") return std::string(stringView(record->get("NAME")));
  return albumDisplayTitle(stringView(record->get("T_ARTICLE")), stringView(record->get("TITLE")));
}

}  // namespace

int runSearch(const Arguments& arguments) {
  CollectedMessages messages;
  Value value = openDiscDatabase(arguments[0], &messages);
  Database* db = asDatabase(value);
  if (!db) return kFailed;
  ErrorCapture errors;
  Value albums, artists;
  db->SearchKeywords(makeString(arguments[1]), &albums, &artists);
  struct Group {
    const Value& hits;
    const char* kind;
    const char* table;
  } groups[] = {{artists, "artist", "NAME"}, {albums, "album", "ALBUM"}};
  for (const Group& g : groups) {
    kivIntList* ids = asIntList(g.hits);
    for (KIVINT i = 0; ids && i < ids->count(); ++i) {
      KIVINT id = ids->ints()[i];
      std::printf("%s %d %s\n", g.kind, id & kRecordNumberMask, shownName(db, g.table, id).c_str());
    }
  }
  if (errors.any() || !messages.messages.empty()) {
    std::fflush(stdout);
    reportError(arguments[0] + ": " + (errors.any() ? oneLine(errors.message()) : messages.messages.front()));
    return kFailed;
  }
  return std::fflush(stdout) == 0 ? kOk : kFailed;
}

}  // namespace kivtool
