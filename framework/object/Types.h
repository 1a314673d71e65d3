// Scalar types and the type codes of values.
#pragma once

#include <cstdint>

using KIVINT = std::int32_t;    // signed 32-bit integer of built-in signatures and the encoding
using KIVFLOAT = float;         // IEEE 754 single precision
using KIVBYTE = std::uint8_t;   // unsigned byte

// Type codes of a Value. Codes 0 to 4 are immediate; 5 and above point to a kivObject.
enum KivType : KIVINT {
  KIV_NIL = 0,
  KIV_UNIQUE_TYPE = 1,
  KIV_BOOLEAN_TYPE = 2,
  KIV_INT_TYPE = 3,
  KIV_FLOAT_TYPE = 4,
  KIV_OBJECT_TYPE = 5,
  KIV_STRING_TYPE = 6,
  KIV_BUFFER_TYPE = 7,
  KIV_LIST_TYPE = 8,
  KIV_TABLE_TYPE = 9,
  KIV_STREAM_TYPE = 10,
  KIV_REGION_TYPE = 11,
  KIV_CURSOR_TYPE = 12,
  KIV_WINDOW_TYPE = 13,
  KIV_CONTEXT_TYPE = 14,
  KIV_PALETTE_TYPE = 15,
  KIV_FONT_TYPE = 16,
  KIV_RICHTEXT_TYPE = 17,
  KIV_IMAGE_TYPE = 18,
  KIV_SOUND_TYPE = 19,
  KIV_MOVIE_TYPE = 20,
  KIV_CONTROL_TYPE = 22,
  KIV_FORM_TYPE = 23,
  KIV_ARCHIVE_TYPE = 24,
  KIV_INDEX_TYPE = 25,
  KIV_REFERENCE_TYPE = 26,
  KIV_DATE_TYPE = 29,
};

// Element kinds of lists: a list of values or an integer list.
constexpr KIVINT KIV_VALUE_ELEMENTS = 5;
constexpr KIVINT KIV_INT_ELEMENTS = 3;
