// The ranking file beside the keyword archive: whatever the bytes, the reader either refuses them
// or hands out weights that lie inside them, and answers for any record without reading past
// the end.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "discformat/RankFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<RankFile> file = RankFile::over({data, size});
  if (!file) return 0;
  const KIVINT items = static_cast<KIVINT>(std::min<std::uint32_t>(file->itemCount(), 256));
  for (KIVINT n = -1; n <= items; ++n) {
    std::span<const std::uint8_t> w = file->weights(n);
    if (!w.empty() && (w.data() < data || w.data() + w.size() > data + size)) std::abort();
  }
  for (KIVINT kind = 0; kind < 2; ++kind) {
    const KIVINT records = static_cast<KIVINT>(std::min<std::uint32_t>(file->count(kind), 256));
    for (KIVINT r = -1; r <= records; ++r) {
      volatile std::uint32_t sink = file->prominence(kind, r) + file->nameOrder(kind, r);
      (void)sink;
    }
  }
  return 0;
}
