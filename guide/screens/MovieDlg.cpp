/*
 * Plays a video clip inside a dialog and runs its own event loop in open until the clip ends, the
 * user interrupts it, or the program quits. open loads the clip from the data's "Movie Path" and
 * places it at the resource offsets relative to the dialog's origin. It then waits up to 100
 * milliseconds at a time for events. close stops and hides any clip still loaded.
 */
#include "guide/screens/MovieDlg.h"

#include "framework/forms/FormSupport.h"
#include "framework/media/Movie.h"
#include "framework/object/Builtins.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/DesktopServices.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/Event.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"

namespace {

// An offset that is not an integer counts as 0.
KIVINT intOr(const Value& v, KIVINT fallback) { return v.is(KIV_INT_TYPE) ? v.asInt() : fallback; }

}  // namespace

void MovieDlg::open(const Value& data) {
  // A reference to the dialog is held for the whole of open, which may end or cancel the dialog
  // partway through.
  Value keep = self();
  movie_ = kivNil;
  GuideDlg::open(data);
  const kivTableObject* t = asTable(data);
  Value path = t ? t->get("Movie Path") : kivNil;
  if (!isString(path)) return;
  // The arrow cursor shows while the clip loads and starts. The previous cursor returns on both
  // the failure path and the success path.
  Value previous = setCursor(systemCursor(platform::SystemCursor::arrow));
  movie_ = loadResource(path);
  // A clip that is not on the disc is named to the user (one that cannot be decoded names
  // itself as it opens), and the dialog closes.
  if (movie_.type() != KIV_MOVIE_TYPE) {
    showAlert(makeString("Cannot find movie: " + std::string(stringView(path))));
    movie_ = kivNil;
    setCursor(previous);
    cancelDialog();
    return;
  }
  // For example, offsets of 20 and 10 on a dialog whose origin is (200, 150) place the clip at
  // (220, 160).
  kivMove(movie_, intOr(lookup("Movie Offset X"), 0) + originX(), intOr(lookup("Movie Offset Y"), 0) + originY());
  // If kivPlay does not start the clip, the loop is skipped and the dialog ends at once.
  const bool started = kivPlay(movie_, 0, -1);
  setCursor(previous);
  while (started && kivIsPlaying(movie_) && !quitFlag()) {
    // peekEvent leaves the event in the queue, so each branch removes it only when it handles it.
    kivEvent e = peekEvent(KIV_EVENT_TICK | KIV_EVENT_KEY | KIV_EVENT_BUTTON_DOWN | KIV_EVENT_QUIT | KIV_EVENT_COMMAND, 100);
    if (e.kind == KIV_EVENT_QUIT || e.kind == KIV_EVENT_COMMAND) {
      // Leaving the program, or the window's close button: the clip stops and the event stays
      // queued for the program.
      kivStop(movie_);
      movie_.as<kivMovieObject>()->hide();
      cancelDialog();
      return;
    } else if (e.kind == KIV_EVENT_TICK) {
      (void)nextEvent(KIV_EVENT_TICK, 0);
      if (kivApplication* app = theApplication()) app->tick();
    } else if (e.kind == KIV_EVENT_KEY && e.data == KIV_KEY_F1) {
      (void)nextEvent(KIV_EVENT_KEY, 0);
      showHelpTopic();
    } else if (e.kind == KIV_EVENT_KEY || e.kind == KIV_EVENT_BUTTON_DOWN) {
      // Key and button presses and releases are all discarded, so none of them, including the
      // release of the interrupting press, is handled after the dialog closes.
      discardEvents(KIV_EVENT_KEY | KIV_EVENT_KEY_UP | KIV_EVENT_BUTTON_DOWN | KIV_EVENT_BUTTON_UP);
      kivStop(movie_);
      movie_.as<kivMovieObject>()->hide();
      cancelDialog();
      return;
    }
  }
  endDialog();
}

void MovieDlg::mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {
  Value keep = self();
  // A press outside the dialog's background cancels it, and the press still goes to the base
  // handler.
  if (outsideBackground(x, y)) cancelDialog();
  GuideDlg::mouseDown(x, y, flags, clicks);
}

void MovieDlg::close() {
  // Only a loaded movie is stopped and hidden. movie_ is nil before open and after a failed load.
  if (movie_.type() == KIV_MOVIE_TYPE) {
    kivStop(movie_);
    movie_.as<kivMovieObject>()->hide();
  }
  movie_ = kivNil;
  GuideDlg::close();
}

