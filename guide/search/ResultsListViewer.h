// kivResultsListViewer: a list viewer whose items are identifiers (search hits, record numbers,
// genre bits, description identifiers) rather than texts. Each row's text is looked up in the
// database at every draw by the viewer's "Results Type" ("ALBUM", "BAND", "GENRE" or "STYLE"),
// so the list can be replaced at any time. With "Double Line Display" an album or artist summary
// ("Artist=Title" parts) takes two lines, the first in a font of its own.
#pragma once

#include <string>
#include <vector>

#include "guide/controls/ListViewer.h"

class kivResultsListViewer : public kivListViewer {
 public:
  // The keys the control reads from its resource.
  const ControlProperties& properties() const override;
  using kivListViewer::kivListViewer;


  // The text an item stands for under a results type; "Unknown String" when the record or genre
  // is missing. An unknown type reports "Incorrect Type for kivResultsListViewer" and gives "".
  static std::string DisplayText(const Value& item, const Value& resultsType);
  // The two lines of a summary in double-line display; false when it has fewer than two parts
  // (it is then drawn on one line).
  static bool SplitSummary(std::string_view summary, bool albumFirst, std::string* first, std::string* second);
  // The pieces of a text between "=", empty ones included.
  static std::vector<std::string> SummaryParts(std::string_view summary);

 protected:
  void drawRow(KIVINT row, const gfx::IntRect& r) override;
};
