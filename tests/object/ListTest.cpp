/*
 * Checks the list object: how its capacity grows, search and removal, slices, sorting, merging,
 * set operations and its printed form. A list holds either general values or integers, and most
 * tests run once for each kind, using the ints helper to build either from integers. Results that
 * keep integer elements print as "(intlist ...)", the others as "(list ...)". Errors go to an
 * ErrorRecorder and are read back with take().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "framework/object/List.h"
#include "framework/object/String.h"
#include "tests/support/ErrorRecorder.h"

namespace {

// makeList takes capacity, growth step and element kind. The step works as a percentage, so a list
// of capacity 4 at 100 grows to 8.
Value ints(std::initializer_list<KIVINT> xs, KIVINT kind = KIV_INT_ELEMENTS) {
  Value l = makeList(4, 100, kind);
  for (KIVINT x : xs) asList(l)->appendInt(x);
  return l;
}

Value strings(std::initializer_list<const char*> xs) {
  Value l = makeList();
  for (const char* x : xs) asList(l)->append(makeString(x));
  return l;
}

std::string show(const Value& v) { return std::string(stringView(valueToText(v, false))); }

TEST(List, GrowthAndCapacity) {
  Value l = makeList(4, 100);
  for (int i = 0; i < 5; ++i) asList(l)->appendInt(i);
  // The fifth append overflows capacity 4, and growing by 100 percent gives 8.
  EXPECT_EQ(asList(l)->capacity(), 8);
  // A requested capacity of 0 becomes 4 for either element kind.
  EXPECT_EQ(asList(makeList(0, 100))->capacity(), 4);
  EXPECT_EQ(asList(makeList(0, 100, KIV_INT_ELEMENTS))->capacity(), 4);

  // A list whose step rounds to nothing still takes what is appended.
  Value stuck = makeList(1, 50);
  asList(stuck)->appendInt(1);
  asList(stuck)->appendInt(2);
  EXPECT_EQ(asList(stuck)->count(), 2);
  // Capacity 1 at 50 percent grows by half an element, which rounds to zero. The list still grows
  // one slot at a time and reaches capacity 2 after two appends.
  EXPECT_EQ(asList(stuck)->capacity(), 2);
}

TEST(List, PopRemoveAndSearch) {
  for (KIVINT kind : {KIV_VALUE_ELEMENTS, KIV_INT_ELEMENTS}) {
    SCOPED_TRACE(kind);
    // Popping an empty list gives nil for both kinds.
    EXPECT_TRUE(asList(makeList(4, 100, kind))->pop().isNil());
    Value l = ints({1, 2, 3, 2}, kind);
    // removeAll returns how many elements it removed, and both 2s go.
    EXPECT_EQ(asList(l)->removeAll(makeInt(2)), 2);
    EXPECT_EQ(show(l), kind == KIV_INT_ELEMENTS ? "(intlist  1 3)" : "(list 1 3)");
    EXPECT_EQ(asList(l)->pop().asInt(), 3);

    Value m = ints({5, 6, 7}, kind);
    EXPECT_EQ(asList(m)->lastIndexOf(makeInt(7), 0), -1);  // a = 0 never looks at the last element
    EXPECT_EQ(asList(m)->lastIndexOf(makeInt(6), 0), 1);
    EXPECT_EQ(asList(m)->lastIndexOf(makeInt(7), 3), 2);
    EXPECT_EQ(asList(m)->indexOf(makeInt(6), 0), 1);
    EXPECT_EQ(asList(m)->indexOf(makeInt(6), 2), -1);
    // 6 is already present, so only 8 is appended, giving four elements.
    asList(m)->appendIfAbsent(makeInt(6));
    asList(m)->appendIfAbsent(makeInt(8));
    EXPECT_EQ(asList(m)->count(), 4);
  }
  Value mixed = makeList();
  asList(mixed)->append(makeFloat(2.0f));
  // Search compares by value across types: the float 2.0 matches the integer 2.
  EXPECT_EQ(asList(mixed)->indexOf(makeInt(2), 0), 0);
}

TEST(List, Parts) {
  for (KIVINT kind : {KIV_VALUE_ELEMENTS, KIV_INT_ELEMENTS}) {
    SCOPED_TRACE(kind);
    Value l = ints({1, 2, 3}, kind);
    kivList* list = asList(l);
    // right(n) gives the whole list when n equals the count and an empty list when n is past it.
    // left(n) past the count gives the whole list.
    EXPECT_EQ(asList(list->right(3))->count(), 3);
    EXPECT_EQ(asList(list->right(4))->count(), 0);
    EXPECT_EQ(asList(list->left(4))->count(), 3);
    EXPECT_EQ(asList(list->left(2))->getInt(1), 2);
    EXPECT_EQ(asList(list->right(1))->getInt(0), 3);
    // mid(start, n) stops at the list's end, and a start equal to the count yields nothing.
    EXPECT_EQ(asList(list->mid(1, 10))->count(), 2);
    EXPECT_EQ(asList(list->mid(3, 1))->count(), 0);
    EXPECT_EQ(asList(list->mid(1, 1))->getInt(0), 2);
    // An empty slice gets capacity 4; otherwise the slice's capacity is the count asked for.
    EXPECT_EQ(asList(list->left(0))->capacity(), 4);
    EXPECT_EQ(asList(list->left(2))->capacity(), 2);
    // Slices keep the element kind of their source.
    EXPECT_EQ(asList(list->left(2))->elementKind(), kind);
    // A count past the list still names the capacity, which decides the stored form; a huge
    // one is bounded.
    EXPECT_EQ(asList(list->left(300))->capacity(), 300);
    EXPECT_EQ(asList(list->right(10))->capacity(), 10);
    EXPECT_EQ(asList(list->mid(1, 300))->capacity(), 300);
    EXPECT_EQ(asList(list->mid(1, 300))->count(), 2);
    // 0x7FFFFFFF is bounded to capacity 65536, while the count is still the three elements there
    // are.
    EXPECT_EQ(asList(list->left(0x7FFFFFFF))->capacity(), 65536);
    EXPECT_EQ(asList(list->left(0x7FFFFFFF))->count(), 3);
  }
}

TEST(List, IndexErrors) {
  ErrorRecorder errors;
  Value l = ints({1}, KIV_VALUE_ELEMENTS);
  // An out-of-range get reports the index and returns nil. An out-of-range put reports and leaves
  // the list unchanged, and getInt reports and returns 0.
  EXPECT_TRUE(asList(l)->get(1).isNil());
  EXPECT_EQ(errors.take(), "List index out of range: 1");
  asList(l)->put(-1, makeInt(9));
  EXPECT_EQ(errors.take(), "List index out of range: -1");
  EXPECT_EQ(asList(l)->getInt(0), 1);
  Value i = ints({1});
  EXPECT_EQ(asList(i)->getInt(5), 0);
  EXPECT_EQ(errors.take(), "List index out of range: 5");
}

TEST(List, CopiesAreShallow) {
  Value inner = makeList();
  Value outer = makeList();
  asList(outer)->append(inner);
  Value copy = asList(outer)->copy();
  // The copy holds the very same inner list object and keeps the original's capacity.
  EXPECT_EQ(asList(copy)->get(0).object(), inner.object());
  EXPECT_EQ(asList(copy)->capacity(), asList(outer)->capacity());
}

TEST(List, Sorting) {
  // Ascending order puts "A" before "a" before "b", and descending is its exact reverse.
  EXPECT_EQ(show(asList(strings({"b", "A", "a"}))->sorted(false)), "(list A a b)");
  EXPECT_EQ(show(asList(strings({"b", "A", "a"}))->sorted(true)), "(list b a A)");
  // The capital first letter outweighs later letters: a text starting with "T" comes before one
  // starting with "t" even though its second word would sort later.
  EXPECT_EQ(show(asList(strings({"The Who", "the band", "Abba"}))->sorted(false)), "(list Abba The Who the band)");
  // Integers sort numerically, negatives first, and the result keeps integer elements.
  EXPECT_EQ(show(asList(ints({3, -1, 2}))->sorted(false)), "(intlist  -1 2 3)");
  EXPECT_EQ(show(asList(ints({3, -1, 2}))->sorted(true)), "(intlist  3 2 -1)");

  // Floats less than 1 apart compare equal, so only their grouping is certain.
  Value floats = makeList();
  for (float f : {0.2f, 5.5f, 0.9f, 0.1f}) asList(floats)->append(makeFloat(f));
  Value sorted = asList(floats)->sorted(false);
  // Only the last place is checked, because 5.5 is the only float at least 1 away from the others.
  EXPECT_EQ(asList(sorted)->get(3).asFloat(), 5.5f);
}

// Strings take a faster path; it must give what a stable sort by valueCollate gives.
TEST(List, SortingStringsKeepsDictionaryOrderAndStability) {
  // The texts mix case variants, punctuation, the empty text, bytes above 127 and leading digits.
  // 400 draws from 16 texts repeat each many times, so stability among equal-collating entries is
  // tested.
  const char* texts[] = {"The Who", "the who", "Who, The", "the-who", "ab", "abc", "ab\xe9", "abe",
                         "", "...", "Zappa", "\xddves", "Beyonc\xe9", "Beyonce", "2 Unlimited", "10cc"};
  Value list = makeList();
  // A fixed seed gives the same list on every run.
  std::mt19937 random(3);
  for (int i = 0; i < 400; ++i) asList(list)->append(makeString(texts[random() % std::size(texts)]));
  for (bool descending : {false, true}) {
    // The expected order comes from std::stable_sort over the same elements. Comparing object
    // identity, not text, means equal texts must also keep their original relative order, in both
    // directions.
    std::vector<Value> expected(asList(list)->elements(), asList(list)->elements() + asList(list)->count());
    std::stable_sort(expected.begin(), expected.end(), [descending](const Value& a, const Value& b) {
      return descending ? valueCollate(b, a) < 0 : valueCollate(a, b) < 0;
    });
    Value sorted = asList(list)->sorted(descending);
    ASSERT_EQ(asList(sorted)->count(), static_cast<KIVINT>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(asList(sorted)->get(static_cast<KIVINT>(i)).object(), expected[i].object()) << i;
  }
}

TEST(List, SortingListsOfLists) {
  ErrorRecorder errors;
  Value rows = makeList();
  auto row = [&](const char* name, KIVINT year) {
    Value r = makeList();
    asList(r)->append(makeString(name));
    asList(r)->appendInt(year);
    asList(rows)->append(r);
  };
  row("b", 1990);
  row("a", 1995);
  row("b", 1980);
  // sortLists(1, ...) orders rows by their element at index 1, the year. sortedByColumns orders by
  // the first column and breaks ties with the next one.
  EXPECT_EQ(show(asList(rows)->sortLists(1, false)), "(list (list b 1980) (list b 1990) (list a 1995))");
  EXPECT_EQ(show(asList(rows)->sortLists(1, true)), "(list (list a 1995) (list b 1990) (list b 1980))");
  EXPECT_EQ(show(asList(rows)->sortedByColumns()), "(list (list a 1995) (list b 1980) (list b 1990))");
  EXPECT_TRUE(errors.empty());

  // Column 2 is past the end of each two-element row, so it is reported.
  asList(rows)->sortLists(2, false);
  EXPECT_EQ(errors.take(), "index out of range: 2");
  // A list whose elements are not lists is refused with nil and a report.
  EXPECT_TRUE(asList(ints({1, 2}))->sortLists(0, false).isNil());
  EXPECT_EQ(errors.take(), "Bad type for argument 1 of kivSortLists(lstOfLst,KIVINT,KIVORDER).");
}

TEST(List, Merging) {
  // Both inputs are already in the requested order, and an element found in both appears once: 3
  // shows up a single time.
  EXPECT_EQ(show(mergeLists(ints({1, 3, 5}), ints({2, 3, 6}), false)), "(intlist  1 2 3 5 6)");
  EXPECT_EQ(show(mergeLists(ints({5, 3}), ints({6, 4, 3}), true)), "(intlist  6 5 4 3)");
  // Strings merge without regard to case here, so "B" falls between "a" and "c".
  EXPECT_EQ(show(mergeLists(strings({"a", "c"}), strings({"B", "d"}), false)), "(list a B c d)");
  // Merging an integer-element list with a value-element one gives value elements.
  Value merged = mergeLists(ints({1, 4}), ints({2, 9}, KIV_VALUE_ELEMENTS), false);
  EXPECT_EQ(asList(merged)->elementKind(), KIV_VALUE_ELEMENTS);
  EXPECT_EQ(show(merged), "(list 1 2 4 9)");
}

TEST(List, SetOperations) {
  // With the flag true the inputs are sorted, and with false the common elements keep the order of
  // the second list: 3 5 here and "c a" below.
  EXPECT_EQ(show(intersectLists(ints({1, 3, 5}), ints({3, 4, 5}), true)), "(intlist  3 5)");
  EXPECT_EQ(show(intersectLists(ints({5, 1, 3}), ints({3, 4, 5}), false)), "(intlist  3 5)");
  EXPECT_EQ(show(intersectLists(strings({"a", "b", "c"}), strings({"c", "a"}), false)), "(list c a)");
  // An empty intersection has value elements even when both inputs are integer lists.
  Value empty = intersectLists(ints({}), ints({1}), true);
  EXPECT_EQ(asList(empty)->elementKind(), KIV_VALUE_ELEMENTS);
  EXPECT_EQ(asList(empty)->count(), 0);

  // In all four cases the union starts with a copy of the longer list, the second on a tie as the
  // mixed case shows, and then appends the elements of the other list that the copy lacks.
  EXPECT_EQ(show(unionLists(ints({1, 2}), ints({2, 3, 4}))), "(intlist  2 3 4 1)");
  EXPECT_EQ(show(unionLists(ints({2, 3, 4}, KIV_VALUE_ELEMENTS), ints({1, 2}, KIV_VALUE_ELEMENTS))),
            "(list 2 3 4 1)");
  // Duplicates within the other list are kept: only the copied elements are looked in.
  EXPECT_EQ(show(unionLists(ints({1, 2, 3}), ints({4, 4}))), "(intlist  1 2 3 4 4)");
  // Mixed element kinds give value elements.
  Value mixed = unionLists(ints({7, 1}), ints({1, 2}, KIV_VALUE_ELEMENTS));
  EXPECT_EQ(show(mixed), "(list 1 2 7)");
}

TEST(List, Printing) {
  EXPECT_EQ(show(makeList()), "(list)");
  EXPECT_EQ(show(strings({"x"})), "(list x)");
  // Quoted printing puts each element after the first on its own line, indented six blanks to line
  // up under the first; unquoted printing stays on one line.
  EXPECT_EQ(std::string(stringView(valueToText(strings({"x", "y"}), true))), "(list \"x\"\n      \"y\")");
  EXPECT_EQ(show(ints({})), "(intlist )");
  // Unquoted integer lists show at most twelve elements, then "...".
  EXPECT_EQ(show(ints({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})),
            "(intlist  1 2 3 4 5 6 7 8 9 10 11 12 ...)");
  EXPECT_EQ(std::string(stringView(valueToText(ints({1, 2}), true))), "(intlist 1\n      2)");
}

}  // namespace
