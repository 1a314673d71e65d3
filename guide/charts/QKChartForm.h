// QKChartForm: the album chart screen. The user picks a chart by year, month and day in three
// combo boxes and Go, steps to the previous or next chart, scrolls the rows (position, weeks on
// the chart, peak, artist, album) and clicks a linked artist or album to open its page. A date
// without a chart of its own shows the chart in force on it and says so. The history keeps the
// chart and how far it was scrolled.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "framework/graphics/drawing/Geometry.h"
#include "guide/charts/ChartData.h"
#include "guide/charts/ChartPrint.h"
#include "guide/shell/GuideForm.h"

class QKChartForm : public GuideForm {
 public:
  // The commands of this screen's controls, by "Identifier".
  const FormCommands* commands() const override;
  // Which kind of chart is shown; nothing acts on the rows while it is none.
  enum class Kind { none = 0, weekly = 1, year = 2 };
  static constexpr KIVINT kMaxDisplayIndex = 200;

  using GuideForm::GuideForm;


  void open(const Value& data) override;
  void reopen(const Value& data) override;
  void draw() override;
  // {"History Text", "Date" (the chart's date), "DisplayIndex" (the first row shown)}.
  Value historyState() override;
  void mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;
  void mouseMove(KIVINT x, KIVINT y, KIVINT flags) override;
  void keyDown(KIVINT character, KIVINT flags) override;
  void mouseWheel(KIVINT x, KIVINT y, KIVINT steps, KIVINT flags) override;

  // Printing: the chart shown, as five level columns under their headings on every page.
  bool CanPrint() override { return !rows_.empty(); }
  std::string PrintTitle() override;
  std::string PrintFooterText() override;
  KIVINT PrintHeaderSize() override;
  Value PrintText(bool graphics, KIVINT width, KIVINT height) override;
  KIVINT PrintPageHeader(KIVINT x, KIVINT y, KIVINT width, KIVINT height, bool graphics, KIVINT page,
                         const std::string& title) override;

  // Shows the chart of a history state or navigation argument; nil shows the first chart.
  void onUpdate(const Value& state);
  // Looks up the chart in force on the date and shows it from the given row.
  void onNewChart(const Value& date, KIVINT displayIndex);
  void onNextChart();
  void onPreviousChart();
  void onScrollUp();
  void onScrollDown();
  // Accepted only from 0 to kMaxDisplayIndex; the old index stays otherwise.
  bool setDisplayIndex(KIVINT index);
  // Draws the visible rows.
  void updateChart();
  // The date the combo boxes show; the first chart's date when they make no valid date.
  charts::ChartDate getDateFromCombos();

  // What the screen shows, for tests, benchmarks and printing.
  Kind kind() const { return kind_; }
  const charts::ChartDate& currentDate() const { return current_; }
  const charts::ChartDate& comboDate() const { return comboDate_; }
  KIVINT displayIndex() const { return displayIndex_; }
  KIVINT rowsPerPage() const { return rowsPerPage_; }
  KIVINT currentRecord() const { return record_; }
  const std::vector<charts::ChartRow>& rows() const { return rows_; }
  // Whether each row's artist and album leads to a page of the catalogue.
  struct RowLinks {
    bool artist = false;
    bool album = false;
  };
  const std::vector<RowLinks>& links() const { return links_; }
  const std::string& note() const { return note_; }
  bool initialized() const { return initialized_; }

 private:
  struct Columns {
    gfx::IntRect position, weeks, peak, artist, title;
  };

  void initMembers();
  charts::ChartData chartData();
  void showRecord(KIVINT record, KIVINT displayIndex);
  void displayAHit(std::size_t hit, KIVINT row);
  void drawCell(const charts::ChartCell& cell, bool linked, const gfx::IntRect& column, KIVINT top);
  void drawTitleDate();
  void drawNote();
  void setUpScroller();
  void showDateInCombos(const charts::ChartDate& date);
  void setDayList(KIVINT year, KIVINT month);
  void enableGoButton(bool enable);
  void updateRecordButtons();
  void stepChart(KIVINT step);
  // The row under a point of the form, or -1; with the cell's link when it has one.
  KIVINT hitAt(KIVINT x, KIVINT y) const;
  const charts::ChartCell* linkedCellAt(KIVINT x, KIVINT y) const;
  void gotoLink(const std::string& link);
  void scrollKey(const char* action, const Value& data);
  void followScroller();
  void message(std::string_view key, std::string_view fallback);

  void nextChartCommand() { onNextChart(); }
  void previousChartCommand() { onPreviousChart(); }
  void scrollUpCommand() { onScrollUp(); }
  void scrollDownCommand() { onScrollDown(); }
  void goCommand();
  void yearComboCommand();
  void monthComboCommand();
  void dayComboCommand();
  void scrollerCommand() { followScroller(); }
  // The print layout the application table describes.
  charts::ChartPrint chartPrint();

  bool initialized_ = false;
  bool fallbackUsed_ = false;
  bool linkCursor_ = false;
  Value savedCursor_;
  charts::ChartDate current_;
  charts::ChartDate comboDate_;
  std::vector<charts::ChartRow> rows_;
  std::vector<RowLinks> links_;
  gfx::IntRect chartRect_;
  KIVINT textColour_ = 1;
  Value fontChart_;
  Value fontHyper_;
  KIVINT hyperColour_ = 1;
  KIVINT spaceBetweenRows_ = 0;
  Columns columns_;
  gfx::IntRect titleRect_;
  Value titleFont_;
  KIVINT displayIndex_ = 0;
  KIVINT fontHeight_ = 0;
  KIVINT rowsPerPage_ = 1;
  Kind kind_ = Kind::none;
  KIVINT record_ = -1;
  std::string note_;
};

