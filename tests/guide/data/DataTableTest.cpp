// Data tables: archives whose item 0 is the schema and whose records come out as tables.
#include "discformat/DataTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "framework/object/Archive.h"
#include "framework/object/Builtins.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "tests/guide/data/CatalogueFixture.h"
#include "tests/support/ErrorRecorder.h"

namespace {

// Builds a list value holding the given elements in order. The tests use it for records, for
// schema field lists and for the contents of groups.
Value list(std::initializer_list<Value> elements) {
  Value l = makeList(4, 100);
  for (const Value& e : elements) l.as<kivList>()->append(e);
  return l;
}

// A schema entry for a group of sub-records is a table with "Name" and "Fields". Fields lists the
// sub-record's field names, and those may hold groups of their own, as PARTS does inside TRACKS.
Value group(const char* name, Value fields) {
  Value g = makeTable(4, 100, 75);
  g.as<kivTableObject>()->put("Name", makeString(name));
  g.as<kivTableObject>()->put("Fields", fields);
  return g;
}

// An album-like schema: two simple fields (one with a blank in its name) and a group of tracks,
// whose sub-records have a group of their own.
Value schema() {
  // A record must be a list whose element i matches schema entry i. For this schema a record looks
  // like ["Night Songs", "J. Doe", [track, ...]], and each track looks like ["Lantern", [[part],
  // ...]].
  return list({makeString("TITLE"), makeString("PHOTO CREDITS"),
               group("TRACKS", list({makeString("TRACK"), group("PARTS", list({makeString("PART")}))}))});
}

// Each test gets its own scratch directory and an ErrorRecorder that collects what the code under
// test reports. A test either expects no errors or takes each expected message out of the recorder
// with take().
class DataTableTest : public ::testing::Test {
 protected:
  DataTableTest() : scratch_("datatable") {}

  // A file holding the schema and the given records, written as an archive.
  std::string file(std::initializer_list<Value> records, const char* name = "table.dat") {
    // The archive is created at the requested name inside the scratch directory, so several tables
    // can exist side by side in one test.
    std::string path = scratch_ / name;
    Value archive = createArchive(makeString(path), 4);
    // The schema must be the archive's first item, because a data table reads item 0 as the schema
    // and serves records from item 1 on.
    asArchive(archive)->addItem(schema());
    // Records become items 1, 2, ... in the order given, so record n is archive item n+1. That is
    // why the errors below name numbers one higher than the record asked for.
    for (const Value& r : records) asArchive(archive)->addItem(r);
    return path;
  }

  // Removed when the test ends, together with every file written into it.
  ScratchDirectory scratch_;
  // Collects reported errors, so the tests can check both that a call gave nil and which message
  // it reported.
  ErrorRecorder errors_;
};

// The first record fills every level of the schema. The second has a nil PHOTO CREDITS and an
// empty TRACKS group.
TEST_F(DataTableTest, RecordsBecomeTablesKeyedByFieldName) {
  // A track has two elements: its TRACK text and a PARTS group holding two one-element
  // sub-records, "intro" and "coda".
  Value track = list({makeString("Lantern"), list({list({makeString("intro")}), list({makeString("coda")})})});
  Value v = OpenDataTable(file({list({makeString("Night Songs"), makeString("J. Doe"), list({track})}),
                                list({makeString("Quiet"), kivNil, list({})})}));
  ASSERT_TRUE(IsDataTable(v));
  // The count covers records only, so two records give 2 and the schema item is not counted.
  EXPECT_EQ(kivIntValue(callMethod(v, makeString("count"), kivNil)), 2);

  Value first = callMethod(v, makeString("get"), makeInt(0));  // record 0 is item 1, not the schema
  kivTableObject* record = asTable(first);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(stringView(record->get("TITLE")), "Night Songs");
  EXPECT_EQ(stringView(record->get("PHOTO CREDITS")), "J. Doe");
  // A group field comes back as a list of tables, each table keyed by the group's own field names.
  kivList* tracks = asList(record->get("TRACKS"));
  ASSERT_EQ(tracks->count(), 1);
  // Conversion recurses: the PARTS group inside a track is converted into tables as well.
  kivList* parts = asList(asTable(tracks->get(0))->get("PARTS"));
  ASSERT_EQ(parts->count(), 2);
  EXPECT_EQ(stringView(asTable(parts->get(1))->get("PART")), "coda");

  // An empty group is an empty list, not nil.
  Value second = callMethod(v, makeString("get"), makeString("1"));
  // The record was fetched above with the index given as the text "1", which get accepts as well
  // as an integer.
  kivList* none = asList(asTable(second)->get("TRACKS"));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->count(), 0);

  // getschema gives the stored schema list, whose three top-level entries are TITLE, PHOTO CREDITS
  // and TRACKS.
  EXPECT_EQ(kivCount(callMethod(v, makeString("getschema"), kivNil)), 3);
  // Method names are matched exactly: "Get" differs from "get" and gives nil, and "delete" is not
  // answered. Neither call reports an error, as the final check confirms.
  EXPECT_TRUE(callMethod(v, makeString("Get"), makeInt(0)).isNil());
  EXPECT_TRUE(callMethod(v, makeString("delete"), makeInt(0)).isNil());
  EXPECT_EQ(stringView(valueToText(v, false)), "<Data Table object>");
  EXPECT_TRUE(errors_.empty()) << errors_.last();
}

TEST_F(DataTableTest, AClosedTableGivesNeutralResults) {
  // An archive holding the schema and no records.
  std::string onlySchema = file({});
  // A zero-byte file, which is no archive at all.
  writeFile(scratch_ / "empty.dat", "");
  Value emptyArchive = createArchive(makeString(scratch_ / "noitems.dat"), 4);
  // Dropping the only reference leaves an archive file that has no items, not even a schema.
  emptyArchive = kivNil;  // closed with no items

  Value schemaOnly = OpenDataTable(onlySchema);
  // With only the schema stored, the table opens normally and counts 0 records.
  EXPECT_EQ(kivIntValue(callMethod(schemaOnly, makeString("count"), kivNil)), 0);
  EXPECT_TRUE(errors_.empty()) << errors_.last();

  // Three files that cannot serve as a data table: an archive with no items, a missing file and an
  // empty file. Each must still give a data table that answers every method with a neutral value.
  for (const char* name : {"noitems.dat", "missing.dat", "empty.dat"}) {
    Value closed = OpenDataTable(scratch_ / name);
    errors_.messages.clear();  // the archive layer's own report of a missing file
    EXPECT_TRUE(IsDataTable(closed)) << name;
    EXPECT_EQ(kivIntValue(callMethod(closed, makeString("count"), kivNil)), 0) << name;
    EXPECT_TRUE(callMethod(closed, makeString("get"), makeInt(0)).isNil()) << name;
    EXPECT_TRUE(callMethod(closed, makeString("getschema"), kivNil).isNil()) << name;
    // additem fails on such a table, and the check after it shows that the refusal reports
    // nothing.
    EXPECT_FALSE(isTrue(callMethod(closed, makeString("additem"), list({})))) << name;
    EXPECT_TRUE(errors_.empty()) << name << ": " << errors_.last();
  }
}

// Each malformed record must give nil from get and exactly the listed message. A record shorter
// than the schema fails at index 1, the first element it lacks.
TEST_F(DataTableTest, RecordsOutOfStepWithTheSchemaAreRefused) {
  struct Case {
    const char* what;
    Value record;
    const char* message;
  } cases[] = {
      {"a group that is not a list", list({makeString("A"), kivNil, makeString("tracks")}),
       "Data Sync Error in DataTable::DataToTable()"},
      {"a sub-record that is not a list", list({makeString("A"), kivNil, list({makeInt(3)})}),
       "Data Sync Error in DataTable::DataToTable()"},
      {"a record shorter than the schema", list({makeString("A")}), "List index out of range: 1"},
      {"a record that is not a list", makeString("A"), "Data Sync Error in DataTable::DataToTable()"},
  };
  for (const Case& c : cases) {
    // Each case writes its one record under the name sync.dat.
    Value v = OpenDataTable(file({c.record}, "sync.dat"));
    EXPECT_TRUE(callMethod(v, makeString("get"), makeInt(0)).isNil()) << c.what;
    // take() gives the reported message, so each case compares the one message its record
    // produces.
    EXPECT_EQ(errors_.take(), c.message) << c.what;
  }
  // Extra elements are ignored.
  Value v = OpenDataTable(file({list({makeString("A"), kivNil, list({}), makeString("extra")})}, "extra.dat"));
  // A fourth element beyond the three schema fields does not stop the record being read.
  EXPECT_NE(asTable(callMethod(v, makeString("get"), makeInt(0))), nullptr);
  EXPECT_TRUE(errors_.empty()) << errors_.last();
}

TEST_F(DataTableTest, AddItemTakesStoredListsAndTablesByFieldName) {
  std::string path = scratch_ / "made.dat";
  {
    // CreateDataTable is given the path and the schema. AddItem then accepts records in either
    // shape.
    Value made = CreateDataTable(path, schema(), 4);
    Value parts = list({});
    // A record can be given as a table keyed by field names. Groups are then lists of tables keyed
    // the same way.
    Value trackTable = makeTable(4, 100, 75);
    trackTable.as<kivTableObject>()->put("TRACK", makeString("Low Tide"));
    trackTable.as<kivTableObject>()->put("PARTS", parts);
    Value byName = makeTable(4, 100, 75);
    byName.as<kivTableObject>()->put("TITLE", makeString("By name"));
    // PHOTO CREDITS is left out of this table, and the reopened record below shows it as nil.
    byName.as<kivTableObject>()->put("TRACKS", list({trackTable}));
    EXPECT_TRUE(isTrue(callMethod(made, makeString("additem"), byName)));
    // A record in stored form is accepted too: a list in schema order.
    EXPECT_TRUE(isTrue(callMethod(made, makeString("additem"), list({makeString("Stored"), kivNil, list({})}))));
    // A value that is neither a list nor a table is refused.
    EXPECT_FALSE(isTrue(callMethod(made, makeString("additem"), makeInt(7))));
    // The records are flushed before the block ends and the table is reopened from its path.
    callMethod(made, makeString("flush"), kivNil);
  }
  Value reopened = OpenDataTable(path);
  EXPECT_EQ(kivIntValue(callMethod(reopened, makeString("count"), kivNil)), 2);
  Value first = callMethod(reopened, makeString("get"), makeInt(0));
  EXPECT_EQ(stringView(asTable(first)->get("TITLE")), "By name");
  // A field missing from the table given to additem comes back nil.
  EXPECT_TRUE(asTable(first)->get("PHOTO CREDITS").isNil());
  kivList* tracks = asList(asTable(first)->get("TRACKS"));
  ASSERT_EQ(tracks->count(), 1);
  EXPECT_EQ(stringView(asTable(tracks->get(0))->get("TRACK")), "Low Tide");
  EXPECT_EQ(stringView(asTable(callMethod(reopened, makeString("get"), makeInt(1)))->get("TITLE")), "Stored");
  EXPECT_TRUE(errors_.empty()) << errors_.last();
}

// A table opened read-only is read in place: opening it reads no directory, a record out of range
// or one whose place in the directory is damaged is refused alone with a report, and adding to
// it is refused.
TEST_F(DataTableTest, AReadOnlyTableIsReadInPlaceAndRefusesDamageRecordByRecord) {
  // Two valid records, so the directory holds three offsets: the schema's, then one for each
  // record.
  std::string path = file({list({makeString("First"), kivNil, list({})}), list({makeString("Second"), kivNil, list({})})},
                          "inplace.dat");
  // The second record's offset in the directory (after the header, the list's tag, count and
  // kind, and the schema's and first record's offsets) pointed past the items.
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 8u);
  // Reads a little-endian unsigned 32-bit value at byte `at`.
  const auto le32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
  };
  // The value at byte 4 is taken as the start of the directory. The record's offset comes 6 bytes
  // later, plus two 4-byte offsets. If le32(4) were 100, the offset of record 1 (item 2) would lie
  // at bytes 114 to 117.
  const std::size_t secondOffset = le32(4) + 6 + 2 * 4;
  ASSERT_LE(secondOffset + 4, bytes.size());
  // The offset becomes 0x7F7F7F7F, far beyond the end of the file.
  for (int i = 0; i < 4; ++i) bytes[secondOffset + i] = static_cast<char>(0x7F);
  writeFile(scratch_ / "damaged.dat", bytes);

  // Both files must behave the same for record 0, for the count and for refusals. The damage must
  // neither stop the table opening nor change its count.
  for (const char* name : {"inplace.dat", "damaged.dat"}) {
    SCOPED_TRACE(name);
    Value v = OpenDataTable(scratch_ / name);
    EXPECT_EQ(kivIntValue(callMethod(v, makeString("count"), kivNil)), 2);
    EXPECT_EQ(stringView(asTable(callMethod(v, makeString("get"), makeInt(0)))->get("TITLE")), "First");
    // Record 2 does not exist, and the report counts in archive items: record 2 is item 3.
    EXPECT_TRUE(callMethod(v, makeString("get"), makeInt(2)).isNil());
    EXPECT_EQ(errors_.take(), "Index out of range: 3");
    // A negative index is refused the same way: record -2 is reported as item -1.
    EXPECT_TRUE(callMethod(v, makeString("get"), makeInt(-2)).isNil());
    EXPECT_EQ(errors_.take(), "Index out of range: -1");
    // OpenDataTable opens read-only, so adding is refused with the archive's message.
    EXPECT_FALSE(isTrue(callMethod(v, makeString("additem"), list({makeString("More"), kivNil, list({})}))));
    EXPECT_EQ(errors_.take(), "Cannot add item to read-only archive");
    EXPECT_TRUE(errors_.empty()) << errors_.last();
  }
  // In the undamaged file the second record reads normally.
  EXPECT_EQ(stringView(asTable(callMethod(OpenDataTable(path), makeString("get"), makeInt(1)))->get("TITLE")), "Second");
  // In the damaged file only record 1 is refused. Record 0 was read from the same file above.
  EXPECT_TRUE(callMethod(OpenDataTable(scratch_ / "damaged.dat"), makeString("get"), makeInt(1)).isNil());
  EXPECT_NE(errors_.take().find("Archive item 2 lies outside the items"), std::string::npos);
}

}  // namespace
