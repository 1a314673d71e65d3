#include "framework/graphics/print/Printing.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "framework/graphics/drawing/ContextHolder.h"
#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/print/PageCanvas.h"
#include "framework/object/String.h"
#include "platform/core/print/Printers.h"
#include "platform/core/text/Windows1252.h"

namespace printing {

struct PrintState {
  PrintHost* host = nullptr;
  SetupDialog setup;
  std::string fixedPdf;
  PrinterChoice choice;
  // Non-null exactly while a job runs.
  std::shared_ptr<gfx::PageCanvas> canvas;
  std::string documentPath;  // the file the pages are written to
  std::string pdfTarget;     // a PDF job: the file the document becomes at the end
  std::string jobName;
  bool madeUpName = false;   // the PDF file was not named by the user: say where it went
};

namespace {

// The current print layer's state; the entry points below have made sure there is one.
PrintState& state() { return currentLayers().printing->state(); }

bool hasLayer() { return currentLayers().printing != nullptr; }

void notice(std::string_view message) {
  if (hasLayer() && state().host) state().host->alert(message);
}

DrawingContext* drawing() { return hasLayer() && state().host ? state().host->drawing() : nullptr; }

bool printerChosen() { return !state().choice.deviceName.empty(); }

// A new empty file for the job's pages in `directory`; empty when none can be made.
std::string temporaryFile(const std::string& directory, const std::string& stem) {
  std::string pattern = directory + "/" + stem + "-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return {};
  ::close(fd);
  return name.data();
}

std::string temporaryDirectory() {
  std::error_code error;
  const auto dir = std::filesystem::temp_directory_path(error);
  return error ? std::string("/tmp") : dir.string();
}

void removeFile(const std::string& path) {
  if (path.empty()) return;
  std::error_code error;
  std::filesystem::remove(path, error);
}

std::string homeDirectory() {
  const char* home = std::getenv("HOME");
  return home && *home ? std::string(home) : std::string(".");
}

// The page's size and resolution for the chosen printer.
struct PageGeometry {
  double widthPoints;
  double heightPoints;
};

PageGeometry geometryOf(const PrinterChoice& choice) {
  const platform::PaperSize paper = platform::paperSizeNamed(choice.paper);
  return {paper.widthPoints, paper.heightPoints};
}

KIVINT pixelsOf(double points) { return KIVINT(points * kPrinterDpi / 72.0 + 0.5); }

// Drawing back to the screen and the job's pages let go of.
void releaseJob() {
  PrintState& s = state();
  if (DrawingContext* d = drawing()) {
    d->selectTarget(false);
    d->setAlternate(makePageHolder(nullptr));
  }
  s.canvas.reset();
}

// The query of a page measure: its value from the job or from the chosen printer.
KIVINT query(std::string_view noPrinter, std::string_view, KIVINT (*measure)(const gfx::PageCanvas*,
                                                                             const PrinterChoice&)) {
  if (!hasLayer()) return 0;
  PrintState& s = state();
  if (s.canvas) return measure(s.canvas.get(), s.choice);
  if (!printerChosen() && !getDefaultPrinter()) {
    notice(noPrinter);
    return -1;
  }
  // The measures of a chosen printer come from its paper; nothing is opened for them, so the
  // "information context" notices have no cause here.
  return measure(nullptr, s.choice);
}

}  // namespace

PrintLayer::PrintLayer(PrintHost& host, SetupDialog setup, std::string fixedPdf) : state_(std::make_unique<PrintState>()) {
  state_->host = &host;
  state_->setup = std::move(setup);
  state_->fixedPdf = std::move(fixedPdf);
}

PrintLayer::~PrintLayer() {
  if (state_->canvas && currentLayers().printing == this) abortPrintJob();
}

void PrintLayer::setSetupDialog(SetupDialog setup) { state_->setup = std::move(setup); }

void PrintLayer::setFixedPdfFile(const std::string& path) {
  // The printer is chosen again at the next job, so the new file takes effect.
  if (!state_->canvas) state_->choice = {};
  state_->fixedPdf = path;
}

const PrinterChoice& currentPrinter() {
  static const PrinterChoice none;
  return hasLayer() ? state().choice : none;
}

bool isPrinting() { return hasLayer() && state().canvas != nullptr; }

KIVINT getDefaultPrinter() {
  if (!hasLayer()) return 0;
  PrintState& s = state();
  if (isPrinting()) {
    notice("KIV printing error 1. Framework is currently printing.");
    return 0;
  }
  PrinterChoice choice;
  choice.paper = platform::paperSizes().front().name;
  if (!s.fixedPdf.empty()) {
    choice.driverName = kPdfDriver;
    choice.deviceName = kSaveAsPdf;
    choice.outputName = s.fixedPdf;
  } else if (std::string queue = platform::Printers::defaultPrinter(); !queue.empty()) {
    choice.driverName = kCupsDriver;
    choice.deviceName = queue;
  } else {
    // With no printer installed the document is saved as PDF.
    choice.driverName = kPdfDriver;
    choice.deviceName = kSaveAsPdf;
  }
  s.choice = choice;
  return 1;
}

KIVINT printerSetup() {
  if (!hasLayer()) return 0;
  PrintState& s = state();
  if (isPrinting()) {
    notice("KIV printing error 2. Framework is currently printing.");
    return 0;
  }
  if (s.choice.driverName.empty() && s.choice.deviceName.empty() && s.choice.outputName.empty()) {
    if (!getDefaultPrinter()) return 0;
  }
  if (!s.setup) return 0;
  PrinterChoice edited = s.choice;
  if (!s.setup(edited)) return 0;
  if (edited.deviceName.empty()) return 0;
  s.choice = edited;
  return 1;
}

KIVINT startPrintJob(const Value& jobName) {
  if (!hasLayer()) return 0;
  PrintState& s = state();
  if (isPrinting()) {
    notice("KIV printing error 3. Framework is currently printing.");
    return 0;
  }
  if (!printerChosen() && !getDefaultPrinter() && !printerSetup()) return 0;
  if (!s.fixedPdf.empty()) {
    // Every job of this run is saved to the one file, whatever printer the set-up chose.
    s.choice.driverName = kPdfDriver;
    s.choice.deviceName = kSaveAsPdf;
    s.choice.outputName = s.fixedPdf;
  }
  DrawingContext* d = drawing();
  if (!d) {
    notice("KIV printing error 4. Framework is unable to get printer context.");
    return 0;
  }
  s.jobName = isString(jobName) ? std::string(stringView(jobName)) : std::string();

  // Where the pages go: beside the PDF file they become, or a temporary file for the scheduler.
  std::string target;
  std::string document;
  s.madeUpName = false;
  if (s.choice.driverName == kPdfDriver) {
    target = s.choice.outputName;
    if (target.empty()) {
      target = pdfFileFor(s.jobName, homeDirectory());
      s.madeUpName = true;
    }
    std::filesystem::path parent = std::filesystem::path(target).parent_path();
    document = temporaryFile(parent.empty() ? std::string(".") : parent.string(), ".print");
  } else {
    document = temporaryFile(temporaryDirectory(), "orvell-print");
  }
  if (document.empty()) {
    notice("KIV printing error 4. Framework is unable to get printer context.");
    return 0;
  }
  const PageGeometry page = geometryOf(s.choice);
  auto canvas = gfx::PageCanvas::create(document, page.widthPoints, page.heightPoints, kPrinterDpi);
  if (!canvas) {
    removeFile(document);
    notice("KIV printing error 4. Framework is unable to get printer context.");
    // Why: cairo missing or the file refused, so the user can do something about it.
    notice(canvas.error());
    return 0;
  }
  s.canvas = std::shared_ptr<gfx::PageCanvas>(std::move(canvas).value());
  s.documentPath = document;
  s.pdfTarget = target;
  d->setAlternate(makePageHolder(s.canvas));
  d->selectTarget(true);
  return 1;
}

void endPrintJob() {
  if (!isPrinting()) {
    notice("KIV printing error 6. Framework is not currently printing.");
    return;
  }
  PrintState& s = state();
  std::shared_ptr<gfx::PageCanvas> canvas = s.canvas;
  releaseJob();
  platform::Status done = canvas->finish();
  std::string reason = done ? std::string() : done.error();
  if (done) {
    if (s.choice.driverName == kPdfDriver) {
      std::error_code error;
      std::filesystem::rename(s.documentPath, s.pdfTarget, error);
      if (error) reason = "cannot save the PDF file " + s.pdfTarget + ": " + error.message();
    } else {
      platform::Status sent = platform::Printers::submitPdf(s.choice.deviceName, s.documentPath, s.jobName);
      if (!sent) reason = sent.error();
    }
  }
  removeFile(s.documentPath);
  s.documentPath.clear();
  if (!reason.empty()) {
    notice("KIV printing error 7. Framework is unable to end print job.");
    // What went wrong, so the user can do something about it.
    notice(reason);
  } else if (s.madeUpName) {
    notice("The pages were saved as " + s.pdfTarget);
  }
}

void abortPrintJob() {
  if (!isPrinting()) {
    notice("KIV printing error 6a. Framework is not currently printing.");
    return;
  }
  PrintState& s = state();
  std::shared_ptr<gfx::PageCanvas> canvas = s.canvas;
  releaseJob();
  // Nothing of a stopped job is kept or sent.
  (void)canvas->finish();
  removeFile(s.documentPath);
  s.documentPath.clear();
}

KIVINT suspendPrinting() {
  if (!isPrinting()) {
    notice("KIV printing error 8. Framework is not currently printing.");
    return 0;
  }
  if (DrawingContext* d = drawing()) d->selectTarget(false);
  return 1;
}

KIVINT resumePrinting() {
  if (!isPrinting()) {
    notice("KIV printing error 9. Framework is not currently printing.");
    return 0;
  }
  if (DrawingContext* d = drawing()) d->selectTarget(true);
  return 1;
}

KIVINT startPrintPage() {
  if (!isPrinting()) {
    notice("KIV printing error 10. Framework is not currently printing.");
    return 0;
  }
  if (!state().canvas->beginPage()) {
    notice("KIV printing error 11. Framework is unable to start printing page.");
    return 0;
  }
  return 1;
}

KIVINT endPrintPage() {
  if (!isPrinting()) {
    notice("KIV printing error 12. Framework is not currently printing.");
    return 0;
  }
  if (!state().canvas->endPage()) {
    notice("KIV printing error 13. Framework is unable to end printing page.");
    return 0;
  }
  return 1;
}

KIVINT printerWidth() {
  return query("KIV printing error 14. Framework is unable to get printer information.",
               "KIV printing error 15. Framework is unable to get printer information context.",
               [](const gfx::PageCanvas* c, const PrinterChoice& p) {
                 return c ? KIVINT(c->width()) : pixelsOf(geometryOf(p).widthPoints);
               });
}

KIVINT printerHeight() {
  return query("KIV printing error 16. KIV printing error 14. Framework is unable to get printer information.",
               "KIV printing error 17. Framework is to get printer information context.",
               [](const gfx::PageCanvas* c, const PrinterChoice& p) {
                 return c ? KIVINT(c->height()) : pixelsOf(geometryOf(p).heightPoints);
               });
}

KIVINT printerDpiX() {
  return query("KIV printing error 22. Framework is unable to get printer information.",
               "KIV printing error 23. Framework is to get printer information context.",
               [](const gfx::PageCanvas* c, const PrinterChoice&) { return KIVINT(c ? c->dpi() : kPrinterDpi); });
}

KIVINT printerDpiY() {
  return query("KIV printing error 24. Framework is unable to get printer information.",
               "KIV printing error 25. Framework is to get printer information context.",
               [](const gfx::PageCanvas* c, const PrinterChoice&) { return KIVINT(c ? c->dpi() : kPrinterDpi); });
}

std::string pdfFileFor(std::string_view jobName, const std::string& directory) {
  std::string stem;
  for (char c : platform::windows1252ToUtf8(jobName)) {
    const auto u = static_cast<unsigned char>(c);
    // Path separators and control characters cannot be part of one file name.
    stem += (c == '/' || c == '\\' || u < 0x20 || c == ':') ? '_' : c;
  }
  while (!stem.empty() && (stem.front() == '.' || stem.front() == ' ')) stem.erase(stem.begin());
  if (stem.empty()) stem = "Printout";
  if (stem.size() > 100) stem.resize(100);
  std::error_code error;
  std::string path = directory + "/" + stem + ".pdf";
  for (int n = 2; std::filesystem::exists(path, error); ++n)
    path = directory + "/" + stem + " (" + std::to_string(n) + ").pdf";
  return path;
}

}  // namespace printing
