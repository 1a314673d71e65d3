// The catalogue compiler's reader on arbitrary text as the album file of a small catalogue: it
// must report what is wrong, never crash, and accept nothing it reported a problem with.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/object/Error.h"
#include "tools/discbuild/CatalogueReader.h"

namespace fs = std::filesystem;

namespace {

// A scratch catalogue of its own, removed when the run ends.
struct Scratch {
  fs::path dir;
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const fs::path& scratch() {
  static const Scratch made{[] {
    fs::path d = fs::temp_directory_path() / ("orvell-fuzz-catalogue-" + std::to_string(::getpid()));
    fs::create_directories(d / "catalogue");
    std::ofstream(d / "catalogue/artists.lst")
        << "(list (table (\"P_ID\" 10) (\"NAME\" \"One\") (\"GENRE\" \"rock\"))\n"
           "      (table (\"P_ID\" 11) (\"NAME\" \"Two\") (\"GENRE\" \"jazz\") (\"RELATED\" (list 10))))\n";
    std::ofstream(d / "catalogue/descriptions.lst") << "(list (table (\"D_ID\" 1) (\"TYPE\" \"style\") (\"DESC\" \"Rock\")))\n";
    return d;
  }()};
  return made.dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScopedErrorHandler quiet([](const char*) { return 0; });
  {
    std::ofstream albums(scratch() / "catalogue/albums.lst", std::ios::binary | std::ios::trunc);
    albums.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Status diagnostics;
  Catalogue catalogue;
  CatalogueReader reader(scratch().string(), diagnostics, false);
  bool ok = reader.read(&catalogue);
  if (ok != !diagnostics.failed()) std::abort();
  // A catalogue that read without a problem refers only to what it holds.
  if (ok) {
    for (const Album& album : catalogue.albums) {
      if (album.artist < 0 || static_cast<std::size_t>(album.artist) >= catalogue.artists.size()) std::abort();
    }
  }
  return 0;
}
