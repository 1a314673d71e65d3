/*
 * Writes sorted word postings into one unnamed LMDB database, then opens the file read-only and
 * keeps a single read transaction for all searches. Each look-up reads its posting list in place
 * from the map as a span of 32-bit ids, with no copy until the lists are merged. One word is
 * copied as it is. A three-word AND intersects the lists smallest first. OR groups and prefix
 * ranges unite them by pairwise merging. The result goes to splitResults. open must come before
 * search.
 */
#include "bench/guide/BareLmdbIndex.h"

#include <lmdb.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>

namespace {

using Postings = std::span<const std::uint32_t>;

// Integer division drops any trailing partial id. The span is valid only while txn_ stays open.
Postings asPostings(const MDB_val& v) {
  return {static_cast<const std::uint32_t*>(v.mv_data), v.mv_size / sizeof(std::uint32_t)};
}

// Merged in pairs, round after round, so that each element is copied log2(k) times: the way to
// unite many lists, which the prefix queries have.
std::vector<std::uint32_t> unite(const std::vector<Postings>& lists) {
  // Each list must be sorted ascending, since set_union relies on it.
  if (lists.empty()) return {};
  std::vector<std::vector<std::uint32_t>> round;
  // The first round pairs the spans. With 5 lists: (0,1), (2,3), and 4 copied alone, giving 3
  // vectors.
  for (std::size_t i = 0; i < lists.size(); i += 2) {
    // The sum of both sizes is an upper bound. The resize then trims away the ids the two lists
    // share.
    std::vector<std::uint32_t> merged(lists[i].size() + (i + 1 < lists.size() ? lists[i + 1].size() : 0));
    auto end = i + 1 < lists.size() ? std::set_union(lists[i].begin(), lists[i].end(), lists[i + 1].begin(),
                                                     lists[i + 1].end(), merged.begin())
                                    : std::copy(lists[i].begin(), lists[i].end(), merged.begin());
    merged.resize(static_cast<std::size_t>(end - merged.begin()));
    round.push_back(std::move(merged));
  }
  // Each round halves the count, rounding up: 3 becomes 2, then 1.
  while (round.size() > 1) {
    std::vector<std::vector<std::uint32_t>> next;
    for (std::size_t i = 0; i + 1 < round.size(); i += 2) {
      std::vector<std::uint32_t> merged(round[i].size() + round[i + 1].size());
      auto end = std::set_union(round[i].begin(), round[i].end(), round[i + 1].begin(), round[i + 1].end(), merged.begin());
      merged.resize(static_cast<std::size_t>(end - merged.begin()));
      next.push_back(std::move(merged));
    }
    if (round.size() % 2) next.push_back(std::move(round.back()));
    round.swap(next);
  }
  return std::move(round.front());
}

}  // namespace

BareLmdbIndex::~BareLmdbIndex() {
  // The transaction belongs to the environment, so it is aborted before the environment is closed.
  if (txn_) mdb_txn_abort(txn_);
  if (env_) mdb_env_close(env_);
}

bool BareLmdbIndex::build(const std::string& path, const std::vector<KeyPostings>& postings) {
  ::unlink(path.c_str());
  MDB_env* env = nullptr;
  if (mdb_env_create(&env) != 0) return false;
  // A map size of 2^34 bytes, 16 GiB of address space.
  mdb_env_set_mapsize(env, std::size_t{1} << 34);
  // With NOSYNC, writes are not flushed during the transaction. The one explicit sync comes after
  // the commit.
  bool ok = mdb_env_open(env, path.c_str(), MDB_NOSUBDIR | MDB_NOSYNC, 0644) == 0;
  MDB_txn* txn = nullptr;
  MDB_dbi dbi = 0;
  ok = ok && mdb_txn_begin(env, nullptr, 0, &txn) == 0 && mdb_dbi_open(txn, nullptr, 0, &dbi) == 0;
  for (std::size_t i = 0; ok && i < postings.size(); ++i) {
    const KeyPostings& p = postings[i];
    MDB_val k{p.key.size(), const_cast<char*>(p.key.data())};
    MDB_val d{p.results.size() * sizeof(std::uint32_t), const_cast<std::uint32_t*>(p.results.data())};
    // The keys come sorted, so each one goes at the end.
    ok = mdb_put(txn, dbi, &k, &d, MDB_APPEND) == 0;
  }
  // The commit runs whenever a transaction began, even after a failed put. The result is still
  // false then.
  ok = txn && mdb_txn_commit(txn) == 0 && ok;
  ok = ok && mdb_env_sync(env, 1) == 0;
  mdb_env_close(env);
  ::unlink((path + "-lock").c_str());
  return ok;
}

bool BareLmdbIndex::open(const std::string& path) {
  if (mdb_env_create(&env_) != 0) return false;
  // If this fails, env_ stays set, and the destructor closes it.
  if (mdb_env_open(env_, path.c_str(), MDB_NOSUBDIR | MDB_RDONLY | MDB_NOLOCK, 0444) != 0) return false;
  MDB_dbi dbi = 0;
  // This read transaction stays open for the index's life, and every span that look-ups return
  // points into it.
  if (mdb_txn_begin(env_, nullptr, MDB_RDONLY, &txn_) != 0 || mdb_dbi_open(txn_, nullptr, 0, &dbi) != 0) return false;
  dbi_ = dbi;
  return true;
}

void BareLmdbIndex::search(const BenchQuery& query, std::vector<std::uint32_t>* artists,
                           std::vector<std::uint32_t>* albums) {
  std::vector<Postings> lists;
  auto lookup = [&](const std::string& word) {
    MDB_val k{word.size(), const_cast<char*>(word.data())};
    MDB_val d;
    // A word that is not found yields an empty span.
    return mdb_get(txn_, dbi_, &k, &d) == 0 ? asPostings(d) : Postings();
  };
  std::vector<std::uint32_t> result;
  switch (query.kind) {
    case QueryKind::kOneWord: {
      Postings p = lookup(query.words[0]);
      result.assign(p.begin(), p.end());
      break;
    }
    case QueryKind::kThreeWordAnd: {
      for (const std::string& w : query.words) lists.push_back(lookup(w));
      // Sorting by size means the intersection starts from the shortest list and stops once the
      // result is empty. With sizes 3, 50 and 900, at most 3 ids are kept.
      std::sort(lists.begin(), lists.end(), [](Postings a, Postings b) { return a.size() < b.size(); });
      result.assign(lists[0].begin(), lists[0].end());
      for (std::size_t i = 1; i < lists.size() && !result.empty(); ++i) {
        // scratch_ is a member, so its capacity is reused across searches.
        scratch_.clear();
        std::set_intersection(result.begin(), result.end(), lists[i].begin(), lists[i].end(), std::back_inserter(scratch_));
        result.swap(scratch_);
      }
      break;
    }
    case QueryKind::kOrGroup:
      for (const std::string& w : query.words) lists.push_back(lookup(w));
      result = unite(lists);
      break;
    case QueryKind::kPrefix: {
      MDB_cursor* cursor = nullptr;
      mdb_cursor_open(txn_, dbi_, &cursor);
      const std::string& prefix = query.words[0];
      MDB_val k{prefix.size(), const_cast<char*>(prefix.data())};
      MDB_val d;
      // MDB_SET_RANGE finds the first key at or after the prefix. The loop then takes keys while
      // they begin with it, so "lam" takes "lamp" and stops at "lan".
      int rc = mdb_cursor_get(cursor, &k, &d, MDB_SET_RANGE);
      while (rc == 0 && k.mv_size >= prefix.size() && std::memcmp(k.mv_data, prefix.data(), prefix.size()) == 0) {
        lists.push_back(asPostings(d));
        rc = mdb_cursor_get(cursor, &k, &d, MDB_NEXT);
      }
      mdb_cursor_close(cursor);
      result = unite(lists);
      break;
    }
  }
  splitResults(result, artists, albums);
}
