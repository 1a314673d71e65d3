/*
 * Before the cascade menu opens, gives its background image the shape of its mask when both images
 * are found, so the menu draws an already masked picture.
 */
#include "guide/controls/SystemDlg.h"

#include "framework/graphics/images/ImageObject.h"
#include "framework/graphics/images/ImageOperations.h"
#include "framework/object/String.h"

void SystemDlg::open(const Value& data) {
  loadResources();
  Value background = lookupImage("Background Image");
  Value mask = lookupImage("Background Mask");
  if (asImage(background) && asImage(mask)) kivSetImageMask(background, mask);
  CascadeMenuDlg::open(data);
}
