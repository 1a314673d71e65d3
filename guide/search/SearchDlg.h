// SearchDlg: the guide's search. The user types keywords, narrows them with the seven criteria
// dialogs, and sees the matching albums and artists side by side with their counts; choosing a
// hit closes the dialog and the guide opens that page. The whole state (keywords, criteria
// groups, last results) goes back to the guide as "Search Info", so the next visit starts from
// it and the artist and album pages can step through the hits.
//
// The lists follow the typing: a short pause after the last key runs the search without taking
// the focus from the keyword entry, the word being typed (from three letters) matching every
// word it begins ("lamp" finds "Lamplighters"), with the first hit selected; Down and Up move
// through the hits and Return opens the selected one. The pause is measured on the program's clock and
// checked at each tick, so a scripted run's "wait" lets it elapse deterministically.
//
// The hits come ranked, the best first (discformat/KeywordSearch.h). The line under the field
// (the "Query Message" label) says what is wrong with a query, offers the disc's closest words
// when a word finds nothing or very little ("Did you mean ..."), and, with the field empty, the
// user's last searches, which the dialog remembers in the globals when a search is made or a hit
// opened. F2 or a click on an offer takes it (the first for F2); Up in the empty field takes the
// last search. An empty field and a one-letter word say what to type.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "guide/controls/GuideDlg.h"
#include "guide/search/SearchOffers.h"
#include "guide/shell/CommandTable.h"

class Database;
class kivListViewer;

class SearchDlg : public GuideDlg {
 public:
  // The commands of this screen's controls, by "Identifier".
  const FormCommands* commands() const override;
  // How long typing must pause before the lists follow it.
  static constexpr std::uint32_t kTypingPauseMs = 40;

  using GuideDlg::GuideDlg;


  // The data's "Search Info", when it is a table, is the criteria table to start from.
  void open(const Value& data) override;
  void draw() override;
  void keyDown(KIVINT character, KIVINT flags) override;
  // A press may move the focus to a list or away from it: "Goto" follows.
  void mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;
  void tick() override;
  // "Accepted", "Search Info", "Jump Type" and "Jump Index".
  Value result() override;

  void ResetSearch();
  // The search from the entry and the criteria; the last word typed matches every word it
  // begins. `typing` is the search that follows typing: the focus stays in the entry.
  void RunSearch(bool typing = false);
  void SaveSearchState();
  void ShowResults(bool keepFocus = false);
  void UpdateGotoButton();
  void LayoutDescription(const Value& builder);
  void DrawDescription();
  // The criteria description shown in the panel, as a rich-text builder.
  Value CriteriaDescription();
  // The text shortened with "..." until it fits the description's region.
  std::string FitToRegion(std::string_view text);

  // Narrows the results to the albums of the shopping list (integer "A_ID"s, the high byte
  // ignored): the artists go, and so does everything when the list is missing or empty.
  static void RestrictToShoppingList(const Value& shoppingList, Database* db, Value* albums, Value* bands);
  // Narrows the results to the albums and artists among the favourites (by their keys); a
  // favourite the disc no longer has cannot be a hit.
  static void RestrictToFavourites(const std::vector<std::string>& keys, Database* db, Value* albums, Value* bands);

  const Value& criteria() const { return criteria_; }
  const std::vector<SearchOffer>& offers() const { return offers_; }
  // Takes offer i: the keywords or criteria it changes, and a new search.
  void TakeOffer(std::size_t i);
  const Value& albumResults() const { return albumResults_; }
  const Value& bandResults() const { return bandResults_; }

 private:
  Value control(std::string_view name);
  kivListViewer* listNamed(std::string_view name);
  std::string entryText();
  void setEntryText(std::string_view text);
  void focusOn(std::string_view name);
  // The shopping-list criterion applied to the results; false when it is off.
  bool shoppingListRestriction(Value* albums, Value* bands);
  // The "In my favourites" criterion applied to the results; false when it is off.
  bool favouritesRestriction(Value* albums, Value* bands);
  void showQueryProblem(const std::string& problem);
  // The line under the field once the lists are found: a problem, the offers, or what to type.
  void updateMessage(const std::string& problem);
  // The offer under a point of the message line, or -1.
  int offerAt(KIVINT x, KIVINT y);
  // The search as it stands, among the remembered ones.
  void rememberSearch();
  // Chooses the hit at `index` of the album (1) or artist (2) list and closes the dialog.
  void jumpTo(KIVINT list, KIVINT index);
  // The row chosen in a results list.
  Value jumpToResult(KIVINT list, const Value& chosen);
  // The list the typing works on: albums when there are any, else artists; 0 when neither.
  KIVINT typingList();
  void moveTypingSelection(KIVINT delta);
  void runCriteriaDialog(const char* dialogClass, const char* groupKey);

  void closeCommand();
  void clearCommand();
  void searchCommand();
  void gotoCommand();
  void scrollerCommand();
  void albumCriteria() { runCriteriaDialog("SearchAlbumDlg", "ALBUM VALUES"); }
  void bandCriteria() { runCriteriaDialog("SearchBandDlg", "BAND VALUES"); }
  void categoryCriteria() { runCriteriaDialog("SearchCategoryDlg", "CATEGORY VALUES"); }
  void songCriteria() { runCriteriaDialog("SearchSongNameDlg", "SONG VALUES"); }
  void mediaCriteria() { runCriteriaDialog("SearchMediaDlg", "MEDIA VALUES"); }
  void reviewsCriteria() { runCriteriaDialog("SearchReviewsDlg", "REVIEWS VALUES"); }
  void shoppingCriteria() { runCriteriaDialog("SearchShoppingListDlg", "LISTS VALUES"); }

  // The description panel.
  Value descriptionLayout_;
  Value lineTable_;
  KIVINT laidOut_ = 0;
  KIVINT scrollOffset_ = 0;
  KIVINT lineStep_ = 1;

  KIVINT focusedList_ = 0;  // 0 neither, 1 albums, 2 artists
  KIVINT jumpIndex_ = -1;
  Value jumpType_;
  Value albumResults_;
  Value bandResults_;
  Value criteria_;

  // The offers the message line shows, and where each lies on it (dialog coordinates).
  std::vector<SearchOffer> offers_;
  std::vector<std::pair<KIVINT, KIVINT>> offerSpans_;

  // Typing: the text last searched for and when the entry last changed.
  std::string searchedText_;
  bool typingPending_ = false;
  std::uint32_t typedAt_ = 0;
};

void registerSearchDlg();
