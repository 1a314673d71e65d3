/*
 * Resolves a resource name by looking, in order, at references, the current form, the
 * application's resource table and then a media file chosen by its extension; what is found is
 * resolved once more before it is returned. Files load according to their type code: encoded
 * objects, images and sounds through the value factories, movies through the resource layer's
 * loader, text through the notation reader. Errors raised while a file is read are caught and
 * raised again naming the file and, for notation, the line. ResourceLayer puts these loaders into
 * the value factories, and loadImage and loadSound follow names through tables until a value of
 * their type comes up.
 */
#include "framework/runtime/Resources.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "framework/object/Buffer.h"
#include "framework/object/Encoding.h"
#include "framework/object/Error.h"
#include "framework/object/FileName.h"
#include "framework/object/Notation.h"
#include "framework/object/Notice.h"
#include "framework/object/Reference.h"
#include "framework/object/Stream.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/object/ValueFactories.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/FormProtocol.h"
#include "platform/core/files/DiscPath.h"

namespace {

Value movieOf(const std::string& path, const std::string& extension) {
  const ResourceLayer* layer = currentLayers().resources;
  // Nil when there is no resource layer or it was given no movie loader.
  return layer && layer->movieLoader() ? layer->movieLoader()(path, extension) : kivNil;
}

// The notation's file forms read names as resources do: under the media directory, ignoring case.
Value readResourceFile(const Value& name, bool text) {
  std::string_view n = stringView(name);
  std::optional<std::string> path = findMediaFile(n);
  // When no file matches even ignoring case, the plain joined path is still read, so a failure
  // names the path one would look for.
  return readWholeFile(path ? *path : joinDirectory(makeString(mediaDirectory()), n), text);
}

void reportMissing(const Value& name) {
  // A missing resource raises an error only when "ResourceFatal" is set; otherwise the caller just
  // gets nil.
  if (getFlagSetting("ResourceFatal", false)) kivError(messageWith("Cannot load resource: ", name));
}

// A picture named by its file that is not on the disc would leave a control without its look and
// nobody the wiser: it is said once for each name, on standard error, where the other warnings
// about pictures go.
void warnOfMissingPicture(const Value& name) {
  // With "ResourceFatal" set, reportMissing has already raised an error for this name, so no
  // warning follows.
  if (!isString(name) || getFlagSetting("ResourceFatal", false)) return;
  const std::string text(stringView(name));
  if (extensionType(toLowerText(extensionPart(filePart(text)))) != KIV_IMAGE_TYPE) return;
  ResourceLayer* layer = currentLayers().resources;
  // Normalized so that spellings of one path share one warning: "./pics/../a.bmp" and "./a.bmp"
  // both become "a.bmp".
  const std::string path = std::filesystem::path(joinDirectory(makeString(mediaDirectory()), text)).lexically_normal().string();
  // Without a resource layer nothing records earlier warnings, so every miss is told.
  if (!layer || layer->firstMissing(path)) notice("warning: " + path + ": picture not found");
}

// Reads a resource file with `read`; what goes wrong on the way is reported once, naming the file
// (and the line, when `line` can tell it): the first report, as later ones follow from it.
template <class Read, class Line>
Value namingTheFile(const std::string& path, Read read, Line line) {
  std::string first;
  std::size_t at = 0;
  Value value;
  {
    // Only the first message and the line known when it came are kept.
    ScopedErrorHandler capture([&](const char* message) {
      if (first.empty()) {
        first = message;
        at = line();
      }
      return 0;
    });
    value = read();
  }
  // The capturing handler's scope has ended here, so the error raised below goes to the handler
  // that was in place before the read.
  if (first.empty()) return value;
  const std::string shown = std::filesystem::path(path).lexically_normal().string();
  kivError(shown + (at > 0 ? ":" + std::to_string(at) : std::string()) + ": " + first);
  return value;
}

Value loadFile(const std::string& path, KIVINT type, const std::string& extension) {
  const auto noLine = [] { return std::size_t(0); };
  switch (type) {
    case KIV_OBJECT_TYPE: {
      Value stream = kivFileStream(path, KIV_STREAM_READ, false);
      // A file that does not open as a stream gives nil without a report.
      return stream.isNil() ? kivNil : namingTheFile(path, [&] { return decodeValue(stream); }, noLine);
    }
    case KIV_IMAGE_TYPE: {
      Value bytes = readWholeFile(path, false);
      if (bytes.isNil()) return kivNil;
      return namingTheFile(
          path,
          [&] {
            Value image = valueFactories().image.fromData(makeString(extension), bytes);
            // Images made by other factories (tests, tools) need not be the graphics engine's.
            if (image.type() == KIV_IMAGE_TYPE && image.isShared())
              if (auto* i = dynamic_cast<kivImageObject*>(image.object())) i->setFileName(path);
            return image;
          },
          noLine);
    }
    case KIV_SOUND_TYPE:
      // The sound factory is given the path, not the bytes, so nothing is read here.
      return namingTheFile(path, [&] { return valueFactories().sound.fromData(makeString("wav"), false, makeString(path)); },
                           noLine);
    case KIV_MOVIE_TYPE:
      return movieOf(path, extension);
    default: {
      Value text = readWholeFile(path, false);
      if (text.isNil()) return kivNil;
      std::string_view bytes;
      if (isString(text)) {
        bytes = stringView(text);
      } else if (text.type() == KIV_BUFFER_TYPE) {
        const auto* b = text.as<kivBufferObject>();
        bytes = {reinterpret_cast<const char*>(b->bytes()), static_cast<std::size_t>(b->length())};
      } else {
        // A value that is neither a string nor a buffer goes to kivDecodeString and skips the
        // notation reader.
        return kivDecodeString(text);
      }
      NotationReader reader(bytes, standardConstants());
      return namingTheFile(path, [&] { return reader.read(); },
                           [&] { return locationOf(reader.text(), reader.errorPosition()).line; });
    }
  }
}

}  // namespace

ResourceLayer::ResourceLayer(ValueFactories& factories, MovieLoader movies) : movies_(std::move(movies)) {
  // Named sounds follow tables until a sound comes up (fromName); sound files load as named,
  // without following (fromFile).
  factories.resolveReference = [](const Value& reference) { return loadResource(referenceName(reference)); };
  factories.image.fromName = [](const Value& name) { return loadImage(name); };
  factories.sound.fromName = [](const Value& name) { return loadSound(name, true); };
  factories.sound.fromFile = [](const Value& name) { return loadSound(name, false); };
  factories.readFile = readResourceFile;
}

KIVINT extensionType(std::string_view extension) {
  struct Known {
    std::string_view extension;
    KIVINT type;
  };
  static constexpr Known kKnown[] = {
      {"kiv", KIV_OBJECT_TYPE}, {"frm", KIV_STRING_TYPE}, {"lst", KIV_STRING_TYPE}, {"tbl", KIV_STRING_TYPE},
      {"txt", KIV_STRING_TYPE}, {"bmp", KIV_IMAGE_TYPE},  {"dib", KIV_IMAGE_TYPE},  {"jpg", KIV_IMAGE_TYPE},
      {"rle", KIV_IMAGE_TYPE},  {"wav", KIV_SOUND_TYPE},  {"avi", KIV_MOVIE_TYPE},  {"mpg", KIV_MOVIE_TYPE},
      {"mpeg", KIV_MOVIE_TYPE},
  };
  // Case is ignored: "JPG" gives KIV_IMAGE_TYPE, and an extension not in the table, as "png",
  // gives -1.
  const std::string lowered = toLowerText(extension);
  for (const Known& known : kKnown)
    if (known.extension == lowered) return known.type;
  return -1;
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
  // A reference is resolved on its own and never looked for in the form, the tables or the media
  // directory.
  if (name.type() == KIV_REFERENCE_TYPE) {
    result = resolve(name);
  } else {
    kivApplication* app = theApplication();
    if (app) {
      if (kivFormProtocol* form = asForm(app->currentForm)) result = form->lookupResource(name);
      // The current form's resources come before the application's table.
      if (result.isNil()) {
        if (kivTableObject* resources = asTable(app->resources)) result = resources->get(name);
      }
    }
    // Only strings with a known extension are looked for as files; any other name no table knows
    // stays nil.
    if (result.isNil() && isString(name)) {
      std::string file = filePart(stringView(name));
      std::string extension = toLowerText(extensionPart(file));
      KIVINT type = extensionType(extension);
      if (type >= 0) {
        if (std::optional<std::string> path = findMediaFile(stringView(name))) result = loadFile(*path, type, extension);
      }
    }
    // A table entry may itself be a reference; resolving it here gives the value it stands for.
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
    // Example: "Logo" in the application's table gives the string "logo.bmp", the next pass loads
    // that file as an image, and the pass after returns it.
    if (v.type() == type) return v;
    Value next = loadResource(v);
    // A name that loads to an equal value, as a table entry naming itself, ends the chain at once
    // instead of after 64 steps.
    if (valueEquals(next, v)) break;
    v = next;
  }
  return kivNil;
}

}  // namespace

Value loadImage(const Value& name) {
  Value image = followTo(name, KIV_IMAGE_TYPE);
  if (image.isNil()) {
    reportMissing(name);
    warnOfMissingPicture(name);
  }
  return image;
}

Value loadSound(const Value& name, bool follow) {
  // Without following, the name is resolved and loaded once, with no table chain.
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
  // When no file is found, the joined path is still handed to the movie loader.
  std::string path = findMediaFile(text).value_or(joinDirectory(makeString(mediaDirectory()), text));
  return movieOf(path, extension);
}
