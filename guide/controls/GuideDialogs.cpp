/*
 * Registers the guide's dialog classes by resource name. Several names map to one C++ class, so,
 * for example, a resource naming "NavDlg" builds a CascadeMenuDlg.
 */
#include "guide/controls/GuideDialogs.h"

#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "guide/controls/CascadeMenuDlg.h"
#include "guide/controls/DlgMenuDlg.h"
#include "guide/controls/GuideDlg.h"
#include "guide/controls/MessageDlg.h"
#include "guide/controls/SelectDlg.h"
#include "guide/controls/SystemDlg.h"
#include "framework/forms/RegisterClass.h"

void registerGuideDialogs() {
  // Each entry pairs a resource class name with the class built for it. AttentionDlg and
  // ShopListOKCancelDlg both become MessageDlg, and ClearYesNoDlg a plain GuideDlg, so they differ
  // only by the data they are opened with.
  static constexpr ClassRegistration kClasses[] = {
      registration<GuideDlg>("GuideDlg"),
      registration<GuideDlg>("ClearYesNoDlg"),
      registration<SelectDlg>("SelectDlg"),
      registration<SelectDlg>("ViewMenuDlg"),
      registration<SelectDlg>("CatViewDlg"),
      registration<DlgMenuDlg>("DlgMenuDlg"),
      registration<DlgMenuDlg>("AddAlbumViewDlg"),
      registration<DlgMenuDlg>("CreditSelectDlg"),
      registration<CascadeMenuDlg>("CascadeMenuDlg"),
      registration<CascadeMenuDlg>("NavDlg"),
      registration<SystemDlg>("SystemDlg"),
      registration<MessageDlg>("MessageDlg"),
      registration<MessageDlg>("AttentionDlg"),
      registration<MessageDlg>("ShopListOKCancelDlg"),
  };
  registerAll(kClasses);
}
