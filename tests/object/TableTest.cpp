/*
 * Tests the hash table behind makeTable: replacement and removal, growth by the percentage given
 * at creation, the error a full table that cannot grow reports, slot iteration and access, and
 * printing. A plain linear-probing table written here is compared against it slot by slot.
 * capacity(), keyAt() and valueAt() expose the slots, so the comparison checks layout and not only
 * lookups. A deleted slot reads back as nil.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "tests/support/ErrorRecorder.h"

namespace {

// Renders a value as a std::string; quoted is passed through so strings keep their quotes.
std::string show(const Value& v, bool quoted = false) { return std::string(stringView(valueToText(v, quoted))); }

TEST(Table, PutReplacesAndRemoveFreesTheSlot) {
  Value t = makeTable();
  kivTableObject* table = asTable(t);
  table->put("Name", makeInt(1));
  table->put("Name", makeInt(2));
  EXPECT_EQ(table->count(), 1);
  EXPECT_EQ(table->get("Name").asInt(), 2);
  // Removing frees the slot: the count drops to 0, and a later put of the same key counts 1 again.
  table->remove(makeString("Name"));
  EXPECT_EQ(table->count(), 0);
  EXPECT_FALSE(table->contains(makeString("Name")));
  table->put("Name", makeInt(3));
  EXPECT_EQ(table->count(), 1);
  table->remove(makeString("absent"));
  EXPECT_EQ(table->count(), 1);
}

// An entry whose int key was replaced by an equal float key (2, then 2.0) is found by the float
// after the table grows: the two keys hash apart, and growth must file the entry by the key it
// holds now.
TEST(Table, AnEqualKeyOfAnotherTypeSurvivesGrowth) {
  constexpr KIVINT kGrown = 100;
  for (KIVINT n = 1; n < 60; ++n) {
    const Value floatKey = makeFloat(static_cast<float>(n));
    // An int below 100 hashes to itself, so the int key n would sit in slot n of the grown table;
    // only the float's home slot needs computing.
    const KIVINT floatHome = valueHash(floatKey) % kGrown;
    if (floatHome >= n - 3 && floatHome <= n) continue;  // its probe would pass the int's slot anyway
    // Growth of 9900 percent takes capacity 1 to exactly 100 slots, since 1 plus 99 is 100.
    Value t = makeTable(1, 9900, 75);
    kivTableObject* table = asTable(t);
    table->put(makeInt(n), makeString("int"));
    table->put(floatKey, makeString("float"));
    // A count of 1 shows the equal float key replaced the entry rather than adding a second one.
    ASSERT_EQ(table->count(), 1);
    // The single slot is taken, so this insertion forces growth to 100 slots and the rehash under
    // test.
    table->put("other", makeInt(0));
    ASSERT_EQ(table->capacity(), kGrown);
    EXPECT_EQ(show(table->get(floatKey)), "float") << n;
    EXPECT_EQ(table->count(), 2);
    return;
  }
  GTEST_SKIP() << "no float key hashes away from its int twin";
}

TEST(Table, GrowsOnlyWhenFull) {
  Value t = makeTable(4, 100, 75);
  kivTableObject* table = asTable(t);
  // Four keys fill all four slots without growing, so the 75 given at creation does not trigger
  // growth early. Only the fifth put doubles the capacity, by the 100 percent growth.
  for (int i = 0; i < 4; ++i) table->put(makeInt(i * 10), makeInt(i));
  EXPECT_EQ(table->capacity(), 4);
  table->put(makeInt(99), makeInt(4));
  EXPECT_EQ(table->capacity(), 8);
  EXPECT_EQ(table->load(), 150);
  EXPECT_EQ(table->count(), 5);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(table->get(makeInt(i * 10)).asInt(), i);
}

TEST(Table, FullWithoutGrowthReportsAndKeepsItsEntries) {
  ErrorRecorder errors;
  Value t = makeTable(4, 0, 75);
  kivTableObject* table = asTable(t);
  for (int i = 0; i < 4; ++i) table->put(makeInt(i), makeInt(i));
  EXPECT_TRUE(errors.empty());
  // Growth 0 means the table cannot grow. The fifth key is reported and dropped, and the four
  // entries stay.
  table->put(makeInt(4), makeInt(4));
  EXPECT_EQ(errors.take(), "Hash table full");
  EXPECT_EQ(table->count(), 4);
  EXPECT_FALSE(table->contains(makeInt(4)));
  // Replacing a value needs no new slot, so it works even when the table is full.
  table->put(makeInt(2), makeInt(20));  // an existing key still takes a new value
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(table->get(makeInt(2)).asInt(), 20);
}

TEST(Table, CreationChecksTheCapacity) {
  ErrorRecorder errors;
  EXPECT_TRUE(makeTable(0, 100, 75).isNil());
  EXPECT_EQ(errors.take(), "kivTable(KIVINT,KIVINT,KIVINT): Argument 1 must be greater than zero.");
}

TEST(Table, IterationVisitsEachLiveEntryOnce) {
  Value t = makeTable();
  kivTableObject* table = asTable(t);
  for (int i = 0; i < 50; ++i) table->put(makeString("k" + std::to_string(i)), makeInt(i));
  // Every third key, 0 through 48, is removed: 17 of 50, leaving 33 live entries for the walk.
  for (int i = 0; i < 50; i += 3) table->remove(makeString("k" + std::to_string(i)));
  std::vector<int> seen(50, 0);
  int visits = 0;
  // firstIndex and nextIndex give slot numbers of live entries and -1 when none is left, so the
  // walk passes over deleted slots.
  for (KIVINT s = table->firstIndex(); s >= 0; s = table->nextIndex(s)) {
    ++visits;
    ++seen[table->valueAt(s).asInt()];
    EXPECT_FALSE(table->keyAt(s).isNil());
  }
  EXPECT_EQ(visits, table->count());
  for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[i], i % 3 == 0 ? 0 : 1) << i;
  EXPECT_EQ(asTable(makeTable())->firstIndex(), -1);
}

TEST(Table, SlotAccessChecksTheIndex) {
  ErrorRecorder errors;
  Value t = makeTable();
  kivTableObject* table = asTable(t);
  table->put("a", makeInt(1));
  table->remove(makeString("a"));
  // The default table has 4 slots. Slots 0 to 3 read nil without error, whether deleted or never
  // used; only indices outside 0..3 are reported.
  for (KIVINT s = 0; s < 4; ++s) EXPECT_TRUE(table->keyAt(s).isNil());  // deleted reads as nil
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(table->keyAt(4).isNil());
  EXPECT_EQ(errors.take(), "Table index out of range: 4");
  EXPECT_TRUE(table->valueAt(-1).isNil());
  EXPECT_EQ(errors.take(), "Table index out of range: -1");
}

// Plain linear probing, written the simple way, to check that the tagged probe puts every key in
// exactly the slot that plain probing would, through growth and deletions.
class ReferenceTable {
 public:
  explicit ReferenceTable(KIVINT capacity) : keys(capacity), values(capacity), used(capacity, 0) {}

  void put(const Value& key, const Value& value) {
    for (;;) {
      KIVINT cap = static_cast<KIVINT>(keys.size());
      KIVINT h = valueHash(key) % cap;
      // A C++ remainder keeps the dividend's sign, and a hash can be negative (the most negative
      // int hashes to itself). A negative remainder is therefore shifted into 0..cap-1.
      if (h < 0) h += cap;
      KIVINT freeSlot = -1;
      // The scan runs past deleted slots to the first never-used one, since the key may already
      // live further along. The first non-live slot seen is remembered for insertion.
      for (KIVINT i = 0; i < cap; ++i) {
        KIVINT s = (h + i) % cap;
        if (used[s] == 1 && valueEquals(keys[s], key)) {
          keys[s] = key;
          values[s] = value;
          return;
        }
        if (used[s] != 1 && freeSlot < 0) freeSlot = s;
        if (used[s] == 0) break;
      }
      if (freeSlot >= 0) {
        keys[freeSlot] = key;
        values[freeSlot] = value;
        used[freeSlot] = 1;
        return;
      }
      // No slot is free only when every slot holds a live entry. The table then doubles, reinserts
      // the live entries in slot order, and the outer loop retries the put.
      std::vector<Value> oldKeys = std::move(keys), oldValues = std::move(values);
      std::vector<int> oldUsed = std::move(used);
      keys.assign(cap * 2, kivNil);
      values.assign(cap * 2, kivNil);
      used.assign(cap * 2, 0);
      for (KIVINT s = 0; s < cap; ++s) {
        if (oldUsed[s] == 1) put(oldKeys[s], oldValues[s]);
      }
    }
  }

  void remove(const Value& key) {
    KIVINT cap = static_cast<KIVINT>(keys.size());
    KIVINT h = valueHash(key) % cap;
    if (h < 0) h += cap;
    for (KIVINT i = 0; i < cap; ++i) {
      KIVINT s = (h + i) % cap;
      // A never-used slot ends the search, since no key could have been placed past it.
      if (used[s] == 0) return;
      if (used[s] == 1 && valueEquals(keys[s], key)) {
        used[s] = 2;
        // Clearing key and value to nil matches what the real table reports for a deleted slot.
        keys[s] = kivNil;
        values[s] = kivNil;
        return;
      }
    }
  }

  std::vector<Value> keys, values;
  std::vector<int> used;  // 0 never used, 1 live, 2 deleted
};

TEST(Table, SlotsAreThoseOfPlainLinearProbing) {
  // The fixed seed keeps the 20000 operations the same on every run. Float keys 0 to 63 equal int
  // keys in the -2500..2499 range, so equal keys of different types meet in one table.
  std::mt19937 random(12345);
  Value t = makeTable(4, 100, 75);
  kivTableObject* table = asTable(t);
  ReferenceTable reference(4);
  std::vector<Value> keys;
  for (int i = 0; i < 3000; ++i) {
    switch (random() % 4) {
      case 0:
        keys.push_back(makeInt(static_cast<KIVINT>(random() % 5000) - 2500));
        break;
      case 1:
        keys.push_back(makeFloat(static_cast<float>(random() % 64)));
        break;
      default:
        keys.push_back(makeString("key" + std::to_string(random() % 2000)));
    }
  }
  for (int step = 0; step < 20000; ++step) {
    const Value& key = keys[random() % keys.size()];
    if (random() % 3 == 0) {
      table->remove(key);
      reference.remove(key);
    } else {
      Value v = makeInt(step);
      table->put(key, v);
      reference.put(key, v);
    }
  }
  ASSERT_EQ(table->capacity(), static_cast<KIVINT>(reference.keys.size()));
  for (KIVINT s = 0; s < table->capacity(); ++s) {
    ASSERT_TRUE(valueEquals(table->keyAt(s), reference.used[s] == 1 ? reference.keys[s] : kivNil)) << s;
    ASSERT_TRUE(valueEquals(table->valueAt(s), reference.values[s])) << s;
  }
}

TEST(Table, Printing) {
  Value t = makeTable();
  EXPECT_EQ(show(t), "(table )");
  asTable(t)->put("A", makeInt(1));
  EXPECT_EQ(show(t, true), "(table (\"A\" 1))");
  Value inner = makeTable();
  asTable(inner)->put("x", makeInt(1));
  asTable(inner)->put("y", makeInt(2));
  asTable(t)->put("B", inner);
  // Entries after the first line up under it; nested tables under their own first entry.
  std::string printed = show(t, true);
  // "(table " is 7 characters, so later entries start after a newline and 7 spaces. A table nested
  // in the B entry starts 7 + 5 + 7 = 19 columns in, which is where its second entry lines up.
  EXPECT_NE(printed.find("\n       (\""), std::string::npos) << printed;
  EXPECT_NE(printed.find("(\"B\" (table (\""), std::string::npos) << printed;
  EXPECT_NE(printed.find("\n                   (\""), std::string::npos) << printed;
  // Printing leaves the shared indentation empty, so later output starts at the margin.
  EXPECT_TRUE(printIndentation().empty());
}

}  // namespace
