/*
 * Plays a randomly picked album excerpt, skipping one excluded artist, and lets the user jump to
 * the album or the artist just heard. open fills a pool of album entries from the "media_audio"
 * keyword search. reopen then either picks a clip at random or plays the clip record it was given.
 * PickRandomClip draws entries out of the pool without putting them back. The jump commands record
 * the jump type and end the dialog, and result adds that type with the current album and artist
 * ids.
 */
#include "guide/screens/HorizonsDlg.h"

#include "discformat/Database.h"
#include "framework/forms/ControlObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Resources.h"
#include "guide/controls/MessageDlg.h"
#include "guide/shell/GuideApplication.h"

namespace {

// Below this many entries the pool is filled again in full.
constexpr std::size_t kPoolRefill = 5;
// Only the low 24 bits of a pool entry are used as the ALBUM record number.
constexpr KIVINT kRecordMask = 0xFFFFFF;

KIVINT intField(const Value& record, std::string_view field) {
  const kivTableObject* t = asTable(record);
  Value v = t ? t->get(field) : kivNil;
  // A missing record, a missing field or a non-integer value reads as 0.
  return v.is(KIV_INT_TYPE) ? v.asInt() : 0;
}

}  // namespace

const FormCommands* HorizonsDlg::commands() const {
  static const FormCommands table = FormCommands::of<HorizonsDlg>("HorizonsDlg", PlayDlg::commands(), {
      {"Jump Album", &HorizonsDlg::jumpAlbumCommand},
      {"Jump Band", &HorizonsDlg::jumpBandCommand},
      {"Expand", &HorizonsDlg::expandCommand},
  });
  return &table;
}

void HorizonsDlg::fillPool() {
  // The pool is replaced, not added to. With no database it stays empty.
  pool_.clear();
  Database* d = db();
  if (!d) return;
  Value albums;
  Value artists;
  d->SearchKeywords(std::string_view("media_audio"), &albums, &artists);
  if (const kivList* list = asList(albums)) {
    for (KIVINT i = 0; i < list->count(); ++i) pool_.push_back(list->getInt(i));
  }
}

void HorizonsDlg::open(const Value& data) {
  PlayDlg::open(data);
  fillPool();
  // excluded_ is reset before reopen runs, so an open whose data has no "ExcludeThisPID" excludes
  // no artist.
  excluded_ = 0;
  reopen(data);
}

void HorizonsDlg::reopen(const Value& data) {
  // Each reopen clears any pending jump, so result reports no jump until a jump command runs
  // again.
  jumpType_ = kivNil;
  const kivTableObject* t = asTable(data);
  if (t && isTrue(t->get("PickAHitYourself"))) {
    if (Value pid = t->get("ExcludeThisPID"); pid.is(KIV_INT_TYPE)) excluded_ = pid.asInt();
    PickRandomClip();
    return;
  }
  // Given a clip record, its album and artist ids are kept for a later jump and the clip plays at
  // once.
  artist_ = intField(data, "P_ID");
  album_ = intField(data, "A_ID");
  ShowClip(data);
  PlayAndDispatch();
}

void HorizonsDlg::PickRandomClip() {
  StopClip();
  Database* d = db();
  Value clip;
  // Every entry is tried at most once per filling of the pool, so a catalogue whose clips are
  // all by the excluded artist (or that has none) ends with a message instead of looping.
  bool refilled = false;
  while (d) {
    // Fewer than kPoolRefill entries triggers at most one refill per call, after which the pool is
    // drawn down to empty and the loop stops. For example, with 3 entries left the pool is filled
    // again once; if every entry is then rejected, the loop breaks when the pool next runs empty.
    if (pool_.size() < kPoolRefill) {
      if (refilled && pool_.empty()) break;
      if (!refilled) {
        fillPool();
        refilled = true;
      }
      if (pool_.empty()) break;
    }
    // The index is uniform over the remaining entries. Erasing the drawn entry means no entry is
    // drawn twice before the next refill.
    std::size_t index = std::uniform_int_distribution<std::size_t>(0, pool_.size() - 1)(random_);
    KIVINT entry = pool_[index];
    pool_.erase(pool_.begin() + static_cast<std::ptrdiff_t>(index));
    Value album = d->GetRecord("ALBUM", entry & kRecordMask);
    // The album's A_ID leads to its audio clip through the "AUDIO A_ID" index. An album with no
    // clip, or with an unreadable clip, is skipped.
    KIVINT number = d->RecordNumberFor("AUDIO A_ID", makeInt(intField(album, "A_ID")));
    Value candidate = number >= 0 ? d->GetRecord("AUDIO CLIPS", number) : kivNil;
    if (!asTable(candidate)) continue;
    // An excluded_ of 0 excludes nobody.
    if (intField(candidate, "P_ID") == excluded_ && excluded_ != 0) continue;
    clip = candidate;
    break;
  }
  if (!asTable(clip)) {
    if (GuideApplication* app = theGuide()) ShowMessage(app->AppTableEntry("ErrorClipNotFound"));
    return;
  }
  album_ = intField(clip, "A_ID");
  artist_ = intField(clip, "P_ID");
  ShowClip(clip);
  if (playing_ == 1)
    PlayLoop(clipPath_);
  else
    PlayAndDispatch();
}

void HorizonsDlg::jumpAlbumCommand() {
  jumpType_ = makeString("ALBUM");
  StopClip();
  endDialog();
}

void HorizonsDlg::jumpBandCommand() {
  jumpType_ = makeString("BAND");
  StopClip();
  endDialog();
}

void HorizonsDlg::expandCommand() {
  // The screen is flushed before the next pick begins.
  forms::flushScreen();
  PickRandomClip();
}

Value HorizonsDlg::result() {
  Value r = PlayDlg::result();
  kivTableObject* t = asTable(r);
  // The jump fields are added only after a jump command has set jumpType_; a plain close adds
  // nothing.
  if (t && isString(jumpType_)) {
    t->put("Jump Type", jumpType_);
    t->put("A_ID", makeInt(album_));
    t->put("P_ID", makeInt(artist_));
  }
  return r;
}

void HorizonsDlg::close() {
  // The clip is stopped before the base close runs.
  StopClip();
  PlayDlg::close();
}

