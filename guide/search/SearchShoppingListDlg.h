// SearchShoppingListDlg: the search's criteria dialog for only albums on the shopping list.
#pragma once

#include "guide/search/CriteriaDlg.h"

class SearchShoppingListDlg : public CriteriaDlg {
 public:
  using CriteriaDlg::CriteriaDlg;

  Value className() const override;
  Value newInstance(const Value& data) override;

 protected:
  const CriteriaLayout& layout() const override;
};

void registerSearchShoppingListDlg();
