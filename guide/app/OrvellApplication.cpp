#include "guide/app/OrvellApplication.h"

#include "framework/graphics/GraphicsValues.h"
#include "framework/media/Sound.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Cursor.h"

OrvellApplication::OrvellApplication(const Value& arguments) : arguments_(arguments) {
  // The guide sets the pointer only when it changes.
  putFlagDefault("DisableDrawingAttributeCaching", true);
  registerCursorImage(kHandCursorId, handCursorImage());
}

void installFrameworkLayers() {
  installGraphicsValues();
  installSounds();
  installClassRegistry();
}
