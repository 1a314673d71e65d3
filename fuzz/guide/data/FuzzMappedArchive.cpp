// The keyword archive read in place: whatever the bytes, every item the mapped reader hands out
// lies inside them, and an item it reads as an integer list reads the same through the archive
// object when that opens the bytes too. Any item decoded in place (as a read-only data table reads
// its records) and any item's bytes stay inside them as well.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "discformat/MappedArchive.h"
#include "framework/object/Archive.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScopedErrorHandler quiet([](const char*) { return 0; });
  std::unique_ptr<MappedArchive> mapped = MappedArchive::over({data, size});
  if (!mapped) return 0;
  Value stream = makeMemoryStream(static_cast<KIVINT>(size) + 1);
  stream.as<kivStreamObject>()->write(data, static_cast<KIVINT>(size));
  Value opened = openArchive(stream, false);
  kivArchiveObject* archive = asArchive(opened);
  const KIVINT items = std::min<KIVINT>(mapped->itemCount(), 256);
  for (KIVINT n = -1; n <= items; ++n) {
    const std::span<const unsigned char> bytes = mapped->itemBytes(n);
    if (!bytes.empty() && (bytes.data() < data || bytes.data() + bytes.size() > data + size)) std::abort();
    (void)mapped->item(n);
    std::span<const unsigned char> ints;
    KIVINT count = 0;
    if (!mapped->intList(n, &ints, &count)) continue;
    if (ints.data() < data || ints.data() + ints.size() > data + size || ints.size() != static_cast<std::size_t>(count) * 4) {
      std::abort();
    }
    mapped->ascendingIntList(n, &ints, &count);
    if (!archive || n >= archive->itemCount()) continue;
    Value item = archive->getItem(n);
    kivIntList* list = asIntList(item);
    if (!list) continue;
    if (list->count() != count) std::abort();
    for (KIVINT i = 0; i < count; ++i) {
      if (list->ints()[i] != readLittleEndian32(ints.data() + 4 * i)) std::abort();
    }
  }
  return 0;
}
