// SearchCategoryDlg: the search's criteria dialog for genres and styles; the lists hold genre bits
// and description identifiers, shown by name.
#pragma once

#include "guide/search/CriteriaDlg.h"

class SearchCategoryDlg : public CriteriaDlg {
 public:
  using CriteriaDlg::CriteriaDlg;

  Value className() const override;
  Value newInstance(const Value& data) override;

 protected:
  const CriteriaLayout& layout() const override;
};

void registerSearchCategoryDlg();
