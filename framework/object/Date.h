// Dates (code 29): a calendar date and an optional time of day packed into two 32-bit words.
// A date's precision ends at its first missing component, so a date may be a year alone, a
// month, a day, or a day with a time down to the microsecond.
//
// Date word: month in bits 0-3 (absent when 0 or 13 and above), day in bits 4-8 (absent when 0),
// hour in bits 9-13 (absent when 24 and above; 31 when missing), signed year in bits 14-31.
// Time word: minute in bits 0-5, second in bits 6-11 (each absent when 60 and above),
// millisecond in bits 12-21 and microsecond in bits 22-31 (each absent when 1000 and above).
#pragma once

#include <cstdint>
#include <string>

#include "framework/object/Value.h"

class kivDateObject final : public kivObject {
 public:
  kivDateObject(std::uint32_t dateWord, std::uint32_t timeWord) : dateWord_(dateWord), timeWord_(timeWord) {}

  std::uint32_t dateWord() const { return dateWord_; }
  std::uint32_t timeWord() const { return timeWord_; }

  // The year is always present; the others give -1 when absent or when a component before them
  // is absent (the components nest).
  KIVINT year() const { return static_cast<std::int32_t>(dateWord_) >> 14; }
  KIVINT month() const;
  KIVINT day() const;
  KIVINT hour() const;
  KIVINT minute() const;
  KIVINT second() const;
  KIVINT millisecond() const;
  KIVINT microsecond() const;

 private:
  std::uint32_t dateWord_;
  std::uint32_t timeWord_;
};

// Packs the components. Each is masked to its field (the year to 24 bits before the shift, so
// only its low 18 bits survive; minute, second, millisecond and microsecond to 10 bits, so a
// missing one, -1, also fills the low bits of the next field). A month or day of -1 is stored as
// 0, an hour of -1 as 31. Out-of-range components are not reported: they read back as absent.
Value makeDate(KIVINT year, KIVINT month = -1, KIVINT day = -1, KIVINT hour = -1, KIVINT minute = -1,
               KIVINT second = -1, KIVINT millisecond = -1, KIVINT microsecond = -1);
// A date of the two packed words, as the binary encoding stores them.
Value makeDateFromWords(std::uint32_t dateWord, std::uint32_t timeWord);

// Reads "Year", "Month", "Day", "Hour", "Minute", "Second", "Millisecond" and "Microsecond" in
// this order with kivIntValue; the first missing key ends the chain. Nil when the table has no
// "Year" (the notation's date form reports that) or is not a table.
Value dateFromTable(const Value& table);
// A new table with "Year" and each present component under its key, up to the first absent one;
// nil for a value that is not a date.
Value dateToTable(const Value& date);
// "5/17/1996 14:5:9", "5/1996" or "1996": month, day, year, then the time when the day is there.
Value dateToText(const Value& date);

// The current time in whole seconds since 1 January 1970.
std::int64_t currentTime();
// The broken-down local time of `time` (seconds since 1 January 1970) in the process's time zone,
// as a table of capacity 9: "Seconds", "Minutes", "Hours", "Day", "Month" (January is 0),
// "Year" (full), "Day of Week" (0 is Sunday), "Day of Year" (from 0) and "Daylight Savings
// Time" (true, false, or nil when unknown).
Value localTimeTable(std::int64_t time);

inline kivDateObject* asDate(const Value& v) {
  return v.type() == KIV_DATE_TYPE ? v.as<kivDateObject>() : nullptr;
}
