// CascadeMenuDlg: a select dialog whose entries open further menus. Moving onto an entry of
// "Cascade Tables" runs its "Submenu" beside it, with the entry highlighted; moving back onto
// this menu closes the submenu; a choice anywhere down the chain closes every menu with that
// "Selection", and a press outside all of them cancels the whole chain. Each entry also stands
// in the control list as a plain control (named by the entry's "Accessible Name", else its
// submenu), so that Tab, the arrows and Return reach the submenus as they reach the buttons.
#pragma once

#include "guide/controls/SelectDlg.h"

class CascadeMenuDlg : public SelectDlg {
 public:
  using SelectDlg::SelectDlg;


  void open(const Value& data) override;
  // A press on the parent's entry that opened this menu does not cancel it.
  void mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;
  void mouseMove(KIVINT x, KIVINT y, KIVINT flags) override;
  // An entry's control opens its submenu.
  void controlChosen(const Value& control) override;
  // Right opens the focused entry's submenu, Left closes a submenu.
  void keyDown(KIVINT character, KIVINT flags) override;

 protected:
  // The entry's submenu beside it, with the entry highlighted, until it ends.
  void openCascade(KIVINT index);
  // The list of the resource's controls and one plain control for each entry.
  void addEntryControls();

  // The data handed on to submenus; always a table, so that a menu opened without one can
  // still open its submenus.
  Value openData_;
  // Screen areas of the menus above, outside the entries that led here; nil for the first.
  Value parentRegions_;
  // The parent's entry that opened this menu.
  Value rolloverRegion_;
};
