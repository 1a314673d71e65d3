// HorizonsDlg: "Horizons" plays excerpts picked at random from the albums that have one, never
// by the artist the user came from, and offers a jump to the album or the artist heard. Its
// result adds "Jump Type" ("ALBUM" or "BAND"), "A_ID" and "P_ID" when the user jumps.
#pragma once

#include <random>
#include <span>
#include <vector>

#include "guide/screens/PlayDlg.h"

class HorizonsDlg : public PlayDlg {
 public:
  // The commands of this dialog's controls, by "Identifier".
  const FormCommands* commands() const override;
  using PlayDlg::PlayDlg;


  // {"PickAHitYourself": true, "ExcludeThisPID": P_ID} picks a clip; a clip record plays it.
  void open(const Value& data) override;
  void reopen(const Value& data) override;
  Value result() override;
  void close() override;

  // Picks a clip of another artist than the excluded one and plays it.
  virtual void PickRandomClip();

  KIVINT artist() const { return artist_; }
  KIVINT album() const { return album_; }
  KIVINT excludedArtist() const { return excluded_; }
  const Value& jumpType() const { return jumpType_; }

 private:
  void fillPool();
  void jumpAlbumCommand();
  void jumpBandCommand();
  void expandCommand();

  Value jumpType_;
  std::vector<KIVINT> pool_;  // ResultIds of the albums with a clip not yet picked
  KIVINT artist_ = 0;
  KIVINT album_ = 0;
  KIVINT excluded_ = 0;
  std::mt19937 random_{std::random_device{}()};
};

