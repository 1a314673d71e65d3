// CategoryForm: the genre screen. The genre's name, one of its essays as a page with hot links,
// an essay combo box listing the essays by topic, and buttons that browse the genre's artists
// and albums. The record buttons step through the genres; the view menu jumps to another.
#pragma once

#include <string>

#include "framework/object/Table.h"
#include "guide/shell/DBForm.h"

class CategoryForm : public DBForm {
 public:
  // The commands of this screen's controls, by "Identifier".
  const FormCommands* commands() const override;
  using DBForm::DBForm;


  const RecordScreen& recordScreen() const override;
  void reopen(const Value& data) override;
  void draw() override;
  // DBForm's state, "History Text" + the genre name + ": " + the essay's topic, and "Selected
  // Essay".
  Value historyState() override;
  void ArticleText() override;
  void PreviousRecord() override;
  void NextRecord() override;
  std::string CitationTitle() override;
  // Printing: the chosen essay as a print body, with its publisher's notice.
  bool CanPrint() override { return true; }
  Value PrintText(bool graphics, KIVINT width, KIVINT height) override;
  std::string PrintTitle() override;
  std::string PrintJobDescription() override;
  std::string PrintFooterText() override;

  void SelectEssay(KIVINT index);
  KIVINT selectedEssay() const { return selectedEssay_; }
  std::string genreName();
  std::string genreCode() const;

  // Acts on a genre menu's selection, the catalogue's code of a genre: opens its screen.
  static void OpenFromMenu(const Value& selection);

 private:
  const kivTableObject* essay() const;
  void fillEssays();
  KIVINT firstEssayFor(const std::string& code);
  void albumSectionCommand();
  void bandSectionCommand();
  void essayCommand();
  void viewMenuCommand();

  KIVINT selectedEssay_ = 0;
  bool essaysPending_ = false;
};

