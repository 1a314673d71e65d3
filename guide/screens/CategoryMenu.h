// CategoryMenu: the genre menu of the contents screen, a menu of genre buttons whose
// "Identifier" is the genre's menu name ("Rock", "Musicals"); the caller opens the genre chosen.
#pragma once

#include "framework/forms/SelectDlg.h"

class CategoryMenu : public SelectDlg {
 public:
  using SelectDlg::SelectDlg;

  Value className() const override;
  Value newInstance(const Value& data) override;
};

void registerCategoryMenu();
