/*
 * Keeps a list of values in a stream laid out as a header, the encoded items one after another,
 * and a directory at the end: an encoded int list of the items' offsets. The header holds a magic
 * number and, from byte 4, the directory's offset. Reading an item seeks to its offset and decodes
 * there. Writing appends at end_, which is where the stored directory begins, so the directory is
 * overwritten and close has to write it anew after the last item and then patch the header.
 * openArchive checks the header and directory before handing out an archive.
 */
#include "framework/object/Archive.h"

#include <string>

#include "framework/object/Encoding.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/Stream.h"
#include "framework/object/String.h"

namespace {

// Writes the value as four bytes, least significant first, whatever the host's byte order:
// 0x01020304 becomes 04 03 02 01.
bool writeInt(kivStreamObject* s, KIVINT v) {
  const auto u = static_cast<std::uint32_t>(v);
  const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                              static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
  if (s->write(b, 4) == 4) return true;
  kivError("Cannot write KIVINT to stream");
  return false;
}

bool readInt(kivStreamObject* s, KIVINT* v) {
  unsigned char b[4];
  KIVINT got = 0;
  // Keeps reading until four bytes arrive or read returns zero or less, so short reads are joined;
  // a failure reports nothing, the callers word the error.
  for (KIVINT more; got < 4 && (more = s->read(b + got, 4 - got)) > 0;) got += more;
  if (got != 4) return false;
  *v = static_cast<KIVINT>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
  return true;
}

// Puts what was written on the device: the directory must be there before the header points at it.
bool flushStream(kivStreamObject* s) {
  auto* file = dynamic_cast<kivFileStreamObject*>(s);
  // Streams other than file streams count as flushed.
  return !file || file->flush();
}

kivStreamObject* streamOf(const Value& v) { return v.as<kivStreamObject>(); }

}  // namespace

// end_ is where the next item goes, which is also where the directory currently lies.
kivArchiveObject::kivArchiveObject(const Value& stream, const Value& directory, KIVINT end, unsigned flags)
    : stream_(stream), directory_(directory), end_(end), flags_(flags) {}

// Writes the directory of a changed writable archive; the result of close is discarded here.
kivArchiveObject::~kivArchiveObject() { close(); }

KIVINT kivArchiveObject::itemCount() const { return asList(directory_)->count(); }

Value kivArchiveObject::getItem(KIVINT n) {
  const kivIntList* directory = asIntList(directory_);
  if (n < 0 || n >= directory->count()) {
    kivError("Index out of range: " + std::to_string(n));
    return kivNil;
  }
  // Each read seeks first, since appends and other reads leave the stream elsewhere.
  streamOf(stream_)->seek(directory->ints()[n]);
  return decodeValue(stream_);
}

KIVINT kivArchiveObject::append(const Value& value) {
  kivStreamObject* s = streamOf(stream_);
  const KIVINT offset = end_;
  s->seek(offset);
  // A value that cannot be encoded is not added: the next item is written over its remains.
  if (!encodeValue(stream_, value)) return -1;
  // The next append starts where this value ended.
  end_ = s->position();
  // Marked changed so that close writes the directory.
  flags_ |= kChanged;
  return offset;
}

void kivArchiveObject::addItem(const Value& value) {
  if (!isWritable()) {
    kivError("Cannot add item to read-only archive");
    return;
  }
  const KIVINT offset = append(value);
  // The directory gains an entry only when the value was written.
  if (offset >= 0) asIntList(directory_)->appendInt(offset);
}

void kivArchiveObject::putItem(KIVINT n, const Value& value) {
  if (!isWritable()) {
    kivError("Cannot put to read-only archive");
    return;
  }
  kivIntList* directory = asIntList(directory_);
  if (n < 0 || n >= directory->count()) {
    kivError("Index out of range: " + std::to_string(n));
    return;
  }
  const KIVINT offset = append(value);
  // The old item's bytes stay in the stream, no longer reachable; the entry now points at the new
  // copy at the end.
  if (offset >= 0) directory->ints()[n] = offset;
}

bool kivArchiveObject::close() {
  // Read-only or unchanged archives leave the stream untouched and report success.
  if (!isWritable() || !isChanged()) return true;
  kivStreamObject* s = streamOf(stream_);
  s->seek(end_);
  // The directory is written and flushed first and the header patched second; on any failure
  // kChanged stays set, so a later close tries again.
  if (!encodeValue(stream_, directory_) || !flushStream(s)) return false;
  // Byte 4 holds the directory's offset, after the magic number.
  s->seek(4);
  if (!writeInt(s, end_) || !flushStream(s)) return false;
  flags_ &= ~kChanged;
  return true;
}

namespace {

// The stream an archive is to live in: the given stream, or the named file opened with `flags`.
Value archiveStream(const Value& streamOrName, int flags, const char* signature) {
  // A stream is used as given, a name is opened as a file with `flags`, and anything else is a
  // type error on the first argument.
  if (streamOrName.type() == KIV_STREAM_TYPE) return streamOrName;
  if (isString(streamOrName)) return kivFileStream(streamOrName, flags, false);
  kivTypeError(signature, 1);
  return kivNil;
}

}  // namespace

Value createArchive(const Value& streamOrName, KIVINT capacity) {
  Value stream = archiveStream(streamOrName, KIV_STREAM_READ | KIV_STREAM_WRITE | KIV_STREAM_CREATE,
                               "createArchive(streamOrName,KIVINT)");
  if (stream.isNil()) return kivNil;
  kivStreamObject* s = streamOf(stream);
  if (!s->isWritable()) {
    kivError("Cannot create archive from read-only stream");
    return kivNil;
  }
  s->seek(0);
  // A new archive's directory offset is the header size: with no items, the directory lies right
  // after the header.
  if (!writeInt(s, kArchiveMagic) || !writeInt(s, kArchiveHeaderSize)) return kivNil;
  // Growth 50: a directory made with capacity 1 has a growth step of 0.
  Value directory = makeList(capacity, 50, KIV_INT_ELEMENTS);
  // New: the (empty) directory is written at close even when nothing is added.
  return Value::wrap(KIV_ARCHIVE_TYPE,
                     new kivArchiveObject(stream, directory, kArchiveHeaderSize,
                                          kivArchiveObject::kWritable | kivArchiveObject::kChanged));
}

Value openArchive(const Value& streamOrName, bool writable) {
  const int flags = writable ? KIV_STREAM_READ | KIV_STREAM_WRITE : KIV_STREAM_READ;
  Value stream = archiveStream(streamOrName, flags, "openArchive(streamOrName,KIVINT)");
  if (stream.isNil()) return kivNil;
  kivStreamObject* s = streamOf(stream);
  if (writable && !s->isWritable()) {
    kivError("Cannot create writable archive from read-only stream");
    return kivNil;
  }
  // Reports name the file when the archive was opened by name.
  const std::string what = isString(streamOrName) ? "Damaged archive " + std::string(stringView(streamOrName)) + ": "
                                                  : std::string("Damaged archive: ");
  const KIVINT size = s->size();
  KIVINT magic = 0, directoryAt = 0;
  s->seek(0);
  // A short read and a wrong magic number are both reported as a version mismatch.
  if (!readInt(s, &magic) || magic != kArchiveMagic) {
    kivError("Version mismatch -- cannot open archive");
    return kivNil;
  }
  if (!readInt(s, &directoryAt)) {
    kivError(what + "the header is cut short (" + std::to_string(size) + " bytes)");
    return kivNil;
  }
  // The directory must begin at or after the header and before the end of the file.
  if (directoryAt < kArchiveHeaderSize || directoryAt >= size) {
    kivError(what + "the directory position " + std::to_string(directoryAt) + " lies outside the file of " +
             std::to_string(size) + " bytes");
    return kivNil;
  }

  // The decoder's own message is folded into one report about the archive.
  std::string decodeError;
  Value directory;
  s->seek(directoryAt);
  {
    // The handler lives only for the decode, so only the directory's errors are captured, and only
    // the first one; it is gone again before this function reports.
    ScopedErrorHandler capture([&decodeError](const char* message) {
      if (decodeError.empty()) decodeError = message;
      return 0;
    });
    directory = decodeValue(stream);
  }
  if (!decodeError.empty()) {
    kivError(what + "cannot read the directory at offset " + std::to_string(directoryAt) + " (" + decodeError + ")");
    return kivNil;
  }
  const kivIntList* offsets = asIntList(directory);
  if (!offsets) {
    kivError(what + "the directory at offset " + std::to_string(directoryAt) + " is not a list of item offsets");
    return kivNil;
  }
  for (KIVINT i = 0; i < offsets->count(); ++i) {
    const KIVINT at = offsets->ints()[i];
    // Every offset must lie between the header and the directory, the only region items are
    // written to.
    if (at < kArchiveHeaderSize || at >= directoryAt) {
      kivError(what + "item " + std::to_string(i) + " lies at offset " + std::to_string(at) +
               ", outside the items (" + std::to_string(kArchiveHeaderSize) + " to " + std::to_string(directoryAt) +
               ")");
      return kivNil;
    }
  }
  // end_ starts at the directory, so the first append writes over it; the archive starts
  // unchanged, so closing it without changes writes nothing.
  return Value::wrap(KIV_ARCHIVE_TYPE, new kivArchiveObject(stream, directory, directoryAt,
                                                            writable ? kivArchiveObject::kWritable : 0u));
}
