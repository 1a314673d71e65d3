// GenreGridForm: the genres screen, the one way into the genres. It shows a tile for every genre
// of the catalogue, in the catalogue's order and under the catalogue's name, placed on the
// screen's "Tile Slots" (as many tiles as there are slots); a tile opens that genre's screen.
// A tile's picture is "genre-<code>.bmp" in its button looks, or "genre-other.bmp" for a genre
// the disc draws no picture for; "Tile" gives what every tile shares (the label's place within
// the tile, its colour and font, the click sound). The arrow keys move the focus from tile to
// tile as they lie on the screen, and Return opens the focused one.
#pragma once

#include <string>
#include <vector>

#include "guide/shell/GuideForm.h"

class GenreGridForm : public GuideForm {
 public:
  using GuideForm::GuideForm;

  struct Genre {
    std::string code;  // the catalogue's genre code ("rock", "rap")
    std::string name;  // its name as the catalogue gives it
    KIVINT record = 0;  // its record in the genre table
  };

  // {"History Text": the screen's "History Text"}.
  Value historyState() override;
  // The nav bar's controls from the resource, with the genre tiles before them.
  void buildControlList() override;
  // A tile opens its genre's screen; other controls as any screen's.
  void controlChosen(const Value& control) override;
  void keyDown(KIVINT character, KIVINT flags) override;

  // The catalogue's genres as the tiles show them, in order.
  const std::vector<Genre>& genres() const { return genres_; }

 private:
  void readGenres();
  Value makeTile(const Genre& genre, const Value& slot, const Value& shared);

  // The tile a key moves the focus to from tile `from` (-1: none yet), or -1.
  int tileFrom(int from, KIVINT key) const;

  std::vector<Genre> genres_;
  std::vector<Value> tiles_;
};
