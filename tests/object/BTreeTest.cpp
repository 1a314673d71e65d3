/*
 * Tests BTree, a file-backed ordered index of keys, each stored with data bytes and a record
 * number. It keeps a current position that find, next, insert and replaceData move or act on. Each
 * test gets a fresh directory under the system temp path, named by process id and test name, and
 * the directory is removed afterwards with its permissions restored first. insertAll wraps the
 * prepare-then-insert sequence, and walk wraps the find-then-next scan. The tests cover key order,
 * key limits, duplicates, data replacement across a reopen, long write runs, the open and create
 * rules, and read-only files and directories; the last case runs in a forked child.
 */
#include "framework/object/BTree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class BTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid in the name keeps concurrent test processes apart. remove_all clears anything left
    // by an earlier run with the same name.
    dir_ = fs::temp_directory_path() /
           ("orvell-btree-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "words.idx").string();
  }
  void TearDown() override {
    // OpensOnAReadOnlyDirectory sets the directory to 0555. Without restoring owner permissions,
    // remove_all could not delete what is inside it.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }

  // Inserts each key with its own text as data.
  static void insertAll(BTree& tree, const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      // prepareNewRecord sets up the record number that currentRecord then passes to insert. Each
      // key's own bytes are its data, so data(tree) can be checked against the key.
      ASSERT_EQ(tree.prepareNewRecord(), BTree::kOk);
      ASSERT_EQ(tree.insert(BTree::kKeyNumber, k, tree.currentRecord(), k.data(), k.size()), BTree::kOk) << k;
    }
  }
  // Every key from `start` in order.
  static std::vector<std::string> walk(BTree& tree, const std::string& start) {
    std::vector<std::string> keys;
    // find stops at the key or at the next greater one. Any other result, such as not found or not
    // open, gives an empty list.
    int rc = tree.find(BTree::kKeyNumber, start, nullptr, 0);
    if (rc != BTree::kOk && rc != BTree::kFoundNext) return keys;
    // The do-while takes the found key first, then stops at the first next that is not kOk, for
    // example kEnd.
    do keys.emplace_back(tree.currentKey());
    while (tree.next(BTree::kKeyNumber, nullptr, 0) == BTree::kOk);
    return keys;
  }
  static std::string data(const BTree& tree) {
    auto d = tree.currentData();
    // Reinterprets the data bytes as chars so they can be compared as a string.
    return std::string(reinterpret_cast<const char*>(d.data()), d.size());
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(BTreeTest, FindGivesExactMatchOrNextGreaterKey) {
  BTree tree;
  ASSERT_EQ(tree.create(path_), BTree::kOk);
  EXPECT_EQ(tree.setMode(0), BTree::kOk);
  // An empty tree has no next greater key either, so the result is kNotFound rather than
  // kFoundNext.
  EXPECT_EQ(tree.find(BTree::kKeyNumber, "anything", nullptr, 0), BTree::kNotFound);
  insertAll(tree, {"bee", "beatles", "beat"});

  char area[16] = {};
  // When given an area, find copies the current data into it, and currentLength reports how many
  // bytes that is.
  EXPECT_EQ(tree.find(BTree::kKeyNumber, "beat", area, sizeof area), BTree::kOk);
  EXPECT_EQ(tree.currentKey(), "beat");
  EXPECT_EQ(tree.currentLength(), 4u);
  EXPECT_EQ(std::string(area, 4), "beat");

  // "bea" is absent, so kFoundNext leaves the tree at "beat", the smallest greater key, and next
  // carries on in order from there.
  EXPECT_EQ(tree.find(BTree::kKeyNumber, "bea", nullptr, 0), BTree::kFoundNext);
  EXPECT_EQ(tree.currentKey(), "beat");
  EXPECT_EQ(tree.next(BTree::kKeyNumber, area, sizeof area), BTree::kOk);
  EXPECT_EQ(tree.currentKey(), "beatles");
  EXPECT_EQ(std::string(area, tree.currentLength()), "beatles");
  EXPECT_EQ(tree.next(BTree::kKeyNumber, nullptr, 0), BTree::kOk);
  EXPECT_EQ(tree.currentKey(), "bee");
  // After the last key, next gives kEnd. After that there is no current position left, so the next
  // call gives kNoCurrent.
  EXPECT_EQ(tree.next(BTree::kKeyNumber, nullptr, 0), BTree::kEnd);
  EXPECT_EQ(tree.next(BTree::kKeyNumber, nullptr, 0), BTree::kNoCurrent);
  // "bef" is greater than every stored key, so there is no next key and find reports kNotFound.
  EXPECT_EQ(tree.find(BTree::kKeyNumber, "bef", nullptr, 0), BTree::kNotFound);
}

TEST_F(BTreeTest, KeysAreOrderedAsUnsignedBytesShorterFirst) {
  BTree tree;
  ASSERT_EQ(tree.create(path_), BTree::kOk);
  // Mixes high bytes, the empty key, an upper-case letter and prefixes of longer keys to exercise
  // unsigned byte order with shorter prefixes first.
  std::vector<std::string> keys = {"b", "a\xe9", "ab", "a", "", "A", "a b", "\x7f", "\xff", "Z"};
  insertAll(tree, keys);
  std::vector<std::string> expected = keys;
  // The expected order compares as unsigned char. Plain char may be signed, which would put the
  // high bytes before "A".
  std::sort(expected.begin(), expected.end(), [](const std::string& x, const std::string& y) {
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
      return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
    });
  });
  EXPECT_EQ(walk(tree, ""), expected);
  // The empty key is a key like any other.
  EXPECT_EQ(tree.find(BTree::kKeyNumber, "", nullptr, 0), BTree::kOk);
}

TEST_F(BTreeTest, KeysAreZeroTerminatedTextsOfBoundedLength) {
  BTree tree;
  ASSERT_EQ(tree.create(path_), BTree::kOk);
  // The key holds a zero byte. It is stored only up to the zero, so it is found as "cut".
  insertAll(tree, {std::string("cut\0here", 8)});
  EXPECT_EQ(tree.find(BTree::kKeyNumber, "cut", nullptr, 0), BTree::kOk);
  EXPECT_EQ(tree.currentKey(), "cut");

  // A key of exactly kMaxKeyLength bytes is accepted. One byte more makes both insert and find
  // return kBadArgument.
  std::string longest(BTree::kMaxKeyLength, 'k');
  insertAll(tree, {longest});
  std::string tooLong(BTree::kMaxKeyLength + 1, 'k');
  EXPECT_EQ(tree.insert(BTree::kKeyNumber, tooLong, 0, "x", 1), BTree::kBadArgument);
  EXPECT_EQ(tree.find(BTree::kKeyNumber, tooLong, nullptr, 0), BTree::kBadArgument);
  // Key number 2 is refused as a bad argument.
  EXPECT_EQ(tree.insert(2, "other key", 0, "x", 1), BTree::kBadArgument);
}

TEST_F(BTreeTest, InsertRefusesAStoredKeyAndReplaceChangesTheCurrentData) {
  {
    BTree tree;
    ASSERT_EQ(tree.create(path_), BTree::kOk);
    insertAll(tree, {"one", "two"});
    // Inserting a key that is already stored returns kDuplicate instead of replacing it.
    EXPECT_EQ(tree.insert(BTree::kKeyNumber, "one", 0, "again", 5), BTree::kDuplicate);
    EXPECT_EQ(tree.replaceData(BTree::kKeyNumber, 0, "x", 1), BTree::kOk);  // "two" is current after its insert
    ASSERT_EQ(tree.find(BTree::kKeyNumber, "one", nullptr, 0), BTree::kOk);
    // The new data is far larger than the original; after the replace the key stays current and
    // the data reads back whole.
    std::string bigger(5000, 'z');
    EXPECT_EQ(tree.replaceData(BTree::kKeyNumber, 0, bigger.data(), bigger.size()), BTree::kOk);
    EXPECT_EQ(tree.currentKey(), "one");
    EXPECT_EQ(data(tree), bigger);
    // Both replacements are seen below after the reopen, so they reached the file.
    EXPECT_EQ(tree.close(), BTree::kOk);
  }
  BTree reopened;
  ASSERT_EQ(reopened.open(path_, BTree::kFileKind, BTree::kModeRead), BTree::kOk);
  ASSERT_EQ(reopened.find(BTree::kKeyNumber, "one", nullptr, 0), BTree::kOk);
  EXPECT_EQ(reopened.currentLength(), 5000u);
  ASSERT_EQ(reopened.find(BTree::kKeyNumber, "two", nullptr, 0), BTree::kOk);
  EXPECT_EQ(data(reopened), "x");
}

TEST_F(BTreeTest, LongWritesSurviveTheirIntermediateCommits) {
  // More changes than one write transaction holds, replacing as it goes, so that commits fall
  // between an insert and the replace that follows it.
  constexpr int kKeys = 20000;
  {
    BTree tree;
    ASSERT_EQ(tree.create(path_), BTree::kOk);
    // Every third key has its data replaced straight after its insert. The others keep "old".
    for (int i = 0; i < kKeys; ++i) {
      std::string key = "key" + std::to_string(i);
      ASSERT_EQ(tree.prepareNewRecord(), BTree::kOk);
      ASSERT_EQ(tree.insert(BTree::kKeyNumber, key, tree.currentRecord(), "old", 3), BTree::kOk);
      if (i % 3 == 0) {
        ASSERT_EQ(tree.replaceData(BTree::kKeyNumber, 0, key.data(), key.size()), BTree::kOk);
        ASSERT_EQ(tree.currentKey(), key);
      }
    }
    // repair succeeds on the finished file before scope closes it.
    ASSERT_EQ(tree.repair(), BTree::kOk);
  }
  BTree tree;
  ASSERT_EQ(tree.open(path_, BTree::kFileKind, BTree::kModeRead), BTree::kOk);
  std::vector<std::string> keys = walk(tree, "");
  ASSERT_EQ(keys.size(), static_cast<std::size_t>(kKeys));
  // 2999 is not a multiple of 3, so it keeps "old". 3000 is a multiple of 3, so its data is its
  // own key.
  ASSERT_EQ(tree.find(BTree::kKeyNumber, "key2999", nullptr, 0), BTree::kOk);
  EXPECT_EQ(data(tree), "old");
  ASSERT_EQ(tree.find(BTree::kKeyNumber, "key3000", nullptr, 0), BTree::kOk);
  EXPECT_EQ(data(tree), "key3000");
}

TEST_F(BTreeTest, OpeningNeverMakesAFileAndCreateReplacesOne) {
  BTree tree;
  // Both modes fail on a missing file, and the error text names the path.
  EXPECT_EQ(tree.open(path_, BTree::kFileKind, BTree::kModeRead), BTree::kFailed);
  EXPECT_EQ(tree.open(path_, BTree::kFileKind, BTree::kModeReadWrite), BTree::kFailed);
  EXPECT_NE(tree.lastError().find(path_), std::string::npos);
  EXPECT_FALSE(fs::exists(path_));
  // Only kFileKind is accepted as the file kind; 'D' is a bad argument.
  EXPECT_EQ(tree.open(path_, 'D', BTree::kModeRead), BTree::kBadArgument);
  // After the failed opens the tree is not open, so find returns kNotOpen rather than kNotFound.
  EXPECT_EQ(tree.find(BTree::kKeyNumber, "x", nullptr, 0), BTree::kNotOpen);

  ASSERT_EQ(tree.create(path_), BTree::kOk);
  insertAll(tree, {"old"});
  ASSERT_EQ(tree.close(), BTree::kOk);
  // create on an existing file starts it empty. Even the empty key, which sorts before everything,
  // then gives kNotFound rather than kFoundNext.
  ASSERT_EQ(tree.create(path_), BTree::kOk);
  EXPECT_EQ(tree.find(BTree::kKeyNumber, "", nullptr, 0), BTree::kNotFound);
}

TEST_F(BTreeTest, AFileOpenedForReadingCannotChange) {
  {
    BTree tree;
    ASSERT_EQ(tree.create(path_), BTree::kOk);
    insertAll(tree, {"a"});
  }
  // Any lock file left by the writer is removed, so the final check shows that the reader made
  // none.
  fs::remove(path_ + "-lock");
  BTree tree;
  ASSERT_EQ(tree.open(path_, BTree::kFileKind, BTree::kModeRead), BTree::kOk);
  EXPECT_FALSE(tree.isWritable());
  // Every change is refused with kReadOnly, while find still works.
  EXPECT_EQ(tree.prepareNewRecord(), BTree::kReadOnly);
  EXPECT_EQ(tree.insert(BTree::kKeyNumber, "b", 0, "b", 1), BTree::kReadOnly);
  ASSERT_EQ(tree.find(BTree::kKeyNumber, "a", nullptr, 0), BTree::kOk);
  EXPECT_EQ(tree.replaceData(BTree::kKeyNumber, 0, "z", 1), BTree::kReadOnly);
  EXPECT_EQ(tree.repair(), BTree::kReadOnly);
  EXPECT_FALSE(fs::exists(path_ + "-lock")) << "a reader must not make a lock file";
}

TEST_F(BTreeTest, OpensOnAReadOnlyDirectory) {
  {
    BTree tree;
    ASSERT_EQ(tree.create(path_), BTree::kOk);
    insertAll(tree, {"disc", "drive"});
  }
  fs::remove(path_ + "-lock");
  ::chmod(path_.c_str(), 0444);
  ::chmod(dir_.c_str(), 0555);
  // Root ignores permissions, so the reader runs as an ordinary user in a child process.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit with a distinct code for each step and never returns into the
  // test framework. The parent reads that code through WEXITSTATUS.
  if (child == 0) {
    // Under root, the child switches to a non-root user so that permissions apply.
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(10);
    if (::access(dir_.c_str(), W_OK) == 0) ::_exit(11);  // not actually read-only
    BTree tree;
    // Reading must succeed even though the directory cannot be written, for example to hold a lock
    // file.
    if (tree.open(path_, BTree::kFileKind, BTree::kModeRead) != BTree::kOk) ::_exit(12);
    if (tree.find(BTree::kKeyNumber, "dr", nullptr, 0) != BTree::kFoundNext) ::_exit(13);
    if (tree.currentKey() != "drive") ::_exit(14);
    BTree writer;
    // A writable open has to fail here. If it succeeds, the child exits with 15.
    if (writer.open(path_, BTree::kFileKind, BTree::kModeReadWrite) == BTree::kOk) ::_exit(15);
    ::_exit(0);
  }
  int status = 0;
  // Waits for the child, then requires a normal exit with code 0.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
