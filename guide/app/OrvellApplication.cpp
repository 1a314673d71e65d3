#include "guide/app/OrvellApplication.h"

#include "framework/forms/Forms.h"
#include "framework/forms/GuideDialogs.h"
#include "framework/graphics/GraphicsValues.h"
#include "framework/graphics/RichText.h"
#include "framework/media/Sound.h"
#include "framework/object/String.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/DesktopServices.h"
#include "framework/runtime/Resources.h"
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
  registerGuideDialogs();
  registerGuideScreens();
}

void OrvellApplication::showHelp(KIVINT context) {
  // The help file lies on the disc beside the screens.
  const std::optional<std::string> file = findMediaFile("orvell.hlp");
  openHelp(makeString(file ? *file : std::string("orvell.hlp")), context);
}

void installFrameworkLayers() {
  installGraphicsValues();
  // The rich-text layout's notices ("Warning: font problem") are message boxes.
  setRichTextNotice([](std::string_view message) { showAlert(makeString(message)); });
  installSounds();
  installClassRegistry();
  installForms();
}
