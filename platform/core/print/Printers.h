// The printers of the desktop: the CUPS destinations with the default among them, the paper
// sizes a page can have, and handing a finished PDF document to a destination. A job is always
// composed as a PDF file first; printing it is submitting that file, so a printer that goes away
// while the pages are drawn is noticed at submission, with its reason, and nothing waits on it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace platform {

struct PaperSize {
  std::string name;        // "A4", "Letter"
  double widthPoints = 0;  // 1/72 inch
  double heightPoints = 0;
};

// A4 and Letter, the one the user's locale prefers first.
std::vector<PaperSize> paperSizes();
PaperSize paperSizeNamed(const std::string& name);

struct PrinterInfo {
  std::string name;      // the queue name
  std::string info;      // its description, may be empty
  bool isDefault = false;
};

// CUPS is loaded on the first of these calls. Without it the list is empty and a job submitted
// fails with unavailableReason().
class Printers {
 public:
  // Empty when CUPS is there, else why printing to a printer is not available.
  static std::string unavailableReason();
  // The CUPS destinations; empty when there are none or the scheduler cannot be reached.
  static std::vector<PrinterInfo> list();
  // The default destination's name, or empty when there is none.
  static std::string defaultPrinter();
  // Sends the PDF file `path` to the queue `printer` as one job titled `title`; the error names
  // the printer and says why the scheduler refused or could not be reached.
  static Status submitPdf(const std::string& printer, const std::string& path, const std::string& title);
};

}  // namespace platform
