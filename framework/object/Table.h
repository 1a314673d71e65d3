// Hash tables: open addressing with linear probing over parallel key and value arrays. Every
// property table, the settings and every resource table is one of these.
//
// A table grows only when it is completely full, so probe runs can grow long as it fills. Each
// slot therefore also keeps a one-byte tag (empty, deleted, or seven bits of the key's hash) and
// the key's whole hash; the probe scans sixteen tags at a time and, on a long run, checks the
// hash before it looks at a key. The slots the keys land in, and so the iteration order, are
// exactly those of plain linear probing. A slot's key and value sit side by side so one memory
// read brings both.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/object/Value.h"

class kivTableObject final : public kivObject {
 public:
  kivTableObject(KIVINT capacity, KIVINT growth, KIVINT load);

  KIVINT capacity() const { return capacity_; }
  KIVINT count() const { return count_; }
  KIVINT growth() const { return growth_; }
  KIVINT load() const { return load_; }

  Value print(KIVINT type, bool quoted) const override;

  // Stores v under key; "Hash table full" when the table is full and cannot grow.
  void put(const Value& key, const Value& v);
  Value get(const Value& key) const;
  const Value* find(const Value& key) const;
  bool contains(const Value& key) const;
  void remove(const Value& key);
  KIVINT getInt(const Value& key) const;

  // Slot access; "Table index out of range: " + i when i is not below the capacity.
  Value keyAt(KIVINT i) const;
  Value valueAt(KIVINT i) const;
  KIVINT firstIndex() const;
  KIVINT nextIndex(KIVINT i) const;

  // Convenience for code that uses text keys; looking up does not make a string.
  void put(std::string_view key, const Value& v);
  Value get(std::string_view key) const;
  const Value* find(std::string_view key) const;

  // The value slots, for direct access by slot number.
  Value& valueSlot(KIVINT i) { return entries_[i].value; }

  // The marker that fills deleted key slots.
  static const Value& deletedMarker();

 private:
  static constexpr std::uint8_t kEmpty = 0x80;
  static constexpr std::uint8_t kDeleted = 0xFE;
  static constexpr std::uint8_t kNumericTag = 0x7F;
  static constexpr KIVINT kMirror = 16;

  KIVINT homeSlot(KIVINT hash) const;
  static std::uint8_t tagOf(const Value& key, KIVINT hash);
  // The slot holding a key that `matches`, or -1; with `freeSlot`, also the first free slot on
  // the way (or -1).
  template <class Matches>
  KIVINT probe(KIVINT hash, std::uint8_t tag, Matches matches, KIVINT* freeSlot) const;
  KIVINT slotOf(const Value& key) const;
  void setTag(KIVINT slot, std::uint8_t tag);
  bool grow();
  bool slotIsLive(KIVINT i) const { return tags_[i] < kEmpty; }

  KIVINT capacity_;
  KIVINT count_ = 0;
  KIVINT growth_;
  KIVINT load_;
  struct Entry {
    Value key;  // nil when never used, the deleted-slot marker when removed
    Value value;
  };
  std::unique_ptr<Entry[]> entries_;
  std::unique_ptr<KIVINT[]> hashes_;
  std::unique_ptr<std::uint8_t[]> tags_;  // capacity + kMirror; the tail mirrors the head
};

// kivTable(capacity, growth, load): capacity must be above 0, otherwise
// "kivTable(KIVINT,KIVINT,KIVINT): Argument 1 must be greater than zero." and nil.
Value makeTable(KIVINT capacity = 4, KIVINT growth = 100, KIVINT load = 75);
inline kivTableObject* asTable(const Value& v) {
  return v.type() == KIV_TABLE_TYPE ? v.as<kivTableObject>() : nullptr;
}
