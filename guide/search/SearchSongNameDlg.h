// SearchSongNameDlg: the search's criteria dialog for words of a song title.
#pragma once

#include "guide/search/CriteriaDlg.h"

class SearchSongNameDlg : public CriteriaDlg {
 public:
  using CriteriaDlg::CriteriaDlg;

  Value className() const override;
  Value newInstance(const Value& data) override;

 protected:
  const CriteriaLayout& layout() const override;
};

void registerSearchSongNameDlg();
