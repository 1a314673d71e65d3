// The generated media of a disc build: one excerpt of each style, one cover and one photograph
// drawn and compressed, and the two passes over a catalogue the size of the demo disc's (120
// albums with covers, 40 artists with photographs, 90 excerpts) on the build's thread pool.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/discbuild/BitmapFile.h"
#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/ExcerptSynth.h"
#include "tools/discbuild/GeneratedArt.h"
#include "tools/discbuild/MediaPasses.h"
#include "tools/discbuild/SvgPicture.h"

namespace fs = std::filesystem;

namespace {

// The argument picks the style; the seed rises each iteration so every run synthesises a different
// excerpt of that style.
void synthesise(benchmark::State& state) {
  const auto style = excerptsynth::Style(state.range(0));
  std::uint64_t seed = 1;
  for (auto _ : state) benchmark::DoNotOptimize(excerptsynth::synthesise(style, seed++).samples.data());
  state.SetLabel(excerptsynth::styleName(style));
}
// Arguments 0 to 7 run each of the eight styles once.
BENCHMARK(synthesise)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// Making the SVG text, rasterising it and compressing it to JPEG are all inside the timed loop;
// the key changes each iteration so each cover differs.
void cover(benchmark::State& state) {
  std::uint64_t key = 1;
  for (auto _ : state) {
    const std::string svg = generatedart::coverSvg("Night Songs for the Harbour", "The Lamplighters", "jazz", key++);
    auto picture = svgpicture::rasterise(svg, "cover.svg");
    benchmark::DoNotOptimize(bitmapfile::writeJpeg(*picture).size());
  }
}
BENCHMARK(cover)->Unit(benchmark::kMillisecond);

void photo(benchmark::State& state) {
  std::uint64_t key = 1;
  for (auto _ : state) {
    auto picture = svgpicture::rasterise(generatedart::photoSvg("The Lamplighters", "rock", key++), "photo.svg");
    benchmark::DoNotOptimize(bitmapfile::writeJpeg(*picture).size());
  }
}
BENCHMARK(photo)->Unit(benchmark::kMillisecond);

// The demo disc's share of media: a catalogue of 40 artists across the eight genres.
void demoDiscMedia(benchmark::State& state) {
  // The process id keeps concurrent runs apart; anything left at that path from before is removed
  // first.
  const fs::path root = fs::temp_directory_path() / ("orvell-media-bench-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "src/catalogue");
  // Artist p gets kGenres[p % 8]: p = 1 gives "jazz", p = 8 gives "rock", so each genre has five
  // artists.
  static constexpr const char* kGenres[] = {"rock", "jazz", "folk", "ctry", "regg", "rap", "blues", "nuage"};
  std::ofstream artists(root / "src/catalogue/artists.lst"), albums(root / "src/catalogue/albums.lst"),
      media(root / "src/catalogue/media.lst");
  artists << "(list\n";
  albums << "(list\n";
  media << "(list\n";
  for (int p = 1; p <= 40; ++p) {
    artists << "(table (\"P_ID\" " << p << ") (\"NAME\" \"Artist Number " << p << "\") (\"GENRE\" \"" << kGenres[p % 8]
            << "\"))\n";
    media << "(table (\"KIND\" \"photo\") (\"P_ID\" " << p << ") (\"FILENAME\" \"photo-" << p << ".jpg\"))\n";
  }
  // Album a belongs to artist a % 40 + 1 (a = 1 gives 2, a = 40 gives 1), so each of the 40
  // artists has three albums; only the first 90 albums get an excerpt record.
  for (int a = 1; a <= 120; ++a) {
    albums << "(table (\"A_ID\" " << a << ") (\"P_ID\" " << (a % 40 + 1) << ") (\"TITLE\" \"Album Title " << a
           << "\") (\"COVER\" \"cover-" << a << ".jpg\"))\n";
    if (a <= 90)
      media << "(table (\"KIND\" \"audio\") (\"A_ID\" " << a << ") (\"FILENAME\" \"excerpt-" << a << ".mpg\"))\n";
  }
  artists << ")\n";
  albums << ")\n";
  media << ")\n";
  // The lists are closed, so their contents are written out, before the build reads them.
  artists.close();
  albums.close();
  media.close();
  for (auto _ : state) {
    // A new build each iteration; the catalogue passes are added first and their result is passed
    // to the media passes.
    DiscBuild build({(root / "src").string(), (root / "disc").string(), false});
    addMediaPasses(build, addCataloguePasses(build));
    if (!build.run()) state.SkipWithError("the build failed");
  }
  fs::remove_all(root);
}
// One iteration in wall time: the passes run on the build's thread pool, so processor time would
// overstate it.
BENCHMARK(demoDiscMedia)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
