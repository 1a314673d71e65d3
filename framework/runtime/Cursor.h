// Mouse cursors as values (code 12): the program's own cursors, registered by numeric resource
// identifier, and the system's arrow, text beam and wait cursors.
#pragma once

#include "framework/object/Value.h"
#include "platform/core/window/CursorImage.h"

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

// Registers the picture of program cursor `id` (the program hands in its own cursors).
void registerCursorImage(int id, const platform::CursorImage& image);
// Forgets every registered picture (the framework's layers are going).
void forgetCursorImages();

// Program cursor `id`; "Cannot find cursor resource: " + id and nil when none is registered.
Value programCursor(int id);
Value systemCursor(platform::SystemCursor shape);

// Makes `cursor` current (nil: the arrow) and returns the cursor that was current.
Value setCursor(const Value& cursor);
Value currentCursor();
// Forgets the platform's cursor handles (the window is going).
void resetCursors();
