/*
 * Carries out the media buttons: it plays an audio clip record in "NowPlayDlg", shows an artist
 * photograph in the dialog that fits its width, and plays an artist's video clip. Each command
 * shows a message instead when its record or file is missing. Each dialog runs only when the guide
 * reports it available.
 */
#include "guide/screens/MediaCommands.h"

#include "discformat/Database.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/RunDialog.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Resources.h"
#include "guide/controls/MessageDlg.h"
#include "guide/screens/PlayMovie.h"
#include "guide/shell/GuideApplication.h"

namespace mediacommands {

namespace {

// Photographs wider than this are shown in the landscape dialog.
constexpr KIVINT kPortraitWidth = 300;

bool available(const char* dialog) {
  GuideApplication* app = theGuide();
  if (!app) return false;
  if (app->screenAvailable(dialog)) return true;
  app->openScreen(dialog, kivNil);  // says it is not on this disc
  // Returning false keeps the caller from running a dialog that is not available.
  return false;
}

}  // namespace

void PlayClipRecord(Database& db, KIVINT number) {
  GuideApplication* app = theGuide();
  if (!app) return;
  // A negative number is checked before any database read and never reaches GetRecord.
  if (number < 0) {
    ShowMessage(makeString("This button should be disabled.  There are no audio clips available."));
    return;
  }
  Value clip = db.GetRecord("AUDIO CLIPS", number);
  if (!asTable(clip)) {
    ShowMessage(app->AppTableEntry("ErrorClipNotFound"));
    return;
  }
  if (available("NowPlayDlg")) (void)runDialog(makeString("NowPlayDlg"), clip);
}

void ShowArtistPhoto(const Value& artist) {
  const kivTableObject* a = asTable(artist);
  Value photo = a ? a->get("PHOTO") : kivNil;
  if (!isString(photo) || stringView(photo).empty()) {
    ShowMessage(makeString("This button should be disabled.  There are no photos available."));
    return;
  }
  Value data = makeTable();
  asTable(data)->put("Photo Path", photo);
  asTable(data)->put("Photo Credits", a->get("PHOTO CREDITS"));
  // The photograph is looked up as a resource first. It is loaded from a file only when that gives
  // no image and a media file of that name exists.
  Value image = forms::imageOf(forms::findResourceQuietly(stringView(photo)));
  if (!asImage(image) && findMediaFile(stringView(photo))) image = forms::imageOf(loadImage(photo));
  const kivImageObject* picture = asImage(image);
  // An image that could not be loaded counts as a portrait. For example, a photograph 480 pixels
  // wide goes to "HorizontalPhotoDlg", and one exactly 300 wide goes to "VerticalPhotoDlg".
  const char* dialog = picture && picture->width() > kPortraitWidth ? "HorizontalPhotoDlg" : "VerticalPhotoDlg";
  if (available(dialog)) (void)runDialog(makeString(dialog), data);
}

void PlayArtistVideo(Database& db, KIVINT pid) {
  // The artist id leads to a "VIDEO CLIPS" record through the "MOVIES P_ID" index. No record, or a
  // FILENAME that is not a string, shows the no-video message.
  KIVINT number = db.RecordNumberFor("MOVIES P_ID", makeInt(pid));
  Value clip = number >= 0 ? db.GetRecord("VIDEO CLIPS", number) : kivNil;
  const kivTableObject* c = asTable(clip);
  Value file = c ? c->get("FILENAME") : kivNil;
  if (!isString(file)) {
    ShowMessage(makeString("There is no video of this artist to play."));
    return;
  }
  PlayMovie(stringView(file), kivNil, kivNil);
}

}  // namespace mediacommands
