// AlbumListViewer: a list viewer whose rows are albums: record numbers of the album table (or
// album search hits, whose kind byte it ignores), each shown as its title and artist from the
// catalogue. An album kept on the shopping list after the catalogue lost it shows as missing,
// with its key, so the user can still remove it.
#pragma once

#include <string>

#include "guide/controls/ListViewer.h"

class AlbumListViewer : public kivListViewer {
 public:
  // The keys the control reads from its resource.
  const ControlProperties& properties() const override;
  using kivListViewer::kivListViewer;


  // "Title, Artist", or the missing album's text ("Missing Album Text", then the key).
  std::string albumText(KIVINT row) const;

 protected:
  void drawRow(KIVINT row, const gfx::IntRect& r) override;
};
