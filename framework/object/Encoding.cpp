/*
 * Writes values to a stream in a tagged, little-endian binary form and reads them back. Encoder
 * writes a tag byte for each value and then its fields, using shorter tags for small integers,
 * short strings and small lists; the types of later layers go through the field getters in
 * ValueFactories. Decoder reverses this, reading a memory stream's bytes in place or other streams
 * through a 4096-byte chunk, and checks each declared length against the bytes left before it
 * allocates. Each stops at its first failure, reports it through kivError and refuses nesting past
 * kMaxEncodingDepth.
 */
#include "framework/object/Encoding.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "framework/object/Buffer.h"
#include "framework/object/Date.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/Reference.h"
#include "framework/object/Region.h"
#include "framework/object/Stream.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/object/ValueFactories.h"

namespace {

// A table is made with the capacity it declares, so that it comes back with its slot order,
// however sparse. Slots past four for each entry are granted from a budget that the stream's
// bytes set (this many for each byte, shared by every table of one decode, and never more than
// kMostSpareTableSlots), so a few damaged bytes cannot ask for gigabytes.
constexpr long long kSpareTableSlotsPerByte = 16;
// Even an empty stream grants this many. A stream with 1000 bytes left gives 4096 + 16 * 1000 =
// 20096 spare slots, shared by every table in the decode.
constexpr long long kLeastSpareTableSlots = 4096;
constexpr long long kMostSpareTableSlots = 1LL << 24;

// The wire is little-endian: on a big-endian host a word copied in with memcpy is swapped, and on
// a little-endian host it is returned unchanged.
inline std::uint32_t fromLittleEndian(std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::big) return __builtin_bswap32(v);
  return v;
}

// --- writing --------------------------------------------------------------------------------

class Encoder {
 public:
  // The encoder keeps no buffer of its own; every write goes straight to the stream.
  explicit Encoder(kivStreamObject* stream) : stream_(stream) {}

  bool ok() const { return !failed_; }

  // Depth grows by one at each list, table, reference or later-layer field, so a value that
  // contains itself recurses until it passes the limit and ends with an error instead of running
  // forever.
  void value(const Value& v, int depth) {
    if (failed_) return;
    if (depth > kMaxEncodingDepth) {
      fail("Cannot encode a value nested more than " + std::to_string(kMaxEncodingDepth) +
           " levels deep (or one that contains itself)");
      return;
    }
    switch (v.type()) {
      case KIV_NIL:
        byte(KIV_NIL);
        return;
      case KIV_BOOLEAN_TYPE:
        // A boolean that carries another payload keeps it: written short it would come back as a
        // plain true, and two keys of a table would become one.
        if (v.asInt() == 0 || v.asInt() == 1) {
          byte(v.asInt() ? KIV_TAG_TRUE : KIV_TAG_FALSE);
        } else {
          byte(KIV_BOOLEAN_TYPE);
          int32(v.asInt());
        }
        return;
      case KIV_INT_TYPE:
        integer(v.asInt());
        return;
      case KIV_FLOAT_TYPE: {
        byte(KIV_FLOAT_TYPE);
        // The float's bits are copied out and written little-endian by put32, matching the
        // decoder's fromLittleEndian.
        float f = v.asFloat();
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        put32(bits, "KIVFLOAT");
        return;
      }
      case KIV_STRING_TYPE:
        string(stringView(v));
        return;
      case KIV_BUFFER_TYPE: {
        // The length comes first and then the bytes; a zero length writes no bytes.
        const auto* b = v.as<kivBufferObject>();
        byte(KIV_BUFFER_TYPE);
        int32(b->length());
        bytes(b->bytes(), b->length());
        return;
      }
      case KIV_LIST_TYPE:
        list(*v.as<kivList>(), depth);
        return;
      case KIV_TABLE_TYPE:
        table(*v.as<kivTableObject>(), depth);
        return;
      case KIV_REGION_TYPE:
        region(*v.as<kivRegion>());
        return;
      case KIV_DATE_TYPE: {
        const auto* d = v.as<kivDateObject>();
        byte(KIV_DATE_TYPE);
        put32(d->dateWord(), "KIVINT");
        put32(d->timeWord(), "KIVINT");
        return;
      }
      case KIV_REFERENCE_TYPE:
        byte(KIV_REFERENCE_TYPE);
        // A reference is written as its name, encoded as a nested value.
        value(referenceName(v), depth + 1);
        return;
      default:
        laterLayerValue(v, depth);
        return;
    }
  }

 private:
  // Fonts, rich text, images, sounds, controls and forms: their fields come from the layer
  // that made them (ValueFactories.h).
  void laterLayerValue(const Value& v, int depth) {
    // The tag byte is written first, so when a factory is missing or its fields call gives false,
    // the switch breaks to fail with that tag already in the stream; failed_ then stops any
    // further writes.
    const ValueFactories& factories = valueFactories();
    const KIVINT type = v.type();
    byte(static_cast<KIVBYTE>(type));
    switch (type) {
      case KIV_FONT_TYPE: {
        FontFields f;
        if (!factories.font.fields || !factories.font.fields(v, &f)) break;
        value(f.name, depth + 1);
        int32(f.size);
        int32(f.style);
        return;
      }
      case KIV_RICHTEXT_TYPE: {
        RichTextFields f;
        if (!factories.richText.fields || !factories.richText.fields(v, &f)) break;
        int32(f.right);
        int32(f.bottom);
        value(f.fonts, depth + 1);
        value(f.pages, depth + 1);
        return;
      }
      case KIV_IMAGE_TYPE: {
        ImageFields f;
        if (!factories.image.fields || !factories.image.fields(v, &f)) break;
        if (stringView(f.kind) == "context") {
          fail("Cannot encode context images");
          return;
        }
        value(f.kind, depth + 1);
        value(f.data, depth + 1);
        return;
      }
      case KIV_SOUND_TYPE: {
        SoundFields f;
        if (!factories.sound.fields || !factories.sound.fields(v, &f)) break;
        value(f.kind, depth + 1);
        int32(f.inMemory ? 1 : 0);
        value(f.source, depth + 1);
        return;
      }
      case KIV_CONTROL_TYPE:
      case KIV_FORM_TYPE: {
        // Controls and forms are written as the single value their properties function returns;
        // decoding hands that value to the matching make.
        const auto& properties = type == KIV_FORM_TYPE ? factories.form.properties : factories.control.properties;
        if (!properties) break;
        value(properties(v), depth + 1);
        return;
      }
      default:
        break;
    }
    fail(std::string("Cannot encode this type: ") + typeName(type));
  }

  void integer(KIVINT i) {
    // The ranges are symmetric, so -128 takes the medium form. For example, 200 writes the medium
    // tag with bytes 0xC8 0x00, and 40000 writes the full tag with four bytes.
    if (i >= -127 && i <= 127) {
      byte(KIV_TAG_SMALL_INT);
      byte(static_cast<KIVBYTE>(static_cast<std::int8_t>(i)));
    } else if (i >= -32767 && i <= 32767) {
      byte(KIV_TAG_MEDIUM_INT);
      const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(i));
      const KIVBYTE b[2] = {static_cast<KIVBYTE>(s & 0xFF), static_cast<KIVBYTE>(s >> 8)};
      write(b, 2, "KIVINT");
    } else {
      byte(KIV_INT_TYPE);
      int32(i);
    }
  }

  void string(std::string_view s) {
    // A 300-byte string takes the KIV_STRING_TYPE tag and a four-byte length; anything under 256
    // bytes needs only a one-byte length.
    if (s.size() < 256) {
      byte(KIV_TAG_SHORT_STRING);
      byte(static_cast<KIVBYTE>(s.size()));
    } else {
      byte(KIV_STRING_TYPE);
      int32(static_cast<KIVINT>(s.size()));
    }
    bytes(s.data(), static_cast<KIVINT>(s.size()));
  }

  void list(const kivList& l, int depth) {
    const KIVINT n = l.count();
    // An integer list is one block of four-byte little-endian integers; on a little-endian host
    // the array goes out in a single write.
    if (l.elementKind() == KIV_INT_ELEMENTS) {
      byte(KIV_LIST_TYPE);
      int32(n);
      byte(KIV_INT_ELEMENTS);
      const KIVINT* ints = static_cast<const kivIntList&>(l).ints();
      if constexpr (std::endian::native == std::endian::little) {
        write(ints, n * 4, "KIVINT");
      } else {
        for (KIVINT i = 0; i < n; ++i) int32(ints[i]);
      }
      return;
    }
    // The short form is chosen by the list's capacity and writes its count in one byte, followed
    // by the elements with no kind byte.
    if (l.capacity() < 256) {
      byte(KIV_TAG_SHORT_LIST);
      byte(static_cast<KIVBYTE>(n));
    } else {
      byte(KIV_LIST_TYPE);
      int32(n);
      byte(KIV_VALUE_ELEMENTS);
    }
    for (KIVINT i = 0; i < n && !failed_; ++i) value(l.elements()[i], depth + 1);
  }

  void table(const kivTableObject& t, int depth) {
    byte(KIV_TABLE_TYPE);
    // The capacity is written so that the decoder can rebuild the same slot layout; then each
    // occupied slot gives its key and its value, in slot order.
    int32(t.capacity());
    int32(t.count());
    for (KIVINT s = t.firstIndex(); s >= 0 && !failed_; s = t.nextIndex(s)) {
      value(t.keyAt(s), depth + 1);
      value(t.valueAt(s), depth + 1);
    }
  }

  void region(const kivRegion& r) {
    byte(KIV_REGION_TYPE);
    int32(r.left);
    int32(r.top);
    int32(r.right);
    int32(r.bottom);
    // A polygon writes its points without the closing copy of the first.
    const KIVINT n = r.isPolygon() ? static_cast<KIVINT>(r.points.size()) - 1 : 0;
    int32(n);
    for (KIVINT i = 0; i < n; ++i) {
      int32(r.points[i].x);
      int32(r.points[i].y);
    }
  }

  void byte(KIVBYTE b) { write(&b, 1, "KIVBYTE"); }
  void int32(KIVINT i) { put32(static_cast<std::uint32_t>(i), "KIVINT"); }
  // Written least significant byte first, whatever the host's order.
  void put32(std::uint32_t v, const char* what) {
    const KIVBYTE b[4] = {static_cast<KIVBYTE>(v), static_cast<KIVBYTE>(v >> 8), static_cast<KIVBYTE>(v >> 16),
                          static_cast<KIVBYTE>(v >> 24)};
    write(b, 4, what);
  }
  void bytes(const void* p, KIVINT n) {
    if (n > 0) write(p, n, "KIVBYTE");
  }
  // Once failed_ is set, nothing more reaches the stream; a short write names the kind of datum it
  // was writing.
  void write(const void* p, KIVINT n, const char* what) {
    if (failed_) return;
    if (stream_->write(p, n) != n) fail(std::string("Cannot write ") + what + " to stream");
  }
  void fail(const std::string& message) {
    failed_ = true;
    kivError(message);
  }

  kivStreamObject* stream_;
  bool failed_ = false;
};

// --- reading --------------------------------------------------------------------------------

// Reads from a memory stream's bytes in place, or from any other stream a chunk at a time, so
// that the byte-by-byte work of decoding makes no virtual calls. When done the stream is put at
// the position just after what was decoded.
class Decoder {
 public:
  // basePosition_ is the stream position of base_[0]: 0 for a memory stream, whose base_ is the
  // start of its bytes, and the starting position for others, whose chunk begins empty. The table
  // budget comes from the bytes after the start.
  explicit Decoder(kivStreamObject* stream) : stream_(stream) {
    const KIVINT start = stream->position();
    size_ = stream->size();
    spareTableSlots_ = std::min(kMostSpareTableSlots,
                                kLeastSpareTableSlots + kSpareTableSlotsPerByte * std::max<KIVINT>(0, size_ - start));
    // The dynamic_cast decides between reading in place and reading through the chunk.
    if (auto* memory = dynamic_cast<kivMemoryStreamObject*>(stream)) {
      base_ = memory->bytes();
      p_ = base_ + start;
      end_ = base_ + size_;
      basePosition_ = 0;
    } else {
      p_ = end_ = chunk_;
      base_ = chunk_;
      basePosition_ = start;
    }
  }
  // Puts the stream just after the last byte consumed, even after a failure; for a chunked stream
  // this gives back any bytes read ahead into the chunk.
  ~Decoder() { stream_->seek(position()); }

  Value value(int depth) {
    if (depth > kMaxEncodingDepth) {
      return fail("Cannot decode a value nested more than " + std::to_string(kMaxEncodingDepth) + " levels deep");
    }
    // byte() gives 0 when it fails, and the check below keeps that 0 from being taken as a tag.
    const int tag = byte();
    if (failed_) return kivNil;
    switch (tag) {
      case KIV_NIL:
        return kivNil;
      case KIV_BOOLEAN_TYPE: {
        const KIVINT payload = int32();
        // Any payload is kept, matching the long boolean form the encoder writes for values other
        // than 0 and 1.
        return failed_ ? kivNil : Value::makeImmediate(KIV_BOOLEAN_TYPE, payload);
      }
      case KIV_TAG_TRUE:
        return makeBool(true);
      case KIV_TAG_FALSE:
        return makeBool(false);
      case KIV_INT_TYPE: {
        const KIVINT i = int32();
        return failed_ ? kivNil : makeInt(i);
      }
      case KIV_TAG_SMALL_INT: {
        const int b = byte();
        // The byte is sign-extended through int8_t, so 0xFF reads as -1.
        return failed_ ? kivNil : makeInt(static_cast<std::int8_t>(b));
      }
      case KIV_TAG_MEDIUM_INT: {
        KIVBYTE b[2];
        if (!take(b, 2, "KIVINT")) return kivNil;
        // Little-endian and sign-extended: bytes 0x18 0xFC form 0xFC18, which reads as -1000.
        return makeInt(static_cast<std::int16_t>(b[0] | (b[1] << 8)));
      }
      case KIV_FLOAT_TYPE: {
        std::uint32_t bits = 0;
        if (!take(&bits, 4, "KIVFLOAT")) return kivNil;
        bits = fromLittleEndian(bits);
        float f;
        std::memcpy(&f, &bits, 4);
        return makeFloat(f);
      }
      case KIV_STRING_TYPE: {
        const KIVINT n = int32();
        return failed_ ? kivNil : string(n);
      }
      case KIV_TAG_SHORT_STRING: {
        const int n = byte();
        return failed_ ? kivNil : string(n);
      }
      case KIV_BUFFER_TYPE:
        return buffer();
      case KIV_LIST_TYPE: {
        const KIVINT n = int32();
        if (failed_) return kivNil;
        const int kind = byte();
        if (failed_) return kivNil;
        // Any kind byte other than KIV_INT_ELEMENTS is read as a list of values.
        return kind == KIV_INT_ELEMENTS ? intList(n) : valueList(n, depth);
      }
      case KIV_TAG_SHORT_LIST: {
        const int n = byte();
        return failed_ ? kivNil : valueList(n, depth);
      }
      case KIV_TABLE_TYPE:
        return table(depth);
      case KIV_REGION_TYPE:
        return region();
      case KIV_DATE_TYPE: {
        const KIVINT dateWord = int32();
        const KIVINT timeWord = int32();
        if (failed_) return kivNil;
        return makeDateFromWords(static_cast<std::uint32_t>(dateWord), static_cast<std::uint32_t>(timeWord));
      }
      case KIV_REFERENCE_TYPE: {
        Value name = value(depth + 1);
        return failed_ ? kivNil : makeReference(name);
      }
      case KIV_FONT_TYPE:
      case KIV_RICHTEXT_TYPE:
      case KIV_IMAGE_TYPE:
      case KIV_SOUND_TYPE:
      case KIV_CONTROL_TYPE:
      case KIV_FORM_TYPE:
        return laterLayerValue(tag, depth);
      default:
        return fail(std::string("Cannot decode this type: ") + typeName(tag));
    }
  }

 private:
  Value laterLayerValue(int tag, int depth) {
    const ValueFactories& factories = valueFactories();
    switch (tag) {
      case KIV_FONT_TYPE: {
        // Fields are read in the order the encoder wrote them; the factory is called only when
        // every one arrived.
        Value name = value(depth + 1);
        const KIVINT size = int32();
        const KIVINT style = int32();
        if (failed_) return kivNil;
        return factories.font.make(name, size, style);
      }
      case KIV_RICHTEXT_TYPE: {
        const KIVINT right = int32();
        const KIVINT bottom = int32();
        if (failed_) return kivNil;
        Value fonts = value(depth + 1);
        Value pages = failed_ ? kivNil : value(depth + 1);
        if (failed_) return kivNil;
        return factories.richText.make(right, bottom, fonts, pages);
      }
      case KIV_IMAGE_TYPE: {
        Value kind = value(depth + 1);
        Value data = failed_ ? kivNil : value(depth + 1);
        if (failed_) return kivNil;
        return factories.image.fromData(kind, data);
      }
      case KIV_SOUND_TYPE: {
        Value kind = value(depth + 1);
        // After a failure the remaining reads are skipped, and nil is returned.
        const KIVINT inMemory = failed_ ? 0 : int32();
        Value source = failed_ ? kivNil : value(depth + 1);
        if (failed_) return kivNil;
        return factories.sound.fromData(kind, inMemory != 0, source);
      }
      default: {
        Value properties = value(depth + 1);
        if (failed_) return kivNil;
        // Only the control and form tags reach this default, since value() sends just six tags
        // here.
        return tag == KIV_FORM_TYPE ? factories.form.make(properties) : factories.control.make(properties);
      }
    }
  }

  // The length is checked against the bytes left before anything is allocated. A string wholly at
  // hand is made straight from the bytes; otherwise it is gathered with take into a temporary
  // std::string.
  Value string(KIVINT n) {
    if (n == 0) return emptyString();
    if (n < 0 || n > remaining()) return fail("Cannot read string from stream");
    if (available() >= n) {
      Value s = makeString(reinterpret_cast<const char*>(p_), static_cast<std::size_t>(n));
      p_ += n;
      return s;
    }
    std::string text(static_cast<std::size_t>(n), '\0');
    if (!take(text.data(), n, "KIVBYTE")) return kivNil;
    return makeString(text);
  }

  Value buffer() {
    const KIVINT n = int32();
    if (failed_) return kivNil;
    // A length of 0 or less passes this check and is reported by kivBuffer.
    if (n > remaining()) return fail("Cannot read buffer from stream");
    Value v = kivBuffer(n);  // reports a length of 0 or less
    if (v.isNil()) return fail();
    auto* b = v.as<kivBufferObject>();
    if (!take(b->bytes(), n, "KIVBYTE")) return kivNil;
    // The length is set only after all the bytes have arrived.
    b->setLength(n);
    return v;
  }

  Value intList(KIVINT n) {
    // Each integer takes four bytes, so with 40 bytes left a count above 10 is refused before
    // allocation.
    if (n < 0 || n > remaining() / 4) return fail("Cannot read IntList from stream");
    Value v = makeList(n, 100, KIV_INT_ELEMENTS);
    kivIntList* l = asIntList(v);
    if (n > 0) {
      if (!takeBlock(l->ints(), n * 4)) return fail("Cannot read IntList from stream");
      if constexpr (std::endian::native == std::endian::big) {
        for (KIVINT i = 0; i < n; ++i) l->ints()[i] = static_cast<KIVINT>(fromLittleEndian(l->ints()[i]));
      }
      l->setCount(n);
    }
    return v;
  }

  Value valueList(KIVINT n, int depth) {
    // Every element takes at least its tag byte.
    if (n < 0 || n > remaining()) return fail("Cannot read list from stream");
    // Reserving n slots up front is bounded, because n cannot exceed the bytes left.
    Value v = makeList(n, 100, KIV_VALUE_ELEMENTS);
    kivList* l = asList(v);
    for (KIVINT i = 0; i < n; ++i) {
      Value element = value(depth + 1);
      if (failed_) return kivNil;
      l->append(element);
    }
    return v;
  }

  Value table(int depth) {
    KIVINT capacity = int32();
    const KIVINT count = int32();
    if (failed_) return kivNil;
    // Every entry takes at least a key tag and a value tag.
    if (count < 0 || count > remaining() / 2) return fail("Cannot read table from stream");
    // Only the slots beyond four for each entry come from the budget. For example, a capacity of
    // 1000 with a count of 2 and a budget of 500 gets min(992, 500) = 500 spare slots, so the
    // capacity becomes 8 + 500 = 508.
    if (capacity > 4LL * count) {
      const long long spare = std::min<long long>(capacity - 4LL * count, spareTableSlots_);
      spareTableSlots_ -= spare;
      // An empty table past the budget still gets a slot or four: a capacity of 0 is an error.
      capacity = static_cast<KIVINT>(std::max(4LL * count + spare, std::min<long long>(capacity, 4)));
    }
    Value v = makeTable(capacity, 100, 75);  // reports a capacity of 0 or less
    kivTableObject* t = asTable(v);
    if (!t) return fail();
    for (KIVINT i = 0; i < count; ++i) {
      Value key = value(depth + 1);
      Value entry = failed_ ? kivNil : value(depth + 1);
      if (failed_) return kivNil;
      // Entries are put back by key; because the capacity is the same, they land in the slot order
      // they were written in.
      t->put(key, entry);
    }
    return v;
  }

  Value region() {
    KIVINT box[5];
    // Left, top, right and bottom, then the count of points.
    for (KIVINT& field : box) field = int32();
    if (failed_) return kivNil;
    const KIVINT n = box[4];
    // Each point takes eight bytes.
    if (n < 0 || n > remaining() / 8) return fail("Cannot read region from stream");
    auto* r = new kivRegion(box[0], box[1], box[2], box[3]);
    Value v = Value::wrap(KIV_REGION_TYPE, r);
    if (n > 0) {
      // One extra point holds the closing copy of the first, which is set once all the points are
      // read.
      r->points.resize(static_cast<std::size_t>(n) + 1);
      for (KIVINT i = 0; i < n; ++i) {
        r->points[i].x = int32();
        r->points[i].y = int32();
      }
      if (failed_) return kivNil;
      r->points[n] = r->points[0];
    }
    return v;
  }

  // --- the byte source ---

  KIVINT position() const { return basePosition_ + static_cast<KIVINT>(p_ - base_); }
  KIVINT available() const { return static_cast<KIVINT>(end_ - p_); }
  // Clamped at 0, this serves as the upper bound for every declared length.
  KIVINT remaining() const { return std::max<KIVINT>(0, size_ - position()); }

  // Makes at least n bytes available unless the stream ends first.
  bool need(KIVINT n) {
    if (available() >= n) return true;
    // For a memory stream, available() already covers every byte up to the end.
    if (base_ != chunk_) return false;  // a memory stream has all its bytes in place
    const KIVINT left = available();
    // The unread bytes move to the front of the chunk; basePosition_ is taken before p_ is reset,
    // because position() reads the old p_ and base_.
    std::memmove(chunk_, p_, static_cast<std::size_t>(left));
    basePosition_ = position();
    p_ = chunk_;
    // The stream is already past the bytes kept; read on from there.
    end_ = chunk_ + left + readFully(chunk_ + left, static_cast<KIVINT>(sizeof chunk_) - left, n - left);
    return available() >= n;
  }

  // Reads into `destination` until `enough` bytes came (up to n), or the stream has no more.
  KIVINT readFully(unsigned char* destination, KIVINT n, KIVINT enough) {
    KIVINT got = 0;
    while (got < enough) {
      // A read may return fewer bytes than asked for, so the loop goes on; a result of zero or
      // less ends it.
      const KIVINT more = stream_->read(destination + got, n - got);
      if (more <= 0) break;
      got += more;
    }
    return got;
  }

  int byte() {
    if (p_ < end_ || need(1)) return *p_++;
    fail("Cannot read KIVBYTE from stream");
    return 0;
  }

  KIVINT int32() {
    std::uint32_t v = 0;
    if (!take(&v, 4, "KIVINT")) return 0;
    return static_cast<KIVINT>(fromLittleEndian(v));
  }

  bool take(void* destination, KIVINT n, const char* what) {
    if (takeBlock(destination, n)) return true;
    fail(std::string("Cannot read ") + what + " from stream");
    return false;
  }

  // Copies n bytes: what is at hand, then the rest straight from the stream.
  bool takeBlock(void* destination, KIVINT n) {
    auto* out = static_cast<unsigned char*>(destination);
    const KIVINT here = std::min(n, available());
    std::memcpy(out, p_, static_cast<std::size_t>(here));
    p_ += here;
    if (here == n) return true;
    if (base_ != chunk_) return false;
    // A short rest (under 2048 bytes) comes through the chunk so that the bytes read ahead stay
    // buffered; a longer one is read straight into the destination.
    if (n - here < static_cast<KIVINT>(sizeof chunk_) / 2) {
      if (!need(n - here)) return false;
      std::memcpy(out + here, p_, static_cast<std::size_t>(n - here));
      p_ += n - here;
      return true;
    }
    // Everything buffered is used; the stream stands exactly at the next byte.
    const KIVINT got = readFully(out + here, n - here, n - here);
    // The chunk is now empty and begins at the stream's current position.
    basePosition_ = position() + got;
    p_ = end_ = chunk_;
    return got == n - here;
  }

  Value fail(const std::string& message) {
    // Only the first failure is reported; later calls just return nil.
    if (!failed_) kivError(message);
    failed_ = true;
    return kivNil;
  }
  // A failure already reported by what was called.
  Value fail() {
    failed_ = true;
    return kivNil;
  }

  kivStreamObject* stream_;
  KIVINT size_ = 0;
  const unsigned char* base_ = nullptr;  // the bytes p_ and end_ point into
  KIVINT basePosition_ = 0;              // the stream position of base_[0]
  const unsigned char* p_ = nullptr;
  const unsigned char* end_ = nullptr;
  bool failed_ = false;
  long long spareTableSlots_ = 0;  // set from the stream's size when the decoder starts
  unsigned char chunk_[4096];
};

}  // namespace

// A value that is not a stream is reported, and false is returned.
bool encodeValue(const Value& stream, const Value& value) {
  if (stream.type() != KIV_STREAM_TYPE) {
    kivError("Cannot encode to a value that is not a stream");
    return false;
  }
  Encoder encoder(stream.as<kivStreamObject>());
  encoder.value(value, 0);
  return encoder.ok();
}

Value decodeValue(const Value& stream) {
  if (stream.type() != KIV_STREAM_TYPE) {
    kivError("Cannot decode from a value that is not a stream");
    return kivNil;
  }
  Decoder decoder(stream.as<kivStreamObject>());
  // The decoder's destructor runs after the value is taken, leaving the stream just past what was
  // decoded.
  return decoder.value(0);
}

std::string encodeToBytes(const Value& value) {
  // Returns the bytes up to the stream's position, which after a failure are whatever was written
  // before it.
  Value stream = makeMemoryStream(0);
  encodeValue(stream, value);
  auto* s = stream.as<kivMemoryStreamObject>();
  return std::string(reinterpret_cast<const char*>(s->bytes()), static_cast<std::size_t>(s->position()));
}

Value decodeFromBytes(const void* bytes, std::size_t size) {
  // The memory stream reads the bytes in place and never writes through a decode.
  static unsigned char none;
  // An empty input still gets a non-null pointer for the memory stream.
  if (size == 0) bytes = &none;
  // The size is clamped to 2^31 - 1 bytes before it is cast to KIVINT.
  Value stream = makeMemoryStream(const_cast<void*>(bytes), static_cast<KIVINT>(std::min<std::size_t>(size, 0x7FFFFFFF)));
  return decodeValue(stream);
}
