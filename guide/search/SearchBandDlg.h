// SearchBandDlg: the search's criteria dialog for artist facts: name, related and influential
// artists, nationalities and instruments.
#pragma once

#include "guide/search/CriteriaDlg.h"

class SearchBandDlg : public CriteriaDlg {
 public:
  using CriteriaDlg::CriteriaDlg;

  Value className() const override;
  Value newInstance(const Value& data) override;

 protected:
  const CriteriaLayout& layout() const override;
};

void registerSearchBandDlg();
