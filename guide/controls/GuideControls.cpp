/*
 * Registers the guide's control classes with the class registry under the names resources use, so
 * a form can build each control from its resource.
 */
#include "guide/controls/GuideControls.h"

#include "framework/forms/RegisterClass.h"
#include "guide/controls/Animation.h"
#include "guide/controls/Button.h"
#include "guide/controls/CheckBox.h"
#include "guide/controls/ComboBoxControl.h"
#include "guide/controls/ListViewer.h"
#include "guide/controls/Scroller.h"
#include "guide/controls/TextField.h"
#include "guide/controls/TextLabel.h"

void registerGuideControls() {
  // A constant table built once; each entry pairs the resource class name with the C++ class that
  // registration instantiates, and registerAll takes the whole array.
  static constexpr ClassRegistration kClasses[] = {
      registration<kivButton>("kivButton"),
      registration<Scroller>("Scroller"),
      registration<kivListViewer>("kivListViewer"),
      registration<kivTextField>("kivTextField"),
      registration<CheckBox>("CheckBox"),
      registration<ComboBoxControl>("ComboBoxControl"),
      registration<TextLabel>("TextLabel"),
      registration<Animation>("Animation"),
  };
  registerAll(kClasses);
}
