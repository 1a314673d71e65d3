// The B-tree index library that keyword index files are kept in: an ordered, file-based store of
// records, each a key text and a block of data, with find-or-next, next-key iteration and data
// replacement. One BTree object is the control block of one open file; every operation returns
// an integer code, 0 meaning success.
//
// The store is LMDB, one file per index (no sub-directory). Files opened for reading only use
// neither a lock file nor write access, so an index on a read-only disc opens as it is. Writers
// keep one write transaction open and commit it every few thousand changes and at close, so a
// long build does not pay a commit for each put; a file that was not closed keeps what was
// committed last and stays consistent.
//
// Keys are zero-terminated texts compared byte by byte as unsigned values, shorter before longer
// when one is the start of the other. They are stored with their terminator, so a key text is
// cut at its first zero byte, and the empty text is a key like any other.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

struct MDB_env;
struct MDB_txn;
struct MDB_cursor;

class BTree {
 public:
  // The one file kind the keyword index uses ("E"), the open modes and the one key number.
  static constexpr int kFileKind = 'E';
  static constexpr int kModeRead = 1;
  static constexpr int kModeReadWrite = 2;
  static constexpr int kKeyNumber = 1;
  // The longest key text, without its terminator (LMDB's key limit less the terminator).
  static constexpr std::size_t kMaxKeyLength = 510;

  // Return codes.
  enum : int {
    kOk = 0,
    kFoundCurrent = 1,   // find: the current record has that key (never given; kOk is)
    kFoundNext = 2,      // find: no such key; the next greater key is current
    kNotFound = 3,       // find: no such key and none greater
    kEnd = 4,            // next: no key after the current one
    kNoCurrent = 5,      // next or replace without a current record
    kDuplicate = 6,      // insert: the key is already stored
    kBadArgument = 7,    // key too long, wrong key number, file kind or mode
    kReadOnly = 8,       // a change on a file opened for reading only
    kNotOpen = 9,
    kFailed = -1,        // the store reported an error: see lastError()
  };

  BTree();
  ~BTree();
  BTree(const BTree&) = delete;
  BTree& operator=(const BTree&) = delete;

  // Makes a new, empty file in place of any file of that name and opens it for reading and
  // writing. `mode` is accepted for the library's signature; a new file is always writable.
  int create(std::string_view path, int kind = kFileKind, int mode = kModeRead);
  // Opens an existing file: kModeRead for reading only, kModeReadWrite for both.
  int open(std::string_view path, int kind, int mode);
  // Called once after open or create; 0 is the only mode.
  int setMode(int mode);

  // Makes the record with `key`, or else the next greater key, current and copies up to
  // `areaSize` bytes of its data into `area` (which may be null).
  int find(int keyNumber, std::string_view key, void* area, std::size_t areaSize);
  // Moves to the next key in order and copies its data as find does.
  int next(int keyNumber, void* area, std::size_t areaSize);
  // Makes each record whose key begins with `prefix` current in key order and calls `visit`
  // (key, data) on it, until `visit` answers false. Returns the code of the last find or next:
  // kFailed when the store failed on the way.
  template <class Visit>
  int forEachWithPrefix(int keyNumber, std::string_view prefix, Visit visit) {
    int rc = find(keyNumber, prefix, nullptr, 0);
    while ((rc == kOk || rc == kFoundNext) && currentKey().substr(0, prefix.size()) == prefix) {
      if (!visit(currentKey(), currentData())) return kOk;
      rc = next(keyNumber, nullptr, 0);
    }
    return rc;
  }
  // Allots a record number for the next insert.
  int prepareNewRecord();
  // Stores a new record; it becomes current. A key that is already stored gives kDuplicate.
  int insert(int keyNumber, std::string_view key, long record, const void* data, std::size_t length);
  // Replaces the data of the current record.
  int replaceData(int keyNumber, long record, const void* data, std::size_t length);
  // Checks a file opened for writing: every key readable, terminated and in order. The store
  // never needs mending after a crash, so the pass changes nothing.
  int repair();
  // Commits what is pending, writes it to the disc and closes the file. Harmless when closed.
  int close();

  bool isOpen() const { return env_ != nullptr; }
  bool isWritable() const { return writable_; }
  // The current record: its key text, its whole data length and its data. The data lies in the
  // file's mapping and stays valid until the next call on this object.
  std::string_view currentKey() const { return currentKey_; }
  std::size_t currentLength() const { return currentData_.size(); }
  std::span<const unsigned char> currentData() const { return currentData_; }
  long currentRecord() const { return currentRecord_; }
  // What the store said about the last failure.
  const std::string& lastError() const { return lastError_; }
  const std::string& path() const { return path_; }

 private:
  int openEnvironment(std::string_view path, bool writable, bool create);
  int beginTransaction();
  // Commits and begins the next transaction.
  int commit();
  // After an insert or a replace: commits when enough changes are pending, then makes the
  // changed record current again, since a change may move the cursor and the data it showed.
  int afterChange();
  // Undoes a half-made open.
  void abandon();
  int fail(int code, const char* what);
  int takeCurrent(const void* keyData, std::size_t keySize, const void* data, std::size_t dataSize,
                  void* area, std::size_t areaSize);
  void clearCurrent();
  bool makeKey(std::string_view key, std::string* out) const;
  int reposition();

  MDB_env* env_ = nullptr;
  MDB_txn* txn_ = nullptr;
  MDB_cursor* cursor_ = nullptr;
  unsigned dbi_ = 0;
  bool writable_ = false;
  bool hasCurrent_ = false;
  int pendingChanges_ = 0;
  long nextRecord_ = 0;
  long currentRecord_ = -1;
  std::string path_;
  std::string currentKey_;
  std::string keyScratch_;
  std::span<const unsigned char> currentData_;
  std::string lastError_;
};
