// Mouse cursors as values (code 12): the program's own cursors, registered by numeric resource
// identifier, and the system's arrow, text beam and wait cursors.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "framework/object/CurrentLayers.h"
#include "framework/object/Value.h"
#include "platform/core/window/CursorImage.h"
#include "platform/core/window/Window.h"

class kivCursor final : public kivObject {
 public:
  enum class Kind { program, system };
  kivCursor(Kind kind, int id) : kind_(kind), id_(id) {}

  Kind kind() const { return kind_; }
  // The resource identifier of a program cursor; the platform::SystemCursor of a system one.
  int id() const { return id_; }

 private:
  Kind kind_;
  int id_;
};

// Identifier of the pointing hand the guide shows over what can be clicked.
constexpr int kHandCursorId = 102;

// The cursors as a layer: the pictures of the program's own cursors (handed in when the layer
// is made), the platform's handles made for them in the current window, and the cursor shown.
// Without a cursor layer no program cursor exists and setting a cursor does nothing.
class CursorLayer {
 public:
  explicit CursorLayer(const std::vector<std::pair<int, platform::CursorImage>>& images);
  CursorLayer(const CursorLayer&) = delete;
  CursorLayer& operator=(const CursorLayer&) = delete;

  std::map<int, platform::CursorImage> images;
  std::map<int, platform::CursorId> programHandles;  // made in the current window
  Value current;
  platform::CursorId lastHandle = 0;
  bool cachingRead = false;
  bool caching = false;

 private:
  LayerSlot<CursorLayer> slot_{&CurrentLayers::cursors, this};
};

// Program cursor `id`; "Cannot find cursor resource: " + id and nil when none is registered.
Value programCursor(int id);
Value systemCursor(platform::SystemCursor shape);

// Makes `cursor` current (nil: the arrow) and returns the cursor that was current.
Value setCursor(const Value& cursor);
Value currentCursor();
// Forgets the platform's cursor handles (the window is going).
void resetCursors();
