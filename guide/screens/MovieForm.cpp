#include "guide/screens/MovieForm.h"

#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/History.h"
#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/media/Movie.h"
#include "framework/object/Builtins.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/DesktopServices.h"
#include "framework/runtime/Event.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "guide/shell/GuideKeys.h"

void MovieForm::darken() {
  if (DrawingContext* dc = forms::drawing()) {
    gfx::Point previous = dc->setOrigin(0, 0);
    dc->resetClip();
    dc->rectangleInColour(0, 0, dc->mediaWidth(), dc->mediaHeight(), 1);
    dc->setOrigin(previous.x, previous.y);
    forms::flushScreen();
  }
}

void MovieForm::open(const Value& data) {
  GuideForm::open(data);
  // Without a background of its own the screen is the dark media area.
  if (backgroundImage().isNil()) darken();
  reopen(data);
}

void MovieForm::reopen(const Value& data) {
  Value keep = self();
  next_ = kivNil;
  ending_ = false;
  const kivTableObject* t = asTable(data);
  if (!t || !isString(t->get("Movie Path"))) {
    GoNext();
    return;
  }
  if (Value name = t->get("Next Form Name"); isString(name)) {
    next_ = makeTable();
    asTable(next_)->put("Go To Form", name);
    if (Value table = t->get("Form Table"); !table.isNil()) asTable(next_)->put("Form Table", table);
  }
  const bool fullWindow = isTrue(t->get("Full Window"));
  movie_ = loadResource(t->get("Movie Path"));
  // A clip that is not on the disc is named to the user (one that cannot be decoded names
  // itself as it opens); either way the screen goes on by itself once it has opened, rather
  // than wait on a dark screen for a key.
  if (movie_.type() != KIV_MOVIE_TYPE) {
    showAlert(makeString("Cannot find movie: " + std::string(stringView(t->get("Movie Path")))));
    movie_ = kivNil;
    postNotPlayed();
    return;
  }
  auto* movie = movie_.as<kivMovieObject>();
  if (fullWindow) {
    putSetting("FullScreenVideo", makeBool(true), false);
    movie->setFullWindow(true);
  } else {
    putSetting("FullScreenVideo", makeBool(false), false);
    movie->setFullWindow(false);
    DrawingContext* dc = forms::drawing();
    const KIVINT mediaWidth = dc ? dc->mediaWidth() : 640;
    const KIVINT mediaHeight = dc ? dc->mediaHeight() : 480;
    const KIVINT x = (mediaWidth - movie->width()) / 2;
    const KIVINT y = (mediaHeight - movie->height()) / 2;
    if (getFlagSetting("MPEG", false))
      kivMove(movie_, x, y);
    else
      movie->drawFrame(x, y, movie->width(), movie->height(), 0);
  }
  if (!kivPlay(movie_, 0, -1)) postNotPlayed();
}

void MovieForm::postNotPlayed() {
  kivEvent e;
  e.kind = KIV_EVENT_PAIR;
  e.time = kivNow();
  Value pair = makeList(2, 100);
  asList(pair)->append(self());
  asList(pair)->append(makeString("not played"));
  e.value1 = pair;
  postEvent(e);
}

void MovieForm::EndMovie() {
  Value keep = self();
  // The movie's own "aborted" notice arrives after a stop: the screen has gone on already.
  if (ending_) return;
  ending_ = true;
  if (movie_.type() != KIV_MOVIE_TYPE) {
    GoNext();
    return;
  }
  Value movie = movie_;
  movie_ = kivNil;
  kivStop(movie);
  movie.as<kivMovieObject>()->hide();
  darken();
  GoNext();
}

void MovieForm::GoNext() {
  const kivTableObject* next = asTable(next_);
  if (!next) {
    // Opened with no screen behind it, it goes on to the contents screen rather than stay.
    if (canGoBack())
      goBack(true);
    else
      goToForm(makeString(guidekey::kTocForm), kivNil);
    return;
  }
  Value table = next->get("Form Table");
  if (!asTable(table)) table = makeTable();
  asTable(table)->put(guidekey::kCameFromMovieForm, makeBool(true));
  Value name = next->get("Go To Form");
  next_ = kivNil;
  goToForm(name, table);
}

void MovieForm::mouseDown(KIVINT, KIVINT, KIVINT, KIVINT) { EndMovie(); }

void MovieForm::keyDown(KIVINT, KIVINT) { EndMovie(); }

void MovieForm::sendToActiveControl(const Value& first, const Value& second) {
  const bool ours = first.type() == KIV_MOVIE_TYPE && first.object() == movie_.object();
  // This screen's own notice that its clip did not play.
  const bool notPlayed = first.type() == KIV_FORM_TYPE && first.object() == this;
  if (ours || notPlayed) {
    EndMovie();
    return;
  }
  GuideForm::sendToActiveControl(first, second);
}

void MovieForm::close() {
  if (movie_.type() == KIV_MOVIE_TYPE) {
    kivStop(movie_);
    movie_.as<kivMovieObject>()->hide();
  }
  movie_ = kivNil;
  GuideForm::close();
}

