/*
 * Supplies the default entries of the value-factory table: small holder classes that keep the
 * fields they were made from, plus lambdas that build them and read those fields back for printing
 * and encoding. Each maker wraps a new holder under its type code, and the matching `fields`
 * reader hands the same fields back only when the value is that holder class. `valueFactories`
 * returns the table made current through the layers, or else one defaults table built on first
 * use. File reading goes through the current table's `readFile`, so `image.fromName` picks up a
 * replaced reader.
 */
#include "framework/object/ValueFactories.h"

#include "framework/object/Notice.h"

#include <cstdio>
#include <string>

#include "framework/object/Error.h"
#include "framework/object/FileName.h"
#include "platform/core/files/DiscPath.h"
#include "framework/object/Protocols.h"
#include "framework/object/Stream.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"

namespace {

// Stand-ins used until the forms, graphics and media layers install their classes. They keep
// what they were made from so that printing and encoding give it back unchanged.

// A form or a control: its property table and nothing else.
class PropertyHolder final : public kivPropertyObject {
 public:
  // `type_` decides whether this holder prints and behaves as a form or as a control; the property
  // value is kept as given, even when it is not a table.
  PropertyHolder(KIVINT type, const Value& properties) : type_(type), properties_(properties) {}

  const Value& properties() const { return properties_; }

  KIVINT width() const override { return 0; }
  KIVINT height() const override { return 0; }

  Value getProperty(const Value& key) override {
    const kivTableObject* t = asTable(properties_);
    return t ? t->get(key) : kivNil;
  }
  void setProperty(const Value& key, const Value& value) override {
    // A holder made from a value that is not a table gets a new table on its first set, and the
    // old value is dropped.
    if (!asTable(properties_)) properties_ = makeTable(4, 100, 75);
    asTable(properties_)->put(key, value);
  }
  void removeProperty(const Value& key) override {
    if (kivTableObject* t = asTable(properties_)) t->remove(key);
  }
  bool containsProperty(const Value& key) override {
    const kivTableObject* t = asTable(properties_);
    return t && t->contains(key);
  }
  // A control gives a slot of its property table; a holder form has no loaded resources.
  Value slotValue(KIVINT i) override {
    const kivTableObject* t = asTable(properties_);
    // A form holder always answers nil here, as does a control whose properties are not a table.
    return type_ == KIV_CONTROL_TYPE && t ? t->valueAt(i) : kivNil;
  }

  // "(form " or "(control " followed by the property table's notation without "(table ".
  Value print(KIVINT, bool quoted) const override {
    std::string text = type_ == KIV_FORM_TYPE ? "(form " : "(control ";
    Value table = valueToText(properties_, quoted);
    std::string_view body = stringView(table);
    constexpr std::string_view kTablePrefix = "(table ";
    // The prefix is cut only when the properties are a table whose text starts with it, so "(table
    // X)" prints as "(form X)" or "(control X)". Any other value's text is appended whole after
    // the opening word.
    if (asTable(properties_) && body.substr(0, kTablePrefix.size()) == kTablePrefix) {
      body.remove_prefix(kTablePrefix.size());
    }
    text += body;
    return makeString(text);
  }

 private:
  KIVINT type_;
  Value properties_;
};

class FontHolder final : public kivObject {
 public:
  explicit FontHolder(const FontFields& fields) : fields_(fields) {}
  const FontFields& fields() const { return fields_; }

  Value print(KIVINT, bool) const override {
    // A font made with a nil or non-string name prints as the default font and shows no size or
    // style.
    if (!isString(fields_.name)) return makeString("(font ANSI_VAR_FONT)");
    return makeString("(font " + quotedText(stringView(fields_.name)) + " " + std::to_string(fields_.size) +
                      " " + std::to_string(fields_.style) + ")");
  }

 private:
  FontFields fields_;
};

class ImageHolder final : public kivVisualObject {
 public:
  explicit ImageHolder(const ImageFields& fields) : fields_(fields) {}
  const ImageFields& fields() const { return fields_; }
  // The size is in the picture's header, which only the graphics layer reads.
  KIVINT width() const override { return 0; }
  KIVINT height() const override { return 0; }

 private:
  ImageFields fields_;
};

class SoundHolder final : public kivMediaObject {
 public:
  explicit SoundHolder(const SoundFields& fields) : fields_(fields) {}
  const SoundFields& fields() const { return fields_; }

  bool play(KIVINT, KIVINT) override {
    notice("warning: STUB: no sound player installed; the sound is not played");
    return false;
  }
  bool preroll(KIVINT) override { return true; }
  void stop() override {}
  bool isPlaying() override { return false; }
  KIVINT length() override { return 0; }

 private:
  SoundFields fields_;
};

class RichTextHolder final : public kivVisualObject {
 public:
  explicit RichTextHolder(const RichTextFields& fields) : fields_(fields) {}
  const RichTextFields& fields() const { return fields_; }
  KIVINT width() const override { return 0; }
  KIVINT height() const override { return 0; }

 private:
  RichTextFields fields_;
};

// Both the type code and the dynamic class must match. A real class installed later under the same
// code gives null here, so the default `fields` readers report false for it.
template <class Holder>
const Holder* holderOf(const Value& v, KIVINT type) {
  return v.type() == type ? dynamic_cast<const Holder*>(v.object()) : nullptr;
}

Value makePropertyHolder(KIVINT type, const Value& table) {
  return Value::wrap(type, new PropertyHolder(type, table));
}

Value holderProperties(const Value& v) {
  // Any value other than a form or control, or one built by another class, gives nil.
  if (v.type() != KIV_FORM_TYPE && v.type() != KIV_CONTROL_TYPE) return kivNil;
  const auto* holder = dynamic_cast<const PropertyHolder*>(v.object());
  return holder ? holder->properties() : kivNil;
}

// Picture files: "jpg" holds a JPEG, every other kind a device-independent bitmap.
Value imageKindFor(const Value& kind) {
  // Only the exact text "jpg" keeps its kind, so "bmp", "context" or an empty kind all become
  // "dib". `image.fromName` lowercases the extension first; `fromData` passes its kind through as
  // given.
  return makeString(stringView(kind) == "jpg" ? "jpg" : "dib");
}

Value soundFromFileName(const Value& name) {
  // The extension is lowercased, so "Chime.WAV" is accepted. Anything else, such as "mid", is
  // reported as "Unsupported sound type: mid" and gives nil.
  std::string extension = toLowerText(extensionPart(stringView(name)));
  if (extension != "wav") {
    kivError("Unsupported sound type: " + extension);
    return kivNil;
  }
  // A sound loaded from a name keeps that name as its source with `inMemory` false, so the
  // encoding writes the name, not the data.
  return Value::wrap(KIV_SOUND_TYPE, new SoundHolder({makeString("wav"), false, name}));
}

}  // namespace

ValueFactories defaultValueFactories() {
  ValueFactories f;
  f.form.make = [](const Value& table) { return makePropertyHolder(KIV_FORM_TYPE, table); };
  f.form.properties = holderProperties;
  f.control.make = [](const Value& table) {
    // A table without "Class" is reported but still becomes a control holder. A value that is not
    // a table is not checked at all.
    if (const kivTableObject* t = asTable(table); t && !t->find(std::string_view("Class"))) {
      kivError(messageWith("Control data must have a 'Class' property:\n", table));
    }
    return makePropertyHolder(KIV_CONTROL_TYPE, table);
  };
  f.control.properties = holderProperties;

  f.font.make = [](const Value& name, KIVINT size, KIVINT style) {
    return Value::wrap(KIV_FONT_TYPE, new FontHolder({name, size, style}));
  };
  f.font.fields = [](const Value& font, FontFields* fields) {
    const FontHolder* h = holderOf<FontHolder>(font, KIV_FONT_TYPE);
    if (h) *fields = h->fields();
    return h != nullptr;
  };

  f.image.fromName = [](const Value& name) {
    // Reads through the current table, not the defaults, in binary mode; a file that cannot be
    // read gives nil and no image.
    Value data = valueFactories().readFile(name, false);
    if (data.isNil()) return kivNil;
    Value kind = imageKindFor(makeString(toLowerText(extensionPart(stringView(name)))));
    return Value::wrap(KIV_IMAGE_TYPE, new ImageHolder({kind, data}));
  };
  f.image.fromData = [](const Value& kind, const Value& data) {
    return Value::wrap(KIV_IMAGE_TYPE, new ImageHolder({imageKindFor(kind), data}));
  };
  f.image.fields = [](const Value& image, ImageFields* fields) {
    const ImageHolder* h = holderOf<ImageHolder>(image, KIV_IMAGE_TYPE);
    if (h) *fields = h->fields();
    return h != nullptr;
  };

  f.sound.fromName = soundFromFileName;
  // "(sound NAME)" and "(soundfile NAME)" load the same way here; the defaults follow no resource
  // names.
  f.sound.fromFile = soundFromFileName;
  f.sound.fromData = [](const Value& kind, bool inMemory, const Value& source) {
    // Only in-memory data is limited to "wav"; a sound whose source is a file name is kept with
    // whatever kind it was given.
    if (inMemory && stringView(kind) != "wav") return kivNil;
    return Value::wrap(KIV_SOUND_TYPE, new SoundHolder({kind, inMemory, source}));
  };
  f.sound.fields = [](const Value& sound, SoundFields* fields) {
    const SoundHolder* h = holderOf<SoundHolder>(sound, KIV_SOUND_TYPE);
    if (h) *fields = h->fields();
    return h != nullptr;
  };

  f.richText.make = [](KIVINT right, KIVINT bottom, const Value& fonts, const Value& pages) {
    return Value::wrap(KIV_RICHTEXT_TYPE, new RichTextHolder({right, bottom, fonts, pages}));
  };
  f.richText.fields = [](const Value& text, RichTextFields* fields) {
    const RichTextHolder* h = holderOf<RichTextHolder>(text, KIV_RICHTEXT_TYPE);
    if (h) *fields = h->fields();
    return h != nullptr;
  };

  f.readFile = [](const Value& name, bool text) {
    // A name that is not a string gives nil at once. Otherwise separators are normalised and the
    // name is read relative to the current directory.
    if (!isString(name)) return kivNil;
    return readWholeFile(platform::normaliseSeparators(stringView(name)), text);
  };
  f.desktopSize = [](KIVINT* width, KIVINT* height) {
    *width = 640;
    *height = 480;
  };
  return f;
}

const ValueFactories& valueFactories() {
  // The table made current through the layers wins. The defaults below are built once, on the
  // first call that finds none current.
  if (const ValueFactories* current = currentLayers().factories) return *current;
  // Never changed: a table of its own is made current to change one.
  static const ValueFactories defaults = defaultValueFactories();
  return defaults;
}
