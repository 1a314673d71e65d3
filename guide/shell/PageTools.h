// PageTools: what every screen of text offers over its rich-text view, in one place.
//
// - The find bar (Ctrl+F): typing marks every match at once, case- and accent-blind; the view
//   scrolls to the current one and the bar says "2 of 7"; Return and Shift+Return step, Escape
//   closes the bar and takes the marks away. A page whose other review tab holds matches says
//   how many and on which tab.
// - The search's words: a page opened from a search marks them; Ctrl+G and Ctrl+Shift+G step
//   through them (and through the find bar's matches once it has some).
// - Reading aloud (Ctrl+R, the "Read Aloud" command): the text from the top of the view is spoken
//   and the word being read is marked and kept in view; Ctrl+R again pauses and resumes, Escape
//   stops.
// Everything goes when the user leaves the page (leave()).
//
// The screen keeps its view and its scroller; it hands a redraw that puts the scroller at the
// view's position and draws the text, then drawOver for the bar.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/graphics/text/RichTextView.h"
#include "guide/shell/PageFind.h"

class DrawingContext;
class ReadAloud;

class PageTools {
 public:
  using Redraw = std::function<void()>;
  // The text of another tab of the page, which the find bar counts in too.
  struct OtherTab {
    std::string label;
    std::string text;  // plain text
  };
  using OtherTabSource = std::function<std::optional<OtherTab>()>;

  PageTools();
  ~PageTools();
  PageTools(const PageTools&) = delete;
  PageTools& operator=(const PageTools&) = delete;

  // The view the tools work on and how the screen shows a change of it.
  void attach(RichTextView* view, Redraw redraw);
  void setOtherTabSource(OtherTabSource source) { otherTab_ = std::move(source); }
  // The view holds a new text (another record or tab): the open bar and the search's words mark
  // it anew; reading stops.
  void textChanged();
  // Words of the search the page was opened from (folded); marked at once.
  void setSearchWords(std::vector<std::string> words);

  // Takes the keys named above; false for every other key, which the screen handles.
  bool key(KIVINT character, KIVINT flags);
  // Draws the find bar over the bottom of the view's region; nothing when it is closed.
  void drawOver(DrawingContext& surface);
  // The user leaves the page: the bar closes, the marks go and reading stops.
  void leave();

  // The commands, as the screen's "Read Aloud" control and the keys run them.
  void openFind();
  void readAloud();

  bool findOpen() const { return findOpen_; }
  const std::string& query() const { return query_; }
  // "2 of 7", "No matches"; with the other tab's count when it has some: "2 of 7, 3 on
  // Fretboard", "None here, 3 on Fretboard".
  std::string status() const;
  std::size_t matchCount() const { return matches_.size(); }
  const std::vector<std::string>& searchWords() const { return searchWords_; }
  std::size_t current() const { return current_; }
  ReadAloud& speech() { return *speech_; }

 private:
  void closeFind();
  void search(bool fromView);
  void step(int delta);
  // Shows the current match (or search word) as current and brings it into view.
  void showCurrent();
  void changed();
  void markSearchWords();
  KIVINT barHeight() const;

  RichTextView* view_ = nullptr;
  Redraw redraw_;
  OtherTabSource otherTab_;
  pagefind::FoldedText folded_;

  bool findOpen_ = false;
  std::string query_;
  std::vector<TextSpan> matches_;
  std::size_t current_ = 0;
  std::size_t startOffset_ = 0;  // where the view was when the bar opened
  std::optional<OtherTab> other_;
  std::size_t otherCount_ = 0;

  std::vector<std::string> searchWords_;
  std::unique_ptr<ReadAloud> speech_;
};
