// Raw bytes, owned or shown through a window onto another buffer's bytes.
#pragma once

#include <cstddef>
#include <memory>

#include "framework/object/Value.h"

class kivBufferObject final : public kivObject {
 public:
  // Owns `capacity` zero-filled bytes.
  explicit kivBufferObject(KIVINT capacity);
  // Shows `length` bytes of `owner` from `offset`.
  kivBufferObject(const Value& owner, KIVINT offset, KIVINT length);

  KIVINT capacity() const { return capacity_; }
  KIVINT length() const { return length_; }
  void setLength(KIVINT n);
  unsigned char* bytes() { return data_ + offset_; }
  const unsigned char* bytes() const { return data_ + offset_; }
  bool isView() const { return !owner_.isNil(); }

 private:
  KIVINT capacity_ = 0;
  KIVINT length_ = 0;
  KIVINT offset_ = 0;
  unsigned char* data_ = nullptr;
  std::unique_ptr<unsigned char[]> storage_;
  Value owner_;
};

// A buffer owning n new bytes; n of 0 or an allocation that fails reports
// "kivBuffer(KIVINT): Cannot allocate buffer object of size " + n and gives nil.
Value kivBuffer(KIVINT n);
// A buffer of length + 1 bytes holding the string and its terminator; its length is the string's.
Value bufferFromString(const Value& s);
Value bufferView(const Value& owner, KIVINT offset, KIVINT length);
Value bufferFromBytes(const void* bytes, std::size_t n);
// Copies min(length, size - 1) bytes and a terminating zero.
bool bufferGetChars(const Value& buffer, char* destination, KIVINT size);
