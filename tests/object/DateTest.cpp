#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "framework/object/Date.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"

namespace {


// The components a table holds, in the fixed order, as "Year=1996 Month=5".
std::string components(const Value& table) {
  static const char* keys[] = {"Year", "Month", "Day", "Hour", "Minute", "Second", "Millisecond", "Microsecond"};
  std::string out;
  for (const char* key : keys) {
    if (const Value* v = asTable(table)->find(std::string_view(key))) {
      if (!out.empty()) out += ' ';
      out += std::string(key) + "=" + std::to_string(v->asInt());
    }
  }
  return out;
}

TEST(Date, PacksComponentsIntoTwoWords) {
  Value d = makeDate(1996, 5, 17);
  const kivDateObject* date = asDate(d);
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->dateWord(), (1996u << 14) | (31u << 9) | (17u << 4) | 5u);
  EXPECT_EQ(date->timeWord(), 0xFFFFFFFFu);
  EXPECT_EQ(components(dateToTable(d)), "Year=1996 Month=5 Day=17");
  EXPECT_EQ(stringView(dateToText(d)), "5/17/1996");
}

TEST(Date, TablesTextsAndTheNestingOfComponents) {
  struct Case {
    Value date;
    const char* table;
    const char* text;
  } cases[] = {
      {makeDate(1996), "Year=1996", "1996"},
      {makeDate(1996, 5), "Year=1996 Month=5", "5/1996"},
      {makeDate(1996, 5, 5, 14, 5, 9), "Year=1996 Month=5 Day=5 Hour=14 Minute=5 Second=9", "5/5/1996 14:5:9"},
      {makeDate(1996, 5, 17, 14, 5), "Year=1996 Month=5 Day=17 Hour=14 Minute=5", "5/17/1996 14:5"},
      // An hour without a minute is kept in the table but not written as a time.
      {makeDate(1996, 5, 17, 14), "Year=1996 Month=5 Day=17 Hour=14", "5/17/1996"},
      {makeDate(2001, 1, 2, 3, 4, 5, 6, 7),
       "Year=2001 Month=1 Day=2 Hour=3 Minute=4 Second=5 Millisecond=6 Microsecond=7", "1/2/2001 3:4:5"},
      {makeDate(2001, 1, 2, 3, 4, 5, 999, 999),
       "Year=2001 Month=1 Day=2 Hour=3 Minute=4 Second=5 Millisecond=999 Microsecond=999", "1/2/2001 3:4:5"},
      // Out of range components read back as absent, and so does everything after them.
      {makeDate(1996, 13, 17), "Year=1996", "1996"},
      {makeDate(1996, 5, 17, 24, 5), "Year=1996 Month=5 Day=17", "5/17/1996"},
      {makeDate(1996, 5, 17, 10, 60, 5), "Year=1996 Month=5 Day=17 Hour=10", "5/17/1996"},
      {makeDate(1996, 5, 17, 10, 5, 60), "Year=1996 Month=5 Day=17 Hour=10 Minute=5", "5/17/1996 10:5"},
      {makeDate(1996, 5, 17, 10, 5, 6, 1000), "Year=1996 Month=5 Day=17 Hour=10 Minute=5 Second=6", "5/17/1996 10:5:6"},
      // A missing day after a month: the day is not read, nor the time after it.
      {makeDate(1996, 5, -1, 10, 5), "Year=1996 Month=5", "5/1996"},
      // The year field is signed and 18 bits wide.
      {makeDate(0), "Year=0", "0"},
      {makeDate(-44, 3, 15), "Year=-44 Month=3 Day=15", "3/15/-44"},
      {makeDate(131071), "Year=131071", "131071"},
      {makeDate(131072), "Year=-131072", "-131072"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(components(dateToTable(c.date)), c.table) << c.text;
    EXPECT_EQ(stringView(dateToText(c.date)), c.text) << c.table;
  }
}

TEST(Date, FromTableReadsUntilTheFirstMissingKey) {
  Value t = makeTable();
  asTable(t)->put("Year", makeInt(1996));
  asTable(t)->put("Day", makeInt(3));
  EXPECT_EQ(stringView(dateToText(dateFromTable(t))), "1996");
  asTable(t)->put("Month", makeString("7"));
  EXPECT_EQ(stringView(dateToText(dateFromTable(t))), "7/3/1996");
  asTable(t)->put("Hour", makeInt(9));
  asTable(t)->put("Minute", makeFloat(30.7f));
  asTable(t)->put("Second", makeInt(1));
  asTable(t)->put("Microsecond", makeInt(1));  // without Millisecond: not read
  EXPECT_EQ(components(dateToTable(dateFromTable(t))), "Year=1996 Month=7 Day=3 Hour=9 Minute=30 Second=1");
  // A table and back gives the same table.
  Value round = dateToTable(dateFromTable(dateToTable(makeDate(1999, 12, 31, 23, 59, 58, 7, 8))));
  EXPECT_EQ(components(round), "Year=1999 Month=12 Day=31 Hour=23 Minute=59 Second=58 Millisecond=7 Microsecond=8");

  EXPECT_TRUE(dateFromTable(makeTable()).isNil());
  EXPECT_TRUE(dateToTable(makeInt(3)).isNil());
}

// Runs with TZ set and puts the previous zone back.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> previous_;
};

TEST(Date, LocalTimeTableInAZoneWithDaylightSaving) {
  ZoneScope berlin("Europe/Berlin");
  // 1 July 2021 12:00 UTC is 14:00 summer time in Berlin, a Thursday, day 181 of the year.
  Value summer = localTimeTable(1625140800);
  const kivTableObject* s = asTable(summer);
  EXPECT_EQ(s->capacity(), 9);
  EXPECT_EQ(s->get("Hours").asInt(), 14);
  EXPECT_EQ(s->get("Minutes").asInt(), 0);
  EXPECT_EQ(s->get("Seconds").asInt(), 0);
  EXPECT_EQ(s->get("Day").asInt(), 1);
  EXPECT_EQ(s->get("Month").asInt(), 6);  // counted from 0
  EXPECT_EQ(s->get("Year").asInt(), 2021);
  EXPECT_EQ(s->get("Day of Week").asInt(), 4);
  EXPECT_EQ(s->get("Day of Year").asInt(), 181);
  EXPECT_EQ(s->get("Daylight Savings Time").type(), KIV_BOOLEAN_TYPE);
  EXPECT_TRUE(s->get("Daylight Savings Time").asInt());

  // 15 January 2021 12:00 UTC is 13:00 winter time.
  Value winter = localTimeTable(1610712000);
  EXPECT_EQ(asTable(winter)->get("Hours").asInt(), 13);
  EXPECT_EQ(asTable(winter)->get("Month").asInt(), 0);
  EXPECT_EQ(asTable(winter)->get("Daylight Savings Time").type(), KIV_BOOLEAN_TYPE);
  EXPECT_FALSE(asTable(winter)->get("Daylight Savings Time").asInt());
}

TEST(Date, CurrentTimeCountsSecondsSince1970) {
  const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
  const std::int64_t now = currentTime();
  EXPECT_GE(now, before);
  EXPECT_LE(now, before + 5);
  ZoneScope utc("UTC");
  EXPECT_EQ(asTable(localTimeTable(0))->get("Year").asInt(), 1970);
}

}  // namespace
