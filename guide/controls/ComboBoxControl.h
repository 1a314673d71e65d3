// ComboBoxControl: a drop-down chooser. A title (a text field) shows the current choice; a
// press on the button area opens a list of the choices (a list viewer) drawn over the screen
// below it, where a click, Return or type-ahead chooses and Escape or a press outside cancels.
// Choosing copies the row's text into the title and reports the combo box to its form. The
// title field and the list are private controls built from the combo box's own properties.
#pragma once

#include "framework/forms/AppControl.h"
#include "framework/graphics/drawing/Geometry.h"
#include "guide/controls/ControlLooks.h"

class kivListViewer;
class kivTextField;

class ComboBoxControl : public AppControl {
 public:
  // The keys the control reads from its resource.
  const ControlProperties& properties() const override;
  using AppControl::AppControl;

  // Builds the title field and the list; relative rectangles become screen rectangles.
  void attach() override;
  // "String Value", "Selected Index" and "Selected Item" are read from the sub-controls, and a
  // put of "List", "String Value" or "Selected Index" updates them (see the property table).
  void putProperty(const Value& key, const Value& value) override;
  // "SelectAll" and "Set List But Don't Redraw".
  const ControlCommands& commands() const override;
  void draw() override;
  bool canActivate() const override { return true; }
  void activate() override;
  void deactivate() override;
  // While closed and focused, Up and Down step through the choices; an editable box that is
  // being edited hands typing to its title.
  KIVINT key(KIVINT character, KIVINT flags) override;
  // It draws its own ring while it has the keyboard.
  bool drawsOwnFocus() const override { return true; }
  Value cursorAt(KIVINT x, KIVINT y) override;
  Value rolloverEnter(KIVINT, KIVINT, KIVINT) override { return kivNil; }
  void rolloverLeave(KIVINT, KIVINT, KIVINT, const Value&) override {}
  // Opens the list on a press in "Button Rect" and follows it until a choice or a cancel; true
  // when the choice changed.
  bool track(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;

  void openList();
  void closeList();
  bool isOpen() const { return getBoolProperty("Open", false); }
  kivListViewer* listViewer() const;
  kivTextField* titleField() const;

 private:
  gfx::IntRect rect(std::string_view key) const;
  // Stores a key of the box's own, without the writers below.
  void putOwn(std::string_view key, const Value& value);
  void setTitle(const Value& text);
  Value stringValue();
  Value selectedIndex();
  Value selectedItem();
  void writeList(const Value& value);
  void writeStringValue(const Value& value);
  void writeSelectedIndex(const Value& value);
  void flush();
  // Draws the box and shows it, unless it is hidden.
  void redrawShown();

  bool attached_ = false;
  looks::FocusRing ring_;
};
