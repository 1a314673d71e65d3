// kivListViewer: a list of values shown as rows of text inside the hot spot, with its own
// vertical scroll bar (up and down buttons, page areas and a knob; drawn in the guide's looks
// when the resource gives no pictures for it) whenever it holds more rows than it shows; single
// or multiple selection by mouse and keyboard, type-ahead and the wheel. The selection lives in the properties
// ("Selected Indexes", "Selected Index"), so forms read and set it by name. Derived viewers
// change only how a row is drawn.
#pragma once

#include <string>

#include "framework/forms/AppControl.h"
#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/drawing/Geometry.h"
#include "guide/controls/ControlLooks.h"

class kivListViewer : public AppControl {
 public:
  explicit kivListViewer(const Value& data);

  void attach() override;
  // "Selected Index", "Selected Item", "ItemCount" and "LineHeight" are read from the state; a
  // put of "Selected Index" selects that row and one of "List" shows the new list.
  const ControlProperties& properties() const override;
  void putProperty(const Value& key, const Value& value) override;
  // "Find String", "Select All", "Select None", "Set List But Don't Redraw", "SimulateDoubleClick".
  const ControlCommands& commands() const override;
  void draw() override;
  // At least one row.
  bool canActivate() const override;
  void activate() override;
  void deactivate() override;
  KIVINT key(KIVINT character, KIVINT flags) override;
  // It draws its own ring while it has the keyboard.
  bool drawsOwnFocus() const override { return true; }
  bool track(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;
  bool wheel(KIVINT steps) override;

  const Value& list() const { return list_; }
  KIVINT itemCount() const;
  KIVINT currentIndex() const { return currentIndex_; }
  KIVINT topIndex() const { return topIndex_; }
  KIVINT lineHeight() const { return lineHeight_; }
  KIVINT visibleRows() const;
  bool isSelected(KIVINT row) const;
  KIVINT selectedCount() const;

  void setList(const Value& list, bool redraw);
  Value selectedItem() const;
  void selectIndex(KIVINT row, bool flush, bool redraw);
  void extendSelection(KIVINT row, bool flush, bool redraw);
  // Moves the view so that `row` is the first visible one (kept within the list).
  void scrollTo(KIVINT row);
  // The first row equal to `text` after case folding, or -1.
  KIVINT findString(std::string_view text) const;
  // The first row, from `from` round to the start, whose text begins with `prefix` whatever the
  // case and accents; -1 when none does.
  KIVINT findPrefix(std::string_view prefix, KIVINT from) const;
  // The text a row shows.
  std::string rowText(KIVINT row) const;

 protected:
  // Draws one row in `r`; derived viewers draw their records.
  virtual void drawRow(KIVINT row, const gfx::IntRect& r);
  // The rows' area: the hot spot without the scroll bar column.
  gfx::IntRect rowsArea() const;
  // Draws and shows the viewer at once.
  void redraw();
  bool scrolls() const { return itemCount() > visibleRows(); }

  gfx::IntRect hotSpotRect_;
  KIVINT lineHeight_ = 0;
  KIVINT scrollerWidth_ = 0;
  KIVINT knobTop_ = 0;
  KIVINT currentIndex_ = -1;
  KIVINT topIndex_ = 0;
  Value list_;
  KIVINT active_ = 0;

 private:
  void writeSelectedIndex(const Value& value);
  void writeList(const Value& value);
  struct Bar {
    gfx::IntRect up, down, bar, knob;
  };
  Bar bar() const;
  void ensureAttached();
  Value selectedIndexes() const;
  void setSelectionRange(KIVINT from, KIVINT to, bool add);
  void clearSelection();
  void drawScrollBar(DrawingContext& dc);
  // The bar of a list whose resource gives no pictures for it.
  void drawDrawnBar(DrawingContext& dc, const Bar& b);
  void mouseSelect(KIVINT x, KIVINT y, KIVINT flags);
  KIVINT rowAt(KIVINT y) const;
  // Follows a press on a scroll button or a page area, stepping by `rows` at once and while held.
  void trackRepeat(const gfx::IntRect& part, KIVINT rows, const char* highlightKey);
  void trackKnob(KIVINT y);
  bool selectionAction() const;
  KIVINT keyResult() const { return selectionAction() ? 1 : 0; }
  void typeAhead(KIVINT character);

  std::string typed_;
  std::uint32_t typedAt_ = 0;
  KIVINT pressedPart_ = 0;
  // No pictures and no width were given for the scroll bar: it is drawn.
  bool drawnBar_ = false;
  looks::FocusRing ring_;
};

// The list viewer a value holds; reports the bad type for "kivListViewerPointer(textFieldCtrl)"
// and gives null for anything else.
kivListViewer* kivListViewerPointer(const Value& v);
