// DiscographyDlg: an artist's albums, one row each with its year, in the list viewer
// "Discography List". Choosing a row, or "Goto", ends the dialog accepted with the row in
// "Selected Index"; the artist screen then opens that album.
#pragma once

#include <string>

#include "guide/controls/GuideDlg.h"

class kivListViewer;

class DiscographyDlg : public GuideDlg {
 public:
  using GuideDlg::GuideDlg;


  // The data's "Rec Num List": record numbers of "ALBUM", in the order to show them.
  void open(const Value& data) override;
  // "Discography" (a double click on the list) and "Goto" end the dialog on the chosen album.
  const FormCommands* commands() const override;
  // "Accepted" and "Selected Index".
  Value result() override;

  // The row shown for an album record: its year, two blanks and its title with its article.
  static std::string RowFor(const Value& album);

 private:
  void chooseAlbum();
  kivListViewer* viewer();
};

