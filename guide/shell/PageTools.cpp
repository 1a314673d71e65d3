/*
 * Drives a screen's find bar, the marks of a search's words and reading aloud over one
 * RichTextView. attach must come first, because every command returns early while there is no
 * view. The find bar and the search's words take turns on the view's "found" and "current" mark
 * layers: while the bar is open, markSearchWords does nothing, and closing the bar brings the
 * search's marks back. Both read the page through the shared FoldedText cache. The speech object
 * reports each word it reaches through the callback set in attach, which marks that word and
 * scrolls to it.
 */
#include "guide/shell/PageTools.h"

#include <algorithm>

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/runtime/Event.h"
#include "guide/shell/ReadAloud.h"

namespace {

constexpr KIVINT kReturn = 13;
constexpr KIVINT kEscape = 27;
constexpr KIVINT kBackspace = 8;
// What Ctrl+F, Ctrl+G and Ctrl+R type after their key: taken with the key.
constexpr KIVINT kCtrlF = 6;
constexpr KIVINT kCtrlG = 7;
constexpr KIVINT kCtrlR = 18;

// The bar's look: a dark strip with light letters and a rule in the marks' colour above it.
constexpr KIVINT kBarPaint = 0x2A2420;
constexpr KIVINT kBarLetters = 0xEEEEEE;
constexpr KIVINT kBarRule = 0x2299FF;
constexpr KIVINT kBarPadding = 4;

// Matches either case of a lowercase letter; for 'f' it accepts 'f' and 'F'.
bool isLetter(KIVINT character, char letter) { return character == letter || character == letter - 'a' + 'A'; }

}  // namespace

// The speech object exists from construction, so speech() and the key handling never meet a null.
PageTools::PageTools() : speech_(std::make_unique<ReadAloud>()) {}
PageTools::~PageTools() = default;

void PageTools::attach(RichTextView* view, Redraw redraw) {
  view_ = view;
  redraw_ = std::move(redraw);
  speech_->onWord([this](TextSpan word) {
    if (!view_) return;
    // A span that is empty or backwards means speech has stopped, so the spoken mark is removed.
    if (word.end > word.begin) {
      view_->marks().set(MarkLayer::spoken, {word});
      view_->reveal(word.begin);
    } else {
      view_->marks().clear(MarkLayer::spoken);
    }
    changed();
  });
}

void PageTools::changed() {
  if (redraw_) redraw_();
}

// One text line plus padding above and below: a 16-pixel line gives a 24-pixel bar. It is 0
// without a view.
KIVINT PageTools::barHeight() const { return view_ ? view_->lineHeight() + 2 * kBarPadding : 0; }

// --- The find bar ----------------------------------------------------------------------------

void PageTools::openFind() {
  if (!view_ || !view_->isLaidOut()) return;
  // Opening the bar again while it is open keeps the starting position and only redraws.
  if (!findOpen_) {
    findOpen_ = true;
    startOffset_ = view_->firstShownOffset();
    view_->setCoveredBottom(barHeight());
    // The other tab's text is fetched once, when the bar opens, rather than on every keystroke.
    other_ = otherTab_ ? otherTab_() : std::nullopt;
    // A query kept from the last time the bar was open is searched again straight away.
    if (!query_.empty()) search(true);
  }
  changed();
}

void PageTools::closeFind() {
  findOpen_ = false;
  matches_.clear();
  current_ = 0;
  otherCount_ = 0;
  if (view_) {
    view_->setCoveredBottom(0);
    view_->marks().clear(MarkLayer::found);
    view_->marks().clear(MarkLayer::current);
  }
  // The query itself is kept for the next time the bar opens. Only the marks go, and the search's
  // words take the "found" layer back.
  markSearchWords();
}

void PageTools::search(bool fromView) {
  if (!view_) return;
  folded_.use(view_->marks().text());
  matches_ = pagefind::findAll(folded_, query_);
  otherCount_ = other_ ? pagefind::countIn(other_->text, query_) : 0;
  // The first match from where the reader is, as a browser's find starts from the view.
  current_ = pagefind::firstFrom(matches_, fromView ? startOffset_ : 0);
  view_->marks().set(MarkLayer::found, matches_);
  showCurrent();
}

void PageTools::showCurrent() {
  if (!view_) return;
  // Reads the "found" layer rather than matches_, so the same code steps through the search's
  // words when the bar is closed.
  const std::vector<TextSpan>& spans = view_->marks().spans(MarkLayer::found);
  if (spans.empty() || current_ >= spans.size()) {
    view_->marks().clear(MarkLayer::current);
    return;
  }
  view_->marks().set(MarkLayer::current, {spans[current_]});
  view_->reveal(spans[current_].begin);
}

void PageTools::step(int delta) {
  if (!view_) return;
  const std::size_t n = view_->marks().spans(MarkLayer::found).size();
  if (n == 0) return;
  // The step wraps around: with n=5, going back from 0 gives (0+5+4)%5=4, and going forward from 4
  // gives (4+5+1)%5=0.
  current_ = (current_ + n + std::size_t(delta < 0 ? n - 1 : 1)) % n;
  showCurrent();
  changed();
}

std::string PageTools::status() const {
  std::string text;
  if (query_.empty()) return text;
  // With no matches here and 3 on the other tab, the result is "None here, 3 on Fretboard". With
  // no other matches it is "No matches", and an empty query gives an empty string.
  const bool elsewhere = otherCount_ > 0 && other_;
  if (matches_.empty()) {
    text = elsewhere ? "None here" : "No matches";
  } else {
    text = std::to_string(current_ + 1) + " of " + std::to_string(matches_.size());
  }
  // The other tab by its label, as its tab shows it.
  if (elsewhere) text += ", " + std::to_string(otherCount_) + " on " + other_->label;
  return text;
}

void PageTools::drawOver(DrawingContext& surface) {
  if (!findOpen_ || !view_) return;
  const gfx::IntRect& r = view_->region();
  const KIVINT height = barHeight();
  // The bar covers the bottom of the view's region, the same strip that setCoveredBottom reserved
  // for it.
  const KIVINT top = r.bottom() - height;
  surface.rectangleInColour(r.x, top, r.width, height, kBarPaint);
  surface.rectangleInColour(r.x, top, r.width, 1, kBarRule);
  const Value font = surface.setFont(view_->font());
  const KIVINT foreground = surface.setForeground(kBarLetters);
  const KIVINT background = surface.setBackgroundColour(-1);
  const std::string label = "Find: " + query_;
  surface.drawText(label, r.x + kBarPadding, top + kBarPadding, 0, 0, 0, false);
  // The caret after what is typed.
  const KIVINT caret = r.x + kBarPadding + surface.measureText(label, view_->font()).width + 1;
  surface.rectangleInColour(caret, top + kBarPadding, 1, view_->lineHeight(), kBarLetters);
  const std::string shown = status();
  if (!shown.empty()) {
    const KIVINT width = surface.measureText(shown, view_->font()).width;
    surface.drawText(shown, r.right() - kBarPadding - width, top + kBarPadding, 0, 0, 0, false);
  }
  // The font and colours are put back so the screen's later drawing is not affected.
  surface.setFont(font);
  surface.setForeground(foreground);
  surface.setBackgroundColour(background);
  const gfx::Point origin = surface.origin();
  // The region is relative to the surface, so its origin is added before the flush.
  surface.flushRect(origin.x + r.x, origin.y + top, r.width, height);
}

// --- The search's words ------------------------------------------------------------------------

void PageTools::setSearchWords(std::vector<std::string> words) {
  searchWords_ = std::move(words);
  // The old position does not apply to the new set of words.
  current_ = 0;
  markSearchWords();
}

void PageTools::markSearchWords() {
  // While the bar is open it owns the "found" layer, and the search's words wait for closeFind.
  if (!view_ || findOpen_) return;
  if (searchWords_.empty()) {
    view_->marks().clear(MarkLayer::found);
    view_->marks().clear(MarkLayer::current);
    return;
  }
  folded_.use(view_->marks().text());
  view_->marks().set(MarkLayer::found, pagefind::findWordStarts(folded_, searchWords_));
  view_->marks().clear(MarkLayer::current);
}

// --- Keys ----------------------------------------------------------------------------------------

bool PageTools::key(KIVINT character, KIVINT flags) {
  // No key is taken before the text is laid out, so such keys fall through to the screen.
  if (!view_ || !view_->isLaidOut()) return false;
  const bool control = (flags & KIV_FLAG_CONTROL) != 0;
  const bool alt = (flags & KIV_FLAG_ALT) != 0;
  const bool shift = (flags & KIV_FLAG_SHIFT) != 0;
  if (control && !alt) {
    if (isLetter(character, 'f')) {
      openFind();
      return true;
    }
    if (isLetter(character, 'g')) {
      // Into the marks from the view's place the first time, then one by one.
      if (view_->marks().spans(MarkLayer::current).empty()) {
        current_ = pagefind::firstFrom(view_->marks().spans(MarkLayer::found), view_->firstShownOffset());
        if (shift) current_ = current_ == 0 ? 0 : current_ - 1;
        showCurrent();
        changed();
      } else {
        step(shift ? -1 : 1);
      }
      return true;
    }
    if (isLetter(character, 'r')) {
      readAloud();
      return true;
    }
    if (character == kCtrlF || character == kCtrlG || character == kCtrlR) return true;
  }
  if (findOpen_) {
    if (character == kEscape) {
      closeFind();
      changed();
      return true;
    }
    if (character == kReturn) {
      step(shift ? -1 : 1);
      return true;
    }
    if (character == kBackspace) {
      if (!query_.empty()) query_.pop_back();
      search(true);
      changed();
      return true;
    }
    // Only single-byte printable characters are added to the query; Delete and anything of 256 or
    // above are not taken.
    if (!control && !alt && character >= 32 && character < 256 && character != 127) {
      query_ += static_cast<char>(character);
      search(true);
      changed();
      return true;
    }
    // Other keys are left to the screen even while the bar is open.
    return false;
  }
  // Escape closes the bar first, and stops reading only when no bar is open.
  if (character == kEscape && speech_->active()) {
    speech_->stop();
    return true;
  }
  return false;
}

// --- Reading aloud ---------------------------------------------------------------------------

void PageTools::readAloud() {
  if (!view_ || !view_->isLaidOut()) return;
  // A second Ctrl+R while speech is active pauses or resumes it instead of starting over.
  if (speech_->active()) {
    speech_->togglePause();
    return;
  }
  const std::size_t from = view_->firstShownOffset();
  speech_->start(view_->marks().text(), from);
}

// --- Leaving -------------------------------------------------------------------------------------

void PageTools::textChanged() {
  speech_->stop();
  if (!view_) return;
  view_->marks().clear(MarkLayer::spoken);
  if (findOpen_) {
    other_ = otherTab_ ? otherTab_() : std::nullopt;
    view_->setCoveredBottom(barHeight());
    // A new text is searched from its start, since the old view position means nothing in it.
    startOffset_ = 0;
    search(false);
  } else {
    markSearchWords();
  }
}

void PageTools::leave() {
  speech_->stop();
  findOpen_ = false;
  // Unlike closeFind, leaving the page also forgets the query and the search's words.
  query_.clear();
  searchWords_.clear();
  matches_.clear();
  otherCount_ = 0;
  if (view_) {
    view_->setCoveredBottom(0);
    view_->marks().clearAll();
  }
}
