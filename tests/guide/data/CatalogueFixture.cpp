/*
 * Helpers for catalogue tests: scratch directories under the system temp directory, a copy of the
 * small source catalogue, a disc build run with the catalogue passes, edits to notation files, and
 * opening the built database. A test typically copies the catalogue into a scratch directory,
 * changes files with writeFile or appendEntry, runs buildDisc and checks its messages, then opens
 * the output with openDiscDatabase.
 */
#include "tests/guide/data/CatalogueFixture.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "discformat/Database.h"
#include "framework/object/List.h"
#include "framework/object/Notation.h"
#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/DiscBuild.h"

ScratchDirectory::ScratchDirectory(const std::string& name) {
  // The process id and name keep directories apart between runs and tests; anything left from an
  // earlier run under the same path is removed first.
  path_ = fs::temp_directory_path() / ("orvell-data-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ec;
  // Tests make parts read-only; give write access back so that everything can go.
  for (auto it = fs::recursive_directory_iterator(path_, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void copySmallCatalogue(const std::string& source) {
  fs::create_directories(source);
  fs::copy(fs::path(ORVELL_SOURCE_DIR) / "tests/guide/data/fixtures/small", source,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string BuildResult::all() const {
  std::string text;
  for (const std::string& m : messages) text += m + "\n";
  return text;
}

BuildResult buildDisc(const std::string& source, const std::string& output) {
  DiscBuild build({source, output, false});
  addCataloguePasses(build);
  BuildResult result;
  result.ok = build.run();
  result.messages = build.status().messages();
  return result;
}

void writeFile(const std::string& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

std::size_t appendEntry(const std::string& file, const std::string& entry) {
  std::string text;
  {
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The entry goes before the last ")" in the file, inside the outermost list.
  std::size_t close = text.rfind(')');
  std::string inserted = "\n " + entry + "\n";
  text.insert(close, inserted);
  writeFile(file, text);
  // Returns the entry's 1-based line: the newlines before the insertion point count the lines
  // above, plus one for the inserted newline and one for 1-based numbering; for "(list\n a)" that
  // gives 3.
  return static_cast<std::size_t>(std::count(text.begin(), text.begin() + close, '\n')) + 2;
}

namespace {

Value readNotation(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return decodeText(std::string{std::istreambuf_iterator<char>(in), {}});
}

}  // namespace

std::vector<KIVINT> ints(const Value& list) {
  std::vector<KIVINT> out;
  // Anything that is not an integer list gives an empty vector.
  if (kivIntList* l = asIntList(list)) out.assign(l->ints(), l->ints() + l->count());
  return out;
}

Value openDiscDatabase(const std::string& disc, MessagePresenter* messages) {
  DatabaseSettings settings;
  // The database is opened from the description and genre map in the disc's data directory.
  settings.description = readNotation(fs::path(disc) / "data/database.tbl");
  settings.genreMap = readNotation(fs::path(disc) / "data/genremap.tbl");
  settings.sourceDisk = disc;
  return Database::Open(settings, messages);
}
