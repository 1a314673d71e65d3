// BandMoreDlg: what the artist screen's "More" shows: the albums the artist is credited on
// (with the role), the artists it influenced or learned from, and related artists. One list is
// shown at a time; the list menu button opens a menu of the lists that have entries (without that menu
// on the disc it steps to the next list, and names it). Choosing an
// entry ends the dialog accepted with "Jump Type" and "Jump ID" for the page to open; entries
// whose record is not in the catalogue stay plain text and choosing them does nothing.
#pragma once

#include <string>
#include <vector>

#include "guide/controls/GuideDlg.h"

class GuideApplication;
class kivListViewer;

class BandMoreDlg : public GuideDlg {
 public:
  using GuideDlg::GuideDlg;

  enum Which { kCredits = 0, kInfluences = 1, kRelated = 2 };
  struct Entry {
    std::string text;
    KIVINT id = -1;  // the A_ID or P_ID to jump to; -1 when it cannot be jumped to
  };


  // The data is the artist record.
  void open(const Value& data) override;
  // The lists' choices ("Credits", "Related", "Goto") and "List Menu".
  const FormCommands* commands() const override;
  // The panel, its controls, and a badge for each decade the artist was active in.
  void draw() override;
  // "Accepted", and when an entry was chosen "Jump Type" and "Jump ID".
  Value result() override;

  const std::vector<Entry>& entries(Which which) const { return lists_[which]; }
  Which shown() const { return shown_; }
  bool hasData() const;
  // Shows `which`, named beside the title.
  void showList(Which which);
  // Ends the dialog with the entry at `row` of the shown list; false when it cannot be jumped to.
  bool chooseRow(KIVINT row);
  // Fills the three lists from an artist record (the printed page uses them too).
  void collect(const Value& record);

 private:
  void chooseShownRow();
  void listMenuCommand();
  kivListViewer* listNamed(const char* name);
  kivListViewer* shownViewer();
  // The next list after the shown one that has entries, round to the shown one.
  Which nextList() const;
  // The credit menu at the pointer, with the empty lists disabled; its choice is shown.
  void chooseListFromMenu(GuideApplication& app);
  void drawDecades();

  std::vector<Entry> lists_[3];
  Which shown_ = kCredits;
  std::string decades_;
  std::string jumpType_;
  KIVINT jumpId_ = -1;
};

