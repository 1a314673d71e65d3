#include "guide/controls/GuideControls.h"

#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "guide/controls/Button.h"

void registerGuideControls() { registerClass(new kivButton(makeTable())); }
