// GuideForm's printing: the print dialog, the job laid out for the page, the page header and
// footer every printed page shares, and the fonts they are set in.
#include <string>

#include "framework/forms/FormSupport.h"
#include "framework/forms/RunDialog.h"
#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/text/FontLibrary.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/print/Printing.h"
#include "framework/graphics/text/RichText.h"
#include "framework/graphics/text/RichTextLayout.h"
#include "framework/object/List.h"
#include "framework/object/Region.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/MessageDlg.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideForm.h"
#include "guide/shell/NowPrintingDlg.h"

namespace {

// The globals key that keeps the print dialog's graphics choice from one print job to the next.
// ShowPrintDialog seeds it true and stores the user's choice; PrintScreen reads it back.
constexpr const char* kGraphicsEnabled = "Printing Graphics Enabled";

// Metrics are filled only when a drawing context exists. Otherwise they come back as constructed,
// and the header and footer sizes built from them follow those values.
gfx::FontMetrics metricsOf(const Value& font) {
  gfx::FontMetrics m;
  if (DrawingContext* dc = forms::drawing()) dc->fontMetrics(font, &m);
  return m;
}

// Accepts a float or an int entry. Any other type, a missing entry or no application gives 0, so
// an absent margin entry prints with no margin.
double numberEntry(GuideApplication* app, std::string_view key) {
  Value v = app ? app->AppTableEntry(key) : kivNil;
  if (v.is(KIV_FLOAT_TYPE)) return v.asFloat();
  if (v.is(KIV_INT_TYPE)) return v.asInt();
  return 0;
}

// Empty when there is no application, or when the key has no text, because AppText is given "" as
// its default.
std::string entryText(std::string_view key) {
  GuideApplication* app = theGuide();
  return app ? app->AppText(key, "") : std::string();
}

}  // namespace

// Pulls events with nextEvent until it reports none, dispatching each one. Returns true once the
// queue is drained and false as soon as the application refuses an event. With no application,
// queued events are taken and dropped. PrintScreen calls it to repaint under the closed dialog,
// and NowPrintingDlg calls it between pages to notice a cancel.
bool dispatchQueuedEvents() {
  kivApplication* app = theApplication();
  for (;;) {
    const kivEvent e = nextEvent(KIV_EVENT_ANY, 1);
    if (e.kind == KIV_EVENT_NONE) return true;
    if (app && !app->dispatchEvent(e)) {
      // A quit asked for meanwhile is kept for the event loop.
      quitFlag() = true;
      return false;
    }
  }
}

// Returns 1 only when PrintDlg comes back accepted; no application, no result table or a refusal
// gives 0. The dialog starts from the stored graphics choice and the job description.
KIVINT GuideForm::ShowPrintDialog() {
  GuideApplication* app = theGuide();
  if (!app) return 0;
  kivTableObject* globals = asTable(app->globals());
  bool graphics = true;
  // The first time, the key is absent and is written as true, so later reads and PrintScreen find
  // a value.
  if (globals && globals->contains(makeString(kGraphicsEnabled))) {
    graphics = isTrue(globals->get(kGraphicsEnabled));
  } else if (globals) {
    globals->put(kGraphicsEnabled, makeBool(true));
  }
  Value data = makeTable();
  asTable(data)->put("Graphics Enabled", makeBool(graphics));
  asTable(data)->put("Job Description", makeString(PrintJobDescription()));
  // Holds the form's own value in a local while the modal dialog runs.
  Value keep = self();
  Value result = runDialog(makeString("PrintDlg"), data);
  const kivTableObject* r = asTable(result);
  // A refusal leaves the stored graphics choice as it was; only an accepted dialog writes it back.
  if (!r || !isTrue(r->get("Accepted"))) return 0;
  if (globals) globals->put(kGraphicsEnabled, makeBool(isTrue(r->get("Graphics Enabled"))));
  return 1;
}

void GuideForm::PrintScreen() {
  GuideApplication* app = theGuide();
  if (!app) return;
  Value keep = self();
  // A cancelled dialog returns before the cursor changes or any print job starts.
  if (!ShowPrintDialog()) return;
  const std::string title = PrintTitle();
  // The screen is put back under the closed dialog before the wait.
  dispatchQueuedEvents();
  // The previous cursor is kept so every later exit can restore it.
  Value previousCursor = setCursor(systemCursor(platform::SystemCursor::wait));
  // If the job cannot start, the cursor is restored and the method returns silently.
  if (!printing::startPrintJob(makeString(title))) {
    setCursor(previousCursor);
    return;
  }
  const KIVINT pageWidth = printing::printerWidth();
  const KIVINT pageHeight = printing::printerHeight();
  // Margins are read in inches and multiplied by the printer's dots per inch. For example,
  // PrintXMargin 0.5 at 600 dpi gives 300 on each side, so a page 5100 wide leaves a width of
  // 4500.
  const auto xMargin = KIVINT(printing::printerDpiX() * numberEntry(app, "PrintXMargin"));
  const auto yMargin = KIVINT(printing::printerDpiY() * numberEntry(app, "PrintYMargin"));
  const KIVINT width = pageWidth - 2 * xMargin;
  const KIVINT height = pageHeight - 2 * yMargin;
  kivTableObject* globals = asTable(app->globals());
  const bool graphics = globals && isTrue(globals->get(kGraphicsEnabled));
  const KIVINT headerSize = PrintHeaderSize();
  // The body gets the printable height less the header and footer. It may be a list of column
  // tables, each holding a "Text Object", or a single layout.
  Value body = PrintText(graphics, width, height - headerSize - PrintFooterSize());

  // The job runs to the longest column's page count. A body that is neither form leaves 0 pages,
  // so no page is printed.
  KIVINT pages = 0;
  if (const kivList* columns = asList(body)) {
    for (KIVINT i = 0; i < columns->count(); ++i) {
      const kivTableObject* column = asTable(columns->get(i));
      const kivTextLayout* layout = column ? asTextLayout(column->get("Text Object")) : nullptr;
      if (layout) pages = std::max(pages, layout->pageCount());
    }
  } else if (const kivTextLayout* layout = asTextLayout(body)) {
    pages = layout->pageCount();
  }
  const gfx::FontMetrics footer = metricsOf(FooterFont());

  Value job = makeTable();
  kivTableObject* t = asTable(job);
  t->put("Header Size", makeInt(headerSize));
  t->put("Num Pages", makeInt(pages));
  t->put("X Margin", makeInt(xMargin));
  t->put("Y Margin", makeInt(yMargin));
  t->put("Footer X", makeInt(xMargin));
  // The footer's baseline box sits at the bottom of the printable area. For example, yMargin 300,
  // height 6000, ascent 30 and leading 5 give 6265.
  t->put("Footer Y", makeInt(yMargin + height - (footer.ascent + footer.externalLeading)));
  t->put("Width", makeInt(width));
  t->put("Height", makeInt(height));
  t->put("Print Graphics", makeBool(graphics));
  t->put("Title", makeString(title));
  t->put("Footer Text", makeString(PrintFooterText()));
  t->put("Text", body);
  // The form goes into the job so that NowPrintingDlg can call back its header and footer methods
  // for each page.
  t->put("Parent", self());
  t->put("Job Description", makeString(PrintJobDescription()));

  // NowPrintingDlg resumes printing for each page and ends or aborts the job itself. The arrow
  // cursor stands in for the wait cursor while the progress dialog is up.
  printing::suspendPrinting();
  setCursor(systemCursor(platform::SystemCursor::arrow));
  runDialog(makeString("NowPrintingDlg"), job);
  // A dialog that could not be shown leaves the job running: it is abandoned, never left open.
  if (printing::isPrinting()) {
    // Printing is resumed before the abort, the same order NowPrintingDlg uses before ending or
    // aborting.
    printing::resumePrinting();
    printing::abortPrintJob();
  }
  setCursor(previousCursor);
}

// Ignores the graphics flag and lays out fixed text to the size it is given.
Value GuideForm::PrintText(bool, KIVINT width, KIVINT height) {
  return PrintLayout("GuideForm placeholder text", width, height);
}

std::string GuideForm::PrintTitle() { return "GuideForm: Placeholder"; }
// The job description shown in both dialogs is the title unless overridden.
std::string GuideForm::PrintJobDescription() { return PrintTitle(); }
// An empty footer text leaves only the page number in the footer, because PrintPageFooter then
// skips the ", " join.
std::string GuideForm::PrintFooterText() { return {}; }

// Each call builds a new font value. PrintHeaderSize and PrintPageHeader use these same three
// fonts, so the reserved height tracks what is drawn.
Value GuideForm::BannerFont() { return kivFont(makeString("Arial"), 20, kivFontObject::kBold); }
Value GuideForm::AddressFont() { return kivFont(makeString("Arial"), 10, kivFontObject::kBold); }
Value GuideForm::TitleFont() { return kivFont(makeString("Arial"), 12, kivFontObject::kBold); }
Value GuideForm::FooterFont() {
  return kivFont(makeString("Arial"), 9, kivFontObject::kBold | kivFontObject::kItalic);
}

// The space reserved above the body. For example, banner metrics ascent 20, descent 5, leading 2
// give 34; address 10, 3, 1 give 14; title 12, 4, 1 give 36+8+2=46. The total is 94.
KIVINT GuideForm::PrintHeaderSize() {
  const gfx::FontMetrics b = metricsOf(BannerFont());
  const gfx::FontMetrics a = metricsOf(AddressFont());
  const gfx::FontMetrics t = metricsOf(TitleFont());
  return (b.ascent + 2 * b.descent + 2 * b.externalLeading) + (a.ascent + a.descent + a.externalLeading) +
         (3 * t.ascent + 2 * t.descent + 2 * t.externalLeading);
}

// Reserves two full footer lines.
KIVINT GuideForm::PrintFooterSize() {
  const gfx::FontMetrics f = metricsOf(FooterFont());
  return 2 * (f.ascent + f.descent + f.externalLeading);
}

// The first page gets the ordinary header, numbered 1.
KIVINT GuideForm::PrintFirstPageHeader(KIVINT x, KIVINT y, KIVINT width, KIVINT height, bool graphics,
                                       const std::string& title) {
  return PrintPageHeader(x, y, width, height, graphics, 1, title);
}

// Draws the banner between two rules, the home-page address under it, then the title. The graphics
// flag and page number are unused. The return is twice the title's height, not the header size;
// NowPrintingDlg ignores it and places the body using the job's "Header Size".
KIVINT GuideForm::PrintPageHeader(KIVINT x, KIVINT y, KIVINT width, KIVINT height, bool, KIVINT,
                                  const std::string& title) {
  DrawingContext* dc = forms::drawing();
  GuideApplication* app = theGuide();
  if (!dc || !app) return 0;
  dc->setForeground(1);
  dc->setBackgroundColour(-1);
  const Value banner = BannerFont();
  const Value address = AddressFont();
  const Value titleFont = TitleFont();
  const gfx::FontMetrics bm = metricsOf(banner);
  const gfx::FontMetrics am = metricsOf(address);

  dc->setFont(banner);
  const std::string bannerText = entryText("PrintBannerString");
  const gfx::TextSize bs = dc->measureText(bannerText, kivNil);
  // The rules run one twenty-fifth of the banner's width beyond the text, centred. With width 4500
  // and banner 1000, the rule is 1040 long, left is 1730+x and right is left+1040. The left edge
  // is clamped to x when the banner is wider than the page.
  const KIVINT left = std::max<KIVINT>((width - bs.width - bs.width / 25) / 2, 0) + x;
  const KIVINT right = left + bs.width / 25 + bs.width;
  dc->line(left, y, right, y);
  dc->drawText(bannerText, x, y + bm.externalLeading, width, height, 1, true);

  dc->setFont(address);
  Value url = app->AppPref("URLHomePage");
  const std::string addressText = isString(url) ? std::string(stringView(url)) : std::string();
  dc->drawText(addressText, x, y + bm.externalLeading + bs.height, width, height, 1, true);
  const KIVINT ah = dc->measureText(addressText, kivNil).height;
  // The lower rule sits under both the banner and the address, using their measured heights plus
  // both leadings.
  const KIVINT y2 = y + bs.height + ah + bm.externalLeading + am.externalLeading;
  dc->line(left, y2, right, y2);

  dc->setForeground(1);
  dc->setBackgroundColour(-1);
  dc->setFont(titleFont);
  const KIVINT th = dc->measureText(title, kivNil).height;
  // The title's offset comes from the font metrics, not the measured heights, and one title height
  // is added to that.
  const KIVINT used = (bm.ascent + bm.descent + 2 * bm.externalLeading) + (am.ascent + am.descent + am.externalLeading);
  dc->drawText(title, x, y + used + th, width, height, 1, true);
  return 2 * th;
}

KIVINT GuideForm::PrintPageFooter(KIVINT x, KIVINT y, KIVINT width, KIVINT height, bool, KIVINT page,
                                  const std::string& text) {
  DrawingContext* dc = forms::drawing();
  if (!dc) return 0;
  dc->setForeground(1);
  dc->setBackgroundColour(-1);
  dc->setFont(FooterFont());
  // For example, with prefix "Page " and an empty postfix, page 3 gives "Page 3". A footer text
  // "Notice" makes it "Notice, Page 3".
  std::string line = entryText("PrintPagePrefix") + std::to_string(page) + entryText("PrintPagePostfix");
  if (!text.empty()) line = text + ", " + line;
  // A notice too long for one line would push the page number off the page: the footer is
  // raised so its last line sits where a one-line footer would.
  if (gfx::FontFace* face = asFont(dc->font()) ? asFont(dc->font())->face() : nullptr) {
    const auto lines = KIVINT(gfx::TextRenderer::layout(*face, line, width, true).size());
    // For example, three wrapped lines at a line height of 12 raise the footer by 24.
    if (lines > 1) y -= (lines - 1) * face->metrics().height;
  }
  dc->drawText(line, x, y, width, height, 1, true);
  // Returns the measured height of the whole line.
  return dc->measureText(line, kivNil).height;
}

// Takes the font from the "Text Layout Parameters" table's "Font". When that is absent or not a
// font, it falls back to plain Arial 10.
Value GuideForm::PrintLayout(const std::string& richText, KIVINT width, KIVINT height) {
  const kivTableObject* parameters = asTable(resolve(lookup("Text Layout Parameters")));
  Value font = parameters ? resolve(parameters->get("Font")) : kivNil;
  if (!asFont(font)) font = kivFont(makeString("Arial"), 10, 0);
  Value spacing = parameters ? parameters->get("Line Spacing") : kivNil;
  Value builder = newRichText();
  appendText(builder, richText);
  // The spacing is given in screen pixels; the page's are finer.
  const KIVINT lineSpacing =
      (spacing.is(KIV_INT_TYPE) ? spacing.asInt() : 0) * gfx::FontLibrary::deviceDpi() / gfx::FontLibrary::kScreenDpi;
  // Spacing that is not an int counts as 0. The multiplication comes before the division so
  // precision is kept: a spacing of 2 with a device dpi four times kScreenDpi gives 8.
  return layoutText(builder, makeRectangle(0, 0, width, height), font, lineSpacing, 0, 1, -1, 1);
}
