// ABDBForm: what the artist and album screens share. The record comes from the screen's data (a
// record number, a key, the search results or a genre); the articles of several publishers are
// shown on two tabs; the view menu chooses between all records, the search results and a genre;
// and the record buttons step through whichever of those is being browsed.
#pragma once

#include <string>

#include "framework/object/List.h"
#include "guide/shell/DBForm.h"

class ABDBForm : public DBForm {
 public:
  // The commands of this screen's controls, by "Identifier".
  const FormCommands* commands() const override;
  using DBForm::DBForm;


  // Chooses the record the data names, and draws.
  void reopen(const Value& data) override;
  // The article of the tab not chosen, as plain text, with the tab's label.
  std::optional<PageTools::OtherTab> OtherTabText() override;
  void draw() override;
  void controlChosen(const Value& control) override;
  void ArticleText() override;
  void PreviousRecord() override;
  void NextRecord() override;
  bool HasPreviousRecord() override;
  bool HasNextRecord() override;
  void LoadRecord() override;
  // The stepping keys ("Search Results Active" and "Search Results Index", or "Active Genre" and
  // "Genre Results Index") and "Article Source", added to a screen's history state.
  void addSteppingState(const Value& state);

  virtual void ShowViewMenu();
  virtual void DoViewSelection(const Value& selection);
  bool searchActive() const { return searchActive_; }
  bool genreActive() const { return genreActive_; }
  KIVINT genreIndex() const { return genreIndex_; }
  KIVINT selectedSource() const { return selectedSource_; }
  // The publisher codes of the two tabs; -1 when a tab is not shown.
  KIVINT firstTabSource() const { return firstTab_; }
  KIVINT secondTabSource() const { return secondTab_; }
  virtual bool TitleTooLong() { return false; }
  virtual std::string TitlePrefix() { return {}; }
  // The record's genre code ("rock"), from its genre bits.
  std::string genreCode() const;
  // The genre's display name, or the code when the map has none.
  std::string genreName();

  // A publisher code for an article's "SOURCE": 0 to 3, else 666.
  static KIVINT publisherCode(const Value& source);

  // Printing: the guide's "Print Title", and the notice of the publishers whose articles print.
  std::string PrintTitle() override;
  std::string PrintFooterText() override;
  // Appends every article of the record, whichever tab is chosen, with its heading.
  void PrintArticles(std::string& text, pagetext::LinkTable& links);
  // Lays a composed print body out for the page and gives its links their codes.
  Value PrintBody(const std::string& text, const pagetext::LinkTable& links, KIVINT width, KIVINT height);

 protected:
  // The descriptors of recordScreen(), taken before the record is chosen.
  void useRecordScreen() override;
  Value titleField_;
  Value keyField_;
  Value indexName_;
  Value formName_;
  Value resultsName_;
  Value textField_;

 private:
  void SetupTabs(const Value& articles);
  void chooseTab(bool first);
  // The search info's result list for this screen; null when there is none.
  kivList* searchResults();
  // Browses a genre; false (after the message) when it holds nothing of this kind.
  bool browseGenre(const Value& code, KIVINT index, bool byPosition);
  void stepBy(KIVINT delta);
  void viewMenuCommand() { ShowViewMenu(); }
  void categoryCommand();
  void tabCommand();

  bool searchActive_ = false;
  Value activeGenre_;
  Value genreList_;
  bool genreActive_ = false;
  KIVINT genreIndex_ = 0;
  KIVINT selectedSource_ = -1;
  KIVINT requestedSource_ = -1;
  bool defaultSource_ = true;
  KIVINT firstTab_ = -1;
  KIVINT secondTab_ = -1;
  Value chosenControl_;
};
