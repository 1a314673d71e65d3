// The framework's print jobs: the printer chosen (the desktop's default or one picked in the
// printer set-up dialog), a job and its pages, drawing switched between the job's pages and the
// screen while it runs, and the page's size and resolution. Every misuse or failure is shown to
// the user as a numbered notice through the host and answered with a neutral result.
//
// A job is composed as a PDF document through cairo. Printed to a CUPS queue, the document is
// handed to the scheduler when the job ends; saved as PDF, it is written to a temporary file
// beside the one named and renamed over it at the end, so a stopped job leaves nothing behind.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/object/CurrentLayers.h"
#include "framework/object/Value.h"

class DrawingContext;

namespace printing {

// The driver name of the two kinds of printer.
inline constexpr std::string_view kCupsDriver = "CUPS";
inline constexpr std::string_view kPdfDriver = "PDF";
// The device name of the PDF printer, as the set-up dialog lists it.
inline constexpr std::string_view kSaveAsPdf = "Save as PDF";
// Pages are drawn at this many printer pixels per inch.
inline constexpr int kPrinterDpi = 300;

// The printer chosen: a printer counts as chosen exactly when deviceName is not empty.
struct PrinterChoice {
  std::string driverName;  // kCupsDriver or kPdfDriver
  std::string deviceName;  // the CUPS queue, or kSaveAsPdf
  std::string outputName;  // the PDF file; empty: one is made up from the job's name
  std::string paper;       // "A4" or "Letter"
};

class PrintHost {
 public:
  virtual ~PrintHost() = default;
  // The drawing surface of the media area; null before the window exists.
  virtual DrawingContext* drawing() = 0;
  // A message box with an OK button, captioned with the window title.
  virtual void alert(std::string_view message) = 0;
};

// The printer set-up dialog, editing `choice`; true when the user confirmed. The program
// supplies it; without one the set-up is cancelled.
using SetupDialog = std::function<bool(PrinterChoice& choice)>;

struct PrintState;

// The print jobs as a layer: the host the operations report to and draw through, the set-up
// dialog, the printer chosen and the job under way. FrameworkLayers makes the program's; a
// test makes its own over a host of its own. Without a print layer no job starts and every
// query answers 0.
class PrintLayer {
 public:
  // `fixedPdf`, when not empty, makes every job go to that PDF file (a scripted run's choice).
  PrintLayer(PrintHost& host, SetupDialog setup = {}, std::string fixedPdf = {});
  // A job still under way is stopped, and nothing of it kept.
  ~PrintLayer();
  PrintLayer(const PrintLayer&) = delete;
  PrintLayer& operator=(const PrintLayer&) = delete;

  // As `fixedPdf` above; empty undoes it. Either way the printer chosen so far is forgotten.
  void setFixedPdfFile(const std::string& path);
  void setSetupDialog(SetupDialog setup);

  PrintState& state() { return *state_; }

 private:
  std::unique_ptr<PrintState> state_;
  LayerSlot<PrintLayer> slot_{&CurrentLayers::printing, this};
};

// The printer chosen so far (all empty before the first).
const PrinterChoice& currentPrinter();
bool isPrinting();

KIVINT getDefaultPrinter();
KIVINT printerSetup();
KIVINT startPrintJob(const Value& jobName);
void endPrintJob();
void abortPrintJob();
KIVINT suspendPrinting();
KIVINT resumePrinting();
KIVINT startPrintPage();
KIVINT endPrintPage();
KIVINT printerWidth();
KIVINT printerHeight();
KIVINT printerDpiX();
KIVINT printerDpiY();

// The file a PDF job is written to when none was named: the job's name made safe as a file
// name in `directory`, numbered when one of that name exists.
std::string pdfFileFor(std::string_view jobName, const std::string& directory);

}  // namespace printing
