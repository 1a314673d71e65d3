#include "guide/shell/GuideForm.h"

#include <filesystem>
#include <functional>
#include <string>

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/History.h"
#include "framework/forms/RunDialog.h"
#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/graphics/text/TextFit.h"
#include "framework/media/mpeg/MpegAudio.h"
#include "framework/media/Sound.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/EventLoop.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/MessageDlg.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"

using namespace guidekey;

namespace {

constexpr KIVINT kEnter = 13;
// The notice a clip's end posts, and how often its idle work looks.
constexpr KIVINT kClipEndedNotice = 0x434C4950;
constexpr int kClipPollMs = 50;
constexpr KIVINT kBackspace = 8;

// The system menu's selections and the screens they open; a selection whose screen is not on
// the disc is offered disabled.
struct MenuScreen {
  const char* selection;
  const char* className;
};
constexpr MenuScreen kMenuScreens[] = {
    {"Albums", kAlbumForm},      {"Bands", kBandForm},         {"Categories", kGenreGridForm},
    {"Tallyrank Charts", kChartForm}, {"Shopping List", kShopListForm}, {"Search", kSearchDlg},
    {"Credits", kCreditsDlg},    {"History", kHistoryDlg},    {"Options", kSystemOptionsDlg},
    {"Favourites", kFavouritesForm},
};

bool accepted(const Value& result) {
  kivTableObject* r = asTable(result);
  return r && isTrue(r->get(kAccepted));
}

}  // namespace

Value GuideForm::tableWith(std::string_view key, const Value& value) {
  Value t = makeTable();
  asTable(t)->put(key, value);
  return t;
}

const FormCommands* GuideForm::commands() const {
  static const FormCommands table = FormCommands::of<GuideForm>("GuideForm", kivFormObject::commands(), {
      {"Go Back", &GuideForm::goBackCommand},
      {"Go Forward", &GuideForm::goForwardCommand},
      {"System Menu", &GuideForm::systemMenuCommand},
      {"OnLine", &GuideForm::goOnLine},
      {"Search", &GuideForm::searchCommand},
      {"Upgrade", &GuideForm::goUpgrade},
  });
  return &table;
}

std::span<const Command<GuideForm>> GuideForm::systemSelections() {
  static const Command<GuideForm> selections[] = {
      {"Quit", &GuideForm::quitSelection},          {"TOC", &GuideForm::tocSelection},
      {"Help", &GuideForm::showHelpForScreen},      {"Credits", &GuideForm::creditsSelection},
      {"Search", &GuideForm::searchCommand},        {"History", &GuideForm::historySelection},
      {"Options", &GuideForm::optionsSelection},    {"Print", &GuideForm::printSelection},
      {"Read Aloud", &GuideForm::readAloudSelection},
  };
  return selections;
}

std::span<const Command<GuideForm>> GuideForm::navSelections() {
  static const Command<GuideForm> selections[] = {
      {"TOC", &GuideForm::tocSelection},
      {"Albums", &GuideForm::albumsSelection},
      {"Bands", &GuideForm::bandsSelection},
      {"Categories", &GuideForm::categoriesSelection},
      {"Tallyrank Charts", &GuideForm::chartsSelection},
      {"On-Line", &GuideForm::goOnLine},
      {"Shopping List", &GuideForm::shoppingListSelection},
      {"Favourites", &GuideForm::favouritesSelection},
  };
  return selections;
}

// --- Opening and input ---------------------------------------------------------------------------

void GuideForm::open(const Value& data) {
  cursorControl_ = kivNil;
  loadResources();
  usePaletteForJpegBackground();
  kivFormObject::open(data);
  RefreshRollover();
}

void GuideForm::usePaletteForJpegBackground() {
  if (forms::flagValue(getProperty(makeString(kDialog)))) return;
  Value background = lookupImage(kBackgroundImage);
  kivImageObject* image = asImage(background);
  if (!image || std::string_view(image->kind()) != "jpg") return;
  Value palette = lookupImage(kPaletteImage);
  if (!asImage(palette)) {
    kivError("No Palette Image for JPG Background");
    return;
  }
  DrawingContext* dc = forms::drawing();
  if (!dc) return;
  const KIVINT width = getIntSetting("MediaWidth", 640);
  const KIVINT height = getIntSetting("MediaHeight", 480);
  dc->setOrigin(0, 0);
  dc->setBackgroundImage(palette, 0, 0, width, height);
  const Value originX = getProperty(makeString(kOriginX));
  const Value originY = getProperty(makeString(kOriginY));
  dc->drawImage(background, originX.isNil() ? 0 : kivIntValue(originX), originY.isNil() ? 0 : kivIntValue(originY), 0, 0, 0,
                0);
  putResource(makeString(kBackgroundImage), dc->captureRect(0, 0, width, height));
}

void GuideForm::close() {
  // A clip started for this screen does not outlive it.
  finishClip();
  Value previous = setCursor(waitCursor());
  kivFormObject::close();
  cursorControl_ = kivNil;
  setCursor(previous);
}

void GuideForm::activate() {
  kivFormObject::activate();
  RefreshRollover();
  // A clip that ended while a dialog had the notice.
  if (clipWatch_ >= 0 && !clipPlaying()) {
    Value keep = self();
    finishClip();
    AudioFileEnded();
  }
}

void GuideForm::mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {
  Value keep = self();
  // A press stops a clip that plays, then acts as ever.
  const bool stopped = finishClip();
  kivFormObject::mouseDown(x, y, flags, clicks);
  if (stopped && currentFormObject() == this) AudioFileEnded();
  // The press may have led to another screen; this one then has nothing left to do.
  if (currentFormObject() == this) RefreshRollover();
}

void GuideForm::mouseMove(KIVINT x, KIVINT y, KIVINT flags) {
  kivFormObject::mouseMove(x, y, flags);
  Value under = controlAt(x, y);
  if (under.type() == cursorControl_.type() && (under.isNil() || under.as<kivObject>() == cursorControl_.as<kivObject>())) return;
  cursorControl_ = under;
  kivControlObject* c = asControl(under);
  setCursor(c && c->isEnabled() ? rolloverCursor() : kivNil);
}

void GuideForm::RefreshRollover() {
  KIVINT x = 0;
  KIVINT y = 0;
  Value under = controlUnderPointer(&x, &y);
  cursorControl_ = under;
  kivControlObject* c = asControl(under);
  setCursor(c && c->isEnabled() ? rolloverCursor() : kivNil);
}

void GuideForm::keyDown(KIVINT character, KIVINT flags) {
  Value keep = self();
  // A key stops a clip that plays, then acts as ever.
  if (finishClip()) {
    keyDown(character, flags);
    if (currentFormObject() == this) AudioFileEnded();
    return;
  }
  const bool control = (flags & KIV_FLAG_CONTROL) != 0;
  if (character == KIV_KEY_F1) {
    showHelpForScreen();
  } else if (character == 3 * KIV_KEY_F1 || (control && (character == 'f' || character == 'F'))) {
    // The search key, on every screen: F3 or Ctrl+F.
    OpenSearch();
  } else if (control && character == 6) {
    // Ctrl+F arrives again as the character it types; the key has opened the search already.
  } else if (control && (character == 'b' || character == 'B')) {
    // The favourites, from every screen (Ctrl+D on a record screen adds one).
    favouritesSelection();
  } else if (control && character == 2) {
    // Ctrl+B's second delivery.
  } else if (character == kEnter) {
    // Enter means nothing to a screen; a control that wants it takes it through its own keys.
    if (!activeControl_.isNil()) kivFormObject::keyDown(character, flags);
  } else if (character == kBackspace) {
    // Backspace goes back unless a control (a text field) takes it.
    if (!keyToActiveControl(character, flags)) goBackCommand();
  } else {
    kivFormObject::keyDown(character, flags);
  }
}

Value GuideForm::historyState() { return tableWith(kHistoryText, makeString("GuideForm!!!!")); }

void GuideForm::DrawTextItem(std::string_view itemName, const Value& text, bool redraw) {
  DrawingContext* dc = forms::drawing();
  kivTableObject* item = asTable(resolve(lookup(itemName)));
  if (!dc || !item) return;
  Value shown = text.isNil() ? resolve(item->get("Text")) : text;
  const gfx::IntRect r = forms::regionBox(resolve(item->get("Text Rect")));
  if (redraw) {
    Value background = backgroundImage();
    if (!background.isNil()) dc->drawImage(background, r.x, r.y, r.x, r.y, r.width, r.height);
  }
  Value previousFont = dc->setFont(resolve(item->get("Font")));
  KIVINT previousColour = dc->setForeground(item->get("Text Color").asInt());
  dc->setClip(r.x, r.y, r.width, r.height);
  // "Right" or "Center" in the item aligns it so; left otherwise.
  const Value justification = resolve(item->get("Justification"));
  const std::string_view align = isString(justification) ? stringView(justification) : std::string_view();
  const KIVINT justify = align == "Right" ? 2 : align == "Center" ? 1 : 0;
  if (isString(shown)) {
    // A box of one line (a header's title) shows a text too long for it ended with an
    // ellipsis; a taller box wraps it.
    const gfx::TextSize line = dc->measureText("Ag", kivNil);
    const bool oneLine = line.height > 0 && r.height < 2 * line.height;
    const std::string text = oneLine ? fitTextToWidth(*dc, stringView(shown), r.width) : std::string(stringView(shown));
    dc->drawText(text, r.x, r.y, r.width, r.height, justify, !oneLine);
  }
  dc->resetClip();
  dc->setForeground(previousColour);
  dc->setFont(previousFont);
  forms::flushRelative(r.x, r.y, r.width, r.height);
}

// --- Navigation bar ---------------------------------------------------------------------------------

void GuideForm::goBackCommand() {
  if (!canGoBack()) return;
  Value previous = setCursor(waitCursor());
  goBack();
  setCursor(previous);
}

void GuideForm::goForwardCommand() {
  if (!canGoForward()) return;
  Value previous = setCursor(waitCursor());
  goForward();
  setCursor(previous);
}

void GuideForm::goOnLine() {
  if (GuideApplication* app = theGuide(); app && app->services().goOnline) app->services().goOnline("OnLine");
}

void GuideForm::goUpgrade() {
  if (GuideApplication* app = theGuide(); app && app->services().goOnline) app->services().goOnline("Upgrade");
}

void GuideForm::showHelpForScreen() {
  Value context = lookup(kHelpContextId);
  if (kivApplication* app = theApplication()) app->showHelp(context.type() == KIV_INT_TYPE ? context.asInt() : -1);
}

// --- The system menu -----------------------------------------------------------------------------------

Value GuideForm::disabledSelections() {
  Value list = makeList();
  if (!CanPrint()) asList(list)->append(makeString("Print"));
  if (!CanReadAloud()) asList(list)->append(makeString("Read Aloud"));
  if (GuideApplication* app = theGuide()) {
    for (const MenuScreen& entry : kMenuScreens) {
      if (!app->screenAvailable(entry.className)) asList(list)->append(makeString(entry.selection));
    }
  }
  return list;
}

void GuideForm::ShowSystemMenu() {
  Value keep = self();
  Value result = runDialog(makeString(kSystemDlg), tableWith(kDisabledList, disabledSelections()));
  kivTableObject* r = asTable(result);
  if (r) DoSystemSelection(r->get(kSelection));
}

void GuideForm::DoSystemSelection(const Value& selection) {
  if (!isString(selection)) return;
  if (runCommand<GuideForm>(*this, systemSelections(), stringView(selection))) return;
  DoNavSelection(selection);
}

void GuideForm::DoNavSelection(const Value& selection) {
  if (isString(selection)) runCommand<GuideForm>(*this, navSelections(), stringView(selection));
}

void GuideForm::quitSelection() {
  if (GuideApplication* app = theGuide()) app->requestExit();
}

void GuideForm::tocSelection() {
  if (GuideApplication* app = theGuide()) app->openScreen(kTocForm, kivNil);
}

void GuideForm::albumsSelection() {
  if (GuideApplication* app = theGuide()) app->openScreen(kAlbumForm, kivNil);
}

void GuideForm::bandsSelection() {
  if (GuideApplication* app = theGuide()) app->openScreen(kBandForm, kivNil);
}

void GuideForm::categoriesSelection() {
  // "Go to, Genres" leads where the contents screen's Genres does: the grid of the genres.
  if (GuideApplication* app = theGuide()) app->openScreen(kGenreGridForm, kivNil);
}

void GuideForm::chartsSelection() {
  if (GuideApplication* app = theGuide()) app->openScreen(kChartForm, kivNil);
}

void GuideForm::shoppingListSelection() {
  if (GuideApplication* app = theGuide()) app->openScreen(kShopListForm, kivNil);
}

void GuideForm::favouritesSelection() {
  if (GuideApplication* app = theGuide()) app->openScreen(kFavouritesForm, kivNil);
}

void GuideForm::creditsSelection() {
  GuideApplication* app = theGuide();
  if (!app) return;
  if (!app->screenAvailable(kCreditsDlg)) {
    app->openScreen(kCreditsDlg, kivNil);  // says it is not on this disc
    return;
  }
  if (accepted(runDialog(makeString(kCreditsDlg)))) {
    app->openScreen(kBandForm, tableWith("Active Genre", makeString("zonk")));
  }
}

void GuideForm::OpenSearch() {
  GuideApplication* app = theGuide();
  if (!app) return;
  if (!app->screenAvailable(kSearchDlg)) {
    app->openScreen(kSearchDlg, kivNil);  // says it is not on this disc
    return;
  }
  Value keep = self();
  Value result = runDialog(makeString(kSearchDlg), tableWith(kSearchInfo, app->searchInfo()));
  kivTableObject* r = asTable(result);
  if (!r || !isTrue(r->get(kAccepted))) return;
  app->searchInfo() = r->get(kSearchInfo);
  kivTableObject* info = asTable(app->searchInfo());
  if (!info) return;
  // The jump comes with the dialog's result; the hit is found in the lists it kept.
  Value jumpType = r->get("Jump Type");
  Value results;
  if (isString(jumpType) && stringView(jumpType) == "ALBUM") {
    results = info->get("ALBUM RESULTS");
  } else if (isString(jumpType) && stringView(jumpType) == "BAND") {
    results = info->get("BAND RESULTS");
  } else {
    return;
  }
  kivList* hits = asList(results);
  const KIVINT index = kivIntValue(r->get("Jump Index"));
  if (!hits || index < 0 || index >= hits->count()) return;
  const auto hit = static_cast<std::uint32_t>(hits->get(index).asInt());
  Value data = tableWith("Search Results Active", makeBool(true));
  asTable(data)->put("Record Number", makeInt(static_cast<KIVINT>(hit & 0xFFFFFF)));
  // The page steps through the hits from here, and marks the words it was found by.
  asTable(data)->put("Search Results Index", makeInt(index));
  asTable(data)->put("Search Words", info->get("KEYWORD"));
  switch (hit >> 24) {
    case 0: app->openScreen(kBandForm, data); break;
    case 1: app->openScreen(kAlbumForm, data); break;
    default: break;
  }
}

void GuideForm::ShowHistory() {
  GuideApplication* app = theGuide();
  if (!app) return;
  if (!app->screenAvailable(kHistoryDlg)) {
    app->openScreen(kHistoryDlg, kivNil);
    return;
  }
  Value keep = self();
  Value result = runDialog(makeString(kHistoryDlg));
  kivTableObject* r = asTable(result);
  if (!r || !isTrue(r->get(kAccepted)) || r->get(kJumpForm).isNil()) return;
  jumpTo(r->get(kJumpIndex).asInt());
  updateHistoryButtons();
}

void GuideForm::ShowOptions() {
  GuideApplication* app = theGuide();
  if (!app) return;
  if (!app->screenAvailable(kSystemOptionsDlg)) {
    app->openScreen(kSystemOptionsDlg, kivNil);
    return;
  }
  Value keep = self();
  Value result = runDialog(makeString(kSystemOptionsDlg), app->SystemOptions());
  kivTableObject* r = asTable(result);
  if (!r || !isTrue(r->get(kAccepted))) return;
  r->remove(makeString(kAccepted));
  // The volume is set by keys, not in the dialog: it stays what it was.
  r->put(kSoundVolume, asTable(app->SystemOptions())->get(kSoundVolume));
  asTable(app->globals())->put(kSystemOptions, result);
  app->applySound();
}

// --- Clips -------------------------------------------------------------------------------------------------

std::string GuideForm::audioFilePath(std::string_view fileName) {
  GuideApplication* app = theGuide();
  std::string path = app ? joinDirectory(makeString(app->AudioPath()), fileName) : std::string(fileName);
  // A disc without the clip directory keeps its clips beside its other media.
  if (!std::filesystem::exists(path)) {
    if (auto found = findMediaFile(fileName)) path = *found;
  }
  return path;
}

bool GuideForm::StartAudioFile(std::string_view fileName) {
  GuideApplication* app = theGuide();
  if (!app) return false;
  StopAudioFile();
  forms::flushScreen();
  const std::string path = audioFilePath(fileName);
  std::function<bool()> playing;
  if (fileName.ends_with(".wav")) {
    Value sound = kivSoundObject::fromFile(path);
    auto* s = sound.type() == KIV_SOUND_TYPE ? sound.as<kivSoundObject>() : nullptr;
    if (!s || !s->play(0, -1)) return false;
    clip_ = sound;
    // The sound stays alive while its watch runs.
    playing = [sound] { return sound.as<kivSoundObject>()->isPlaying(); };
  } else {
    media::MpegAudio* mpeg = app->mpegAudio();
    if (!mpeg || !mpeg->play(path)) return false;
    mpegClip_ = true;
    playing = [mpeg] { return mpeg->isPlaying(); };
  }
  // Idle work watches for the end and says so with a notice, once, to whatever form is current;
  // this form, should a dialog take it meanwhile, looks again when it is active again.
  clipWatch_ = eventLoop().addIdleWork([playing, posted = false]() mutable {
    if (posted) return -1;
    if (playing()) return kClipPollMs;
    posted = true;
    kivEvent notice;
    notice.kind = KIV_EVENT_NOTIFY;
    notice.flags = kClipEndedNotice;
    postEvent(notice);
    return -1;
  });
  return true;
}

bool GuideForm::finishClip() {
  if (clipWatch_ < 0) return false;
  eventLoop().removeIdleWork(clipWatch_);
  clipWatch_ = -1;
  if (kivSoundObject* s = clip_.type() == KIV_SOUND_TYPE ? clip_.as<kivSoundObject>() : nullptr) s->stop();
  clip_ = kivNil;
  if (mpegClip_) {
    if (GuideApplication* app = theGuide(); app && app->mpegAudio()) app->mpegAudio()->close();
    mpegClip_ = false;
  }
  return true;
}

void GuideForm::StopAudioFile() { finishClip(); }

bool GuideForm::clipPlaying() const {
  if (clipWatch_ < 0) return false;
  if (kivSoundObject* s = clip_.type() == KIV_SOUND_TYPE ? clip_.as<kivSoundObject>() : nullptr) return s->isPlaying();
  GuideApplication* app = theGuide();
  return mpegClip_ && app && app->mpegAudio() && app->mpegAudio()->isPlaying();
}

void GuideForm::notify(KIVINT n) {
  if (n != kClipEndedNotice || clipWatch_ < 0 || clipPlaying()) return;
  Value keep = self();
  finishClip();
  AudioFileEnded();
}

void GuideForm::PlayAudioFile(std::string_view fileName) {
  GuideApplication* app = theGuide();
  if (!app) return;
  // The screen shows what is drawn so far while the clip plays.
  forms::flushScreen();
  const std::string path = audioFilePath(fileName);
  // A key or a press stops the clip; so does a quit or the close button, which are left queued
  // for the event loop.
  const KIVINT stopKinds = KIV_EVENT_KEY | KIV_EVENT_BUTTON_DOWN | KIV_EVENT_QUIT | KIV_EVENT_COMMAND;
  if (fileName.ends_with(".wav")) {
    // A spoken clip made as a WAVE file plays through the interface-sound voice.
    Value sound = kivSoundObject::fromFile(path);
    auto* s = sound.type() == KIV_SOUND_TYPE ? sound.as<kivSoundObject>() : nullptr;
    if (!s || !s->play(0, -1)) return;
    while (s->isPlaying() && !quitFlag()) {
      kivEvent e = peekEvent(KIV_EVENT_TICK | stopKinds, 20);
      if (e.kind == KIV_EVENT_TICK) {
        (void)nextEvent(KIV_EVENT_TICK, 0);
        tick();
      } else if (e.kind & stopKinds) {
        if (e.kind == KIV_EVENT_BUTTON_DOWN) (void)nextEvent(KIV_EVENT_BUTTON_DOWN, 0);
        break;
      }
      soundCompletionCheck();
    }
    s->stop();
    return;
  }
  media::MpegAudio* mpeg = app->mpegAudio();
  if (!mpeg || !mpeg->play(path)) return;
  while (mpeg->isPlaying() && !quitFlag()) {
    kivEvent e = peekEvent(KIV_EVENT_TICK | stopKinds, 1);
    if (e.kind == KIV_EVENT_TICK) {
      (void)nextEvent(KIV_EVENT_TICK, 0);
      tick();
    } else if (e.kind & stopKinds) {
      if (e.kind == KIV_EVENT_BUTTON_DOWN) (void)nextEvent(KIV_EVENT_BUTTON_DOWN, 0);
      mpeg->stop();
      break;
    }
  }
  mpeg->close();
}
