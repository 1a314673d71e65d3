// The rules of the shopping list on the demo disc's catalogue: identifiers and record numbers,
// the cap, repeats, and albums a rebuilt disc no longer has.
#include "tests/guide/shopping/DemoDiscGuide.h"

#include "guide/shopping/ShoppingList.h"

using ShoppingListRules = DemoDiscGuide;

TEST(ShoppingListMaximum, IsReadFromTheTextAsAnInteger) {
  struct Case {
    Value text;
    KIVINT expected;
  } cases[] = {
      {makeString("50"), 50}, {makeString(" 7 "), 7},   {makeInt(3), 3},
      {makeString("-4"), 0},  {makeString("many"), ShoppingList::kDefaultMaximum},
      {kivNil, ShoppingList::kDefaultMaximum},         {makeString("12x"), ShoppingList::kDefaultMaximum},
  };
  for (const Case& c : cases) EXPECT_EQ(ShoppingList::maximumFrom(c.text), c.expected);
}

TEST(ShoppingListIdentifiers, DropTheKindByteRepeatsAndNonNumbers) {
  Value saved = makeList();
  asList(saved)->append(makeInt(217));
  asList(saved)->append(makeInt((1 << 24) | 218));
  asList(saved)->append(makeInt(217));
  asList(saved)->append(makeString("219"));
  EXPECT_EQ(ShoppingList::identifiersOf(saved), (std::vector<KIVINT>{217, 218}));
  EXPECT_TRUE(ShoppingList::identifiersOf(makeString("not a list")).empty());
}

TEST_F(ShoppingListRules, TheScreenHoldsRecordNumbersAscendingAndMissingAlbumsLast) {
  ShoppingList list(db(), 50);
  // 999999 is no album of this disc: a list saved before the disc was rebuilt without it.
  Value screen = list.screenListOf(ints({218, 999999, 101, 217}));
  const std::vector<KIVINT> expectedRecords = {recordOf(101), recordOf(217), recordOf(218)};
  ASSERT_GE(expectedRecords[0], 0);
  std::vector<KIVINT> entries = vec(screen);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(std::vector<KIVINT>(entries.begin(), entries.begin() + 3), expectedRecords);
  EXPECT_TRUE(ShoppingList::isMissing(entries[3]));
  // Back to identifiers, the missing album kept by its key.
  EXPECT_EQ(vec(list.savedListOf(screen)), (std::vector<KIVINT>{101, 217, 218, 999999}));
  const ShoppingList::Album gone = list.albumOf(entries[3]);
  EXPECT_TRUE(gone.missing);
  EXPECT_EQ(gone.identifier, 999999);
  const ShoppingList::Album hostile = list.albumOf(entries[1]);
  EXPECT_FALSE(hostile.missing);
  EXPECT_EQ(hostile.title, "Escape Codes {\\b not bold} \\par");
  EXPECT_EQ(hostile.artist, "Meridian Null");
}

TEST_F(ShoppingListRules, AddingKeepsEachAlbumOnceAndStopsAtTheCap) {
  ShoppingList list(db(), 2);
  Value saved;  // nil: the first addition makes the list
  EXPECT_EQ(list.add(saved, 217), ShoppingList::Added::added);
  EXPECT_EQ(list.add(saved, (1 << 24) | 217), ShoppingList::Added::alreadyThere);
  EXPECT_EQ(list.add(saved, 218), ShoppingList::Added::added);
  EXPECT_EQ(list.add(saved, 101), ShoppingList::Added::full);
  // An album already there is no addition, even on a full list.
  EXPECT_EQ(list.add(saved, 218), ShoppingList::Added::alreadyThere);
  EXPECT_EQ(vec(saved), (std::vector<KIVINT>{217, 218}));
}

TEST_F(ShoppingListRules, TheUnionRepeatsNoAlbumAndKeepsTheOrder) {
  const KIVINT missing = ShoppingList::kMissingMark | 77;
  Value merged = ShoppingList::unionOf(ints({5, missing, 9}), ints({9, 1, 5}));
  EXPECT_EQ(vec(merged), (std::vector<KIVINT>{1, 5, 9, missing}));
  EXPECT_EQ(vec(ShoppingList::unionOf(kivNil, ints({3, 2}))), (std::vector<KIVINT>{2, 3}));
}

TEST_F(ShoppingListRules, ARecordNumberPastTheTableIsNoAlbum) {
  ShoppingList list(db(), 50);
  const KIVINT past = db()->CountOf("ALBUM") + 10;
  EXPECT_EQ(list.identifierOf(past), -1);
  EXPECT_TRUE(list.albumOf(past).missing);
}
