/*
 * Prints the job PrintScreen prepared, page by page, while showing a "Page n of m" count, and ends
 * or aborts the print job itself. open reads the job table's geometry, body and parent form. For
 * each page it dispatches queued events, shows the count, resumes printing, and draws the parent's
 * header, the body below it and the footer. It then ends the page, suspends printing again and
 * restores the screen origin. A cancel from cancelDialog, or an event the application refuses,
 * stops before the next page and aborts the job; otherwise the job is ended. The dialog closes
 * itself when printing finishes.
 */
#include "guide/shell/NowPrintingDlg.h"

#include <string>

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/Perform.h"
#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/print/Printing.h"
#include "framework/graphics/text/RichTextDrawing.h"
#include "framework/graphics/text/RichTextLayout.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideForm.h"

namespace {

// A missing or non-int entry gives 0. A job without "Num Pages" therefore prints no page, and a
// missing margin prints at the edge.
KIVINT intOf(const kivTableObject* t, std::string_view key) {
  Value v = t ? t->get(key) : kivNil;
  return v.is(KIV_INT_TYPE) ? v.asInt() : 0;
}

std::string textOf(const kivTableObject* t, std::string_view key) {
  Value v = t ? t->get(key) : kivNil;
  return isString(v) ? std::string(stringView(v)) : std::string();
}

// The page number here is zero-based. Pages past a column's own count draw nothing, so a shorter
// column stays blank on later pages.
void drawBody(DrawingContext& dc, const Value& layout, KIVINT page, KIVINT x, KIVINT y) {
  const kivTextLayout* text = asTextLayout(layout);
  if (text && page < text->pageCount()) drawRuns(dc, layout, page, x, y, true, 0);
}

}  // namespace

void NowPrintingDlg::showPage(KIVINT page, KIVINT pages) {
  GuideApplication* app = theGuide();
  // Without the application the literal texts are used, for example "Page 3 of 7".
  const std::string text = (app ? app->AppText("DisplayStringPage", "Page ") : std::string("Page ")) +
                           std::to_string(page) + (app ? app->AppText("DisplayStringOf", " of ") : std::string(" of ")) +
                           std::to_string(pages);
  if (Value label = resolve(lookup("Page Text")); asControl(label)) kivPerform(label, "setText", makeString(text));
}

void NowPrintingDlg::open(const Value& data) {
  GuideDlg::open(data);
  Value keep = self();
  cancelled_ = 0;
  pagesPrinted_ = 0;
  const kivTableObject* job = asTable(data);
  const KIVINT headerSize = intOf(job, "Header Size");
  const KIVINT pages = intOf(job, "Num Pages");
  const KIVINT xMargin = intOf(job, "X Margin");
  const KIVINT yMargin = intOf(job, "Y Margin");
  const KIVINT footerX = intOf(job, "Footer X");
  const KIVINT footerY = intOf(job, "Footer Y");
  const KIVINT width = intOf(job, "Width");
  const KIVINT height = intOf(job, "Height");
  const bool graphics = job && isTrue(job->get("Print Graphics"));
  const std::string title = textOf(job, "Title");
  const std::string footerText = textOf(job, "Footer Text");
  const Value body = job ? job->get("Text") : kivNil;
  const Value parentValue = job ? job->get("Parent") : kivNil;
  auto* parent = dynamic_cast<GuideForm*>(asFormObject(parentValue));

  if (Value label = resolve(lookup("Title Text")); asControl(label))
    kivPerform(label, "setText", makeString(textOf(job, "Job Description")));
  showPage(1, pages);

  Value ox = lookup("Origin X");
  Value oy = lookup("Origin Y");
  DrawingContext* dc = forms::drawing();
  // With no drawing context, no page is printed, yet the job is still ended rather than aborted.
  for (KIVINT page = 1; page <= pages && cancelled_ == 0 && dc; ++page) {
    // Escape and the cancel button are seen here, between pages.
    if (!dispatchQueuedEvents()) cancelled_ = 1;
    if (cancelled_ != 0) break;
    showPage(page, pages);
    // The screen shows the count before the page is drawn.
    forms::flushScreen();

    printing::resumePrinting();
    // The origin is reset so drawing uses printer coordinates; it is restored after the page from
    // the form's Origin X and Y.
    dc->setOrigin(0, 0);
    printing::startPrintPage();
    dc->setClip(xMargin, yMargin, width, height);
    if (parent) {
      if (page == 1) {
        parent->PrintFirstPageHeader(xMargin, yMargin, width, height, graphics, title);
      } else {
        parent->PrintPageHeader(xMargin, yMargin, width, height, graphics, page, title);
      }
    }
    if (const kivList* columns = asList(body)) {
      for (KIVINT i = 0; i < columns->count(); ++i) {
        const kivTableObject* column = asTable(columns->get(i));
        // The body starts below the reserved header. For example, headerSize 94 and yMargin 300
        // place it at 394.
        if (column) drawBody(*dc, column->get("Text Object"), page - 1, xMargin, headerSize + yMargin);
      }
    } else {
      drawBody(*dc, body, page - 1, xMargin, headerSize + yMargin);
    }
    if (parent) parent->PrintPageFooter(footerX, footerY, width, height, graphics, page, footerText);
    // Only pages the printer accepts are counted.
    if (printing::endPrintPage()) ++pagesPrinted_;
    printing::suspendPrinting();
    dc->setOrigin(ox.is(KIV_INT_TYPE) ? ox.asInt() : 0, oy.is(KIV_INT_TYPE) ? oy.asInt() : 0);
  }
  printing::resumePrinting();
  if (cancelled_ != 0) {
    printing::abortPrintJob();
  } else {
    printing::endPrintJob();
  }
  endDialog();
}

// Only raises the flag. The loop sees it at its next check, after the current page is finished.
void NowPrintingDlg::cancelDialog() { cancelled_ = 1; }
