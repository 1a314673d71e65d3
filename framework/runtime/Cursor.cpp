/*
 * Turns cursor values into platform cursor handles and shows them in the window. Program cursors
 * are pictures held by the current CursorLayer; handleOf makes a platform handle for a picture the
 * first time it is shown and keeps it in programHandles until resetCursors drops them with the
 * window. setCursor records the cursor in the layer and hands its handle to the window.
 */
#include "framework/runtime/Cursor.h"

#include <map>
#include <string>

#include "framework/object/Error.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/Runtime.h"
#include "platform/core/Platform.h"

namespace {

using CursorState = CursorLayer;

CursorState* cursors() { return currentLayers().cursors; }

platform::Window* window() {
  platform::Platform* p = currentPlatform();
  return p ? p->window() : nullptr;
}

platform::CursorId handleOf(const Value& cursor) {
  platform::Window* w = window();
  if (!w) return 0;
  // Any value that is not a cursor, nil included, shows as the arrow; with no window the handle is
  // 0 and nothing is shown.
  if (cursor.type() != KIV_CURSOR_TYPE) return w->systemCursor(platform::SystemCursor::arrow);
  const auto* c = cursor.as<kivCursor>();
  if (c->kind() == kivCursor::Kind::system) return w->systemCursor(static_cast<platform::SystemCursor>(c->id()));
  CursorState* layer = cursors();
  if (!layer) return w->systemCursor(platform::SystemCursor::arrow);
  CursorState& s = *layer;
  auto made = s.programHandles.find(c->id());
  if (made != s.programHandles.end()) return made->second;
  auto image = s.images.find(c->id());
  if (image == s.images.end()) return w->systemCursor(platform::SystemCursor::arrow);
  platform::Result<platform::CursorId> handle = w->createCursor(image->second);
  // A missing picture or a failed creation falls back to the arrow and caches nothing, so the next
  // call tries again.
  if (!handle) return w->systemCursor(platform::SystemCursor::arrow);
  s.programHandles[c->id()] = *handle;
  return *handle;
}

}  // namespace

CursorLayer::CursorLayer(const std::vector<std::pair<int, platform::CursorImage>>& pictures) {
  // A repeated identifier keeps the last picture given.
  for (const auto& [id, image] : pictures) images[id] = image;
}

Value programCursor(int id) {
  if (!cursors() || !cursors()->images.count(id)) {
    kivError("Cannot find cursor resource: " + std::to_string(id));
    return kivNil;
  }
  return Value::wrap(KIV_CURSOR_TYPE, new kivCursor(kivCursor::Kind::program, id));
}

Value systemCursor(platform::SystemCursor shape) {
  return Value::wrap(KIV_CURSOR_TYPE, new kivCursor(kivCursor::Kind::system, static_cast<int>(shape)));
}

Value currentCursor() { return cursors() ? cursors()->current : kivNil; }

Value setCursor(const Value& cursor) {
  if (!cursors()) return kivNil;
  CursorState& s = *cursors();
  if (!s.cachingRead) {
    // The setting is read once per layer, on the first call, and kept in caching.
    s.caching = getFlagSetting("DisableDrawingAttributeCaching", false);
    s.cachingRead = true;
  }
  Value previous = s.current;
  s.current = cursor.type() == KIV_CURSOR_TYPE ? cursor : kivNil;
  platform::CursorId handle = handleOf(s.current);
  // With caching on, the system cursor is only set when it changes.
  if (handle && (!s.caching || handle != s.lastHandle)) {
    if (platform::Window* w = window()) w->setCursor(handle);
  }
  // Kept even when it is 0, so the next comparison is against what was last asked for.
  s.lastHandle = handle;
  return previous;
}

void resetCursors() {
  if (!cursors()) return;
  CursorState& s = *cursors();
  s.programHandles.clear();
  s.current = kivNil;
  // Zeroed so the first cursor in a new window is set even with caching on.
  s.lastHandle = 0;
}
