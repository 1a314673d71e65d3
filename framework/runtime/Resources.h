// The resource manager: turns a name into a loaded value. A name is a key the current form or
// the application knows, or a file under the media directory loaded by its extension: compiled
// resources from the binary encoding, text resources from the notation, pictures, sounds and
// movies by their loaders. References carry a name until the value is first needed.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "framework/object/CurrentLayers.h"
#include "framework/object/Value.h"

struct ValueFactories;

// Makes a movie of a file (path, lower-case extension): the movie layer's, handed in by the owner.
using MovieLoader = std::function<Value(const std::string& path, const std::string& extension)>;

// The resource manager as a layer: it fills the value factories it is given with the resolver of
// references and the notation's image, sound and file forms, and keeps what it learns on the way.
class ResourceLayer {
 public:
  ResourceLayer(ValueFactories& factories, MovieLoader movies);
  ResourceLayer(const ResourceLayer&) = delete;
  ResourceLayer& operator=(const ResourceLayer&) = delete;

  const MovieLoader& movieLoader() const { return movies_; }
  // True the first time a missing picture at `path` is told.
  bool firstMissing(const std::string& path) { return warned_.insert(path).second; }

 private:
  MovieLoader movies_;
  std::set<std::string> warned_;
  LayerSlot<ResourceLayer> slot_{&CurrentLayers::resources, this};
};

// The type code files with `extension` hold (lower-cased first), or -1 when it is not known.
KIVINT extensionType(std::string_view extension);

// "MediaPath" (default ".") joined to "SourceDisk"; "." with no application.
std::string mediaDirectory();
// The path of an existing media file with that name, found as discs name files: exactly, then
// ignoring case; nothing when there is none.
std::optional<std::string> findMediaFile(std::string_view name);

Value loadResource(const Value& name);
Value loadResource(std::string_view name);
// Follows names through resource tables until an image (or a sound) is reached.
Value loadImage(const Value& name);
Value loadSound(const Value& name, bool follow);
Value loadMovie(const Value& name);
