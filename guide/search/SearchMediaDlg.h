// SearchMediaDlg: the search's criteria dialog for the media a record must have.
#pragma once

#include "guide/search/CriteriaDlg.h"

class SearchMediaDlg : public CriteriaDlg {
 public:
  using CriteriaDlg::CriteriaDlg;

  Value className() const override;
  Value newInstance(const Value& data) override;

 protected:
  const CriteriaLayout& layout() const override;
};

void registerSearchMediaDlg();
