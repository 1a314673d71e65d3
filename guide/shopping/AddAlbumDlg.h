// AddAlbumDlg: picks albums for the shopping list from all albums, the last search's albums or
// one genre's albums ("View By Button" opens the choice), several at a time in "Album List". OK
// is refused, with a message naming how many can still be added, when the picked albums would
// pass the list's cap. Argument: {"Current Shopping List Size"}; result: "Accepted" and
// "Selected Albums" (album record numbers).
#pragma once

#include "guide/controls/GuideDlg.h"

class kivListViewer;

class AddAlbumDlg : public GuideDlg {
 public:
  using GuideDlg::GuideDlg;


  void open(const Value& data) override;
  const FormCommands* commands() const override;
  // Accepts unless the picked albums would pass the cap.
  void endDialog() override;
  Value result() override;

  // Shows the albums of a view: "All", "Search Results" or a genre code.
  void showView(const Value& selection);

 private:
  void viewCommand();
  kivListViewer* albumList();
  Value selectedAlbums();
  void setViewLabel(std::string_view name);

  KIVINT currentSize_ = 0;
};

