/*
 * Registers the guide dialog classes, several of them under more than one name. A resource naming
 * "ClearYesNoDlg", for example, gets a GuideDlg registered under that name.
 */
#include "framework/forms/GuideDialogs.h"

#include "framework/forms/CascadeMenuDlg.h"
#include "framework/forms/DlgMenuDlg.h"
#include "framework/forms/GuideDlg.h"
#include "framework/forms/MessageDlg.h"
#include "framework/forms/SelectDlg.h"
#include "framework/forms/SystemDlg.h"
#include "framework/forms/RegisterClass.h"

void registerGuideDialogs() {
  static constexpr ClassRegistration kClasses[] = {
      registration<GuideDlg>("GuideDlg"),
      registration<GuideDlg>("ClearYesNoDlg"),
      registration<SelectDlg>("SelectDlg"),
      registration<SelectDlg>("ViewMenuDlg"),
      registration<SelectDlg>("CatViewDlg"),
      registration<SelectDlg>("CategoryMenu"),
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
  // registerAll tries every entry even after one is refused. Its result is dropped here, because
  // each refusal has already been reported through kivError.
  registerAll(kClasses);
}
