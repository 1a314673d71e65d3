// BandForm: the artist screen. The artist's name as its title, an information section (styles,
// other names, birth place, instruments), the biographies on the publisher tabs, and buttons for
// the artist's albums, genre, discography, clips, photograph and more.
#pragma once

#include <string>
#include <vector>

#include "guide/screens/RecordForm.h"

class BandForm : public RecordForm {
 public:
  // The commands of this screen's controls, by "Identifier".
  const FormCommands* commands() const override;
  using RecordForm::RecordForm;

  const RecordScreen& recordScreen() const override;
  void draw() override;
  std::string InfoText() override;
  // An artist without a biography (a disc made from tags) shows its discography instead, each
  // album a link, so the page is never an empty box.
  void ArticleText() override;
  bool HasPhoto() override;
  void ShowPhoto() override;
  std::string CitationTitle() override;
  // Printing: the page as a print body.
  bool CanPrint() override { return true; }
  Value PrintText(bool graphics, KIVINT width, KIVINT height) override;
  // The artist's name.
  std::string ShownTitle() const override { return recordText("NAME"); }

  // The record numbers of the artist's albums, oldest release first (an album without a date
  // last), whatever order the catalogue lists them in.
  std::vector<KIVINT> DiscographyRecords();
  // Record numbers with their albums' "DATE", oldest first; albums without a date go last, and
  // albums of one date keep their order.
  static std::vector<KIVINT> InReleaseOrder(const std::vector<std::pair<Value, KIVINT>>& dated);
  virtual void ShowDiscography();
  // Runs "BandMoreDlg" with the record and opens the page of the entry chosen there.
  void ShowMore() override;

 private:
  void discographyCommand() { ShowDiscography(); }
  void albumSectionCommand();
};

