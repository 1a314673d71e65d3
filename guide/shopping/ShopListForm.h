// ShopListForm: the shopping list screen. It shows the albums of the user's list (kept in the
// globals' "Shopping List" between runs) in its "Shopping List" viewer, adds albums through the
// add dialog within the cap the application texts set, removes one or all (a removal can be
// undone while the screen is open), opens the chosen album, sends the list to the on-line store
// through the browser, exports it as CSV and plain text, and prints it.
#pragma once

#include <string>
#include <vector>

#include "guide/shell/ListScreenForm.h"
#include "guide/shopping/ShoppingList.h"

class kivListViewer;

class ShopListForm : public ListScreenForm {
 public:
  // The commands of this screen's controls, by "Identifier".
  const FormCommands* commands() const override;
  using ListScreenForm::ListScreenForm;


  void open(const Value& data) override;
  void reopen(const Value& data) override;
  // Stores the screen list in the globals, then closes.
  void close() override;
  // {"History Text": the application text "History Text"}.
  Value historyState() override;
  // Delete removes the selected album, Ctrl+Z puts back the last removal, Ctrl+E exports.
  void keyDown(KIVINT character, KIVINT flags) override;

  // Printing: only a list with albums prints; its title and its text in rich text.
  bool CanPrint() override;
  std::string PrintTitle() override;
  Value PrintText(bool graphics, KIVINT width, KIVINT height) override;
  // The printed list in rich text: each album's title in bold italic, its artist under it.
  std::string PrintRichText();

  // The screen list: album record numbers, ascending (missing albums after them).
  Value screenList();
  // The screen list as identifiers, into the globals' "Shopping List".
  void storeList();
  // Writes the list as CSV and as plain text into the user's data directory and puts the text
  // on the clipboard; the two paths, or nothing when there is nothing to export.
  std::vector<std::string> exportList();
  bool canUndo() const { return !undo_.empty(); }

 private:
  void arrive(const Value& state);
  void setScreenList(const Value& list, KIVINT selected);
  void refreshButtons() override;
  void rememberForUndo();
  kivListViewer* viewer();
  ShoppingList shoppingList();
  void showTooMany(KIVINT maximum);

  void addAlbumCommand();
  void deleteAlbumCommand();
  void clearListCommand();
  void shoppingCommand();
  void uploadListCommand();
  void searchListCommand();
  void exportCommand();
  void undoCommand();

  // The screen lists before each removal, newest last.
  std::vector<Value> undo_;
};

