/*
 * Implements the shared record-screen hooks on top of the database and the subclass's shown title:
 * the history entry and print job name are built from that title, and audio and video are found by
 * looking up record numbers, where a number below zero means none.
 */
#include "guide/screens/RecordForm.h"

#include "discformat/Database.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "guide/screens/MediaCommands.h"
#include "guide/shell/GuideKeys.h"

using namespace guidekey;

Value RecordForm::historyState() {
  Value state = DBForm::historyState();
  addSteppingState(state);
  Value prefix = lookup(kHistoryText);
  // A missing or non-string "History Text" prefix adds nothing, so the entry is then the history
  // title alone.
  asTable(state)->put(kHistoryText, makeString((isString(prefix) ? std::string(stringView(prefix)) : std::string()) +
                                               HistoryTitle()));
  return state;
}

bool RecordForm::TitleTooLong() { return TextTooWide(recordScreen().titleItem, ShownTitle()); }

std::string RecordForm::TitlePrefix() {
  return BoldLabel("DisplayStringTitleLabel", "Title") + " " + pagetext::escapeRichText(ShownTitle()) +
         "{\\pard\\par\\pard\\par }";
}

KIVINT RecordForm::audioRecord() {
  Database* d = db();
  const RecordScreen& screen = recordScreen();
  // A record lacking its key field asks for key -1; with no database the result is -1, so HasAudio
  // reports false.
  return d ? d->RecordNumberFor(std::string("AUDIO ") + screen.keyField, makeInt(recordInt(screen.keyField, -1))) : -1;
}

bool RecordForm::HasAudio() { return audioRecord() >= 0; }

bool RecordForm::HasVideo() {
  Database* d = db();
  // Any record number of zero or more under "MOVIES P_ID" counts as a video for the artist.
  return d && d->RecordNumberFor("MOVIES P_ID", makeInt(recordInt("P_ID", -1))) >= 0;
}

void RecordForm::PlayAudioClip() {
  Value keep = self();
  if (Database* d = db()) mediacommands::PlayClipRecord(*d, audioRecord());
}

void RecordForm::PlayVideoClip() {
  Value keep = self();
  if (Database* d = db()) mediacommands::PlayArtistVideo(*d, recordInt("P_ID", -1));
}

std::string RecordForm::PrintJobDescription() { return PrintTitle() + ": " + ShownTitle(); }
