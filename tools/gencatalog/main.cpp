// gencatalog --artists N --albums M [--seed S] OUT: writes a synthetic catalogue source of that
// size into OUT/catalogue/, for scale tests of discbuild and the database.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/gencatalog/CatalogueGenerator.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: gencatalog --artists N --albums M [--seed S] OUT\n");
  return 2;
}

bool number(const char* text, long long low, long long high, long long* out) {
  char* end = nullptr;
  errno = 0;
  long long n = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || n < low || n > high) return false;
  *out = n;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CatalogueSize size;
  bool haveArtists = false;
  bool haveAlbums = false;
  const char* out = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    long long n = 0;
    if ((arg == "--artists" || arg == "--albums" || arg == "--seed") && i + 1 < argc) {
      const char* value = argv[++i];
      // Record numbers have 24 bits, so neither table can hold more than 2^24 records.
      long long high = arg == "--seed" ? (1ll << 62) : (1ll << 24);
      if (!number(value, arg == "--artists" ? 1 : 0, high, &n)) {
        std::fprintf(stderr, "gencatalog: %s takes a number from %d to %lld, not \"%s\"\n", arg.c_str(),
                     arg == "--artists" ? 1 : 0, high, value);
        return 2;
      }
      if (arg == "--artists") size.artists = static_cast<int>(n), haveArtists = true;
      else if (arg == "--albums") size.albums = static_cast<int>(n), haveAlbums = true;
      else size.seed = static_cast<std::uint64_t>(n);
    } else if (arg.rfind("--", 0) == 0 || out != nullptr) {
      return usage();
    } else {
      out = argv[i];
    }
  }
  if (!haveArtists || !haveAlbums || out == nullptr) return usage();
  CatalogueGenerator generator(size);
  const platform::Status written = generator.write(out);
  if (!written) {
    std::fprintf(stderr, "gencatalog: %s\n", written.error().c_str());
    return 1;
  }
  return 0;
}
