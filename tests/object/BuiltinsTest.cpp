/*
 * Exercises the kiv built-in operations from outside, building values with the object factories
 * and checking results through show's text form or the encoder's first byte. An ErrorRecorder
 * collects the messages the built-ins report. Tests that expect a failure check the message right
 * after the call that should raise it, so a missing or extra report shows up in the next check or
 * in an empty() check. FakeControl plugs a table-backed property object into the same calls to
 * show they reach controls through the kivPropertyObject interface.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/object/Buffer.h"
#include "framework/object/Builtins.h"
#include "framework/object/Encoding.h"
#include "framework/object/List.h"
#include "framework/object/Protocols.h"
#include "framework/object/Region.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "tests/support/ErrorRecorder.h"

namespace {

// Renders a value with valueToText (second argument false) and copies the view into a std::string
// so EXPECT_EQ can compare it.
std::string show(const Value& v) { return std::string(stringView(valueToText(v, false))); }

// Builds a list of string values in the given order; an empty initializer gives the empty list
// from makeList().
Value strings(std::initializer_list<const char*> xs) {
  Value l = makeList();
  for (const char* x : xs) asList(l)->append(makeString(x));
  return l;
}

// Each case passes an int as argument 1 where that operation wants some other type, and the
// message must quote the operation's signature exactly. Names with two forms (kivGet by position
// and by key, kivPut, kivLeft on text and on a control) each report their own signature.
TEST(Builtins, EveryOperationNamesItsSignatureForABadType) {
  ErrorRecorder errors;
  // An int suits this table because every case here expects argument 1 to be rejected for it.
  const Value bad = makeInt(1);
  // Gives kivGetChars a real four-byte destination that matches its length argument of 4.
  char chars[4];
  struct Case {
    std::function<void()> call;
    const char* signature;
  } cases[] = {
      {[&] { kivAdd(bad, bad); }, "kivAdd(listOrString,listOrString)"},
      {[&] { kivCount(bad); }, "kivCount(collection)"},
      {[&] { kivCapacity(bad); }, "kivCapacity(collection)"},
      {[&] { kivIndexOf(bad, bad, 0); }, "kivIndexOf(s,hnd [,KIVINT])"},
      {[&] { kivFirstIndex(bad); }, "kivFirstIndex(collection)"},
      {[&] { kivNextIndex(bad, 0); }, "kivNextIndex(collection,KIVINT)"},
      {[&] { kivLeft(bad, 1); }, "kivLeft(stringOrList,KIVINT,KIVINT)"},
      {[&] { kivRight(bad, 1); }, "kivRight(stringOrList,KIVINT,KIVINT)"},
      {[&] { kivMid(bad, 0, 1); }, "kivMid(stringOrList,KIVINT,KIVINT)"},
      {[&] { kivGet(bad, 0); }, "kivGet(collection,KIVINT)"},
      {[&] { kivGet(bad, bad); }, "kivGet(tableOrCtrlOrForm,hnd)"},
      {[&] { kivPut(bad, bad, bad); }, "kivPut(tblOrCtrlOrFrm,obj,obj)"},
      {[&] { kivPut(bad, 0, bad); }, "kivPut(lst,n,obj)"},
      {[&] { kivGetKey(bad, 0); }, "kivGetKey(tblOrCtrlOrFrm,KIVINT)"},
      {[&] { kivRemoveKey(bad, bad); }, "kivRemoveKey(tblOrCtrlOrFrm,obj)"},
      {[&] { kivContainsKey(bad, bad); }, "kivContainsKey(tblOrCtrlOrFrm,obj)"},
      {[&] { kivAddItem(bad, bad, 1); }, "kivAddItem(lstOrArchive,obj [,KIVINT])"},
      {[&] { kivCopy(bad); }, "kivCopy(lst"},
      {[&] { kivGetChars(bad, chars, 4); }, "kivGetChars(stringOrBuf,KIVCHAR KIVPTR,KIVINT)"},
      {[&] { kivTokenize(bad, makeString(",")); }, "kivTokenize(stringOrBuffer,string)"},
      {[&] { kivPlay(bad); }, "kivPlay(movOrSnd [,KIVINT,KIVINT])"},
      {[&] { kivPreroll(bad); }, "kivPreroll(movOrSnd [,KIVINT])"},
      {[&] { kivStop(bad); }, "kivStop(movOrSnd)"},
      {[&] { kivIsPlaying(bad); }, "kivIsPlaying(movOrSnd)"},
      {[&] { kivMove(bad, 0, 0); }, "kivMove(mov)"},
      {[&] { kivLeft(bad); }, "kivLeft(ctrlFrmMov)"},
      {[&] { kivTop(bad); }, "kivTop(ctrlFrmMov)"},
      {[&] { kivWidth(bad); }, "kivWidth(imgMovTxtRgn)"},
      {[&] { kivHeight(bad); }, "kivHeight(imgMovTxtRgn)"},
      {[&] { kivContainsPoint(bad, 0, 0); }, "kivContainsPoint(rgn,KIVINT,KIVINT)"},
      {[&] { kivSortLists(bad, 0, false); }, "kivSortLists(lstOfLst,KIVINT,KIVORDER)"},
  };
  // Each message is checked immediately after its own call, so it must come from that call and not
  // from an earlier case.
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(errors.take(), std::string("Bad type for argument 1 of ") + c.signature + ".");
  }
  // An index value is not a collection for kivGet by position either.
  EXPECT_TRUE(kivGet(makeString("s"), 0).isNil());
  // A string still gets the positional signature here, even though kivCount accepts strings
  // elsewhere.
  EXPECT_EQ(errors.take(), "Bad type for argument 1 of kivGet(collection,KIVINT).");
}

// After a type error the built-ins return a neutral value: 0 for counts and positions, nil for
// values and false for containment. kivCopy of a table counts as an error too, because its
// signature begins kivCopy(lst.
TEST(Builtins, NeutralResultsAfterErrors) {
  ErrorRecorder errors;
  EXPECT_EQ(kivCount(makeInt(1)), 0);
  EXPECT_EQ(kivIndexOf(makeInt(1), makeInt(1), 0), 0);
  EXPECT_TRUE(kivAdd(makeInt(1), makeInt(2)).isNil());
  EXPECT_FALSE(kivContainsKey(makeInt(1), makeInt(1)));
  EXPECT_TRUE(kivCopy(makeTable()).isNil());
  // Five failing calls giving exactly five messages shows that each call reports once.
  EXPECT_EQ(errors.messages.size(), 5u);
}

// kivAdd joins a string and another value's text in either order: nil appears as KIV_NIL and a
// list as its printed form. None of these cases is an error.
TEST(Builtins, Add) {
  ErrorRecorder errors;
  EXPECT_EQ(show(kivAdd(makeString("Count:"), makeInt(3))), "Count:3");
  EXPECT_EQ(show(kivAdd(makeInt(3), makeString("x"))), "3x");
  EXPECT_EQ(show(kivAdd(makeString("n="), kivNil)), "n=KIV_NIL");
  EXPECT_EQ(show(kivAdd(makeString("l="), strings({"a"}))), "l=(list a)");
  EXPECT_TRUE(errors.empty());
}

// A negative count n takes all but |n| items. kivLeft("abcd", -1) drops the last character to give
// "abc", and kivRight("abcd", -1) drops the first to give "bcd". When |n| exceeds the length, as
// with -5 on four characters, the result is empty and nothing is reported.
TEST(Builtins, NegativeCountsCountFromTheEnd) {
  Value abcd = makeString("abcd");
  EXPECT_EQ(show(kivLeft(abcd, -1)), "abc");
  EXPECT_EQ(show(kivLeft(abcd, -5)), "");
  EXPECT_EQ(show(kivRight(abcd, -1)), "bcd");
  // kivMid takes a start index and a count: it starts at index 1 and takes 2 characters, giving
  // "bc".
  EXPECT_EQ(show(kivMid(abcd, 1, 2)), "bc");
  Value l = strings({"a", "b", "c"});
  EXPECT_EQ(show(kivLeft(l, -1)), "(list a b)");
  EXPECT_EQ(show(kivRight(l, -2)), "(list c)");
  // -9 on a three-element list gives an empty list, matching the string case.
  EXPECT_EQ(kivCount(kivLeft(l, -9)), 0);
}

// The capacity a part is made with decides its stored form (a list of values below 256 slots
// encodes in the short form), so a count past the list must still give that capacity.
TEST(Builtins, PartsLongerThanTheListKeepTheCapacityAskedFor) {
  Value l = strings({"a", "b", "c"});
  // Taking 300 items from a three-element list by any of the three part operations must still give
  // capacity 300, not 3.
  for (const Value& part : {kivLeft(l, 300), kivRight(l, 300), kivMid(l, 0, 300)}) {
    EXPECT_EQ(kivCapacity(part), 300);
    // A first byte of 8 is the same one the encoding test expects for a 300-slot list.
    EXPECT_EQ(static_cast<unsigned char>(encodeToBytes(part)[0]), 8);
  }
  EXPECT_EQ(kivCapacity(kivLeft(l, 10)), 10);
  // With capacity 10 the part stays under 256 slots, so it encodes with first byte 35 like the
  // short-form lists.
  EXPECT_EQ(static_cast<unsigned char>(encodeToBytes(kivLeft(l, 10))[0]), 35);
}

// Positions are 0-based. Searching "abcb" for the character 'b' from index 2 skips the 'b' at 1
// and finds the one at 3. A substring search returns where "cb" starts, which is 2. In a list it
// finds the equal element. A list as the thing sought in a string gives -1 and a message.
TEST(Builtins, Searching) {
  ErrorRecorder errors;
  EXPECT_EQ(kivIndexOf(makeString("abcb"), makeInt('b'), 2), 3);
  EXPECT_EQ(kivIndexOf(makeString("abcb"), makeString("cb"), 0), 2);
  EXPECT_EQ(kivIndexOf(strings({"x", "y"}), makeString("y"), 0), 1);
  EXPECT_EQ(kivIndexOf(makeString("abc"), makeList(), 0), -1);
  EXPECT_EQ(errors.take(), "kivIndexOf(s,hnd,KIVINT): Cannot search for an object of type 8\n");
}

// A first index of -1 means the collection is empty, and a next index of -1 means the previous
// index was the last one. For a table the index is a slot number, which kivGetKey and kivGet by
// slot use to read that entry.
TEST(Builtins, Iteration) {
  EXPECT_EQ(kivFirstIndex(makeList()), -1);
  Value one = strings({"x"});
  EXPECT_EQ(kivFirstIndex(one), 0);
  EXPECT_EQ(kivNextIndex(one, 0), -1);
  Value t = makeTable();
  kivPut(t, "k", makeInt(1));
  KIVINT s = kivFirstIndex(t);
  EXPECT_EQ(show(kivGetKey(t, s)), "k");
  EXPECT_EQ(kivGet(t, s).asInt(), 1);
  EXPECT_EQ(kivNextIndex(t, s), -1);
}

TEST(Builtins, SlotAndElementAccess) {
  ErrorRecorder errors;
  Value t = makeTable();
  // kivGet by slot on a fresh table reports the slot as out of range and returns nil.
  EXPECT_TRUE(kivGet(t, 4).isNil());
  EXPECT_EQ(errors.take(), "Table index out of range: 4");

  Value l = strings({"a", "b"});
  // kivElement returns a writable reference into the list, so this assignment replaces element 1
  // in place.
  kivElement(l, 1) = makeString("B");
  EXPECT_EQ(show(l), "(list a B)");
  // Index 2 equals the count, one past the end: it reports and gives nil.
  EXPECT_TRUE(kivElement(l, 2).isNil());
  EXPECT_EQ(errors.take(), "index out of range: 2");
  // An int-element list holds raw ints, not values, so kivElement refuses it and prints the list
  // in the message.
  Value ints = makeList(4, 100, KIV_INT_ELEMENTS);
  asList(ints)->appendInt(5);
  EXPECT_TRUE(kivElement(ints, 0).isNil());
  EXPECT_EQ(errors.take(), "Cannot directly reference elements in this list: (intlist  5)");
  // Other types give a nil that may be written and is thrown away.
  kivElement(makeInt(3), 0) = makeInt(9);
  EXPECT_TRUE(kivElement(makeInt(3), 0).isNil());
  // Writing to, and reading from, element 0 of an int reported nothing.
  EXPECT_TRUE(errors.empty());

  // kivPut by position replaces an existing element. Index 5 on a two-element list is reported and
  // the list does not grow.
  kivPut(l, 0, makeString("z"));
  EXPECT_EQ(show(kivGet(l, 0)), "z");
  kivPut(l, 5, makeString("z"));
  EXPECT_EQ(errors.take(), "List index out of range: 5");
}

// Any character of the delimiter set ends a token. Adjacent delimiters therefore give an empty
// token, a trailing delimiter gives an empty last token, empty text gives one empty token, and an
// empty set returns the whole text as one token.
TEST(Builtins, Tokenize) {
  ErrorRecorder errors;
  struct Case {
    const char* text;
    const char* delimiters;
    const char* expected;
  } cases[] = {
      {"a,b,,c", ",", "(list a b  c)"},
      {"a,b,", ",", "(list a b )"},
      {"", ",", "(list )"},
      {"one two;three", " ;", "(list one two three)"},
      {"abc", "", "(list abc)"},
  };
  for (const Case& c : cases) {
    Value tokens = kivTokenize(makeString(c.text), makeString(c.delimiters));
    EXPECT_EQ(show(tokens), c.expected) << c.text;
  }
  EXPECT_EQ(kivCount(kivTokenize(makeString("a,b,,c"), makeString(","))), 4);
  // Empty text still gives a list of one element, the empty token.
  EXPECT_EQ(kivCount(kivTokenize(makeString(""), makeString(","))), 1);

  // A buffer is read only up to its first zero byte: of "x|y\0|z" the part "|z" after the zero is
  // ignored, leaving x and y.
  Value buffer = bufferFromBytes("x|y\0|z", 6);
  EXPECT_EQ(show(kivTokenize(buffer, makeString("|"))), "(list x y)");

  // A set of 256 delimiter characters is rejected; the result is nil and the message quotes the
  // whole set.
  std::string wide(256, ',');
  EXPECT_TRUE(kivTokenize(makeString("a"), makeString(wide)).isNil());
  EXPECT_EQ(errors.take(), "kivTokenize: Delimiter set too large: " + wide);
  // A delimiter set that is not a string is a bad type for argument 2.
  EXPECT_TRUE(kivTokenize(makeString("a"), makeInt(1)).isNil());
  EXPECT_EQ(errors.take(), "Bad type for argument 2 of kivTokenize(stringOrBuffer,string).");
}

TEST(Builtins, Regions) {
  Value box = makeRectangle(0, 0, 10, 10);
  // Edges count as inside: (10,10) and (0,0) are in the box, while (11,5) is one past the right
  // edge.
  EXPECT_TRUE(kivContainsPoint(box, 10, 10));
  EXPECT_TRUE(kivContainsPoint(box, 0, 0));
  EXPECT_FALSE(kivContainsPoint(box, 11, 5));
  EXPECT_EQ(kivWidth(box), 10);
  EXPECT_EQ(kivLeft(makeRectangle(3, 4, 10, 20)), 3);
  EXPECT_EQ(kivHeight(makeRectangle(3, 4, 10, 20)), 16);

  // A right triangle and a concave "L".
  Value triangle = makePolygon({{0, 0}, {10, 0}, {0, 10}}, 640, 480);
  // The polygon stores its first point again at the end, giving 4 points for a triangle, and takes
  // right and bottom from the largest coordinates.
  auto* r = asRegion(triangle);
  EXPECT_EQ(r->points.size(), 4u);
  EXPECT_EQ(r->right, 10);
  EXPECT_EQ(r->bottom, 10);
  EXPECT_TRUE(kivContainsPoint(triangle, 2, 2));
  // (8,8) is inside the bounding box but past the hypotenuse x + y = 10, so the test is against
  // the shape, not the box.
  EXPECT_FALSE(kivContainsPoint(triangle, 8, 8));
  Value ell = makePolygon({{0, 0}, {4, 0}, {4, 6}, {10, 6}, {10, 10}, {0, 10}}, 640, 480);
  EXPECT_TRUE(kivContainsPoint(ell, 2, 2));
  // (8,2) lies in the L's notch (x > 4, y < 6), outside the shape although inside its bounds;
  // (8,8) is in the lower arm.
  EXPECT_FALSE(kivContainsPoint(ell, 8, 2));
  EXPECT_TRUE(kivContainsPoint(ell, 8, 8));

  EXPECT_EQ(show(makeRectangle(10, 20, 40, 60)), "(rect 10 20 30 40)");
  EXPECT_EQ(show(makePoint(5, 6)), "(point 5 6)");
  // The printed region lists the three corners given; the repeated closing point is not printed.
  EXPECT_EQ(show(triangle), "(region (0 0) (10 0) (0 10))");
}

TEST(Builtins, CollectionsThroughTheGenericOperations) {
  Value l = makeList();
  // A count of 3 appends the value three times, and a count of 0 appends nothing, so the list
  // holds three v's.
  kivAddItem(l, makeString("v"), 3);
  kivAddItem(l, makeString("w"), 0);
  EXPECT_EQ(show(l), "(list v v v)");
  EXPECT_EQ(kivCount(makeString("abc")), 3);
  // A new buffer of 100 bytes counts 0: the count is the bytes held, not the room.
  EXPECT_EQ(kivCount(kivBuffer(100)), 0);
  // Capacity 4 with three items shows that capacity reports allocated slots, not the count.
  EXPECT_EQ(kivCapacity(l), 4);

  Value t = kivTable(4, 100, 75);
  kivPut(t, makeString("a"), makeInt(1));
  EXPECT_TRUE(kivContainsKey(t, makeString("a")));
  kivRemoveKey(t, makeString("a"));
  EXPECT_FALSE(kivContainsKey(t, makeString("a")));
  // Removing the only key brings the count back to 0.
  EXPECT_EQ(kivCount(t), 0);

  Value b = bufferFromString(makeString("xyz"));
  // The copy is a different object with the same three bytes; its capacity of 4 exceeds its count.
  Value copy = kivCopy(b);
  EXPECT_EQ(kivCount(copy), 3);
  EXPECT_EQ(kivCapacity(copy), 4);
  EXPECT_NE(copy.object(), b.object());
}

// A control stand-in shows that the built-ins reach property objects through their interface.
class FakeControl : public kivPropertyObject {
 public:
  // Every property call forwards to the props_ table. Geometry is fixed at 5, 6, 70 and 80 so the
  // test can tell that kivLeft and the others read it through the interface.
  FakeControl() : props_(makeTable()) {}
  Value getProperty(const Value& key) override { return asTable(props_)->get(key); }
  void setProperty(const Value& key, const Value& value) override { asTable(props_)->put(key, value); }
  void removeProperty(const Value& key) override { asTable(props_)->remove(key); }
  bool containsProperty(const Value& key) override { return asTable(props_)->contains(key); }
  Value slotValue(KIVINT i) override { return asTable(props_)->valueAt(i); }
  KIVINT left() const override { return 5; }
  KIVINT top() const override { return 6; }
  KIVINT width() const override { return 70; }
  KIVINT height() const override { return 80; }

 private:
  Value props_;
};

TEST(Builtins, PropertyObjects) {
  // Wrapping with KIV_CONTROL_TYPE makes the built-ins take their control path for this object.
  Value control = Value::wrap(KIV_CONTROL_TYPE, new FakeControl);
  // The key is a C string here but a string value in kivContainsKey, so both key forms must reach
  // the same property.
  kivPut(control, "Label", makeString("Play"));
  EXPECT_EQ(show(kivGet(control, "Label")), "Play");
  EXPECT_TRUE(kivContainsKey(control, makeString("Label")));
  EXPECT_EQ(kivLeft(control), 5);
  EXPECT_EQ(kivTop(control), 6);
  EXPECT_EQ(kivWidth(control), 70);
  EXPECT_EQ(kivHeight(control), 80);
  kivRemoveKey(control, makeString("Label"));
  EXPECT_FALSE(kivContainsKey(control, makeString("Label")));
}

}  // namespace
