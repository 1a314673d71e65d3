// GuideForm: the base of every screen of the guide. It opens the screen with its background,
// keeps the pointer's cursor in step with the control under it, answers F1 with the screen's
// help, goes back and forward by key, opens the favourites with Ctrl+B, runs the navigation
// bar's commands (back, forward, system menu, search, on-line) and the system menu with its
// selections, and holds the printing hooks.
#pragma once

#include <span>
#include <string_view>

#include "framework/forms/FormObject.h"
#include "guide/shell/CommandTable.h"

class GuideApplication;

class GuideForm : public kivFormObject {
 public:
  using kivFormObject::kivFormObject;


  void open(const Value& data) override;
  void close() override;
  void activate() override;
  void mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;
  void mouseMove(KIVINT x, KIVINT y, KIVINT flags) override;
  // F1: help; F3 and Ctrl+F: search; Return and Space: the focused control, as every form;
  // Backspace: back (Alt+Left and Alt+Right are the application's).
  void keyDown(KIVINT character, KIVINT flags) override;
  // {"History Text": "GuideForm!!!!"}; screens override the text.
  Value historyState() override;
  // The navigation bar: "Go Back", "Go Forward", "System Menu", "OnLine", "Search", "Upgrade".
  const FormCommands* commands() const override;

  // Sets the cursor for whatever control is under the pointer.
  virtual void RefreshRollover();
  // Draws the text item `itemName` (a table with "Text", "Text Rect", "Text Color" and "Font");
  // `text` replaces its "Text" unless nil; with `redraw` the background under it is drawn first.
  virtual void DrawTextItem(std::string_view itemName, const Value& text, bool redraw);
  virtual void OpenSearch();
  virtual void ShowSystemMenu();
  virtual void DoSystemSelection(const Value& selection);
  virtual void DoNavSelection(const Value& selection);
  virtual void ShowHistory();
  virtual void ShowOptions();
  // Plays a clip of the audio directory and waits for it, letting ticks through; a key or a
  // press stops it.
  virtual void PlayAudioFile(std::string_view fileName);
  // Starts a clip of the audio directory and returns at once, so the screen stays live while it
  // plays: the pointer and the keys work as ever, and the first key or press stops the clip
  // before it acts. False when the clip cannot play.
  bool StartAudioFile(std::string_view fileName);
  // Stops the clip StartAudioFile started, if it plays.
  void StopAudioFile();
  // The clip StartAudioFile started ended, by itself or stopped by a key or a press.
  virtual void AudioFileEnded() {}
  // The notice that the clip ended by itself.
  void notify(KIVINT n) override;
  // The clip StartAudioFile started still plays.
  bool clipPlaying() const;
  // Whether the screen can print what it shows; printable screens say true.
  virtual bool CanPrint() { return false; }
  // Whether the screen shows text to read aloud, and reading it (the "Read Aloud" selection).
  virtual bool CanReadAloud() { return false; }
  virtual void ReadAloudPage() {}
  // Runs the print dialog, then prints the screen's print text page by page with the progress
  // dialog (GuideFormPrinting.cpp).
  virtual void PrintScreen();
  // 1 when the print dialog was accepted; remembers its graphics choice in the globals.
  virtual KIVINT ShowPrintDialog();
  // The body to print in the printable area: a text layout, or a list of column tables
  // ("Text Object", "Left", "Right").
  virtual Value PrintText(bool graphics, KIVINT width, KIVINT height);
  virtual std::string PrintTitle();
  virtual std::string PrintJobDescription();
  virtual std::string PrintFooterText();
  virtual KIVINT PrintFirstPageHeader(KIVINT x, KIVINT y, KIVINT width, KIVINT height, bool graphics,
                                      const std::string& title);
  virtual KIVINT PrintPageHeader(KIVINT x, KIVINT y, KIVINT width, KIVINT height, bool graphics, KIVINT page,
                                 const std::string& title);
  virtual KIVINT PrintPageFooter(KIVINT x, KIVINT y, KIVINT width, KIVINT height, bool graphics, KIVINT page,
                                 const std::string& text);
  virtual Value BannerFont();
  virtual Value AddressFont();
  virtual Value TitleFont();
  virtual Value FooterFont();
  virtual KIVINT PrintHeaderSize();
  virtual KIVINT PrintFooterSize();
  // Lays composed rich text out for the page as every print body is: the screen's "Text Layout
  // Parameters" font and line spacing, left justified, links in the text colour.
  Value PrintLayout(const std::string& richText, KIVINT width, KIVINT height);

  // What the system menu withholds on this screen: "Print" unless it can print, "Read Aloud"
  // unless it shows text, and every selection whose screen is not on this disc.
  Value disabledSelections();

 protected:
  // A table of one entry, as screens are opened with ("P_ID" 7).
  static Value tableWith(std::string_view key, const Value& value);
  // The "OnLine" command: the store's home page in the browser.
  void goOnLine();
  // The "Upgrade" command: the store's upgrade page.
  void goUpgrade();
  void showHelpForScreen();
  // A JPEG background has no palette of its own: it is drawn over the screen's "Palette Image"
  // and the result, captured, becomes the background every later redraw uses.
  void usePaletteForJpegBackground();

  // Command handlers of the navigation bar and the system menu.
  void goBackCommand();
  void goForwardCommand();
  void systemMenuCommand() { ShowSystemMenu(); }
  void searchCommand() { OpenSearch(); }
  void quitSelection();
  void tocSelection();
  void creditsSelection();
  void historySelection() { ShowHistory(); }
  void optionsSelection() { ShowOptions(); }
  void printSelection() { PrintScreen(); }
  void readAloudSelection() { ReadAloudPage(); }
  void albumsSelection();
  void bandsSelection();
  void categoriesSelection();
  void chartsSelection();
  void shoppingListSelection();
  void favouritesSelection();

  static std::span<const Command<GuideForm>> systemSelections();
  static std::span<const Command<GuideForm>> navSelections();

  Value cursorControl_;

 private:
  // The clip's path: the audio directory's, else the disc's media.
  std::string audioFilePath(std::string_view fileName);
  // Lets go of the clip StartAudioFile started; true when there was one.
  bool finishClip();

  // The clip StartAudioFile plays: a sound (a WAVE file), or the MPEG player when `mpegClip_`.
  Value clip_;
  bool mpegClip_ = false;
  // The idle work that notices the end of the clip; -1 while there is none.
  int clipWatch_ = -1;
};

