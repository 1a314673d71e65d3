/*
 * Buffers either own a zero-filled byte array or show a window of another buffer's bytes while
 * holding that buffer as owner_. bytes() adds the window's offset to the base pointer, and the
 * length is kept between 0 and the capacity.
 */
#include "framework/object/Buffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "framework/object/Error.h"
#include "framework/object/String.h"

// With new (std::nothrow) a failed allocation gives null instead of throwing, and the capacity
// then becomes 0; kivBuffer sees that mismatch and reports.
kivBufferObject::kivBufferObject(KIVINT capacity)
    : capacity_(capacity), storage_(new (std::nothrow) unsigned char[capacity]()) {
  data_ = storage_.get();
  if (!data_) capacity_ = 0;
}

kivBufferObject::kivBufferObject(const Value& owner, KIVINT offset, KIVINT length) : owner_(owner) {
  auto* source = owner.type() == KIV_BUFFER_TYPE ? owner.as<kivBufferObject>() : nullptr;
  // An owner that is not a buffer leaves an empty view of capacity 0.
  if (!source) return;
  // A view never reaches outside its owner's bytes.
  offset = std::clamp<KIVINT>(offset, 0, source->capacity());
  length = std::clamp<KIVINT>(length, 0, source->capacity() - offset);
  data_ = source->bytes();
  offset_ = offset;
  capacity_ = length;
  length_ = length;
}

// With capacity 8, setLength(12) gives 8 and setLength(-3) gives 0.
void kivBufferObject::setLength(KIVINT n) { length_ = std::clamp<KIVINT>(n, 0, capacity_); }

Value kivBuffer(KIVINT n) {
  if (n > 0) {
    auto* buffer = new kivBufferObject(n);
    if (buffer->capacity() == n) return Value::wrap(KIV_BUFFER_TYPE, buffer);
    delete buffer;
  }
  kivError("kivBuffer(KIVINT): Cannot allocate buffer object of size " + std::to_string(n));
  return kivNil;
}

Value bufferFromString(const Value& s) {
  std::string_view text = stringView(s);
  auto* buffer = new kivBufferObject(static_cast<KIVINT>(text.size()) + 1);
  std::memcpy(buffer->bytes(), text.data(), text.size());
  buffer->setLength(static_cast<KIVINT>(text.size()));
  return Value::wrap(KIV_BUFFER_TYPE, buffer);
}

Value bufferView(const Value& owner, KIVINT offset, KIVINT length) {
  return Value::wrap(KIV_BUFFER_TYPE, new kivBufferObject(owner, offset, length));
}

Value bufferFromBytes(const void* bytes, std::size_t n) {
  Value v = kivBuffer(static_cast<KIVINT>(n));
  if (auto* buffer = v.as<kivBufferObject>()) {
    std::memcpy(buffer->bytes(), bytes, n);
    buffer->setLength(static_cast<KIVINT>(n));
  }
  return v;
}

bool bufferGetChars(const Value& v, char* destination, KIVINT size) {
  if (v.type() != KIV_BUFFER_TYPE || size <= 0) return false;
  const auto* buffer = v.as<kivBufferObject>();
  // With size 5 and length 10, four bytes are copied and the fifth byte is the zero.
  KIVINT n = std::min(buffer->length(), size - 1);
  std::memcpy(destination, buffer->bytes(), n);
  destination[n] = '\0';
  return true;
}
