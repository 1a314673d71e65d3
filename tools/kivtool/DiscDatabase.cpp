/*
 * Opens a disc's database: it finds the description, preferring data/database.kiv over
 * data/database.tbl, loads it with loadResource, and passes it to Database::Open with the disc
 * directory as the source disk. Each failure is reported once, naming the disc, and nil is
 * returned.
 */
#include "tools/kivtool/DiscDatabase.h"

#include <sys/stat.h>

#include "discformat/Database.h"
#include "framework/object/FileName.h"
#include "tools/kivtool/ErrorCapture.h"
#include "tools/kivtool/ResourceFiles.h"

namespace kivtool {

Value openDiscDatabase(const std::string& disc, MessagePresenter* messages) {
  std::string description = joinPath(disc, "data/database.kiv");
  if (!fileExists(description)) description = joinPath(disc, "data/database.tbl");
  if (!fileExists(description)) {
    reportError(disc + ": not a disc: data/database.kiv and data/database.tbl are missing");
    return kivNil;
  }
  Loaded loaded = loadResource(description);
  if (!loaded.ok()) {
    reportError(loaded.error());
    return kivNil;
  }
  DatabaseSettings settings;
  settings.description = *loaded;
  settings.sourceDisk = disc;
  // Only reports made during Open are counted, because loading has already been checked
  // separately.
  ErrorCapture errors;
  Value db = Database::Open(settings, messages);
  if (errors.any()) {
    reportError(disc + ": " + oneLine(errors.message()));
    return kivNil;
  }
  return db;
}

}  // namespace kivtool
