/*
 * Builds and queries an SQLite FTS5 table that stands beside the keyword index. build() turns the
 * postings into one text row per ResultId, writes the file and closes it. open() reopens the file
 * read-only and prepares the one MATCH statement that search() rebinds for every query. search()
 * writes the query as FTS5 text, collects the matching rowids in ascending order and hands them to
 * splitResults.
 */
#include "bench/guide/Fts5Index.h"

#include <sqlite3.h>
#include <unistd.h>

#include <map>

namespace {

// A word as an FTS5 string, so that no word reads as an operator.
std::string quoted(const std::string& word) {
  std::string q = "\"";
  for (char c : word) {
    // Doubles each double quote, which is FTS5's escape inside a string: a"b becomes "a""b".
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

}  // namespace

Fts5Index::~Fts5Index() { close(); }

void Fts5Index::close() {
  if (match_) sqlite3_finalize(match_);
  if (db_) sqlite3_close(db_);
  // Clearing both handles lets close() run again from build(), open() and the destructor without
  // freeing twice.
  match_ = nullptr;
  db_ = nullptr;
}

bool Fts5Index::build(const std::string& path, const std::vector<KeyPostings>& postings) {
  // The documents: every record with the keys it is listed under.
  std::map<std::uint32_t, std::string> documents;
  for (const KeyPostings& p : postings) {
    for (std::uint32_t id : p.results) {
      // A record's keys are joined with single spaces, and the map keeps the ids ascending, so
      // rows are inserted in rowid order.
      std::string& d = documents[id];
      if (!d.empty()) d += ' ';
      d += p.key;
    }
  }
  close();
  ::unlink(path.c_str());
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) return false;
  // tokenchars keeps '_' and '&' inside tokens, so each key stays one token. prefix='3' adds the
  // index that three-character prefix queries use.
  bool ok = sqlite3_exec(db_,
                         "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                         "CREATE VIRTUAL TABLE docs USING fts5(keys, tokenize=\"unicode61 tokenchars '_&'\", prefix='3');"
                         "BEGIN;",
                         nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* insert = nullptr;
  ok = ok && sqlite3_prepare_v2(db_, "INSERT INTO docs(rowid, keys) VALUES (?, ?)", -1, &insert, nullptr) == SQLITE_OK;
  // The loop stops at the first failed insert, and ok then also skips COMMIT and optimize.
  for (auto it = documents.begin(); ok && it != documents.end(); ++it) {
    sqlite3_bind_int64(insert, 1, it->first);
    // SQLITE_STATIC is enough here because the string stays in documents until after the step and
    // the reset.
    sqlite3_bind_text(insert, 2, it->second.data(), static_cast<int>(it->second.size()), SQLITE_STATIC);
    ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  // optimize merges the table's segments into one before the file is closed.
  ok = ok && sqlite3_exec(db_, "COMMIT; INSERT INTO docs(docs) VALUES('optimize');", nullptr, nullptr, nullptr) == SQLITE_OK;
  // build leaves no handle open, so search needs open() first.
  close();
  return ok;
}

bool Fts5Index::open(const std::string& path) {
  close();
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return false;
  return sqlite3_prepare_v2(db_, "SELECT rowid FROM docs WHERE docs MATCH ? ORDER BY rowid", -1, &match_, nullptr) ==
         SQLITE_OK;
}

void Fts5Index::search(const BenchQuery& query, std::vector<std::uint32_t>* artists,
                       std::vector<std::uint32_t>* albums) {
  text_.clear();
  switch (query.kind) {
    case QueryKind::kOneWord:
    case QueryKind::kThreeWordAnd:
      for (const std::string& w : query.words) text_ += (text_.empty() ? "" : " ") + quoted(w);
      break;
    case QueryKind::kOrGroup:
      for (const std::string& w : query.words) text_ += (text_.empty() ? "" : " OR ") + quoted(w);
      break;
    case QueryKind::kPrefix:
      // Only the first word is used: riv becomes "riv"*.
      text_ = quoted(query.words[0]) + "*";
      break;
  }
  // text_ is a member, so the bound buffer outlives every step of the statement.
  sqlite3_bind_text(match_, 1, text_.data(), static_cast<int>(text_.size()), SQLITE_STATIC);
  result_.clear();
  while (sqlite3_step(match_) == SQLITE_ROW) result_.push_back(static_cast<std::uint32_t>(sqlite3_column_int64(match_, 0)));
  sqlite3_reset(match_);
  splitResults(result_, artists, albums);
}
