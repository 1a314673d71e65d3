/*
 * Lets the user choose a printer, a paper size and a PDF file for printing. Run builds the
 * dialog's data from the host's printers and papers, adds the PDF choice, and fills in the current
 * PrinterChoice. open loads that data into the two combo boxes and the file field, and result
 * reads the three controls back only when the dialog is accepted. Run then copies an accepted,
 * non-empty choice back into the PrinterChoice.
 */
#include "guide/shell/PrinterSetupDlg.h"

#include "framework/forms/ControlObject.h"
#include "framework/forms/Perform.h"
#include "framework/forms/RunDialog.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/HostServices.h"
#include "guide/shell/GuideApplication.h"

namespace {

constexpr const char* kPrinterBox = "Printer ComboBox";
constexpr const char* kPaperBox = "Paper ComboBox";
constexpr const char* kFileField = "File Field";

// Anything that is not a string reads as empty.
std::string textOf(const Value& v) { return isString(v) ? std::string(stringView(v)) : std::string(); }

}  // namespace

void PrinterSetupDlg::open(const Value& data) {
  GuideDlg::open(data);
  const kivTableObject* t = asTable(data);
  if (!t) return;
  // Each combo box is paired with the data key of its list and the key of its current selection.
  const std::pair<const char*, std::pair<const char*, const char*>> boxes[] = {
      {kPrinterBox, {"Printers", "Printer"}}, {kPaperBox, {"Papers", "Paper"}}};
  for (const auto& [box, keys] : boxes) {
    kivControlObject* c = asControl(resolve(lookup(box)));
    if (!c) continue;
    kivPerform(Value(resolve(lookup(box))), "Set List But Don't Redraw", t->get(keys.first));
    // The selection is set only when the current value is a string, so the combo box keeps its own
    // default otherwise.
    if (isString(t->get(keys.second))) c->putProperty(makeString("String Value"), t->get(keys.second));
  }
  if (kivControlObject* f = asControl(resolve(lookup(kFileField)))) f->putProperty(makeString("String Value"), t->get("File"));
}

Value PrinterSetupDlg::result() {
  Value r = GuideDlg::result();
  kivTableObject* t = asTable(r);
  // A cancelled dialog returns the base result without the choice fields.
  if (!t || !accepted_) return r;
  const std::pair<const char*, const char*> fields[] = {{kPrinterBox, "Printer"}, {kPaperBox, "Paper"}, {kFileField, "File"}};
  for (const auto& [control, key] : fields) {
    kivControlObject* c = asControl(resolve(lookup(control)));
    // A missing control reports an empty string instead of leaving the key unset.
    t->put(key, c ? c->getProperty(makeString("String Value")) : emptyString());
  }
  return r;
}

bool PrinterSetupDlg::Run(printing::PrinterChoice& choice) {
  GuideApplication* app = theGuide();
  // Without the screen the choice is left untouched and nothing is shown.
  if (!app || !app->screenAvailable("PrinterSetupDlg")) return false;
  Value printers = makeList();
  for (const std::string& name : host::printerNames()) asList(printers)->append(makeString(name));
  // The PDF entry is always added last, so the list is never empty even with no printers
  // installed.
  asList(printers)->append(makeString(printing::kSaveAsPdf));
  Value papers = makeList();
  for (const std::string& name : host::paperSizeNames()) asList(papers)->append(makeString(name));
  Value data = makeTable();
  kivTableObject* d = asTable(data);
  d->put("Printers", printers);
  d->put("Papers", papers);
  d->put("Printer", makeString(choice.deviceName));
  d->put("Paper", makeString(choice.paper));
  d->put("File", makeString(choice.outputName));
  Value result = runDialog(makeString("PrinterSetupDlg"), data);
  const kivTableObject* r = asTable(result);
  // On a cancel, or any result that is not a table, the choice stays exactly as it was.
  if (!r || !isTrue(r->get("Accepted"))) return false;
  const std::string printer = textOf(r->get("Printer"));
  if (printer.empty()) return false;
  const bool pdf = printer == printing::kSaveAsPdf;
  choice.driverName = pdf ? printing::kPdfDriver : printing::kCupsDriver;
  choice.deviceName = printer;
  // An output file is kept only for PDF; choosing a printer clears any file named before.
  choice.outputName = pdf ? textOf(r->get("File")) : std::string();
  // An empty paper keeps the paper chosen before.
  if (std::string paper = textOf(r->get("Paper")); !paper.empty()) choice.paper = paper;
  return true;
}
