#include "guide/controls/GuideControls.h"

#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "guide/controls/Animation.h"
#include "guide/controls/Button.h"
#include "guide/controls/CheckBox.h"
#include "guide/controls/ComboBoxControl.h"
#include "guide/controls/ListViewer.h"
#include "guide/controls/Scroller.h"
#include "guide/controls/TextField.h"
#include "guide/controls/TextLabel.h"

void registerGuideControls() {
  registerClass(new kivButton(makeTable()));
  registerClass(new Scroller(makeTable()));
  registerClass(new kivListViewer(makeTable()));
  registerClass(new kivTextField(makeTable()));
  registerClass(new CheckBox(makeTable()));
  registerClass(new ComboBoxControl(makeTable()));
  registerClass(new TextLabel(makeTable()));
  registerClass(new Animation(makeTable()));
}
