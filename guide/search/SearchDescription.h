// The criteria description of the search dialog: every keyword and criterion in force, one
// line each, with its label in bold, as rich text for the dialog's description panel.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "framework/object/Value.h"

class Database;

class SearchDescription {
 public:
  using Fit = std::function<std::string(std::string_view)>;
  using Label = std::function<std::string(std::string_view)>;

  // `fit` shortens a value to the panel's width, `label` gives the text of a label key; `db`
  // (may be null) names genres and styles.
  SearchDescription(Fit fit, Label label, Database* db) : fit_(std::move(fit)), label_(std::move(label)), db_(db) {}

  // A new rich-text builder holding the description of the criteria table.
  Value build(const Value& criteria);

  // The text as rich text shows it literally: backslashes and braces written by their codes, so
  // what the user typed can never be read as formatting.
  static std::string escapeRichText(std::string_view text);

 private:
  void line(const Value& builder, std::string_view labelKey, const std::string* value);
  void listLine(const Value& builder, std::string_view labelKey, const Value& items);

  Fit fit_;
  Label label_;
  Database* db_;
};

// The scroller's maximum for content of `contentHeight` pixels in a panel `visibleHeight` high:
// the whole line steps by which it overhangs, rounded to the nearest, and 0 when it fits.
KIVINT ScrollMaximum(KIVINT contentHeight, KIVINT visibleHeight, KIVINT lineStep);
