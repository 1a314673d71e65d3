// The guide's database: the one object through which every screen reads its data. It opens the
// data tables, key indexes and keyword index named by the catalogue description ("DatabaseTable"
// of the application table) and answers requests for a record by table and number, a record by
// key, a raw key look-up, a record number by key, a table's record count and a keyword search.
//
// Table and index names are those of the guide's vocabulary: "NAME", "ALBUM", "DESC",
// "CATEGORY", "AUDIO CLIPS", "VIDEO CLIPS", "ALBUM RESULTS", "NAME RESULTS", "QKCHART"; "NAME
// P_ID", "ALBUM A_ID" and the rest. Record numbers count from 0.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "discformat/ExternalObject.h"
#include "discformat/KeywordSearch.h"
#include "discformat/MappedArchive.h"
#include "discformat/MessagePresenter.h"
#include "discformat/WordSuggestions.h"

// What opening the catalogue needs from the application: its description and the settings that
// say where each file lies.
struct DatabaseSettings {
  Value description;             // "DatabaseTable": "tables", "indexes", "keyword index"
  bool debug = false;            // the application flag "Debug"
  Value databasePath;            // the setting "DatabasePath" (used with "Debug" when a string)
  std::string sourceDisk;        // the setting "SourceDisk": the disc's root
  std::string programDirectory;  // where the program is installed
  bool fullInstall = false;      // the flag "FullInstall": "max" files were copied to the hard disc
  Value genreMap;                // "GenreMap": genre code to display name
};

class Database final : public ExternalObject {
 public:
  static constexpr const char* kClassName = "Database";
  static constexpr const char* kDataSubdirectory = "media/data";

  ~Database() override;

  // Opens every file the description names. A file that cannot be opened is reported by the
  // archive or index layer and leaves its table closed; the catalogue does not retry.
  static Value Open(const DatabaseSettings& settings, MessagePresenter* messages = nullptr);

  const char* className() const override { return kClassName; }

  // A record of a data table as a table keyed by field name, or item n of a results archive
  // (its summary string). Any other name shows "Error getting data table" and gives nil.
  Value GetRecord(const Value& tableName, KIVINT n);
  // The record whose key `key` has in index `indexName`, or nil.
  Value FetchByKey(const Value& tableName, const Value& indexName, const Value& key);
  // The value a key index holds for the key; nil when absent or not a key index.
  Value IndexLookup(const Value& indexName, const Value& key);
  // The record number a key index holds for the key; -1 when absent or not a key index.
  KIVINT RecordNumberFor(const Value& indexName, const Value& key);
  // The record count of a data table; -1 for any other name.
  KIVINT CountOf(const Value& tableName);
  // Fills both with integer lists of ResultIds, albums and artists; empty lists when nothing
  // matches, never nil.
  void SearchKeywords(const Value& query, Value* albums, Value* artists);
  // The same hits, the best first (KeywordSearch.h says how); in record order on a disc without
  // a ranking file.
  void SearchRanked(std::string_view query, Value* albums, Value* artists);
  // The keyword search itself, for what the lists above do not say (suggestions, counts); null
  // before the catalogue is opened.
  KeywordSearch* keywordSearch() { return search_.get(); }
  // "Did you mean" over this disc's vocabulary, walked in the keyword index at each question.
  WordSuggestions& suggestions();
  Value ParseQuery(const Value& query);
  Value ResolveTerms(const Value& terms);
  // The keyword under which the index lists everything carrying a description ("stl_HardRock");
  // the empty text, which a query skips, when the description is not in "DESC".
  Value DescKeyword(KIVINT descriptionId);
  static Value GenreCodeFor(KIVINT bits);
  // The "GenreMap" entry of a code, or nil.
  Value GenreNameFor(const Value& code);

  // Convenience forms for names written in code.
  Value GetRecord(std::string_view tableName, KIVINT n) { return GetRecord(name(tableName), n); }
  Value FetchByKey(std::string_view tableName, std::string_view indexName, const Value& key) {
    return FetchByKey(name(tableName), name(indexName), key);
  }
  KIVINT RecordNumberFor(std::string_view indexName, const Value& key) { return RecordNumberFor(name(indexName), key); }
  Value IndexLookup(std::string_view indexName, const Value& key) { return IndexLookup(name(indexName), key); }
  KIVINT CountOf(std::string_view tableName) { return CountOf(name(tableName)); }
  void SearchKeywords(std::string_view query, Value* albums, Value* artists) {
    SearchKeywords(name(query), albums, artists);
  }

  // The directory a file with this "install" value lies in; empty for an unknown value.
  std::string DirectoryFor(const Value& install) const;
  // A file name of the description joined to its directory; names that are absolute (a leading
  // slash or backslash, or a drive letter) stand alone.
  static std::string JoinDataPath(const std::string& directory, std::string_view file);

  const Value& tables() const { return tables_; }
  const Value& indexes() const { return indexes_; }
  const Value& keyword() const { return keyword_; }
  void setMessagePresenter(MessagePresenter* messages) { messages_ = messages ? messages : &fallback_; }

 private:
  Database() = default;
  static Value name(std::string_view text);
  void openAll();

  Value tables_;
  Value indexes_;
  Value keyword_;
  // The keyword archive again, mapped for reading posting lists in place, and the search over
  // the keyword files, kept from one search to the next.
  std::unique_ptr<MappedArchive> mappedKeywords_;
  // The results tables ("ALBUM RESULTS", "NAME RESULTS") read in place, by name.
  std::map<std::string, std::unique_ptr<MappedArchive>, std::less<>> mappedResults_;
  std::unique_ptr<RankFile> ranking_;
  std::unique_ptr<KeywordSearch> search_;
  std::unique_ptr<WordSuggestions> suggestions_;
  DatabaseSettings settings_;
  StderrMessagePresenter fallback_;
  MessagePresenter* messages_ = &fallback_;
};

bool IsDatabase(const Value& v);
inline Database* asDatabase(const Value& v) { return static_cast<Database*>(externalObject(v, Database::kClassName)); }
