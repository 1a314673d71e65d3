// The values whose classes belong to later layers (forms, controls, fonts, images, sounds, rich
// text) are made and taken apart through this table, so that the text notation and the binary
// encoding, which live in the object system, can build and write them without knowing those
// classes. Each layer replaces its entries at start-up; a maker and its field reader always go
// together, because the encoder reads back what the maker built.
//
// The defaults are small holder objects of the right type code that keep their fields, print in
// the notation's form and encode and decode faithfully, so resources round-trip through the
// tools before the real classes exist. They are holders only: nothing draws or plays.
//
// File names given to the notation's "image", "sound", "soundfile", "textfile" and "file" forms
// are read relative to the current directory by the defaults; the resource manager replaces
// `readFile`, `image.fromName` and the sound loaders with its own look-up in the media directory.
#pragma once

#include <functional>

#include "framework/object/CurrentLayers.h"
#include "framework/object/Value.h"

// The fields the binary encoding writes for each type.
struct FontFields {
  Value name;  // the face name, a string; nil for the default (system) font
  KIVINT size = 0;  // in points
  KIVINT style = 0;  // 1 italic, 2 bold, 4 underline, 8 double underline
};

struct ImageFields {
  Value kind;  // "dib", "jpg" or "context"; a context image cannot be encoded
  Value data;  // the bytes of the image file, a buffer
};

struct SoundFields {
  Value kind;  // "wav"
  bool inMemory = false;  // the source is the sound data (a buffer) rather than a file name
  Value source;
};

// A laid-out rich text: the layout region's right and bottom edges, the fonts used and the pages
// (each a list of its runs and its hot rectangles).
struct RichTextFields {
  KIVINT right = 0;
  KIVINT bottom = 0;
  Value fonts;
  Value pages;
};

struct ValueFactories {
  // Forms (code 23) and controls (code 22) built from their property table, as the class
  // registry does: `make` picks the registered class named by the table's "Class".
  struct PropertyObjects {
    std::function<Value(const Value& table)> make;
    // The property table of a form or control, which the encoding writes; nil for other values.
    std::function<Value(const Value& object)> properties;
  };
  PropertyObjects form;
  PropertyObjects control;

  // Fonts (code 16): face name (nil for the default font), size in points, style bits.
  struct Fonts {
    std::function<Value(const Value& name, KIVINT size, KIVINT style)> make;
    std::function<bool(const Value& font, FontFields* fields)> fields;
  };
  Fonts font;

  // Images (code 18).
  struct Images {
    // The "(image NAME)" form: the image resource of that name, following resource names.
    std::function<Value(const Value& name)> fromName;
    // Decoding: "jpg" makes a JPEG image, any other kind a device-independent bitmap, of the
    // file's bytes in `data`.
    std::function<Value(const Value& kind, const Value& data)> fromData;
    std::function<bool(const Value& image, ImageFields* fields)> fields;
  };
  Images image;

  // Sounds (code 19).
  struct Sounds {
    // The "(sound NAME)" form: follows resource names until a sound, prepared for playing.
    std::function<Value(const Value& name)> fromName;
    // The "(soundfile NAME)" form: the sound loaded from that name directly.
    std::function<Value(const Value& name)> fromFile;
    // Decoding: from the data with the kind when `inMemory` (a kind other than "wav" gives
    // nil), otherwise from the file name in `source`.
    std::function<Value(const Value& kind, bool inMemory, const Value& source)> fromData;
    std::function<bool(const Value& sound, SoundFields* fields)> fields;
  };
  Sounds sound;

  // Laid-out rich text (code 17).
  struct RichTexts {
    std::function<Value(KIVINT right, KIVINT bottom, const Value& fonts, const Value& pages)> make;
    std::function<bool(const Value& text, RichTextFields* fields)> fields;
  };
  RichTexts richText;

  // A whole file in a buffer, read in text mode (carriage returns dropped) when `text` is set:
  // the "(textfile NAME)" and "(file NAME)" forms. Nil, after a report, when it cannot be read.
  std::function<Value(const Value& name, bool text)> readFile;

  // Loads what a reference names (the resource manager's); empty: a reference stays as it is.
  std::function<Value(const Value& reference)> resolveReference;
  // The desktop's size in pixels: a polygon's bounding box starts from it. The default is the
  // 640 by 480 media area, so that a hot-spot polygon on a form gets its exact box.
  std::function<void(KIVINT* width, KIVINT* height)> desktopSize;
};

// The current table: the one the framework's layers own (or a scope's), else the defaults.
const ValueFactories& valueFactories();
// The table of defaults, for a layer that replaces some entries and keeps the rest.
ValueFactories defaultValueFactories();

// A table made current for its own lifetime: the framework's layers fill theirs from the
// defaults; a test or a kit pass that replaces a few entries for a while starts from the current
// one. The table that was current before comes back when it goes.
class ValueFactoriesLayer : public ValueFactories {
 public:
  enum class Start { defaults, current };
  explicit ValueFactoriesLayer(Start start = Start::current)
      : ValueFactories(start == Start::defaults ? defaultValueFactories() : valueFactories()) {}
  ValueFactoriesLayer(const ValueFactoriesLayer&) = delete;
  ValueFactoriesLayer& operator=(const ValueFactoriesLayer&) = delete;

 private:
  LayerSlot<ValueFactories> slot_{&CurrentLayers::factories, this};
};
