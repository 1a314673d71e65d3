// discbuild SRC OUT: builds the disc OUT from the disc source directory SRC: the catalogue
// (SRC/catalogue/, see CATALOGUE.md) into the guide's database, and the screens (SRC/screens/,
// SRC/art/, SRC/sounds/, see ScreenPasses.h) into the resources, pictures and sounds the program
// opens, and the covers, photographs and excerpts the catalogue names (MediaPasses.h). A source
// may hold either or both. Nothing is written to OUT unless the whole build succeeds.
// --classes FILE checks every control of the screens against the property keys the program
// declares for its class (the listing orvell-classes writes).
// --report prints, once the disc is made, its files with their sizes and bytes per album.
// --sort-run N sorts at most N keyword postings in memory at a time (32M by default, about
// 450 MB); more are spilled as sorted runs to a scratch directory in the staging directory and
// merged. A small N is for tests.
// --no-media leaves out the catalogue's pictures and excerpts: scale tests of the database need
// none of the thousands a synthetic catalogue names. The excerpts are kept for the next build in
// a directory beside OUT, ".OUT.excerpts".
// discbuild --from-music MUSIC_DIR OUT makes a disc of a folder of music files instead, with the
// demo disc's screens (tools/musicdisc/MusicDisc.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/DiscReport.h"
#include "tools/discbuild/MediaPasses.h"
#include "tools/discbuild/ScreenPasses.h"
#include "tools/musicdisc/MusicDisc.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: discbuild [-q] [--no-media] [--report] [--sort-run N] [--classes FILE] SRC OUT\n"
                       "       discbuild --from-music MUSIC_DIR OUT [-q] [--no-excerpts] [--screens SRC]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  DiscBuild::removeStagingOnSignals();
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--from-music")) {
      std::vector<char*> rest(argv + 1, argv + argc);
      rest.erase(rest.begin() + (i - 1));
      return musicdisc::musicDiscMain(int(rest.size()), rest.data(), ORVELL_DEMO_DISC_SOURCE);
    }
  DiscBuildOptions options;
  std::vector<std::string> paths;
  bool media = true;
  bool report = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-q")) options.progress = false;
    else if (!std::strcmp(argv[i], "--no-media")) media = false;
    else if (!std::strcmp(argv[i], "--classes") && i + 1 < argc) options.classes = argv[++i];
    else if (!std::strcmp(argv[i], "--report")) report = true;
    else if (!std::strcmp(argv[i], "--sort-run") && i + 1 < argc) {
      char* end = nullptr;
      const unsigned long long n = std::strtoull(argv[++i], &end, 10);
      if (*end != '\0' || n == 0 || argv[i][0] == '-') {
        std::fprintf(stderr, "discbuild: --sort-run takes a number of postings above 0, not \"%s\"\n", argv[i]);
        return 2;
      }
      options.sortRunPostings = static_cast<std::size_t>(n);
    }
    else if (argv[i][0] == '-' && argv[i][1] != '\0') return usage();
    else paths.emplace_back(argv[i]);
  }
  if (paths.size() != 2) return usage();
  options.source = paths[0];
  options.output = paths[1];
  DiscBuild build(options);
  SharedCatalogue catalogue;
  // A disc of screens alone (the catalogue still being written) is a disc too.
  std::error_code ec;
  const bool screens = std::filesystem::is_directory(std::filesystem::path(options.source) / screenlayout::kScreensDirectory, ec);
  if (!screens || std::filesystem::is_directory(std::filesystem::path(options.source) / "catalogue", ec)) {
    catalogue = addCataloguePasses(build);
    std::filesystem::path out = std::filesystem::absolute(options.output, ec);
    if (out.filename().empty()) out = out.parent_path();
    const std::string cache = (out.parent_path() / ("." + out.filename().string() + ".excerpts")).string();
    if (media) addMediaPasses(build, catalogue, cache);
  }
  addScreenPasses(build);
  if (!build.run()) {
    build.status().print(stderr);
    std::fprintf(stderr, "discbuild: %zu problem%s; no disc was made\n", build.status().count(),
                 build.status().count() == 1 ? "" : "s");
    return 1;
  }
  if (options.progress) std::fprintf(stderr, "discbuild: made %s\n", paths[1].c_str());
  if (report) std::fputs(discReport(paths[1], catalogue ? catalogue->catalogue.albums.size() : 0).c_str(), stdout);
  return 0;
}
