#include "guide/app/OrvellApplication.h"

#include "framework/forms/GuideDialogs.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/DesktopServices.h"
#include "framework/runtime/Resources.h"
#include "guide/controls/GuideControls.h"
#include "guide/screens/GuideScreens.h"

OrvellApplication::OrvellApplication(const Value& arguments, FrameworkLayers& layers)
    : arguments_(arguments), layers_(layers) {
  // The guide sets the pointer only when it changes. Written into the application's own table:
  // the application is not installed yet, so putFlagDefault would write nowhere.
  environment = makeTable();
  asTable(environment)->put("DisableDrawingAttributeCaching", makeBool(true));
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

