// The catalogue description the guide opens its database from ("DatabaseTable", data/database.tbl
// and its compiled form data/database.kiv) and the genre names ("GenreMap", data/genremap.tbl).
// Every file stays on the disc ("install" "no"), so the guide finds them below "SourceDisk".
#include <string>

#include "discformat/Vocabulary.h"
#include "framework/object/Encoding.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/DiscLayout.h"
#include "tools/discbuild/FrameworkErrors.h"
#include "tools/discbuild/ScreenFiles.h"

namespace {

// Each file entry is a table of name, file and install "no".
Value fileEntry(const disclayout::FileEntry& e) {
  Value entry = makeTable(4, 100, 75);
  entry.as<kivTableObject>()->put("name", makeString(e.name));
  entry.as<kivTableObject>()->put("file", makeString(e.file));
  entry.as<kivTableObject>()->put("install", makeString("no"));
  return entry;
}

std::string notation(const Value& v) {
  // The text form starts with a one-line ";" comment, followed by the value's text and a final
  // newline.
  return "; Written by discbuild from the catalogue.\n" + std::string(stringView(valueToText(v, true))) + "\n";
}

}  // namespace

Status DescriptionPass::run(DiscBuild& build) {
  Status status;
  FrameworkErrors errors(status);
  Value tables = makeList(8, 100);
  for (const auto& e : disclayout::kTables) tables.as<kivList>()->append(fileEntry(e));
  Value indexes = makeList(12, 100);
  for (const auto& e : disclayout::kIndexes) indexes.as<kivList>()->append(fileEntry(e));
  // The chart table and chart indexes are listed only when there are charts. This matches
  // DataTablesPass, which writes those files only then.
  if (!state_->catalogue.charts.empty()) {
    tables.as<kivList>()->append(fileEntry(disclayout::kChartTable));
    for (const auto& e : disclayout::kChartIndexes) indexes.as<kivList>()->append(fileEntry(e));
  }
  Value keyword = makeTable(4, 100, 75);
  keyword.as<kivTableObject>()->put("install", makeString("no"));
  keyword.as<kivTableObject>()->put("ARCHIVE", makeString(disclayout::kKeywordArchive));
  keyword.as<kivTableObject>()->put("INDEX", makeString(disclayout::kKeywordIndex));
  Value description = makeTable(4, 100, 75);
  description.as<kivTableObject>()->put("tables", tables);
  description.as<kivTableObject>()->put("indexes", indexes);
  description.as<kivTableObject>()->put("keyword index", keyword);

  Value genreMap = makeTable(static_cast<KIVINT>(state_->catalogue.genres.size()) + 1, 100, 75);
  // Each genre name is keyed by the code made from its bits.
  for (const Genre& g : state_->catalogue.genres) genreMap.as<kivTableObject>()->put(genreCodeForBits(g.bits), makeString(g.name));

  std::string base = disclayout::kDescriptionFile;
  // Only the ".kiv" name is given to errors. The writes below report through status themselves.
  errors.about(base + ".kiv");
  (void)(screenfiles::write(build, status, base + ".tbl", notation(description)) &&
         screenfiles::write(build, status, base + ".kiv", encodeToBytes(description)) &&
         screenfiles::write(build, status, disclayout::kGenreMapFile, notation(genreMap)));
  return status;
}
