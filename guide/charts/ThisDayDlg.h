// ThisDayDlg: the day's anniversary in music, shown at start-up while the options allow. It
// shows the day and one event of music history that happened on it (from "thisday.dat"),
// steps to the previous and next day and back to today, and its check box turns it off for
// later runs.
#pragma once

#include <span>
#include <string>

#include "guide/controls/GuideDlg.h"
#include "guide/shell/CommandTable.h"

class ThisDayDlg : public GuideDlg {
 public:
  // The commands of this screen's controls, by "Identifier".
  const FormCommands* commands() const override;
  // A calendar day: month 1 to 12.
  struct Day {
    KIVINT year = 0;
    KIVINT month = 1;
    KIVINT day = 1;
    friend bool operator==(const Day&, const Day&) = default;
  };

  using GuideDlg::GuideDlg;


  // `data`: a date table ("Year", "Month" from 0, "Day"), or nil for today.
  void open(const Value& data) override;
  // The dialog's result; closing also keeps the check box's choice in the system options.
  Value result() override;

  // The key of a day in the events table: month and day, two digits each ("0704").
  static std::string keyFor(const Day& day);
  // The day `days` after (or before) the given one.
  static Day addDays(const Day& day, KIVINT days);
  // "Today is March 7, 1990", or the date alone for another day.
  static std::string dateText(const Day& day, bool today);

  const Day& shownDay() const { return shown_; }

 private:
  // Today, or the "ThisDayDate" setting ("1990-03-07") when a disc or a test fixes the day.
  static Day today();
  // The events table (item 0 of the data file), or nil when the file is missing or damaged.
  Value loadEvents();
  void show(const Day& day);
  void setLabel(std::string_view name, const std::string& text);

  void previousDayCommand() { show(addDays(shown_, -1)); }
  void nextDayCommand() { show(addDays(shown_, 1)); }
  void todayCommand() { show(today_); }

  Value events_;
  Day today_;
  Day shown_;
};

