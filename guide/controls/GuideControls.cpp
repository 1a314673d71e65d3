#include "guide/controls/GuideControls.h"

#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "guide/controls/Button.h"
#include "guide/controls/Scroller.h"

void registerGuideControls() {
  registerClass(new kivButton(makeTable()));
  registerClass(new Scroller(makeTable()));
}
