// discbuild SRC OUT: builds the disc OUT from the disc source directory SRC. Today it compiles
// the catalogue (SRC/catalogue/, see CATALOGUE.md) into the guide's database; the screens'
// resources come as further passes. Nothing is written to OUT unless the whole build succeeds.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/DiscBuild.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: discbuild [-q] SRC OUT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  DiscBuildOptions options;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-q")) options.progress = false;
    else if (argv[i][0] == '-' && argv[i][1] != '\0') return usage();
    else paths.emplace_back(argv[i]);
  }
  if (paths.size() != 2) return usage();
  options.source = paths[0];
  options.output = paths[1];
  DiscBuild build(options);
  addCataloguePasses(build);
  if (!build.run()) {
    build.diagnostics().print(stderr);
    std::fprintf(stderr, "discbuild: %zu problem%s; no disc was made\n", build.diagnostics().count(),
                 build.diagnostics().count() == 1 ? "" : "s");
    return 1;
  }
  if (options.progress) std::fprintf(stderr, "discbuild: made %s\n", paths[1].c_str());
  return 0;
}
