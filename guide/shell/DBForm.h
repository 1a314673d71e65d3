// DBForm: the base of the record screens (artist, album, genre). It holds the current record,
// composes the page of rich text with its hot links, lays it out in the screen's "Text Layout
// Parameters" and shows it through the "Text Scroller"; a click on hot text follows its link
// code, the arrow keys step to the previous or next record, Ctrl+C copies the page as plain
// text with a citation, and the star (or Ctrl+D) makes the page a favourite or no longer one.
// The history keeps the record and the scroll position.
#pragma once

#include <optional>
#include <string>

#include "framework/graphics/text/RichTextView.h"
#include "guide/shell/GuideForm.h"
#include "guide/shell/PageText.h"
#include "guide/shell/PageTools.h"

class Database;

class DBForm : public GuideForm {
 public:
  // The commands of this screen's controls, by "Identifier".
  const FormCommands* commands() const override;
  using GuideForm::GuideForm;

  // What tells one record screen from another, given once by each: the table its records come
  // from, the field that titles a record, its key and the index by it, the screen's class, the
  // search results it browses, the field of its articles and the text item showing its title.
  // A genre screen gives only its table.
  struct RecordScreen {
    const char* table;
    const char* titleField = nullptr;
    const char* keyField = nullptr;
    const char* keyIndex = nullptr;
    const char* form = nullptr;
    const char* results = nullptr;
    const char* textField = nullptr;
    const char* titleItem = nullptr;
  };
  virtual const RecordScreen& recordScreen() const;

  // Takes the screen's descriptors, then opens the form and chooses the record (reopen).

  void open(const Value& data) override;
  // Takes the screen's descriptors and the scroll position the data names.
  void reopen(const Value& data) override;
  void close() override;
  void draw() override;
  // {"History Text": "DBForm!!!", "Record Number", "Text Page", "ScrollValue", "m_TextY"}.
  Value historyState() override;
  void mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;
  void mouseMove(KIVINT x, KIVINT y, KIVINT flags) override;
  void keyDown(KIVINT character, KIVINT flags) override;
  void mouseWheel(KIVINT x, KIVINT y, KIVINT steps, KIVINT flags) override;
  bool CanPrint() override { return false; }
  bool CanReadAloud() override { return laidOut_; }
  void ReadAloudPage() override { tools_.readAloud(); }
  // The screen's titles show the search's words marked, as its text does.
  void DrawTextItem(std::string_view itemName, const Value& text, bool redraw) override;

  // Composes the page and lays it out; nothing here.
  virtual void ArticleText() {}
  // The information section in rich text; empty here.
  virtual std::string InfoText() { return {}; }
  // Lays the composed text out and gives its hot text the link codes.
  virtual void LayoutText(const std::string& text, const pagetext::LinkTable& links);
  virtual void DrawText();
  // The link code under a point of the form, or nil.
  virtual Value HotTargetAt(KIVINT x, KIVINT y);
  // Acts on a link code ("A101", "P7", "C4"); false when the code leads nowhere.
  virtual bool FollowLink(std::string_view code);
  virtual void PreviousRecord();
  virtual void NextRecord();
  virtual void UpdateRecordButtons();
  virtual bool HasPreviousRecord();
  virtual bool HasNextRecord();
  virtual void LoadRecord();
  virtual void ShowMore();
  virtual void PlayAudioClip();
  virtual void ShowPhoto();
  virtual void PlayVideoClip();
  virtual bool HasAudio() { return false; }
  virtual bool HasVideo() { return false; }
  virtual bool HasPhoto() { return false; }
  // The page's title for the citation of a copied page.
  virtual std::string CitationTitle();
  // The record's stable key, as its hot links name it ("A217", "P39", "C4"), which the
  // favourites keep; empty when the record has none.
  virtual std::string FavouriteKey() const;
  // The star ("Favourite Button") shows whether the record is a favourite.
  void ShowFavourite();
  // Whether a link code names a record of the catalogue.
  bool LinkExists(std::string_view code);
  // The page as plain text with its citation, as Ctrl+C copies it.
  std::string CopiedText();

  KIVINT recordNumber() const { return recordNumber_; }
  const Value& record() const { return record_; }
  const RichTextView& view() const { return view_; }
  bool laidOut() const { return laidOut_; }
  // Find in page, the search's marks and reading aloud over the page.
  PageTools& tools() { return tools_; }
  // The text of the page's other tab, which the find bar counts in too; none here.
  virtual std::optional<PageTools::OtherTab> OtherTabText() { return std::nullopt; }

  // Turns a letter of the alphabet of its kind into text: each letter followed by one space.
  static std::string SpaceOut(std::string_view text);

 protected:
  Database* db();
  // A string field of the record, or empty.
  std::string recordText(std::string_view field) const;
  KIVINT recordInt(std::string_view field, KIVINT fallback) const;
  // Resets the scroller to the top: "SetMax" 0, "SetMin" 0, "SetValue" 0.
  void resetScroller();
  void updateScroller();
  void followScroller();
  void scrollBy(const char* action, const Value& data);
  // Records a step through the records in the history as the "CorrectHistory" flag asks.
  void recordStep(const Value& before);
  // Steps to the record `delta` away in the table, with the wait cursor, and records the step.
  void stepRecord(KIVINT delta);
  // Sets the descriptors of recordScreen() (the table here).
  virtual void useRecordScreen();
  // Runs the dialog `name` over this screen and gives its result; a dialog missing from the
  // disc is opened as a screen instead, which says so, and the result is nil.
  Value runScreenDialog(std::string_view name, const Value& data);
  // Enables or disables a control by name and draws it.
  void enableNamed(std::string_view name, bool enable);
  void performOn(std::string_view control, std::string_view action, const Value& data);
  // Shows the message of an application-table key, or the fallback text.
  void showText(std::string_view key, std::string_view fallback);
  // Whether the text is wider than the "Text Rect" of the text item in the item's "Font".
  bool TextTooWide(std::string_view itemName, std::string_view text);
  // "{\b " + the application-table text + "}", escaped.
  std::string BoldLabel(std::string_view key, std::string_view fallback);
  void horizonsCommand();
  void shoppingListCommand();

  Value tableName_;
  KIVINT recordNumber_ = 0;
  Value record_;
  bool laidOut_ = false;
  KIVINT textPage_ = 0;
  KIVINT textTop_ = 0;
  KIVINT scrollValue_ = 0;
  RichTextView view_;
  PageTools tools_;
  bool viewReady_ = false;
  bool hotCursor_ = false;

 private:
  void previousCommand() { PreviousRecord(); }
  void nextCommand() { NextRecord(); }
  void scrollerCommand() { followScroller(); }
  void moreCommand() { ShowMore(); }
  void audioCommand() { PlayAudioClip(); }
  void videoCommand() { PlayVideoClip(); }
  void photoCommand() { ShowPhoto(); }
  // The star and Ctrl+D: the page joins the favourites or leaves them.
  void favouriteCommand();
  void readAloudCommand() { tools_.readAloud(); }
  void findCommand() { tools_.openFind(); }
  // The find bar's or the speech's change shown: the scroller at the view's place, the text.
  void showToolsChange();
};
