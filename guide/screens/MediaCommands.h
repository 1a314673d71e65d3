// What the artist and album screens' media buttons do once they know their record: play an
// excerpt in "NowPlayDlg", show the artist's photograph in the dialog that fits its shape, and
// play the artist's video clip.
#pragma once

#include "framework/object/Value.h"

class Database;

namespace mediacommands {

// Runs "NowPlayDlg" with the "AUDIO CLIPS" record `number`; a record that cannot be read shows
// "ErrorClipNotFound", a number below 0 the no-clip message.
void PlayClipRecord(Database& db, KIVINT number);
// {"Photo Path": "PHOTO", "Photo Credits": "PHOTO CREDITS"} of an artist record, shown in
// "HorizontalPhotoDlg" when the photograph is wider than 300 pixels, else "VerticalPhotoDlg".
void ShowArtistPhoto(const Value& artist);
// Plays the "VIDEO CLIPS" clip of the artist `pid` with no next screen.
void PlayArtistVideo(Database& db, KIVINT pid);

}  // namespace mediacommands
