// SearchReviewsDlg: the search's criteria dialog for the reviews and articles a record must have.
#pragma once

#include "guide/search/CriteriaDlg.h"

class SearchReviewsDlg : public CriteriaDlg {
 public:
  using CriteriaDlg::CriteriaDlg;

  Value className() const override;
  Value newInstance(const Value& data) override;

 protected:
  const CriteriaLayout& layout() const override;
};

void registerSearchReviewsDlg();
