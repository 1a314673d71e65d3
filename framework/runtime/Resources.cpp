#include "framework/runtime/Resources.h"

#include "framework/object/Buffer.h"
#include "framework/object/Encoding.h"
#include "framework/object/Error.h"
#include "framework/object/FileName.h"
#include "framework/object/Notation.h"
#include "framework/object/Reference.h"
#include "framework/object/Stream.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/object/ValueFactories.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/FormProtocol.h"
#include "platform/core/files/DiscPath.h"

namespace {

Value& extensions() {
  static Value table;
  return table;
}

MovieLoader& movieLoader() {
  static MovieLoader loader;
  return loader;
}

// The notation's file forms read names as resources do: under the media directory, ignoring case.
Value readResourceFile(const Value& name, bool text) {
  std::string_view n = stringView(name);
  std::optional<std::string> path = findMediaFile(n);
  return readWholeFile(path ? *path : joinDirectory(makeString(mediaDirectory()), n), text);
}

void reportMissing(const Value& name) {
  if (getFlagSetting("ResourceFatal", false)) kivError(messageWith("Cannot load resource: ", name));
}

Value loadFile(const std::string& path, KIVINT type, const std::string& extension) {
  switch (type) {
    case KIV_OBJECT_TYPE: {
      Value stream = kivFileStream(path, KIV_STREAM_READ, false);
      return stream.isNil() ? kivNil : decodeValue(stream);
    }
    case KIV_IMAGE_TYPE: {
      Value bytes = readWholeFile(path, false);
      return bytes.isNil() ? kivNil : valueFactories().image.fromData(makeString(extension), bytes);
    }
    case KIV_SOUND_TYPE:
      return valueFactories().sound.fromData(makeString("wav"), false, makeString(path));
    case KIV_MOVIE_TYPE:
      return movieLoader() ? movieLoader()(path, extension) : kivNil;
    default: {
      Value text = readWholeFile(path, false);
      return text.isNil() ? kivNil : kivDecodeString(text);
    }
  }
}

}  // namespace

void setMovieLoader(MovieLoader loader) { movieLoader() = std::move(loader); }

void installResourceManager() {
  initializeExtensionTable();
  setReferenceResolver([](const Value& reference) { return loadResource(referenceName(reference)); });
  ValueFactories& factories = valueFactories();
  factories.image.fromName = [](const Value& name) { return loadImage(name); };
  factories.sound.fromName = [](const Value& name) { return loadSound(name, true); };
  factories.sound.fromFile = [](const Value& name) { return loadSound(name, false); };
  factories.readFile = readResourceFile;
}

void initializeExtensionTable() {
  if (!extensions().isNil()) return;
  extensions() = makeTable();
  auto* table = asTable(extensions());
  table->put("kiv", makeInt(KIV_OBJECT_TYPE));
  for (const char* text : {"frm", "lst", "tbl", "txt"}) table->put(text, makeInt(KIV_STRING_TYPE));
  for (const char* image : {"bmp", "dib", "jpg", "rle"}) table->put(image, makeInt(KIV_IMAGE_TYPE));
  table->put("wav", makeInt(KIV_SOUND_TYPE));
  table->put("avi", makeInt(KIV_MOVIE_TYPE));
}

KIVINT extensionType(std::string_view extension) {
  initializeExtensionTable();
  const Value* type = asTable(extensions())->find(toLowerText(extension));
  return type ? type->asInt() : -1;
}

std::string mediaDirectory() {
  if (!theApplication()) return ".";
  Value mediaPath = getSettingOr("MediaPath", makeString("."));
  return joinDirectory(getSettingOr("SourceDisk", emptyString()), stringView(valueToText(mediaPath, false)));
}

std::optional<std::string> findMediaFile(std::string_view name) {
  return platform::findFileIgnoringCase(joinDirectory(makeString(mediaDirectory()), name));
}

Value loadResource(const Value& name) {
  if (name.isNil()) return kivNil;
  Value result;
  if (name.type() == KIV_REFERENCE_TYPE) {
    result = resolve(name);
  } else {
    kivApplication* app = theApplication();
    if (app) {
      if (kivFormProtocol* form = asForm(app->currentForm)) result = form->lookupResource(name);
      if (result.isNil()) {
        if (kivTableObject* resources = asTable(app->resources)) result = resources->get(name);
      }
    }
    if (result.isNil() && isString(name)) {
      std::string file = filePart(stringView(name));
      std::string extension = toLowerText(extensionPart(file));
      KIVINT type = extensionType(extension);
      if (type >= 0) {
        if (std::optional<std::string> path = findMediaFile(stringView(name))) result = loadFile(*path, type, extension);
      }
    }
    result = resolve(result);
  }
  if (result.isNil()) reportMissing(name);
  return result;
}

Value loadResource(std::string_view name) { return loadResource(makeString(name)); }

namespace {

// Follows a name through resource tables and references until a value of `type` is reached.
Value followTo(const Value& name, KIVINT type) {
  Value v = name;
  // A table entry that names itself would loop forever; real chains are short.
  for (int step = 0; step < 64 && !v.isNil(); ++step) {
    if (v.type() == type) return v;
    Value next = loadResource(v);
    if (valueEquals(next, v)) break;
    v = next;
  }
  return kivNil;
}

}  // namespace

Value loadImage(const Value& name) {
  Value image = followTo(name, KIV_IMAGE_TYPE);
  if (image.isNil()) reportMissing(name);
  return image;
}

Value loadSound(const Value& name, bool follow) {
  if (!follow) return loadResource(resolve(name));
  Value sound = followTo(name, KIV_SOUND_TYPE);
  if (sound.isNil()) {
    reportMissing(name);
    return kivNil;
  }
  // Sounds need no preparing before they play.
  return sound;
}

Value loadMovie(const Value& name) {
  Value resolved = resolve(name);
  std::string_view text = stringView(resolved);
  std::string extension = toLowerText(extensionPart(filePart(text)));
  std::string path = findMediaFile(text).value_or(joinDirectory(makeString(mediaDirectory()), text));
  return movieLoader() ? movieLoader()(path, extension) : kivNil;
}
