#include "framework/forms/GuideDialogs.h"

#include "framework/forms/CascadeMenuDlg.h"
#include "framework/forms/DlgMenuDlg.h"
#include "framework/forms/GuideDlg.h"
#include "framework/forms/MessageDlg.h"
#include "framework/forms/NamedDialog.h"
#include "framework/forms/SelectDlg.h"
#include "framework/forms/SystemDlg.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"

void registerGuideDialogs() {
  registerClass(new GuideDlg(makeTable()));
  registerClass(new NamedDialog<GuideDlg, "ClearYesNoDlg">(makeTable()));
  registerClass(new SelectDlg(makeTable()));
  registerClass(new NamedDialog<SelectDlg, "ViewMenuDlg">(makeTable()));
  registerClass(new NamedDialog<SelectDlg, "CatViewDlg">(makeTable()));
  registerClass(new NamedDialog<SelectDlg, "CategoryMenu">(makeTable()));
  registerClass(new DlgMenuDlg(makeTable()));
  registerClass(new NamedDialog<DlgMenuDlg, "AddAlbumViewDlg">(makeTable()));
  registerClass(new NamedDialog<DlgMenuDlg, "CreditSelectDlg">(makeTable()));
  registerClass(new CascadeMenuDlg(makeTable()));
  registerClass(new NamedDialog<CascadeMenuDlg, "NavDlg">(makeTable()));
  registerClass(new SystemDlg(makeTable()));
  registerClass(new MessageDlg(makeTable()));
  registerClass(new NamedDialog<MessageDlg, "AttentionDlg">(makeTable()));
  registerClass(new NamedDialog<MessageDlg, "ShopListOKCancelDlg">(makeTable()));
}
