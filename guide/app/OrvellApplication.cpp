#include "guide/app/OrvellApplication.h"

#include "framework/forms/Forms.h"
#include "framework/graphics/GraphicsValues.h"
#include "framework/media/Sound.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Cursor.h"
#include "guide/controls/GuideControls.h"
#include "guide/screens/GuideScreens.h"

OrvellApplication::OrvellApplication(const Value& arguments) : arguments_(arguments) {
  // The guide sets the pointer only when it changes.
  putFlagDefault("DisableDrawingAttributeCaching", true);
  registerCursorImage(kHandCursorId, handCursorImage());
}

void OrvellApplication::initialize() {
  // The registry lives in the application's resources, so the classes are registered once the
  // application is installed.
  registerGuideControls();
  registerGuideScreens();
}

void installFrameworkLayers() {
  installGraphicsValues();
  installSounds();
  installClassRegistry();
  installForms();
}
