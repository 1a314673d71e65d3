/*
 * Tests the value layer: shared reference-counted objects, equality, ordering and collation,
 * truth, conversions, text rendering, unique values, hashing, type names and the error-handler
 * stack. A wrapped object's count is visible through object()->references(), and Probe turns
 * destruction into a counter a test can read. ErrorRecorder captures reported messages, while
 * ErrorLayer and ScopedErrorHandler decide what kivError returns.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/object/Builtins.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "tests/support/ErrorRecorder.h"

namespace {

std::string text(const Value& v, bool quoted = false) { return std::string(stringView(valueToText(v, quoted))); }

// Increments the counter it was given when destroyed, so a test sees when the last reference went
// away; the counter must outlive the probe.
class Probe : public kivObject {
 public:
  explicit Probe(int* destroyed) : destroyed_(destroyed) {}
  ~Probe() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

TEST(Value, CopiesShareTheObjectAndTheLastReleaseDestroysIt) {
  int destroyed = 0;
  Value first = Value::wrap(KIV_OBJECT_TYPE, new Probe(&destroyed));
  EXPECT_EQ(first.object()->references(), 1);
  {
    Value copy = first;
    EXPECT_EQ(first.object()->references(), 2);
    // Dropping the original leaves the copy as sole owner. The count falls to 1, and nothing is
    // destroyed until the copy's scope ends.
    first = kivNil;
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(copy.object()->references(), 1);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(Value, AssigningAValueToItselfKeepsItAlive) {
  Value s = makeString("kept");
  Value& alias = s;
  // Assigning a value to itself through an alias must not release the object before taking it
  // again. The count stays at 1, and a self-move also keeps the text.
  s = alias;
  EXPECT_EQ(stringView(s), "kept");
  EXPECT_EQ(s.object()->references(), 1);
  s = std::move(alias);
  EXPECT_EQ(stringView(s), "kept");
}

TEST(Value, Equality) {
  Value list1 = makeList(), list2 = makeList();
  struct Case {
    Value a, b;
    bool equal;
  } cases[] = {
      {makeInt(2), makeFloat(2.0f), true},
      {makeFloat(2.0f), makeInt(2), true},
      {makeInt(2), makeFloat(2.5f), false},
      {makeString("a"), makeString("A"), false},
      {makeString("abc"), makeString("abc"), true},
      {makeString("ab"), makeString("abc"), false},
      {list1, list2, false},
      {list1, list1, true},
      {makeBool(true), makeInt(1), false},
      {kivNil, kivNil, true},
      {makeFloat(0.5f), makeFloat(0.5f), true},
  };
  // Ints and floats compare by numeric value across types, strings by case-sensitive bytes, and
  // lists by identity; a bool never equals an int.
  for (const Case& c : cases) {
    EXPECT_EQ(valueEquals(c.a, c.b), c.equal) << text(c.a, true) << " vs " << text(c.b, true);
  }
}

// Reduces an order result to -1, 0 or 1, since valueOrder returns a difference: 7 for 10 against
// 3.
int sign(KIVINT x) { return (x > 0) - (x < 0); }

TEST(Value, OrderAndCollation) {
  struct Case {
    Value a, b;
    int order, collate;
  } cases[] = {
      {makeString("abc"), makeString("abd"), -1, -1},
      {makeString("abc"), makeString("ABD"), 1, 1},
      {makeString("ab"), makeString("abc"), -1, 1},
      {makeString("rock-n-roll"), makeString("rock n roll"), 1, 0},
      {makeFloat(0.2f), makeFloat(0.9f), 0, 0},
      {makeFloat(0.2f), makeFloat(1.5f), -1, -1},
      {makeInt(3), makeFloat(1.2f), 1, 1},
      {makeInt(5), makeInt(7), -1, -1},
      {makeInt(1), makeString("1"), -1, -1},  // codes 3 and 6
      {makeBool(true), makeBool(false), 1, 1},
  };
  // Order and collation disagree where a prefix or punctuation decides. The 0.2 and 0.9 floats
  // order equal, so their fractional parts do not decide the order.
  for (const Case& c : cases) {
    EXPECT_EQ(sign(valueOrder(c.a, c.b)), c.order) << text(c.a, true) << " vs " << text(c.b, true);
    EXPECT_EQ(sign(valueCollate(c.a, c.b)), c.collate) << text(c.a, true) << " vs " << text(c.b, true);
  }
  EXPECT_EQ(valueOrder(makeInt(10), makeInt(3)), 7);
}

TEST(Value, ListsOrderElementByElementAndAPrefixOrdersEqual) {
  Value a = makeList(), b = makeList();
  a.as<kivList>()->append(makeString("x"));
  b.as<kivList>()->append(makeString("x"));
  b.as<kivList>()->append(makeString("y"));
  // A list that matches the start of a longer one orders equal to it, not before it.
  EXPECT_EQ(valueOrder(a, b), 0);
  a.as<kivList>()->append(makeString("Z"));
  EXPECT_LT(valueOrder(a, b), 0);    // Z (90) before y (121) in bytes
  EXPECT_GT(valueCollate(a, b), 0);  // but after it in dictionary order
}

TEST(Value, Truth) {
  struct Case {
    Value v;
    bool truth;
  } cases[] = {
      {kivNil, false},        {makeUnique(), true},          {makeBool(false), false},
      {makeInt(0), false},    {makeInt(-4), true},           {makeFloat(1.0f), false},
      {makeString("yes"), true}, {makeString("no"), false}, {makeString("True"), true},
      {makeString(""), false}, {makeList(), true},           {makeTable(), true},
  };
  // Floats are false even at 1.0, while empty lists and tables are true; strings depend on their
  // text.
  for (const Case& c : cases) EXPECT_EQ(isTrue(c.v), c.truth) << text(c.v, true);
}

TEST(Value, Conversions) {
  ErrorRecorder errors;
  EXPECT_TRUE(isTrue(kivBool(makeInt(7))));
  EXPECT_TRUE(isTrue(kivBool(makeString("y"))));
  // Float to int truncates toward zero, so -2.7 gives -2. Strings give their leading number after
  // whitespace, or 0 when there is none.
  EXPECT_EQ(kivIntValue(makeFloat(-2.7f)), -2);
  EXPECT_EQ(kivIntValue(makeString("12abc")), 12);
  EXPECT_EQ(kivIntValue(makeString("  -42")), -42);
  EXPECT_EQ(kivIntValue(makeString("abc")), 0);
  EXPECT_EQ(kivIntValue(makeBool(true)), 1);
  EXPECT_EQ(kivFloatValue(makeString("x")), 0.0f);
  EXPECT_EQ(kivFloatValue(makeString(" 2.5e1xyz")), 25.0f);
  EXPECT_EQ(kivFloatValue(makeInt(3)), 3.0f);
  EXPECT_TRUE(errors.empty());

  // An unaccepted type returns 0 and reports the argument number with the function's signature.
  // kivBool rejects floats the same way and returns a false value.
  EXPECT_EQ(kivIntValue(makeList()), 0);
  EXPECT_EQ(errors.take(), "Bad type for argument 1 of kivIntValue(numberOrString).");
  EXPECT_EQ(kivFloatValue(kivNil), 0.0f);
  EXPECT_EQ(errors.take(), "Bad type for argument 1 of kivFloatValue(numberOrString).");
  EXPECT_FALSE(isTrue(kivBool(makeFloat(1.0f))));
  EXPECT_EQ(errors.take(), "Bad type for argument 1 of kivBool(stringOrBoolOrInt).");
}

TEST(Value, TextOfSimpleValuesAndObjects) {
  Value cursorLike = Value::wrap(KIV_CURSOR_TYPE, new kivObject());
  Value window = Value::wrap(KIV_WINDOW_TYPE, new kivObject());
  struct Case {
    Value v;
    bool quoted;
    const char* expected;
  } cases[] = {
      {makeFloat(0.5f), false, "0.5"},
      {makeFloat(1e20f), false, "1e+20"},
      {makeBool(true), false, "true"},
      {makeBool(false), true, "false"},
      {kivNil, false, "KIV_NIL"},
      {makeInt(-17), false, "-17"},
      {makeString("a\"b"), false, "a\"b"},
      {makeString("a\"b"), true, "\"a\\\"b\""},
      {makeString("\xe9\t\n\\"), true, "\"\\xe9\\t\\n\\\\\""},
      {cursorLike, false, "<cursor object>"},
      {cursorLike, true, "<cursor>"},
      {window, false, "<application-defined object>"},
  };
  // Quoted strings escape the quote, backslash, tab, newline and high bytes as hex, while unquoted
  // strings print raw. A cursor is named in both forms, but the window type falls back to
  // application-defined.
  for (const Case& c : cases) EXPECT_EQ(text(c.v, c.quoted), c.expected);
}

TEST(Value, UniquesCountUpAndEqualOnlyThemselves) {
  Value a = makeUnique(), b = makeUnique();
  // Each makeUnique call yields the next integer, and a unique equals only itself.
  EXPECT_EQ(b.asInt(), a.asInt() + 1);
  EXPECT_FALSE(valueEquals(a, b));
  EXPECT_TRUE(valueEquals(a, a));
  EXPECT_EQ(text(b), "#<unique " + std::to_string(b.asInt()) + ">");
}

TEST(Value, Hashes) {
  // Ints hash to their absolute value, but the most negative int stays as it is because its
  // absolute value does not fit. A float hashes to its IEEE 754 bit pattern, 0x40000000 for 2.0.
  EXPECT_EQ(valueHash(makeInt(-5)), 5);
  EXPECT_EQ(valueHash(makeInt(5)), 5);
  EXPECT_EQ(valueHash(makeInt(-2147483647 - 1)), -2147483647 - 1);  // has no absolute value
  EXPECT_EQ(valueHash(makeFloat(2.0f)), 0x40000000);
  EXPECT_EQ(valueHash(makeString("ab")), valueHash(makeString("ab")));
  Value list = makeList();
  EXPECT_EQ(valueHash(list), valueHash(list));
}

TEST(Value, TypeNames) {
  EXPECT_STREQ(typeName(KIV_NIL), "KIV_NIL");
  EXPECT_STREQ(typeName(KIV_STRING_TYPE), "string");
  EXPECT_STREQ(typeName(KIV_MOVIE_TYPE), "movie");
  EXPECT_STREQ(typeName(KIV_OBJECT_TYPE), "application-defined");
  EXPECT_STREQ(typeName(KIV_DATE_TYPE), "application-defined");
  EXPECT_STREQ(typeName(21), "application-defined");
}

TEST(Error, HandlersDecideWhetherTheCallerGoesOn) {
  std::vector<int> exits;
  {
    // The exit callback records the code it gets and returns 7, which kivError then returns.
    ErrorLayer layer(nullptr, [&](int code) {
      exits.push_back(code);
      return 7;
    });
    {
      ErrorRecorder errors;
      // A non-string argument is reported as bogus, and kivError returns 0 without calling the
      // exit callback.
      EXPECT_EQ(kivError(makeInt(3)), 0);
      EXPECT_EQ(errors.take(), "Bogus argument passed to kivError()");
      EXPECT_TRUE(exits.empty());
    }
    {
      ScopedErrorHandler refuse([](const char*) { return 1; });
      // A handler returning 1 does not let the caller go on: kivError calls the exit callback with
      // -1 and returns its result.
      EXPECT_EQ(kivError("fatal"), 7);
      EXPECT_EQ(exits, std::vector<int>{-1});
    }
  }
  ScopedErrorHandler none(nullptr);
  // With no handler installed, kivError returns 0.
  EXPECT_EQ(kivError("nobody listens"), 0);
}

TEST(Error, BadTypeMessage) {
  ErrorRecorder errors;
  EXPECT_EQ(kivCount(makeInt(4)), 0);
  EXPECT_EQ(errors.take(), "Bad type for argument 1 of kivCount(collection).");
  kivTypeError("kivWrite(stream,bufOrString)", 2);
  EXPECT_EQ(errors.take(), "Bad type for argument 2 of kivWrite(stream,bufOrString).");
}

}  // namespace
