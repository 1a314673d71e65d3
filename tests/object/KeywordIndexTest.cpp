/*
 * Exercises the file-backed keyword index through the free functions kivPut, kivGet, kivCount and
 * kivContainsKey and through the prefix queries of the KeywordIndex object. Each test gets its own
 * directory under the temporary directory, named from the process id and the test name, and the
 * fixture removes it before and after the test. create() opens a new writable index at path_.
 * Tests that reopen the same path with other flags check what the file keeps and which open or
 * write modes are refused.
 */
#include "framework/object/KeywordIndex.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/object/Builtins.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "tests/support/ErrorRecorder.h"

namespace fs = std::filesystem;

namespace {

class KeywordIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together give concurrent test processes and separate tests
    // their own directories.
    dir_ = fs::temp_directory_path() /
           ("orvell-keyword-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes any leftover directory of the same name so each test starts from an empty one.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "keyword.idx").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The flags are create, writable and the repair pass, in that order, as the open-failure cases
  // show.
  Value create() { return makeIndex(path_, true, true, false); }
  static KeywordIndex* index(const Value& v) { return asKeywordIndex(v); }
  // Anything that asList does not take as a list, such as the nil a query with no match returns,
  // yields an empty vector.
  static std::vector<std::string> strings(const Value& list) {
    std::vector<std::string> out;
    if (kivList* l = asList(list)) {
      for (KIVINT i = 0; i < l->count(); ++i) out.emplace_back(stringView(l->get(i)));
    }
    return out;
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(KeywordIndexTest, ANewIndexHoldsOnlyTheReservedCount) {
  Value v = create();
  ASSERT_TRUE(v.is(KIV_INDEX_TYPE));
  EXPECT_EQ(kivCount(v), 0);
  // An empty prefix matches every key, and the reserved count entry is the only key of a fresh
  // index. kivCount leaves that entry out of its total.
  EXPECT_EQ(strings(index(v)->keysWithPrefix(makeString(""))), std::vector<std::string>{"__KIV_INDEX_COUNT__"});
  EXPECT_EQ(kivIntValue(kivGet(v, makeString("__KIV_INDEX_COUNT__"))), 0);
}

TEST_F(KeywordIndexTest, PrefixQueriesVisitKeysInByteOrder) {
  Value v = create();
  for (const char* k : {"bee", "beatles", "beat", "be", "bf"}) kivPut(v, makeString(k), makeString(std::string("v:") + k));
  // Keys come back in byte order, so "beat" precedes "beatles", which it begins.
  EXPECT_EQ(strings(index(v)->keysWithPrefix(makeString("bea"))), (std::vector<std::string>{"beat", "beatles"}));
  EXPECT_EQ(strings(index(v)->valuesWithPrefix(makeString("be"))),
            (std::vector<std::string>{"v:be", "v:beat", "v:beatles", "v:bee"}));
  // A prefix that matches nothing returns nil, not an empty list, whether it falls between keys or
  // past the last one.
  EXPECT_TRUE(index(v)->keysWithPrefix(makeString("bez")).isNil());
  EXPECT_TRUE(index(v)->keysWithPrefix(makeString("zz")).isNil());

  int calls = 0;
  // The predicate returns true only on its first call, and that first key visited, "be", is the
  // only one kept.
  Value first = index(v)->keysWithPrefix(makeString("be"), [&](const Value&) { return ++calls == 1; });
  EXPECT_EQ(strings(first), std::vector<std::string>{"be"});
}

TEST_F(KeywordIndexTest, PutReplacesAndCountsEachKeyOnce) {
  {
    Value v = create();
    kivPut(v, makeString("rock"), makeInt(1));
    kivPut(v, makeString("rock"), makeString("again"));
    kivPut(v, makeInt(42), makeInt(7));  // keys are texts: 42 is "42"
    EXPECT_EQ(kivCount(v), 2);
    EXPECT_EQ(stringView(kivGet(v, makeString("rock"))), "again");
    EXPECT_EQ(kivIntValue(kivGet(v, makeString("42"))), 7);
    EXPECT_TRUE(kivContainsKey(v, makeInt(42)));
    EXPECT_FALSE(kivContainsKey(v, makeString("roll")));
    EXPECT_TRUE(kivGet(v, makeString("roll")).isNil());
  }
  // The count survives the index object.
  Value reopened = makeIndex(path_, false, false, false);
  // The block above let go of its index, so this read-only reopen gets its total from what the
  // file holds.
  EXPECT_EQ(kivCount(reopened), 2);
  EXPECT_TRUE(valueEquals(kivGet(reopened, makeString("rock")), makeString("again")));
}

TEST_F(KeywordIndexTest, LongKeysAreCutAfter239Characters) {
  Value v = create();
  std::string k240(240, 'a');
  std::string k300(300, 'b');
  kivPut(v, makeString(k240), makeInt(1));
  kivPut(v, makeString(k300), makeInt(2));
  EXPECT_EQ(strings(index(v)->keysWithPrefix(makeString("a"))), std::vector<std::string>{k240});
  // The 300-character key is stored and listed as its first 239 characters.
  EXPECT_EQ(strings(index(v)->keysWithPrefix(makeString("b"))), std::vector<std::string>{std::string(239, 'b')});
  // Any key with the same first 239 characters reads the same record.
  EXPECT_EQ(kivIntValue(kivGet(v, makeString(std::string(250, 'b')))), 2);
}

TEST_F(KeywordIndexTest, ValuesKeepTheirKindThroughTheFile) {
  Value v = create();
  // 1 << 24 and 70000 are both wider than 16 bits, so the round trip checks full-width integers as
  // well as the element kind.
  Value ints = makeList(4, 100, KIV_INT_ELEMENTS);
  for (KIVINT i : {3, 1 << 24, 70000}) asList(ints)->appendInt(i);
  kivPut(v, makeString("ints"), ints);
  kivPut(v, makeString("nil"), kivNil);
  Value back = kivGet(v, makeString("ints"));
  // asIntList succeeding shows that the integer element kind was kept, not just the numbers.
  ASSERT_NE(asIntList(back), nullptr);
  ASSERT_EQ(kivCount(back), 3);
  EXPECT_EQ(asIntList(back)->getInt(1), 1 << 24);
  EXPECT_EQ(asIntList(back)->getInt(2), 70000);
  // A nil value is still stored as an entry: the key is present although its value reads as nil,
  // unlike a missing key.
  EXPECT_TRUE(kivContainsKey(v, makeString("nil")));
  EXPECT_TRUE(kivGet(v, makeString("nil")).isNil());
}

TEST_F(KeywordIndexTest, RefusesWhatItCannotStore) {
  ErrorRecorder errors;
  Value v = create();
  // An encoding beyond the 30000-byte data area is refused whole, never stored cut short.
  kivPut(v, makeString("big"), makeString(std::string(30001, 'x')));
  EXPECT_EQ(errors.take(), "Cannot put item into index");
  EXPECT_FALSE(kivContainsKey(v, makeString("big")));
  EXPECT_EQ(kivCount(v), 0);
  // 29990 characters plus the encoding's overhead still fit in the 30000-byte data area.
  kivPut(v, makeString("fits"), makeString(std::string(29990, 'x')));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(kivCount(v), 1);
  // Lets go of the writable index before the same path is opened read-only.
  v = kivNil;

  Value reader = makeIndex(path_, false, false, false);
  // The index was opened with writable false, so the put is reported and the count stays at one.
  kivPut(reader, makeString("more"), makeInt(1));
  EXPECT_EQ(errors.take(), "Cannot put objects into a read-only index");
  EXPECT_EQ(kivCount(reader), 1);
}

TEST_F(KeywordIndexTest, OpenFailuresNameTheirKind) {
  ErrorRecorder errors;
  struct Case {
    bool create, writable;
    std::string path;
    const char* message;
  } cases[] = {
      {false, false, path_, "Cannot open index"},
      {false, true, path_, "Cannot open index for writing"},
      {true, true, (dir_ / "missing" / "x.idx").string(), "Cannot create index"},
  };
  // Each case must return nil and report its own message. The file does not exist yet for the two
  // opens without create, and the create case names a parent directory that is missing.
  for (const Case& c : cases) {
    EXPECT_TRUE(makeIndex(c.path, c.create, c.writable, false).isNil());
    EXPECT_EQ(errors.take(), c.message);
  }
  // Creates a sound file so that the last open, writable and with the repair pass, has a real
  // index to check.
  create();
  EXPECT_FALSE(makeIndex(path_, false, true, true).isNil()) << "a sound file passes the repair pass";
  EXPECT_TRUE(errors.empty());
}

}  // namespace
