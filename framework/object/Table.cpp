/*
 * Stores key–value pairs in one open-addressed array probed linearly from each key's home slot,
 * alongside an array of full hashes and a tag byte per slot that lets the probe test sixteen slots
 * a step. probe is the one search routine. Lookups pass an equality test, put also asks for the
 * first free slot on the way, and grow passes a test that never matches so it can place entries in
 * fresh arrays. Every tag write goes through setTag, which keeps the mirrored tail in step with
 * the head. Removal leaves a deleted tag that probes walk past; only growth clears these tags.
 */
#include "framework/object/Table.h"

#include <algorithm>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/object/Error.h"
#include "framework/object/String.h"

const Value& kivTableObject::deletedMarker() {
  static const Value marker = makeUnique();
  return marker;
}

kivTableObject::kivTableObject(KIVINT capacity, KIVINT growth, KIVINT load)
    : capacity_(capacity > 0 ? capacity : 4),
      growth_(growth),
      load_(load),
      entries_(new Entry[capacity_]),
      hashes_(new KIVINT[capacity_]()),
      tags_(new std::uint8_t[capacity_ + kMirror]) {
  deletedMarker();  // made when the first table is, so unique serial numbers stay as expected
  std::fill(tags_.get(), tags_.get() + capacity_ + kMirror, kEmpty);
}

std::uint8_t kivTableObject::tagOf(const Value& key, KIVINT hash) {
  // An int and a float can be equal keys with different hashes; they share one tag so that the
  // tag never hides a key that plain probing would find.
  if (key.type() == KIV_INT_TYPE || key.type() == KIV_FLOAT_TYPE) return kNumericTag;
  // Multiplying by an odd constant and keeping the top seven bits gives a tag from 0 to 127,
  // always below kEmpty, so a slot with a key always reads as live. A key that is not a number can
  // also get 0x7F and then shares the numeric tag.
  return static_cast<std::uint8_t>((static_cast<std::uint32_t>(hash) * 0x9E3779B1u) >> 25);
}

KIVINT kivTableObject::homeSlot(KIVINT hash) const {
  // The % operator keeps the sign of a negative hash, so the result is moved back into range: hash
  // -5 with capacity 4 gives -1 and then 3.
  KIVINT h = hash % capacity_;
  return h < 0 ? h + capacity_ : h;
}

void kivTableObject::setTag(KIVINT slot, std::uint8_t tag) {
  tags_[slot] = tag;
  // The first kMirror tags are copied after the last slot, so a sixteen-byte load that starts near
  // the end sees the wrapped-around slots without reading past the array.
  if (slot < kMirror) tags_[capacity_ + slot] = tag;
}

template <class Matches>
KIVINT kivTableObject::probe(KIVINT hash, std::uint8_t tag, Matches matches, KIVINT* freeSlot) const {
  KIVINT firstFree = -1;
  KIVINT p = homeSlot(hash);
  KIVINT remaining = capacity_;
  const std::uint8_t* tags = tags_.get();
  bool longRun = false;
  while (remaining > 0) {
    // live masks off the bits beyond the slots still to visit. In a table of capacity 4, a load at
    // slot 3 sees slots 3, 0, 1 and 2 and then the mirror of 3, which bit 4 would count twice.
    const int group = remaining < kMirror ? remaining : kMirror;
    const std::uint32_t live = (1u << group) - 1;
    std::uint32_t empty, match, deleted;
#if defined(__SSE2__)
    __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tags + p));
    empty = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(t, _mm_set1_epi8(static_cast<char>(kEmpty)))));
    match = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(t, _mm_set1_epi8(static_cast<char>(tag)))));
    deleted = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(t, _mm_set1_epi8(static_cast<char>(kDeleted)))));
#else
    empty = match = deleted = 0;
    for (int b = 0; b < kMirror; ++b) {
      empty |= static_cast<std::uint32_t>(tags[p + b] == kEmpty) << b;
      match |= static_cast<std::uint32_t>(tags[p + b] == tag) << b;
      deleted |= static_cast<std::uint32_t>(tags[p + b] == kDeleted) << b;
    }
#endif
    empty &= live;
    // Only the slots before the first never-used one belong to the probe.
    const std::uint32_t before = empty ? (empty & (0u - empty)) - 1 : live;
    for (std::uint32_t m = match & before; m; m &= m - 1) {
      KIVINT slot = p + __builtin_ctz(m);
      if (slot >= capacity_) slot -= capacity_;
      // One tag in 128 matches by chance; on a long run that is many keys not worth reading.
      // Equal numeric keys may hash apart, so their shared tag is always followed to the key.
      if (longRun && tag != kNumericTag && hashes_[slot] != hash) continue;
      if (matches(entries_[slot].key)) return slot;
    }
    // The first deleted slot within the probe is preferred, so put reuses it; otherwise the first
    // never-used slot is taken. Once set, firstFree keeps that earliest candidate through later
    // groups.
    if (freeSlot && firstFree < 0) {
      if (std::uint32_t d = deleted & before) {
        firstFree = p + __builtin_ctz(d);
      } else if (empty) {
        firstFree = p + __builtin_ctz(empty);
      }
      if (firstFree >= capacity_) firstFree -= capacity_;
    }
    // A never-used slot ends the run, because an insert would have placed the key there or
    // earlier.
    if (empty) break;
    longRun = true;
    remaining -= group;
    p += group;
    if (p >= capacity_) p -= capacity_;
  }
  if (freeSlot) *freeSlot = firstFree;
  return -1;
}

KIVINT kivTableObject::slotOf(const Value& key) const {
  KIVINT hash = valueHash(key);
  return probe(hash, tagOf(key, hash), [&](const Value& k) { return valueEquals(k, key); }, nullptr);
}

bool kivTableObject::grow() {
  // Growth is a percentage of the capacity: capacity 4 with growth 100 grows by 4 to 8.
  long long step = static_cast<long long>(capacity_) * growth_ / 100;
  if (step < 1) step = 1;  // a step that rounds to nothing would never make room
  long long grown = capacity_ + step;
  if (grown > 0x3FFFFFFF) return false;
  const KIVINT oldCapacity = capacity_;
  std::unique_ptr<Entry[]> oldEntries = std::move(entries_);
  std::unique_ptr<KIVINT[]> oldHashes = std::move(hashes_);
  std::unique_ptr<std::uint8_t[]> oldTags = std::move(tags_);
  capacity_ = static_cast<KIVINT>(grown);
  entries_.reset(new Entry[capacity_]);
  hashes_.reset(new KIVINT[capacity_]());
  tags_.reset(new std::uint8_t[capacity_ + kMirror]);
  std::fill(tags_.get(), tags_.get() + capacity_ + kMirror, kEmpty);
  // The load figure scales with the capacity: 75 at capacity 4 becomes 150 at capacity 8.
  load_ = static_cast<KIVINT>(static_cast<long long>(load_) * capacity_ / oldCapacity);
  count_ = 0;
  // The new arrays hold no deleted slots and no equal keys: each entry takes the first
  // never-used slot from its home, as a put would.
  for (KIVINT i = 0; i < oldCapacity; ++i) {
    // Tags of kEmpty and above mark empty and deleted slots, and those slots are dropped here.
    if (oldTags[i] >= kEmpty) continue;
    KIVINT hash = oldHashes[i];
    KIVINT freeSlot = -1;
    // A test that never matches makes probe report only the free slot. The new arrays are larger
    // than the old entry count and hold no deleted slots, so a slot is always found. The stored
    // hash is reused, so no key is hashed again.
    probe(hash, oldTags[i], [](const Value&) { return false; }, &freeSlot);
    entries_[freeSlot] = std::move(oldEntries[i]);
    hashes_[freeSlot] = hash;
    setTag(freeSlot, oldTags[i]);
    ++count_;
  }
  return true;
}

void kivTableObject::put(const Value& key, const Value& v) {
  const KIVINT hash = valueHash(key);
  const std::uint8_t tag = tagOf(key, hash);
  for (;;) {
    KIVINT freeSlot = -1;
    // put first looks for an equal key; if there is none, it takes the free slot the probe
    // reported. Only when neither exists does it grow the table and try again.
    KIVINT slot = probe(hash, tag, [&](const Value& k) { return valueEquals(k, key); }, &freeSlot);
    if (slot < 0 && freeSlot >= 0) {
      slot = freeSlot;
      ++count_;
      setTag(slot, tag);
      hashes_[slot] = hash;
    }
    if (slot >= 0) {
      // An equal key may hash apart from the one it replaces (2 and 2.0): growth files each
      // entry by the hash of the key it now holds.
      hashes_[slot] = hash;
      entries_[slot].key = key;
      entries_[slot].value = v;
      return;
    }
    // A growth of zero or less means the table never grows, so a full table reports the error and
    // the pair is not stored.
    if (growth_ <= 0 || !grow()) {
      kivError("Hash table full");
      return;
    }
  }
}

void kivTableObject::put(std::string_view key, const Value& v) { put(makeString(key), v); }

const Value* kivTableObject::find(const Value& key) const {
  KIVINT slot = slotOf(key);
  return slot >= 0 ? &entries_[slot].value : nullptr;
}

const Value* kivTableObject::find(std::string_view key) const {
  KIVINT hash = stringHash(key);
  // Only int and float keys get the shared numeric tag, so tagOf with nil gives the tag that a
  // string key with this hash would have. The test compares bytes directly, without making a
  // string.
  KIVINT slot = probe(
      hash, tagOf(kivNil, hash),
      [&](const Value& k) { return k.type() == KIV_STRING_TYPE && k.as<kivString>()->view() == key; }, nullptr);
  return slot >= 0 ? &entries_[slot].value : nullptr;
}

Value kivTableObject::get(const Value& key) const {
  const Value* v = find(key);
  return v ? *v : kivNil;
}

Value kivTableObject::get(std::string_view key) const {
  const Value* v = find(key);
  return v ? *v : kivNil;
}

bool kivTableObject::contains(const Value& key) const { return slotOf(key) >= 0; }

KIVINT kivTableObject::getInt(const Value& key) const { return kivIntValue(get(key)); }

void kivTableObject::remove(const Value& key) {
  KIVINT slot = slotOf(key);
  if (slot < 0) return;
  // The key becomes the marker rather than nil, and the tag becomes kDeleted, so later probes walk
  // past the slot instead of stopping at it.
  entries_[slot].key = deletedMarker();
  entries_[slot].value = kivNil;
  setTag(slot, kDeleted);
  --count_;
}

Value kivTableObject::keyAt(KIVINT i) const {
  if (i < 0 || i >= capacity_) {
    kivError("Table index out of range: " + std::to_string(i));
    return kivNil;
  }
  // An empty or deleted slot gives nil; valueAt below does no such check.
  return slotIsLive(i) ? entries_[i].key : kivNil;
}

Value kivTableObject::valueAt(KIVINT i) const {
  if (i < 0 || i >= capacity_) {
    kivError("Table index out of range: " + std::to_string(i));
    return kivNil;
  }
  return entries_[i].value;
}

KIVINT kivTableObject::firstIndex() const { return nextIndex(-1); }

KIVINT kivTableObject::nextIndex(KIVINT i) const {
  // Iteration follows slot order. A negative i starts at slot 0, and -1 means no live slot
  // remains.
  for (KIVINT s = std::max<KIVINT>(i + 1, 0); s < capacity_; ++s) {
    if (slotIsLive(s)) return s;
  }
  return -1;
}

Value kivTableObject::print(KIVINT, bool quoted) const {
  // One shared indentation string lets the lines of nested printed values line up; it is saved
  // here and restored before returning.
  std::string& indent = printIndentation();
  std::string saved = indent;
  // Seven spaces match the width of "(table ". Each entry then adds its key's width plus two, for
  // "(" and the space, so a value that spans lines aligns under its own start.
  indent += "       ";
  std::string text = "(table ";
  for (KIVINT s = firstIndex(); s >= 0;) {
    Value key = valueToText(entries_[s].key, quoted);
    std::string_view k = stringView(key);
    text += '(';
    text += k;
    text += ' ';
    std::string entryIndent = indent;
    indent.append(k.size() + 2, ' ');
    text += stringView(valueToText(entries_[s].value, quoted));
    indent = entryIndent;
    text += ')';
    s = nextIndex(s);
    if (s >= 0) text += "\n" + indent;
  }
  text += ')';
  indent = saved;
  return makeString(text);
}

Value makeTable(KIVINT capacity, KIVINT growth, KIVINT load) {
  // The check comes before construction, because the constructor would quietly use 4 for a
  // non-positive capacity.
  if (capacity <= 0) {
    kivError("kivTable(KIVINT,KIVINT,KIVINT): Argument 1 must be greater than zero.");
    return kivNil;
  }
  return Value::wrap(KIV_TABLE_TYPE, new kivTableObject(capacity, growth, load));
}
