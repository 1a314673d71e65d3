// CriteriaDlg: the search's seven criteria dialogs, one class registered under seven names
// (SearchAlbumDlg, SearchBandDlg, ...). The name picks a layout from one table: the text
// entries, check boxes and multiple-selection lists, each with the key it is kept under. The
// dialog fills them from the criteria group it is given, clears them on "CLEAR", and returns the
// new group as "Values" beside "Accepted". The search dialog keeps the group only when the
// dialog was accepted.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "guide/controls/GuideDlg.h"

class kivTableObject;

struct CriteriaEntry {
  const char* control;  // a text field
  const char* key;      // its "String Value" in the group
};

struct CriteriaCheck {
  const char* control;  // a check box
  const char* key;      // its "IsSelected" in the group
};

struct CriteriaList {
  const char* control;     // a multiple-selection list viewer
  const char* items;       // the dialog property listing its items
  const char* indexesKey;  // its "Selected Indexes" in the group
  const char* valuesKey;   // the selected items in the group
  bool itemsAsText;        // the items' text forms (display names) rather than the items themselves
};

class CriteriaDlg;

struct CriteriaLayout {
  const char* className;  // the name the dialog is registered under
  std::span<const CriteriaEntry> entries = {};
  std::span<const CriteriaCheck> checks = {};
  std::span<const CriteriaList> lists = {};
  const char* focus = nullptr;  // the control that takes the focus at open and after clearing
  // What a dialog adds to opening (lists of its own, then the group's values), clearing and the
  // values; null when it adds nothing.
  void (*fillLists)(CriteriaDlg&) = nullptr;
  void (*loadMore)(CriteriaDlg&, const kivTableObject& group) = nullptr;
  void (*clearMore)(CriteriaDlg&) = nullptr;
  void (*addValues)(CriteriaDlg&, kivTableObject& values) = nullptr;
};

// Every criteria dialog, by the name it is registered under.
std::span<const CriteriaLayout> criteriaLayouts();

class CriteriaDlg : public GuideDlg {
 public:
  using GuideDlg::GuideDlg;

  // The data is the group table kept under the dialog's key, or nil.
  void open(const Value& data) override;
  void clearDialog() override;
  // "Accepted" and "Values".
  Value result() override;

  // The selected positions of a selection table, ascending.
  static std::vector<KIVINT> SelectedPositions(const Value& selection);
  // The album dialog's query group of the selected additional information: " ( " and the index
  // word of each selected item followed by a blank, then " ) "; empty when nothing is selected.
  static std::string AdditionalInfoQuery(const Value& selection, const Value& returnList);

  Value control(std::string_view name);
  Value performOn(std::string_view name, std::string_view action, const Value& data = kivNil);
  Value propertyOf(std::string_view name, std::string_view key);
  void putOn(std::string_view name, std::string_view key, const Value& value);
  using GuideDlg::lookup;

 private:
  // The layout of the name the dialog was registered under.
  const CriteriaLayout& layout() const;
  void focusFirst();
};

// Registers the dialog under each name of criteriaLayouts().
void registerCriteriaDialogs();
