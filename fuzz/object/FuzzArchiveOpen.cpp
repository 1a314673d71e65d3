// Opening an archive in a memory stream, reading its items, and adding to it: an archive that
// opened writable and closed without a report must open again with the new item.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "framework/object/Archive.h"
#include "fuzz/object/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::setUp();
  {
    Value stream = Value::wrap(KIV_STREAM_TYPE, new fuzzing::TricklingStream(data, static_cast<KIVINT>(size)));
    Value value = openArchive(stream, false);
    if (kivArchiveObject* archive = asArchive(value)) {
      for (KIVINT i = 0; i < std::min<KIVINT>(archive->itemCount(), 64); ++i) archive->getItem(i);
      archive->getItem(archive->itemCount());
    }
  }

  // The same bytes in a memory stream that can grow, opened for writing.
  Value stream = makeMemoryStream(static_cast<KIVINT>(size));
  auto* memory = stream.as<kivStreamObject>();
  memory->write(data, static_cast<KIVINT>(size));
  fuzzing::reports() = 0;
  KIVINT count = -1;
  {
    Value value = openArchive(stream, true);
    kivArchiveObject* archive = asArchive(value);
    if (!archive) return 0;
    count = archive->itemCount();
    archive->addItem(makeString("added"));
    if (count > 0) archive->putItem(0, makeInt(7));
    archive->close();
  }
  if (fuzzing::reports() != 0) return 0;
  Value again = openArchive(stream, false);
  kivArchiveObject* archive = asArchive(again);
  if (!archive || archive->itemCount() != count + 1 || fuzzing::reports() != 0) fuzzing::broken();
  if (stringView(archive->getItem(count)) != "added") fuzzing::broken();
  return 0;
}
