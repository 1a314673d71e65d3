// FavouritesForm: the favourites screen. Its "Favourites List" shows the pages the user starred
// on the artist, album and genre screens, newest first or by name, each with its kind and the
// day it was added; a page the disc no longer has shows greyed by its saved name. It opens the
// chosen page, removes it (a removal can be undone while the screen is open), and saves the list
// as CSV and as an HTML page with the pictures in the user's data directory.
#pragma once

#include <string>
#include <vector>

#include "guide/favourites/Favourites.h"
#include "guide/shell/ListScreenForm.h"

class kivListViewer;

class FavouritesForm : public ListScreenForm {
 public:
  // The commands of this screen's controls, by "Identifier".
  const FormCommands* commands() const override;
  using ListScreenForm::ListScreenForm;

  void open(const Value& data) override;
  void reopen(const Value& data) override;
  void close() override;
  // {"History Text": the screen's "History Text"}.
  Value historyState() override;
  // Delete removes the chosen favourite, Ctrl+Z puts back the last removal, Ctrl+E exports,
  // Ctrl+N sorts by name and Ctrl+T by the day added.
  void keyDown(KIVINT character, KIVINT flags) override;

  // The keys in the order shown.
  std::vector<std::string> shownKeys();
  Favourites::Order order() const { return order_; }
  bool canUndo() const { return !undo_.empty(); }
  // Writes favourites.csv and favourites.html into the user's data directory; the two paths,
  // or nothing when there is nothing to export or a file could not be written (said).
  std::vector<std::string> exportFavourites();

  // "Artist", "Album", "Genre", as the application texts name them.
  static std::string kindText(Favourites::Kind kind);

 private:
  void arrive();
  // Shows the saved favourites in the screen's order, the row at `selected` chosen.
  void showList(KIVINT selected);
  void refreshButtons() override;
  kivListViewer* viewer();
  std::string chosenKey();

  void openCommand();
  void removeCommand();
  void undoCommand();
  void sortByNameCommand() { sortBy(Favourites::Order::byName); }
  void sortByDateCommand() { sortBy(Favourites::Order::newestFirst); }
  void sortBy(Favourites::Order order);
  void exportCommand();

  Favourites::Order order_ = Favourites::Order::newestFirst;
  // The saved lists before each removal, newest last.
  std::vector<std::vector<Favourite>> undo_;
};
