// The globals file read back from any bytes: the load always gives a table, a file it cannot
// use is kept aside whole under a new name, and a table it reads survives a save and a load.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/object/Table.h"
#include "guide/shell/GlobalsFile.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path directory = fs::temp_directory_path() / ("orvell-fuzz-globals-" + std::to_string(::getpid()));
  fs::remove_all(directory);
  fs::create_directories(directory);
  const std::string path = (directory / "globals.kiv").string();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary) << bytes;

  GlobalsFile file(path);
  GlobalsFile::Loaded loaded = file.load();
  if (!asTable(loaded.globals)) std::abort();
  if (!loaded.notice.empty()) {
    // Nothing is lost: the bytes are all in the file kept aside.
    std::ifstream kept(path + ".damaged-1", std::ios::binary);
    const std::string keptBytes{std::istreambuf_iterator<char>(kept), {}};
    if (keptBytes != bytes) std::abort();
    return 0;
  }
  if (!file.save(loaded.globals)) std::abort();
  GlobalsFile::Loaded again = file.load();
  if (!again.notice.empty() || !asTable(again.globals)) std::abort();
  if (asTable(again.globals)->count() != asTable(loaded.globals)->count()) std::abort();
  return 0;
}
