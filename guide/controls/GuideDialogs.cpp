#include "guide/controls/GuideDialogs.h"

#include "framework/forms/NamedDialog.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "guide/controls/CascadeMenuDlg.h"
#include "guide/controls/DlgMenuDlg.h"
#include "guide/controls/GuideDlg.h"
#include "guide/controls/MessageDlg.h"
#include "guide/controls/SelectDlg.h"
#include "guide/controls/SystemDlg.h"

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
