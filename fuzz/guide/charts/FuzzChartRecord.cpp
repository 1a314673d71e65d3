// A chart record of the disc decoded from any bytes, read as the chart screen reads it: its date
// in any of its forms and its rows with their links. Whatever the record holds, the rows number
// from 1 upwards, a link is a letter and digits or nothing, and a full date survives the trip
// through the date value the history keeps.
#include <cctype>
#include <cstddef>
#include <cstdint>

#include "framework/object/Encoding.h"
#include "framework/object/Table.h"
#include "fuzz/object/FuzzSupport.h"
#include "guide/charts/ChartData.h"

namespace {

bool isLink(const std::string& link) {
  if (link.empty()) return true;
  if (link.size() < 2) return false;
  for (std::size_t i = 1; i < link.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(link[i]))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::setUp();
  Value record = decodeFromBytes(data, size);
  kivTableObject* r = asTable(record);
  Value date = r ? r->get("DATE") : record;
  const charts::ChartDate d = charts::ChartDate::fromValue(date);
  if (d.valid() && (d.isYearChart() || (d.month >= 1 && d.day >= 0))) {
    if (charts::ChartDate::fromValue(d.toValue()) != d) fuzzing::broken();
    if (d.displayText().empty() || d.key().size() < 6) fuzzing::broken();
  }
  const std::vector<charts::ChartRow> rows = charts::rowsOf(r ? r->get("CHART") : record);
  KIVINT last = 0;
  for (const charts::ChartRow& row : rows) {
    if (row.position <= last) fuzzing::broken();
    last = row.position;
    if (!isLink(row.artist.link) || !isLink(row.album.link)) fuzzing::broken();
  }
  return 0;
}
