/*
 * Runs the contents screen. open and reopen reset the arrival flags. When the arrival table asks
 * and the system options allow, they clear the history after the introduction, start the spoken
 * tutorial and mark the day's anniversary dialog as pending. The dialog runs at once when no
 * tutorial started, or from AudioFileEnded when the tutorial finishes; Escape during the tutorial
 * drops it. The button commands open the guide's other screens through the application.
 */
#include "guide/shell/TocForm.h"

#include "framework/forms/FormSupport.h"
#include "framework/forms/History.h"
#include "framework/forms/RunDialog.h"
#include "framework/media/Sound.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/Resources.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"

using namespace guidekey;

const FormCommands* TocForm::commands() const {
  static const FormCommands table = FormCommands::of<TocForm>("TocForm", GuideForm::commands(), {
      {"Album", &TocForm::albumCommand},
      {"Band", &TocForm::bandCommand},
      {"Categories", &TocForm::categoriesCommand},
      {"Tallyrank Chart", &TocForm::chartCommand},
      {"Shopping List", &TocForm::shoppingListCommand},
      {"Favourites", &TocForm::favouritesCommand},
      {"This Day", &TocForm::thisDayCommand},
  });
  return &table;
}

void TocForm::open(const Value& data) {
  GuideForm::open(data);
  reopen(data);
}

void TocForm::reopen(const Value& data) {
  // Reset first, so the flags describe only this arrival even when reopen returns early.
  playedTutorial_ = false;
  showedThisDay_ = false;
  thisDayPending_ = false;
  kivTableObject* arrival = asTable(data);
  GuideApplication* app = theGuide();
  if (!arrival || !app) return;
  Value keep = self();
  app->SystemOptions();
  if (isTrue(arrival->get(kCameFromMovieForm))) {
    // The introduction starts a fresh history; navigation then records this screen first.
    Value table = historyTable();
    if (kivTableObject* t = asTable(table)) {
      t->put("List", makeList());
      t->put("Index", makeInt(-1));
    }
  }
  // The dialog waits only when all three hold: the arrival asks for it, the option flag is on, and
  // the disc has the screen.
  thisDayPending_ = isTrue(arrival->get(kShowThisDayInMusic)) && app->optionFlag(kShowThisDayInMusic) &&
                    app->screenAvailable(kThisDayDlg);
  if (isTrue(arrival->get(kPlayAudioTutorial)) && app->optionFlag(kPlayAudioTutorial)) {
    Value file = lookup(kIntroAudioFilename);
    if (isString(file)) {
      Value extension = app->AppPref(kAudioClipExtension);
      std::string name(stringView(file));
      name += ".";
      // The clip name is the intro file plus the application's clip extension, or "mpg" when none
      // is set, so "intro" becomes "intro.mpg".
      name += isString(extension) ? stringView(extension) : std::string_view("mpg");
      // The tutorial speaks while the screen stays live; the day's anniversary waits for its end
      // (AudioFileEnded), which a key or a press brings on at once.
      if (StartAudioFile(name)) {
        playedTutorial_ = true;
        // Returning here leaves thisDayPending_ set for AudioFileEnded to act on.
        return;
      }
    }
  }
  showThisDay();
}

// With the MPEG flag on, the dead-air sound resource is stopped and played twice and then stopped
// again before the pending dialog is offered.
void TocForm::AudioFileEnded() {
  GuideApplication* app = theGuide();
  if (app && app->AppFlag(kMpeg, false)) {
    Value deadAir = forms::findResourceQuietly(kDeadAir);
    if (auto* s = deadAir.type() == KIV_SOUND_TYPE ? deadAir.as<kivSoundObject>() : nullptr) {
      for (int i = 0; i < 2; ++i) {
        stopCurrentSound();
        s->play(0, -1);
      }
      stopCurrentSound();
    }
  }
  showThisDay();
}

void TocForm::showThisDay() {
  // Runs once per arrival and only while this screen is the current form. A tutorial that ends
  // after the user has left shows nothing.
  if (!thisDayPending_ || currentFormObject() != this) return;
  thisDayPending_ = false;
  showedThisDay_ = true;
  Value keep = self();
  runDialog(makeString(kThisDayDlg));
}

void TocForm::keyDown(KIVINT character, KIVINT flags) {
  constexpr KIVINT kEscape = 27;
  // Escape clears the pending dialog only while the tutorial this screen started is still playing.
  // The key then goes to GuideForm as usual.
  if (character == kEscape && playedTutorial_ && clipPlaying()) thisDayPending_ = false;
  GuideForm::keyDown(character, flags);
}

Value TocForm::historyState() {
  Value t = makeTable();
  Value text = lookup(kHistoryText);
  // Falls back to "Contents" when the screen's History Text is not a string.
  asTable(t)->put(kHistoryText, isString(text) ? text : makeString("Contents"));
  return t;
}

void TocForm::albumCommand() {
  if (GuideApplication* app = theGuide()) app->openScreen(kAlbumForm, kivNil);
}

void TocForm::bandCommand() {
  if (GuideApplication* app = theGuide()) app->openScreen(kBandForm, kivNil);
}

void TocForm::categoriesCommand() {
  // The genres have one way in: the grid of the catalogue's genres.
  if (GuideApplication* app = theGuide()) app->openScreen(kGenreGridForm, kivNil);
}

void TocForm::chartCommand() {
  if (GuideApplication* app = theGuide()) app->openScreen(kChartForm, kivNil);
}

void TocForm::shoppingListCommand() {
  if (GuideApplication* app = theGuide()) app->openScreen(kShopListForm, kivNil);
}

void TocForm::thisDayCommand() {
  GuideApplication* app = theGuide();
  if (!app) return;
  // Unlike the arrival, this button does not check the option flag; it only needs the dialog to be
  // on the disc.
  if (!app->screenAvailable(kThisDayDlg)) {
    app->openScreen(kThisDayDlg, kivNil);  // says it is not on this disc
    return;
  }
  Value keep = self();
  runDialog(makeString(kThisDayDlg));
}
