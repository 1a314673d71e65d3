// ArticleForm: a screen that shows one article of rich text with hot links, scrolled line by line
// through its "Text Scroller", as the guide's record screens show their pages. The article is a
// rich-text file on the disc ("Article", which the open data may name instead, as the help pages
// do) or text in the resource ("Article Text"); it is laid out with the screen's "Text Layout
// Parameters". A hot link opens what its text names in the screen's "Links" table: a form, or a
// table of the "Form" and the data it opens with. The arrow, page and Home and End keys scroll.
// Going back to the screen through the history returns to the same article at the same place.
// It is a screen of the guide like any other: the same navigation bar, F1 for its help.
#pragma once

#include "framework/graphics/text/RichTextView.h"
#include "guide/shell/GuideForm.h"
#include "guide/shell/PageTools.h"

class ArticleForm : public GuideForm {
 public:
  using GuideForm::GuideForm;


  void open(const Value& data) override;
  // The history hands back what historyState kept: the scroll position.
  void reopen(const Value& data) override;
  void draw() override;
  void close() override;
  // {"History Text": the open data's or the screen's "History Text", "ScrollValue": the first
  // line shown, and the open data's "Article" when it named one}.
  Value historyState() override;
  // "Scroller" (the "Identifier" of the text scroller) moves the text.
  const FormCommands* commands() const override;
  void mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;
  void mouseMove(KIVINT x, KIVINT y, KIVINT flags) override;
  void keyDown(KIVINT character, KIVINT flags) override;
  // The wheel scrolls the text wherever the pointer is on the screen.
  void mouseWheel(KIVINT x, KIVINT y, KIVINT steps, KIVINT flags) override;

  const RichTextView& view() const { return view_; }
  // Find in page and reading aloud over the article.
  PageTools& tools() { return tools_; }
  // The article file the open data named, or nil when the screen's own is shown.
  const Value& openedArticle() const { return article_; }

 private:
  // The article's rich text: the file the open data's or the screen's "Article" names, or
  // "Article Text"; nil after a report.
  Value articleText();
  // Takes the article and its history text from the open data, and lays the article out (drawn
  // by the caller).
  void showArticle(const Value& data);
  // Range, page and value of the scroller from the view.
  void updateScroller();
  // Takes the scroller's value and draws the text there.
  void followScroller();
  void drawText();
  void setScrollFrom(const Value& data);

  void readAloudCommand() { tools_.readAloud(); }
  void findCommand() { tools_.openFind(); }

  RichTextView view_;
  PageTools tools_;
  bool hotCursor_ = false;
  Value article_;      // the open data's "Article"
  Value historyText_;  // the open data's "History Text"
};

// The class as the registry builds it.
