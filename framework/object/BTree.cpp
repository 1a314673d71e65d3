/*
 * Keeps a keyword index in one LMDB file through one environment, one transaction, one cursor on
 * the unnamed database, and a current record that find, next, insert and replaceData move.
 * openEnvironment makes all three, and abandon or close tear them down in reverse order; every
 * failing step records its text through fail, which puts the path in front. A writer keeps its
 * write transaction open across changes: afterChange counts them, commits and reopens the
 * transaction and cursor at the threshold, and then reposition finds the current key again because
 * the cursor and the mapped data may have moved. close commits, syncs once and closes the
 * environment.
 */
#include "framework/object/BTree.h"

#include <lmdb.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Virtual address space reserved for a writer's map. The file grows only as pages are written,
// so a large reservation costs nothing and keeps a long build from running out of map.
constexpr std::size_t kWriterMapSize = std::size_t{1} << 35;
// A writer commits after this many changes, which bounds the dirty pages one transaction holds.
constexpr int kChangesPerCommit = 8192;

}  // namespace

BTree::BTree() = default;

BTree::~BTree() { close(); }

// Returns the code it is given, so callers can write return fail(code, text); the text with the
// path in front stays until the next failure or the next open.
int BTree::fail(int code, const char* what) {
  lastError_ = path_ + ": " + what;
  return code;
}

void BTree::clearCurrent() {
  hasCurrent_ = false;
  currentKey_.clear();
  currentData_ = {};
  currentRecord_ = -1;
}

// Stores the text up to its first zero byte plus one terminator: "ab\0cd" becomes the three bytes
// "ab\0". The length limit applies after the cut, so 511 bytes without a zero are refused and out
// is left unchanged.
bool BTree::makeKey(std::string_view key, std::string* out) const {
  // Keys are zero-terminated texts: whatever follows a zero byte is not part of the key.
  std::size_t zero = key.find('\0');
  if (zero != std::string_view::npos) key = key.substr(0, zero);
  if (key.size() > kMaxKeyLength) return false;
  out->assign(key);
  out->push_back('\0');
  return true;
}

int BTree::openEnvironment(std::string_view path, bool writable, bool create) {
  // Closing first commits any file this object had open, so one object can be reopened on another
  // path; path_ is set before any failure so that every message names it.
  close();
  path_ = std::string(path);
  lastError_.clear();
  int rc = mdb_env_create(&env_);
  if (rc != 0) {
    env_ = nullptr;
    return fail(kFailed, mdb_strerror(rc));
  }
  // With MDB_NOSUBDIR the path is the data file itself and the lock file lies beside it as the
  // path plus "-lock", the two names that create removes.
  unsigned flags = MDB_NOSUBDIR;
  if (writable) {
    // Commits are not synced one by one; close syncs once.
    flags |= MDB_NOSYNC | MDB_NOMETASYNC;
    mdb_env_set_mapsize(env_, kWriterMapSize);
  } else {
    // No lock file and no write access: the file may lie on read-only media.
    flags |= MDB_RDONLY | MDB_NOLOCK;
  }
  if (create) {
    std::string lock = path_ + "-lock";
    ::unlink(path_.c_str());
    ::unlink(lock.c_str());
  }
  rc = mdb_env_open(env_, path_.c_str(), flags, 0644);
  if (rc != 0) {
    mdb_env_close(env_);
    env_ = nullptr;
    return fail(kFailed, mdb_strerror(rc));
  }
  // Set before beginTransaction, which picks a write or a read-only transaction from it.
  writable_ = writable;
  rc = beginTransaction();
  if (rc != kOk) {
    abandon();
    return rc;
  }
  MDB_dbi dbi;
  // A null name opens the file's unnamed main database; the cursor belongs to this transaction,
  // and commit reopens it with each new one.
  rc = mdb_dbi_open(txn_, nullptr, 0, &dbi);
  if (rc == 0) {
    dbi_ = dbi;
    rc = mdb_cursor_open(txn_, dbi_, &cursor_);
  }
  if (rc != 0) {
    int code = fail(kFailed, mdb_strerror(rc));
    abandon();
    return code;
  }
  return kOk;
}

// Releases the cursor, then the transaction, then the environment, without committing or syncing
// anything.
void BTree::abandon() {
  if (cursor_ != nullptr) mdb_cursor_close(cursor_);
  cursor_ = nullptr;
  if (txn_ != nullptr) mdb_txn_abort(txn_);
  txn_ = nullptr;
  if (env_ != nullptr) mdb_env_close(env_);
  env_ = nullptr;
  writable_ = false;
  clearCurrent();
}

int BTree::beginTransaction() {
  int rc = mdb_txn_begin(env_, nullptr, writable_ ? 0 : MDB_RDONLY, &txn_);
  if (rc != 0) {
    txn_ = nullptr;
    return fail(kFailed, mdb_strerror(rc));
  }
  return kOk;
}

int BTree::create(std::string_view path, int kind, int mode) {
  if (kind != kFileKind) return fail(kBadArgument, "unknown file kind");
  (void)mode;
  return openEnvironment(path, true, true);
}

int BTree::open(std::string_view path, int kind, int mode) {
  if (kind != kFileKind) return fail(kBadArgument, "unknown file kind");
  if (mode != kModeRead && mode != kModeReadWrite) return fail(kBadArgument, "unknown open mode");
  // LMDB would make a missing file when opening for writing; opening never makes a file.
  if (::access(std::string(path).c_str(), F_OK) != 0) {
    // path_ is set so that the message from the failed access names the missing file.
    path_ = std::string(path);
    return fail(kFailed, std::strerror(errno));
  }
  return openEnvironment(path, mode == kModeReadWrite, false);
}

int BTree::setMode(int mode) {
  if (!isOpen()) return kNotOpen;
  return mode == 0 ? kOk : fail(kBadArgument, "unknown mode");
}

// The key is copied without its terminator, but the data stays a view into the map. Data of 100
// bytes going into a 40-byte area copies 40 bytes, while currentLength still says 100.
int BTree::takeCurrent(const void* keyData, std::size_t keySize, const void* data, std::size_t dataSize,
                       void* area, std::size_t areaSize) {
  // A stored key always ends with its terminator; a file that holds anything else is damaged.
  const char* k = static_cast<const char*>(keyData);
  if (keySize == 0 || k[keySize - 1] != '\0') {
    clearCurrent();
    return fail(kFailed, "damaged index: a key without its terminator");
  }
  hasCurrent_ = true;
  currentKey_.assign(k, keySize - 1);
  currentData_ = {static_cast<const unsigned char*>(data), dataSize};
  if (area != nullptr && areaSize > 0 && dataSize > 0) std::memcpy(area, data, std::min(dataSize, areaSize));
  return kOk;
}

// MDB_SET_RANGE puts the cursor on the first key not below the wanted one; the match is exact only
// if all bytes, terminator included, are equal. Finding "ab" with only "abc" stored lands on "abc"
// and answers kFoundNext.
int BTree::find(int keyNumber, std::string_view key, void* area, std::size_t areaSize) {
  if (!isOpen()) return kNotOpen;
  if (keyNumber != kKeyNumber || !makeKey(key, &keyScratch_)) {
    clearCurrent();
    return fail(kBadArgument, "bad key");
  }
  MDB_val k{keyScratch_.size(), keyScratch_.data()};
  MDB_val d{0, nullptr};
  int rc = mdb_cursor_get(cursor_, &k, &d, MDB_SET_RANGE);
  if (rc == MDB_NOTFOUND) {
    clearCurrent();
    return kNotFound;
  }
  if (rc != 0) {
    clearCurrent();
    return fail(kFailed, mdb_strerror(rc));
  }
  bool exact = k.mv_size == keyScratch_.size() && std::memcmp(k.mv_data, keyScratch_.data(), k.mv_size) == 0;
  int taken = takeCurrent(k.mv_data, k.mv_size, d.mv_data, d.mv_size, area, areaSize);
  if (taken != kOk) return taken;
  return exact ? kOk : kFoundNext;
}

int BTree::next(int keyNumber, void* area, std::size_t areaSize) {
  if (!isOpen()) return kNotOpen;
  if (keyNumber != kKeyNumber) return fail(kBadArgument, "bad key number");
  if (!hasCurrent_) return kNoCurrent;
  MDB_val k{0, nullptr};
  MDB_val d{0, nullptr};
  int rc = mdb_cursor_get(cursor_, &k, &d, MDB_NEXT);
  if (rc == MDB_NOTFOUND) {
    // Past the last key the current record is dropped, so a further next gives kNoCurrent.
    clearCurrent();
    return kEnd;
  }
  if (rc != 0) {
    clearCurrent();
    return fail(kFailed, mdb_strerror(rc));
  }
  return takeCurrent(k.mv_data, k.mv_size, d.mv_data, d.mv_size, area, areaSize);
}

// Record numbers come from a counter kept in this object, starting at 0, and are not written to
// the file.
int BTree::prepareNewRecord() {
  if (!isOpen()) return kNotOpen;
  if (!writable_) return fail(kReadOnly, "opened for reading only");
  currentRecord_ = nextRecord_++;
  return kOk;
}

int BTree::insert(int keyNumber, std::string_view key, long record, const void* data, std::size_t length) {
  if (!isOpen()) return kNotOpen;
  if (!writable_) return fail(kReadOnly, "opened for reading only");
  if (keyNumber != kKeyNumber || !makeKey(key, &keyScratch_)) return fail(kBadArgument, "bad key");
  MDB_val k{keyScratch_.size(), keyScratch_.data()};
  MDB_val d{length, const_cast<void*>(data)};
  // MDB_NOOVERWRITE refuses a key that is already present instead of replacing its data; the
  // record number is only remembered as currentRecord.
  int rc = mdb_cursor_put(cursor_, &k, &d, MDB_NOOVERWRITE);
  if (rc == MDB_KEYEXIST) {
    // The refused put left the cursor on the stored key; the current record stays current.
    if (hasCurrent_) reposition();
    return fail(kDuplicate, "the key is already stored");
  }
  if (rc != 0) {
    clearCurrent();
    return fail(kFailed, mdb_strerror(rc));
  }
  ++pendingChanges_;
  currentKey_.assign(keyScratch_.data(), keyScratch_.size() - 1);
  hasCurrent_ = true;
  currentRecord_ = record;
  return afterChange();
}

int BTree::replaceData(int keyNumber, long record, const void* data, std::size_t length) {
  if (!isOpen()) return kNotOpen;
  if (!writable_) return fail(kReadOnly, "opened for reading only");
  if (keyNumber != kKeyNumber) return fail(kBadArgument, "bad key number");
  if (!hasCurrent_) return fail(kNoCurrent, "no current record");
  keyScratch_ = currentKey_;
  keyScratch_.push_back('\0');
  MDB_val k{keyScratch_.size(), keyScratch_.data()};
  MDB_val d{length, const_cast<void*>(data)};
  // mdb_put with flags 0 overwrites the data stored under the current key.
  int rc = mdb_put(txn_, dbi_, &k, &d, 0);
  if (rc != 0) return fail(kFailed, mdb_strerror(rc));
  ++pendingChanges_;
  currentRecord_ = record;
  return afterChange();
}

int BTree::afterChange() {
  if (pendingChanges_ >= kChangesPerCommit) {
    int committed = commit();
    if (committed != kOk) return committed;
  }
  return reposition();
}

// MDB_SET_KEY wants the exact key and returns its data, so currentData_ follows the record to its
// new place in the map; if the key is gone, the current record is dropped.
int BTree::reposition() {
  // After a change the cursor and the data it showed may have moved: find the current key again.
  keyScratch_ = currentKey_;
  keyScratch_.push_back('\0');
  MDB_val k{keyScratch_.size(), keyScratch_.data()};
  MDB_val d{0, nullptr};
  int rc = mdb_cursor_get(cursor_, &k, &d, MDB_SET_KEY);
  if (rc != 0) {
    clearCurrent();
    return fail(kFailed, mdb_strerror(rc));
  }
  currentData_ = {static_cast<const unsigned char*>(d.mv_data), d.mv_size};
  return kOk;
}

// The cursor is closed first because it ends with the transaction; pendingChanges_ restarts at 0
// even when the commit fails. Readers have nothing to commit.
int BTree::commit() {
  if (!writable_ || txn_ == nullptr) return kOk;
  mdb_cursor_close(cursor_);
  cursor_ = nullptr;
  int rc = mdb_txn_commit(txn_);
  txn_ = nullptr;
  pendingChanges_ = 0;
  if (rc != 0) return fail(kFailed, mdb_strerror(rc));
  int begun = beginTransaction();
  if (begun != kOk) return begun;
  rc = mdb_cursor_open(txn_, dbi_, &cursor_);
  if (rc != 0) return fail(kFailed, mdb_strerror(rc));
  return kOk;
}

int BTree::repair() {
  if (!isOpen()) return kNotOpen;
  if (!writable_) return fail(kReadOnly, "opened for reading only");
  MDB_val k{0, nullptr};
  MDB_val d{0, nullptr};
  std::string previous;
  bool first = true;
  int rc = mdb_cursor_get(cursor_, &k, &d, MDB_FIRST);
  while (rc == 0) {
    const char* bytes = static_cast<const char*>(k.mv_data);
    // Stops at the first key that lacks a terminator or is not strictly greater than the one
    // before it, which also catches duplicates; nothing is written.
    if (k.mv_size == 0 || bytes[k.mv_size - 1] != '\0') return fail(kFailed, "damaged index: a key without its terminator");
    std::string key(bytes, k.mv_size);
    if (!first && !(previous < key)) return fail(kFailed, "damaged index: keys out of order");
    previous.swap(key);
    first = false;
    rc = mdb_cursor_get(cursor_, &k, &d, MDB_NEXT);
  }
  clearCurrent();
  if (rc != MDB_NOTFOUND) return fail(kFailed, mdb_strerror(rc));
  return kOk;
}

int BTree::close() {
  if (env_ == nullptr) return kOk;
  int result = kOk;
  if (cursor_ != nullptr) mdb_cursor_close(cursor_);
  cursor_ = nullptr;
  if (txn_ != nullptr) {
    if (writable_) {
      int rc = mdb_txn_commit(txn_);
      if (rc != 0) result = fail(kFailed, mdb_strerror(rc));
    } else {
      mdb_txn_abort(txn_);
    }
    txn_ = nullptr;
  }
  if (writable_) {
    // Commits were made with MDB_NOSYNC, so this forced sync is what flushes them to the disc;
    // only the first failure's code is returned.
    int rc = mdb_env_sync(env_, 1);
    if (rc != 0 && result == kOk) result = fail(kFailed, mdb_strerror(rc));
  }
  mdb_env_close(env_);
  env_ = nullptr;
  writable_ = false;
  pendingChanges_ = 0;
  clearCurrent();
  return result;
}
