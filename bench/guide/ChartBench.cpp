// Opening an album chart of 200 rows: the record fetched from the chart table, its rows read and
// their links checked against the catalogue, the title, the scroller and the visible rows drawn.
// The disc is the demo disc's screens over its own catalogue with one more chart of 200 rows
// (120 linked albums and 80 plain names), built once per run. Goal: under 10 ms an opening.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormObject.h"
#include "framework/object/Date.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/FrameworkLayers.h"
#include "framework/runtime/Runtime.h"
#include "guide/charts/QKChartForm.h"
#include "guide/shell/GuideApplication.h"
#include "platform/null/HeadlessPlatform.h"
#include "tests/support/HeadlessGuide.h"
#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/DiscBuild.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRows = 200;

std::string demoDisc() { return std::string(ORVELL_BINARY_DIR) + "/disc"; }

// The demo catalogue with a chart of 200 rows after its last chart, and the demo disc's screens.
class ChartDisc {
 public:
  static const std::string& directory() {
    static ChartDisc disc;
    return disc.disc_;
  }
  ~ChartDisc() {
    std::error_code error;
    fs::remove_all(root_, error);
  }

 private:
  ChartDisc() {
    root_ = (fs::temp_directory_path() / ("orvell-chart-bench-" + std::to_string(::getpid()))).string();
    disc_ = root_ + "/disc";
    fs::create_directories(root_ + "/src");
    fs::copy(std::string(ORVELL_SOURCE_DIR) + "/disc/catalogue", root_ + "/src/catalogue", fs::copy_options::recursive);
    // The list's closing parenthesis goes after the new chart.
    const std::string charts = root_ + "/src/catalogue/charts.lst";
    std::string text;
    {
      std::ifstream in(charts, std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t end = text.find_last_of(')');
    std::string chart = "\n (table (\"DATE\" \"1998-06-03\") (\"HITS\" (list";
    for (int i = 0; i < kRows; ++i) {
      if (i < 120) {
        chart += "\n  (table (\"A_ID\" " + std::to_string(101 + i) + ") (\"WEEKS\" " + std::to_string(i + 1) +
                 ") (\"LASTWEEK\" 0) (\"PEAK\" " + std::to_string(i + 1) + "))";
      } else {
        chart += "\n  (table (\"ARTIST\" \"Bench Band " + std::to_string(i) + "\") (\"ALBUM\" \"Bench Album " +
                 std::to_string(i) + "\") (\"WEEKS\" 1) (\"LASTWEEK\" 0) (\"PEAK\" " + std::to_string(i + 1) + "))";
      }
    }
    chart += ")))";
    text.insert(end, chart);
    std::ofstream(charts, std::ios::binary) << text;
    DiscBuild build({root_ + "/src", disc_, false});
    addCataloguePasses(build);
    if (!build.run()) {
      build.status().print(stderr);
      std::exit(1);
    }
    for (const auto& entry : fs::directory_iterator(demoDisc())) {
      const std::string name = entry.path().filename().string();
      if (name == "data" || name == "media") continue;
      fs::copy(entry.path(), fs::path(disc_) / name, fs::copy_options::recursive | fs::copy_options::skip_existing);
    }
  }
  std::string root_;
  std::string disc_;
};

class StartedGuide {
 public:
  explicit StartedGuide(const std::string& disc)
      : scratch_((fs::temp_directory_path() / ("orvell-chart-globals-" + std::to_string(::getpid()))).string()),
        guide_(HeadlessGuide::Options{disc, scratch_, ProgramDescription{}}) {}
  ~StartedGuide() {
    guide_.app().shutdown();
    std::error_code error;
    fs::remove_all(scratch_, error);
  }

 private:
  std::string scratch_;
  HeadlessGuide guide_;
};

Value chartState(KIVINT displayIndex) {
  Value state = makeTable();
  asTable(state)->put("Date", makeDate(1998, 6, 3));
  asTable(state)->put("DisplayIndex", makeInt(displayIndex));
  return state;
}

// Each iteration opens the chart again, scrolled alternately to the top and to the end.
void BM_OpenChart200(benchmark::State& state) {
  const std::string& disc = ChartDisc::directory();
  StartedGuide guide(disc);
  goToForm(makeString("QKChartForm"), chartState(0));
  auto* form = dynamic_cast<QKChartForm*>(currentFormObject());
  if (!form || form->rows().size() != static_cast<std::size_t>(kRows)) {
    state.SkipWithError("the chart of 200 rows did not open");
    return;
  }
  KIVINT index = 0;
  for (auto _ : state) {
    index = index == 0 ? kRows : 0;
    goToForm(makeString("QKChartForm"), chartState(index));
  }
  if (form->kind() != QKChartForm::Kind::weekly) state.SkipWithError("no chart was shown");
}
BENCHMARK(BM_OpenChart200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
