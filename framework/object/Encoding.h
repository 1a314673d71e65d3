// The binary encoding: values written to and read from streams as a one-byte tag and a body,
// little-endian, with short forms for small integers, short strings and short lists. Compiled
// resources (".kiv") hold one encoded value; archives hold many.
//
// Decoding takes outside data: lengths and counts are checked against what the stream still
// holds before anything is allocated, nesting is bounded, and the first error ends the decode
// with nil (reported once through kivError) instead of reading on through garbage.
#pragma once

#include <cstddef>
#include <string>

#include "framework/object/Value.h"

// Tags beside the type codes: the writer's short forms.
enum : KIVBYTE {
  KIV_TAG_TRUE = 30,
  KIV_TAG_FALSE = 31,
  KIV_TAG_SMALL_INT = 32,   // one signed byte
  KIV_TAG_MEDIUM_INT = 33,  // a signed 16-bit integer
  KIV_TAG_SHORT_STRING = 34,  // a byte of length, the bytes
  KIV_TAG_SHORT_LIST = 35,  // a byte of count, the values
};

// Values nested deeper than this (or containing themselves) are reported instead of written or
// read, so that neither a cycle nor damaged data can exhaust the stack.
constexpr int kMaxEncodingDepth = 200;

// Writes one encoded value at the stream's position. A value that cannot be encoded writes its
// tag, reports "Cannot encode this type: " + its type name (or "Cannot encode context images")
// and stops; a failed write reports "Cannot write KIVINT to stream" (or KIVBYTE, KIVFLOAT).
// False after any report.
bool encodeValue(const Value& stream, const Value& value);
// Reads one encoded value from the stream's position and leaves the position after it.
Value decodeValue(const Value& stream);

// The same through bytes in memory, for tools and tests.
std::string encodeToBytes(const Value& value);
Value decodeFromBytes(const void* bytes, std::size_t size);
