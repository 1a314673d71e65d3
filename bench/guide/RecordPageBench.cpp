// Opening a record page and stepping to the next one: the record fetched, its page composed,
// laid out and drawn, on the demo disc and on a synthetic catalogue of 100,000 artists and
// 500,000 albums (ORVELL_BENCH_ARTISTS, ORVELL_BENCH_ALBUMS). Each iteration opens a different
// record, spread over the whole table, so the figures are not those of one cached page. Beside
// them, the floor: the same records' stored bytes copied out of the mapped table with memcpy.
// ORVELL_BENCH_DISC names a disc already built (the full-size one) to read instead of a new
// catalogue; the demo disc's screens are put over its data.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>
#include <filesystem>
#include <memory>
#include <string>

#include "discformat/Database.h"
#include "discformat/MappedArchive.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormObject.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/FrameworkLayers.h"
#include "framework/runtime/Runtime.h"
#include "guide/shell/DBForm.h"
#include "guide/shell/GuideApplication.h"
#include "platform/null/HeadlessPlatform.h"
#include "tests/support/HeadlessGuide.h"
#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/gencatalog/CatalogueGenerator.h"

namespace fs = std::filesystem;

namespace {

int sizeFromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

// The demo disc the build made.
std::string demoDisc() { return std::string(ORVELL_BINARY_DIR) + "/disc"; }

// The demo disc's screens over a large synthetic catalogue, made once per run.
class LargeDisc {
 public:
  static const std::string& directory() {
    static LargeDisc disc;
    return disc.disc_;
  }
  ~LargeDisc() {
    std::error_code error;
    fs::remove_all(root_, error);
  }

 private:
  LargeDisc() {
    root_ = (fs::temp_directory_path() / ("orvell-page-bench-" + std::to_string(::getpid()))).string();
    disc_ = root_ + "/disc";
    if (const char* given = std::getenv("ORVELL_BENCH_DISC"); given && *given) {
      fs::create_directories(disc_);
      for (const char* part : {"data", "media"}) fs::create_directory_symlink(fs::absolute(fs::path(given) / part), fs::path(disc_) / part);
    } else {
      const int artists = sizeFromEnvironment("ORVELL_BENCH_ARTISTS", 100000);
      const int albums = sizeFromEnvironment("ORVELL_BENCH_ALBUMS", 500000);
      std::fprintf(stderr, "bench_record_pages: writing a catalogue of %d artists and %d albums\n", artists, albums);
      if (const platform::Status written = CatalogueGenerator({artists, albums, 1}).write(root_ + "/src"); !written) {
        std::fprintf(stderr, "bench_record_pages: %s\n", written.error().c_str());
        std::exit(1);
      }
      DiscBuild build({root_ + "/src", disc_, false});
      addCataloguePasses(build);
      if (!build.run()) {
        build.status().print(stderr);
        std::exit(1);
      }
    }
    // The screens, pictures and sounds of the demo disc; the catalogue's own data stays.
    for (const auto& entry : fs::directory_iterator(demoDisc())) {
      const std::string name = entry.path().filename().string();
      if (name == "data" || name == "media") continue;
      fs::copy(entry.path(), fs::path(disc_) / name, fs::copy_options::recursive | fs::copy_options::skip_existing);
    }
  }
  std::string root_;
  std::string disc_;
};

// The guide started on a disc with its database open, for the length of one benchmark.
class StartedGuide {
 public:
  explicit StartedGuide(const std::string& disc)
      : scratch_((fs::temp_directory_path() / ("orvell-page-globals-" + std::to_string(::getpid()))).string()),
        guide_(HeadlessGuide::Options{disc, scratch_, ProgramDescription{}}) {}
  ~StartedGuide() {
    guide_.app().shutdown();
    std::error_code error;
    fs::remove_all(scratch_, error);
  }
  Database* database() { return asDatabase(guide_.app().database()); }

 private:
  std::string scratch_;
  HeadlessGuide guide_;
};

Value recordData(KIVINT number) {
  Value data = makeTable();
  asTable(data)->put("Record Number", makeInt(number));
  return data;
}

// Opens the screen on records spread over its table, one navigation an iteration.
void openPages(benchmark::State& state, const std::string& disc, const char* form, const char* table) {
  if (!fs::exists(disc + "/toc.tbl")) {
    state.SkipWithError(("no disc at " + disc).c_str());
    return;
  }
  StartedGuide guide(disc);
  Database* db = guide.database();
  const KIVINT count = db ? db->CountOf(table) : 0;
  if (count <= 0) {
    state.SkipWithError("the database did not open");
    return;
  }
  KIVINT number = 0;
  for (auto _ : state) {
    number = (number + 7919) % count;
    goToForm(makeString(form), recordData(number));
  }
  auto* page = dynamic_cast<DBForm*>(currentFormObject());
  if (!page || !page->laidOut()) state.SkipWithError("the page was not laid out");
}

// Steps to the next record on the open screen, going back to the first at the table's end.
void stepPages(benchmark::State& state, const std::string& disc, const char* form, const char* table) {
  if (!fs::exists(disc + "/toc.tbl")) {
    state.SkipWithError(("no disc at " + disc).c_str());
    return;
  }
  StartedGuide guide(disc);
  Database* db = guide.database();
  const KIVINT count = db ? db->CountOf(table) : 0;
  goToForm(makeString(form), recordData(0));
  auto* page = dynamic_cast<DBForm*>(currentFormObject());
  if (!page || count <= 0) {
    state.SkipWithError("the screen did not open");
    return;
  }
  for (auto _ : state) {
    if (page->recordNumber() + 1 >= count) {
      state.PauseTiming();
      goToForm(makeString(form), recordData(0));
      page = dynamic_cast<DBForm*>(currentFormObject());
      state.ResumeTiming();
    }
    page->NextRecord();
  }
}

// The floor of opening a page: the record's stored bytes copied out of the mapped table.
void copyRecords(benchmark::State& state, const std::string& disc, const char* file) {
  std::unique_ptr<MappedArchive> table = MappedArchive::open(disc + "/media/data/" + file);
  if (!table || table->itemCount() < 2) {
    state.SkipWithError(("cannot map " + std::string(file)).c_str());
    return;
  }
  const KIVINT count = table->itemCount() - 1;
  std::vector<unsigned char> copy;
  KIVINT number = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    number = (number + 7919) % count;
    const std::span<const unsigned char> item = table->itemBytes(number + 1);
    copy.resize(item.size());
    std::memcpy(copy.data(), item.data(), item.size());
    bytes += item.size();
    benchmark::DoNotOptimize(copy.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

void BM_OpenArtistDemoDisc(benchmark::State& state) { openPages(state, demoDisc(), "BandForm", "NAME"); }
void BM_OpenAlbumDemoDisc(benchmark::State& state) { openPages(state, demoDisc(), "AlbumForm", "ALBUM"); }
void BM_OpenArtistLarge(benchmark::State& state) { openPages(state, LargeDisc::directory(), "BandForm", "NAME"); }
void BM_OpenAlbumLarge(benchmark::State& state) { openPages(state, LargeDisc::directory(), "AlbumForm", "ALBUM"); }
void BM_NextArtistLarge(benchmark::State& state) { stepPages(state, LargeDisc::directory(), "BandForm", "NAME"); }
void BM_NextAlbumLarge(benchmark::State& state) { stepPages(state, LargeDisc::directory(), "AlbumForm", "ALBUM"); }
void BM_RecordBytesArtistLarge(benchmark::State& state) { copyRecords(state, LargeDisc::directory(), "name.dat"); }
void BM_RecordBytesAlbumLarge(benchmark::State& state) { copyRecords(state, LargeDisc::directory(), "album.dat"); }
BENCHMARK(BM_OpenArtistDemoDisc)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenAlbumDemoDisc)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenArtistLarge)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenAlbumLarge)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_NextArtistLarge)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_NextAlbumLarge)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RecordBytesArtistLarge)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RecordBytesAlbumLarge)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
