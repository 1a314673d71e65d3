// SearchAlbumDlg: the search's criteria dialog for album facts: title and label words, additional
// information (live, compilation, credits...), the picks of the editors and the decade of release.
#pragma once

#include <string>

#include "guide/search/CriteriaDlg.h"

class SearchAlbumDlg : public CriteriaDlg {
 public:
  using CriteriaDlg::CriteriaDlg;

  Value className() const override;
  Value newInstance(const Value& data) override;
  // The query group of the selected additional information: " ( " and the index word of each
  // selected item followed by a blank, then " ) "; empty when nothing is selected.
  static std::string AdditionalInfoQuery(const Value& selection, const Value& returnList);

 protected:
  const CriteriaLayout& layout() const override;
  // The decades of the combo box.
  void fillLists() override;
  void loadMore(const kivTableObject& group) override;
  void clearMore() override;
  void addValues(kivTableObject& values) override;
};

void registerSearchAlbumDlg();
