/*
 * Loads libcups at run time on first use, and through it lists the printers, finds the default one
 * and submits a PDF file as one job; paper sizes come from the locale alone. Cups holds the
 * library handle and one function pointer for each name in the X-macro list, all bound by
 * loadCups. cups() caches the outcome of loading, success or error, in a function-local static, so
 * every later call sees the same result and a failure is never retried. submitPdf connects to the
 * scheduler, creates a job, streams the file in chunks and finishes the document, closing the
 * connection and the file on every return after both are open.
 */
#include "platform/core/print/Printers.h"

#include <cups/cups.h>
#include <cstdio>
#include <cstdint>
#include <langinfo.h>
#include <locale.h>

#include "platform/core/files/SharedLibrary.h"

namespace platform {

namespace {

// The CUPS functions the printer list and the jobs use. The library is opened on the first
// printer question, not at start: most runs never print, and libcups brings in the TLS,
// Kerberos and Avahi stacks.
#define ORVELL_CUPS_FUNCTIONS(X)                                                               \
  X(cupsGetDests2) X(cupsGetOption) X(cupsFreeDests) X(httpConnect2) X(cupsServer) X(ippPort) \
  X(cupsEncryption) X(cupsLastErrorString) X(httpSetTimeout) X(httpClose) X(cupsCreateJob)    \
  X(cupsStartDocument) X(cupsCancelJob2) X(cupsWriteRequestData) X(cupsFinishDocument)

// Owns the opened library together with the pointers bound from it, so both have one lifetime.
struct Cups {
  std::unique_ptr<SharedLibrary> library;
  ORVELL_CUPS_FUNCTIONS(ORVELL_LIBRARY_POINTER)
};

Result<std::unique_ptr<Cups>> loadCups() {
  auto opened = SharedLibrary::open("libcups.so.2");
  if (!opened) return Error{opened.error()};
  auto cups = std::make_unique<Cups>();
  cups->library = std::move(*opened);
  SharedLibrary& library = *cups->library;
  Cups& api = *cups;
  // The local references library and api exist for the bind expansion here, which binds one
  // function for each listed name.
  ORVELL_CUPS_FUNCTIONS(ORVELL_LIBRARY_BIND)
  return cups;
}

// The library once loaded, or why it cannot be; asked once per run, from the user-interface
// thread.
const Result<std::unique_ptr<Cups>>& cups() {
  // Initialised once, by the language's rule for function-local statics. A load error is kept as
  // the result too, so it is never retried.
  static const Result<std::unique_ptr<Cups>> loaded = loadCups();
  return loaded;
}

constexpr double kMillimetre = 72.0 / 25.4;

// Whether the user's locale uses Letter paper: its paper width is 216 mm (8.5 inches).
bool localePrefersLetter() {
  locale_t locale = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return false;
  // With glibc's _NL_PAPER_WIDTH, the returned pointer is not a string: its value is the paper
  // width in millimetres, which is why it is cast to an integer.
  const auto width = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, locale)));
  freelocale(locale);
  return width == 216;
}

// A connection to the scheduler that gives up instead of waiting when it does not answer.
int giveUpAfterTimeout(http_t*, void*) { return 0; }

}  // namespace

std::vector<PaperSize> paperSizes() {
  const PaperSize a4{"A4", 210 * kMillimetre, 297 * kMillimetre};
  const PaperSize letter{"Letter", 8.5 * 72, 11 * 72};
  // The preferred size comes first, and paperSizeNamed falls back to whichever size is first.
  if (localePrefersLetter()) return {letter, a4};
  return {a4, letter};
}

PaperSize paperSizeNamed(const std::string& name) {
  for (const PaperSize& p : paperSizes()) {
    if (p.name == name) return p;
  }
  // An unknown or empty name gives the locale's preferred size instead of an error.
  return paperSizes().front();
}

std::string Printers::unavailableReason() {
  const auto& loaded = cups();
  return loaded ? std::string() : unavailable("Printing to a printer", loaded.error());
}

std::vector<PrinterInfo> Printers::list() {
  std::vector<PrinterInfo> printers;
  const auto& loaded = cups();
  if (!loaded) return printers;
  const Cups& c = **loaded;
  cups_dest_t* dests = nullptr;
  const int count = c.cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  for (int i = 0; i < count; ++i) {
    // Instances of a queue are skipped, so each queue is listed once.
    if (dests[i].instance) continue;
    PrinterInfo p;
    p.name = dests[i].name;
    if (const char* info = c.cupsGetOption("printer-info", dests[i].num_options, dests[i].options)) p.info = info;
    p.isDefault = dests[i].is_default != 0;
    printers.push_back(std::move(p));
  }
  c.cupsFreeDests(count, dests);
  return printers;
}

std::string Printers::defaultPrinter() {
  for (const PrinterInfo& p : list()) {
    if (p.isDefault) return p.name;
  }
  return {};
}

Status Printers::submitPdf(const std::string& printer, const std::string& path, const std::string& title) {
  const auto& loaded = cups();
  if (!loaded) return Error{unavailableReason()};
  const Cups& c = **loaded;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return systemError("cannot read the print file " + path);
  // Connects to the configured server and port using the encryption from the CUPS settings,
  // blocking, and waits at most 5000 ms to connect.
  http_t* http = c.httpConnect2(c.cupsServer(), c.ippPort(), nullptr, AF_UNSPEC, c.cupsEncryption(), 1, 5000, nullptr);
  if (!http) {
    std::fclose(file);
    return Error{"cannot reach the print server for " + printer + ": " + c.cupsLastErrorString()};
  }
  // The callback returns 0, so a request that gets no answer within 10 seconds fails instead of
  // waiting.
  c.httpSetTimeout(http, 10.0, giveUpAfterTimeout, nullptr);
  // The message is built while cupsLastErrorString still describes the failed call, and only then
  // are the connection and the file released.
  auto failed = [&](const std::string& what) {
    Error e{"the printer " + printer + " " + what + ": " + c.cupsLastErrorString()};
    c.httpClose(http);
    std::fclose(file);
    return e;
  };
  const int job = c.cupsCreateJob(http, printer.c_str(), title.c_str(), 0, nullptr);
  if (job <= 0) return failed("did not take the job");
  // The file is sent as PDF and marked as the job's last document by the final 1.
  if (c.cupsStartDocument(http, printer.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE) {
    c.cupsCancelJob2(http, printer.c_str(), job, 0);
    return failed("did not take the document");
  }
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    if (c.cupsWriteRequestData(http, buffer, n) != HTTP_STATUS_CONTINUE) {
      // The open document is finished before its job is cancelled, and the cancel does not purge
      // the job.
      c.cupsFinishDocument(http, printer.c_str());
      c.cupsCancelJob2(http, printer.c_str(), job, 0);
      return failed("stopped taking the document");
    }
  }
  // Success returns only after the scheduler accepts the whole document.
  if (c.cupsFinishDocument(http, printer.c_str()) != IPP_STATUS_OK) return failed("did not accept the document");
  c.httpClose(http);
  std::fclose(file);
  return {};
}

}  // namespace platform
