// AlbumForm: the album screen. The jewel case with the cover, the title and the artist, an
// information section (picks, release date, releases, playing time, descriptions, flags), the
// reviews on the publisher tabs, the track list that opens from the cover, and buttons for the
// artist, the genre, ordering, clips and the credits.
#pragma once

#include <string>

#include "guide/screens/RecordForm.h"

class AlbumForm : public RecordForm {
 public:
  // The commands of this screen's controls, by "Identifier".
  const FormCommands* commands() const override;
  using RecordForm::RecordForm;

  const RecordScreen& recordScreen() const override;
  void draw() override;
  std::string InfoText() override;
  // An album without a review (a disc made from tags) shows its track list instead.
  void ArticleText() override;
  // Whether the album has tracks to list; without, the cover carries a notice.
  bool HasTrackList() const;
  bool HasPhoto() override;
  void ShowPhoto() override;
  std::string CitationTitle() override;
  // Printing: the page as a print body.
  bool CanPrint() override { return true; }
  Value PrintText(bool graphics, KIVINT width, KIVINT height) override;
  std::string ShownTitle() const override { return DisplayedTitle(); }
  // Runs "AlbumMoreDlg" with the record: the album's credits.
  void ShowMore() override;

  // "TITLE" with "T_ARTICLE" in front when it is a word.
  std::string DisplayedTitle() const;
  // The track list in rich text, catalogue text escaped; "NoTrackList" when there are none.
  static std::string TrackText(const Value& album);

 protected:
  // The title and ", " the artist.
  std::string HistoryTitle() const override;

 private:
  std::string releasesText();
  void bandSectionCommand();
  void coverCommand();
  void orderCommand();
};

