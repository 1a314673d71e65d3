// FavouriteListViewer: a list viewer whose rows are favourites, given by their keys ("A217"):
// each row shows the kind, the page's name as the catalogue has it now and the day it was added.
// A favourite whose record the disc no longer has is drawn greyed, by the name it was saved with.
#pragma once

#include <string>

#include "guide/controls/ListViewer.h"

class FavouriteListViewer : public kivListViewer {
 public:
  // The keys the control reads from its resource.
  const ControlProperties& properties() const override;
  using kivListViewer::kivListViewer;

  struct Row {
    std::string kind;   // "Album", "Artist", "Genre"
    std::string name;
    std::string added;
    bool missing = true;
  };
  // What the row shows; a missing favourite's name carries the "Missing Text" after it.
  Row rowOf(KIVINT row) const;

 protected:
  void drawRow(KIVINT row, const gfx::IntRect& r) override;
};
