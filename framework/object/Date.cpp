/*
 * Packs dates into two 32-bit words and converts them to and from tables, text and the C library's
 * local time. makeDate masks each component into its field and makeDateFromWords wraps the words
 * in a kivDateObject; the accessors unpack them, each calling the one before it, so one missing
 * component hides every later one. dateFromTable and dateToTable walk the same eight keys in the
 * same order and stop at the first absent one.
 */
#include "framework/object/Date.h"

#include <ctime>

#include "framework/object/String.h"
#include "framework/object/Table.h"

namespace {

// The microsecond field is the top ten bits, so the whole word is below this limit exactly when
// that field is under 1000; comparing the word avoids extracting the field.
constexpr std::uint32_t kMicrosecondLimit = 0xFA000000u;  // 1000 << 22

}  // namespace

// Each component is meaningful only while all before it are present.
KIVINT kivDateObject::month() const {
  // The month has four bits, so 0 and 13 to 15 read as absent.
  KIVINT m = static_cast<KIVINT>(dateWord_ & 15);
  return m >= 1 && m <= 12 ? m : -1;
}

KIVINT kivDateObject::day() const {
  KIVINT d = static_cast<KIVINT>((dateWord_ >> 4) & 31);
  // Each accessor checks the one before it, so reading the microsecond walks all seven checks; a
  // day of 0 or a missing month both give -1.
  return month() >= 0 && d != 0 ? d : -1;
}

KIVINT kivDateObject::hour() const {
  KIVINT h = static_cast<KIVINT>((dateWord_ >> 9) & 31);
  // A missing hour is stored as 31, which fails the test below 24 and so reads as absent.
  return day() >= 0 && h < 24 ? h : -1;
}

KIVINT kivDateObject::minute() const {
  KIVINT m = static_cast<KIVINT>(timeWord_ & 63);
  return hour() >= 0 && m < 60 ? m : -1;
}

KIVINT kivDateObject::second() const {
  KIVINT s = static_cast<KIVINT>((timeWord_ >> 6) & 63);
  return minute() >= 0 && s < 60 ? s : -1;
}

KIVINT kivDateObject::millisecond() const {
  KIVINT ms = static_cast<KIVINT>((timeWord_ >> 12) & 1023);
  return second() >= 0 && ms < 1000 ? ms : -1;
}

KIVINT kivDateObject::microsecond() const {
  return millisecond() >= 0 && timeWord_ < kMicrosecondLimit ? static_cast<KIVINT>(timeWord_ >> 22) : -1;
}

Value makeDate(KIVINT year, KIVINT month, KIVINT day, KIVINT hour, KIVINT minute, KIVINT second,
               KIVINT millisecond, KIVINT microsecond) {
  auto bits = [](KIVINT v) { return static_cast<std::uint32_t>(v); };
  if (month == -1) month = 0;
  if (day == -1) day = 0;
  if (hour == -1) hour = 31;
  std::uint32_t dateWord = (bits(month) & 15) | ((bits(day) & 31) << 4) | ((bits(hour) & 31) << 9) |
                           ((bits(year) & 0xFFFFFF) << 14);
  std::uint32_t timeWord = (bits(minute) & 1023) | ((bits(second) & 1023) << 6) |
                           ((bits(millisecond) & 1023) << 12) | ((bits(microsecond) & 1023) << 22);
  return makeDateFromWords(dateWord, timeWord);
}

Value makeDateFromWords(std::uint32_t dateWord, std::uint32_t timeWord) {
  return Value::wrap(KIV_DATE_TYPE, new kivDateObject(dateWord, timeWord));
}

namespace {

constexpr const char* kComponentKeys[] = {"Year",   "Month",  "Day",         "Hour",
                                          "Minute", "Second", "Millisecond", "Microsecond"};

}  // namespace

Value dateFromTable(const Value& table) {
  const kivTableObject* t = asTable(table);
  if (!t || !t->contains(makeString("Year"))) return kivNil;
  // Components after the first missing key keep -1, which makeDate stores as absent.
  KIVINT parts[8] = {0, -1, -1, -1, -1, -1, -1, -1};
  for (int i = 0; i < 8; ++i) {
    const Value* v = t->find(std::string_view(kComponentKeys[i]));
    if (!v) break;
    parts[i] = kivIntValue(*v);
  }
  return makeDate(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6], parts[7]);
}

Value dateToTable(const Value& date) {
  const kivDateObject* d = asDate(date);
  if (!d) return kivNil;
  Value table = makeTable(4, 100, 75);
  kivTableObject* t = asTable(table);
  const KIVINT parts[8] = {d->year(),   d->month(),  d->day(),         d->hour(),
                           d->minute(), d->second(), d->millisecond(), d->microsecond()};
  t->put(kComponentKeys[0], makeInt(parts[0]));
  // Stops at the first -1, so a year with a month but no day gives only "Year" and "Month".
  for (int i = 1; i < 8 && parts[i] >= 0; ++i) t->put(kComponentKeys[i], makeInt(parts[i]));
  return table;
}

Value dateToText(const Value& date) {
  const kivDateObject* d = asDate(date);
  if (!d) return emptyString();
  std::string text;
  if (d->month() >= 0) text += std::to_string(d->month()) + "/";
  if (d->day() >= 0) text += std::to_string(d->day()) + "/";
  text += std::to_string(d->year());
  // The time is shown only when the minute is present, so a date with an hour but no minute prints
  // no time.
  if (d->minute() >= 0) {
    text += " " + std::to_string(d->hour()) + ":" + std::to_string(d->minute());
    if (d->second() >= 0) text += ":" + std::to_string(d->second());
  }
  return makeString(text);
}

std::int64_t currentTime() { return static_cast<std::int64_t>(std::time(nullptr)); }

Value localTimeTable(std::int64_t time) {
  std::time_t t = static_cast<std::time_t>(time);
  std::tm local{};
  Value table = makeTable(9, 100, 75);
  kivTableObject* out = asTable(table);
  // When localtime_r fails, the table comes back empty.
  if (!localtime_r(&t, &local)) return table;
  out->put("Seconds", makeInt(local.tm_sec));
  out->put("Minutes", makeInt(local.tm_min));
  out->put("Hours", makeInt(local.tm_hour));
  out->put("Day", makeInt(local.tm_mday));
  out->put("Month", makeInt(local.tm_mon));
  out->put("Year", makeInt(local.tm_year + 1900));
  out->put("Day of Week", makeInt(local.tm_wday));
  out->put("Day of Year", makeInt(local.tm_yday));
  // A negative tm_isdst means the C library cannot tell, which becomes nil.
  out->put("Daylight Savings Time", local.tm_isdst > 0 ? makeBool(true)
                                    : local.tm_isdst == 0 ? makeBool(false)
                                                          : kivNil);
  return table;
}
