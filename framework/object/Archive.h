// Archives (code 24): a file, or any stream, holding a numbered sequence of encoded values with
// random access by number. Layout, little-endian:
//
//   0  "0KIV"
//   4  KIVINT directory position (8 in a new archive)
//   8  the items, one encoded value each, one after another
//   directory position: the directory, one encoded integer list of the items' offsets
//
// Items are appended at the end of the items; the directory follows the last item and is written
// again when the archive is closed.
#pragma once

#include <string>

#include "framework/object/Protocols.h"

// The magic "0KIV" read as a little-endian KIVINT.
constexpr KIVINT kArchiveMagic = 0x56494B30;
constexpr KIVINT kArchiveHeaderSize = 8;

class kivArchiveObject final : public kivItemArchive {
 public:
  enum Flags : unsigned {
    kWritable = 1,
    kChanged = 2,  // changed since the directory was last written
  };

  kivArchiveObject(const Value& stream, const Value& directory, KIVINT end, unsigned flags);
  // Closes the archive.
  ~kivArchiveObject() override;

  KIVINT itemCount() const override;
  // Item n; "Index out of range: " + n and nil when there is none.
  Value getItem(KIVINT n) override;
  // Writes the value after the last item and points item n at it; the old bytes stay unused.
  void putItem(KIVINT n, const Value& value) override;
  void addItem(const Value& value) override;

  // When writable and changed: writes the directory after the last item and then, once that is
  // on the device, the header's directory position, so a crash while closing leaves the old
  // directory in force. False when a write failed (after the report).
  bool close();

  KIVINT magic() const { return kArchiveMagic; }
  KIVINT end() const { return end_; }
  bool isWritable() const { return flags_ & kWritable; }
  bool isChanged() const { return flags_ & kChanged; }
  const Value& stream() const { return stream_; }
  const Value& directory() const { return directory_; }

 private:
  // Writes the value at the end; its offset, or -1 when it could not be written.
  KIVINT append(const Value& value);

  Value stream_;
  Value directory_;  // integer list of item offsets
  KIVINT end_;       // where the next item or the directory goes
  unsigned flags_;
};

// A new, empty, writable archive in a stream (which must be writable: otherwise "Cannot create
// archive from read-only stream") or in a file of that name, created anew. The directory starts
// with the given capacity and grows by half. Nil after a report.
Value createArchive(const Value& streamOrName, KIVINT capacity);
// An existing archive. A file name is opened for reading, and for writing too when `writable`.
// A wrong magic reports "Version mismatch -- cannot open archive"; a damaged archive (cut short,
// a directory position outside the file, a directory that cannot be read, items outside the
// item area) reports "Damaged archive ..." with what is wrong, instead of reading garbage.
// Nil after a report.
Value openArchive(const Value& streamOrName, bool writable);

inline kivArchiveObject* asArchive(const Value& v) {
  return v.type() == KIV_ARCHIVE_TYPE ? dynamic_cast<kivArchiveObject*>(v.object()) : nullptr;
}
