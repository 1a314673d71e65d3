/*
 * Builds the guide's database from its settings. openAll fills three name-keyed tables (data
 * tables, key indexes, keyword files) from the description, taking each file's directory from its
 * "install" value, and Open then builds the keyword search over the keyword index and archive. A
 * record read first tries the mapped results archives, then the data table or archive stored under
 * the name. A key fetch turns the key into a record number through an index and checks it against
 * the table's count before reading. Searches, query parsing and suggestions go to the keyword
 * search, which exists only once Open has run.
 */
#include "discformat/Database.h"

#include "discformat/DataTable.h"
#include "discformat/KeywordSearch.h"
#include "discformat/KeywordText.h"
#include "discformat/Vocabulary.h"
#include "framework/object/Archive.h"
#include "framework/object/FileName.h"
#include "framework/object/KeywordIndex.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "platform/core/files/DiscPath.h"

namespace {

// These two tables are read as archives of summary strings rather than as data tables keyed by
// field name.
bool isResultsTable(std::string_view name) { return name == "ALBUM RESULTS" || name == "NAME RESULTS"; }

// The entries of a description list: each a table with "name", "file" and "install".
template <class OpenFile>
void openEach(const Value& descriptions, kivTableObject* into, const Database& db, OpenFile open) {
  // A description value that is not a list gives no entries, and an entry that is not a table is
  // skipped; each opened file is stored under the entry's "name".
  kivList* list = asList(descriptions);
  for (KIVINT i = 0; list && i < list->count(); ++i) {
    kivTableObject* entry = asTable(list->elements()[i]);
    if (!entry) continue;
    Value name = entry->get("name");
    // An "install" value DirectoryFor does not know gives an empty directory, so only an absolute
    // "file" name then leads anywhere definite.
    std::string path = Database::JoinDataPath(db.DirectoryFor(entry->get("install")), stringView(entry->get("file")));
    into->put(name, open(stringView(name), path));
  }
}

}  // namespace

Database::~Database() = default;

Value Database::name(std::string_view text) { return makeString(text); }

Value Database::Open(const DatabaseSettings& settings, MessagePresenter* messages) {
  auto* db = new Database;
  // The settings are copied in before openAll, which reads the description and the directory
  // settings from the copy.
  Value result = Value::wrap(KIV_OBJECT_TYPE, db);
  db->settings_ = settings;
  db->setMessagePresenter(messages);
  db->openAll();
  // The keyword table owns both files, so the search may hold them by pointer.
  Value index = asTable(db->keyword_)->get("INDEX");
  Value archive = asTable(db->keyword_)->get("ARCHIVE");
  // When the keyword archive maps, no "ARCHIVE" entry was put, so the search reads its posting
  // lists through the mapping alone.
  db->search_ = std::make_unique<KeywordSearch>(asKeywordIndex(index), asArchive(archive), db->mappedKeywords_.get(),
                                                db->ranking_.get());
  return result;
}

void Database::openAll() {
  // All three tables exist before the description is checked, so a missing description still
  // leaves empty tables that every look-up can query.
  tables_ = makeTable(4, 100, 75);
  indexes_ = makeTable(4, 100, 75);
  keyword_ = makeTable(4, 100, 75);
  kivTableObject* description = asTable(settings_.description);
  if (!description) return;
  openEach(description->get("tables"), asTable(tables_), *this, [&](std::string_view name, const std::string& path) {
    // A results table that maps is kept in mappedResults_ and its tables_ entry holds only its
    // path string, so GetRecord must look in mappedResults_ first and CountOf gives -1 for it.
    if (!isResultsTable(name)) return OpenDataTable(path);
    // Read in place where the file maps: the archive object would read its whole directory.
    if (auto mapped = MappedArchive::open(path)) {
      mappedResults_[std::string(name)] = std::move(mapped);
      return makeString(path);
    }
    // A results file that does not map is opened as an archive object, which GetRecord reads
    // through its archive branch.
    return openArchive(makeString(path), false);
  });
  openEach(description->get("indexes"), asTable(indexes_), *this, [](std::string_view, const std::string& path) {
    return makeIndex(path, false, false, false);
  });
  if (kivTableObject* keyword = asTable(description->get("keyword index"))) {
    // Both keyword files lie in the directory of the entry's own "install"; its "ARCHIVE" and
    // "INDEX" values are file names.
    std::string directory = DirectoryFor(keyword->get("install"));
    std::string archive = JoinDataPath(directory, stringView(keyword->get("ARCHIVE")));
    mappedKeywords_ = MappedArchive::open(archive);
    // The archive object reads its whole directory at open: only for a file that does not map.
    if (!mappedKeywords_) asTable(keyword_)->put("ARCHIVE", openArchive(makeString(archive), false));
    // An older disc has no ranking file: its hits come in record order.
    ranking_ = RankFile::open(rankFilePath(archive));
    asTable(keyword_)->put("INDEX", makeIndex(JoinDataPath(directory, stringView(keyword->get("INDEX"))), false, false, false));
  }
}

std::string Database::DirectoryFor(const Value& install) const {
  // With "Debug" on and "DatabasePath" a string, every file comes from that directory whatever its
  // "install" kind.
  if (settings_.debug && isString(settings_.databasePath)) return std::string(stringView(settings_.databasePath));
  std::string_view kind = stringView(install);
  if (kind == "no") return joinPath(settings_.sourceDisk, kDataSubdirectory);
  if (kind == "min") return joinPath(settings_.programDirectory, kDataSubdirectory);
  if (kind == "max") {
    // With "FullInstall" off, a "max" file stays on the disc: its directory is the source disk's
    // "media/data".
    return joinPath(settings_.fullInstall ? settings_.programDirectory : settings_.sourceDisk, kDataSubdirectory);
  }
  return {};
}

std::string Database::JoinDataPath(const std::string& directory, std::string_view file) {
  std::string name = platform::normaliseSeparators(file);
  // A name with a drive letter, such as "D:x.dat", stands alone as an absolute name does; "x.dat"
  // is joined to the directory.
  if (platform::isAbsoluteName(name) || (name.size() >= 2 && name[1] == ':')) return name;
  return joinPath(directory, name);
}

Value Database::GetRecord(const Value& tableName, KIVINT n) {
  if (isString(tableName)) {
    // Checked before tables_, whose entry for a mapped results table is only a path string.
    if (auto found = mappedResults_.find(stringView(tableName)); found != mappedResults_.end()) return found->second->item(n);
  }
  Value table = asTable(tables_)->get(tableName);
  if (DataTable* data = asDataTable(table)) return data->get(n);
  if (kivArchiveObject* archive = asArchive(table)) return archive->getItem(n);
  // Reached for a name with no entry, or one whose entry is neither a data table nor an archive.
  messages_->ShowMessage("Error getting data table");
  return kivNil;
}

Value Database::IndexLookup(const Value& indexName, const Value& key) {
  KeywordIndex* index = asKeywordIndex(asTable(indexes_)->get(indexName));
  return index ? index->get(key) : kivNil;
}

KIVINT Database::RecordNumberFor(const Value& indexName, const Value& key) {
  Value v = IndexLookup(indexName, key);
  // Nil means the key is absent; any other value is taken as the record number.
  if (v.isNil()) return -1;
  return kivIntValue(v);
}

KIVINT Database::CountOf(const Value& tableName) {
  // Results tables, mapped or archived, are not data tables and so count -1.
  DataTable* data = asDataTable(asTable(tables_)->get(tableName));
  return data ? data->count() : -1;
}

Value Database::FetchByKey(const Value& tableName, const Value& indexName, const Value& key) {
  KIVINT n = RecordNumberFor(indexName, key);
  if (n < 0) return kivNil;
  Value table = asTable(tables_)->get(tableName);
  // A count left at -1 (a mapped results table) skips the bound check. A count of 10 turns away
  // record 10 and above with nil, without reaching GetRecord's error message.
  KIVINT count = -1;
  if (DataTable* data = asDataTable(table)) count = data->count();
  else if (kivArchiveObject* archive = asArchive(table)) count = archive->itemCount();
  if (count >= 0 && n >= count) return kivNil;
  return GetRecord(tableName, n);
}

Value Database::ParseQuery(const Value& query) { return search_->ParseQuery(stringView(query)); }

Value Database::ResolveTerms(const Value& terms) { return search_->ResolveTerms(terms); }

void Database::SearchKeywords(const Value& query, Value* albums, Value* artists) {
  search_->Search(stringView(query), albums, artists);
}

void Database::SearchRanked(std::string_view query, Value* albums, Value* artists) {
  search_->SearchRanked(query, albums, artists);
}

WordSuggestions& Database::suggestions() {
  // Made at the first call, over the search that Open built.
  if (!suggestions_) suggestions_ = std::make_unique<WordSuggestions>(*search_);
  return *suggestions_;
}

Value Database::DescKeyword(KIVINT descriptionId) {
  Value record = FetchByKey(name("DESC"), name("DESC D_ID"), makeInt(descriptionId));
  kivTableObject* description = asTable(record);
  // An unknown description gives the empty text, which a query skips.
  if (!description) return emptyString();
  Value text = description->get("DESC");
  Value type = description->get("TYPE");
  // A "TYPE" that is not an integer is taken as type 0.
  return makeString(descriptionKeyword(stringView(text), type.is(KIV_INT_TYPE) ? type.asInt() : 0));
}

Value Database::GenreCodeFor(KIVINT bits) { return makeString(genreCodeForBits(bits)); }

Value Database::GenreNameFor(const Value& code) {
  kivTableObject* map = asTable(settings_.genreMap);
  // With no genre map, every code gives nil.
  return map ? map->get(code) : kivNil;
}

bool IsDatabase(const Value& v) { return asDatabase(v) != nullptr; }
