#include "guide/shell/GuideApplication.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "discformat/Database.h"
#include "framework/forms/DialogObject.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/History.h"
#include "framework/forms/RunDialog.h"
#include "framework/media/mpeg/MpegAudio.h"
#include "framework/object/Notice.h"
#include "framework/object/FileName.h"
#include "framework/object/List.h"
#include "framework/object/Reference.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/DesktopServices.h"
#include "framework/runtime/EventLoop.h"
#include "framework/runtime/HostServices.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/MessageDlg.h"
#include "guide/shell/FormTable.h"
#include "guide/shell/GuideKeys.h"
#include "guide/shell/ScreenGrab.h"

namespace fs = std::filesystem;
using namespace guidekey;

namespace {

// Settings the guide starts from; the registry stand-in and the settings files override them.
void putGuideDefaults(kivTableObject* env) {
  const std::pair<const char*, bool> flags[] = {
      {"MaximizeWindow", false}, {"DisableDrawingAttributeCaching", true}, {"ActiveVideoPalette", true},
      {"FullScreenVideo", false}, {kShowIntro, true}, {"OffscreenPalette", true},
      {kNonCommerce, true}, {kMpeg, false}, {kUseCompiledResources, false},
  };
  for (const auto& [key, flag] : flags) env->put(key, makeBool(flag));
  // The disc keeps its pictures and sounds at its root, beside the screens.
  env->put(kMediaPath, makeString("."));
  // The demo store answers on the loopback interface only.
  // Every address already has its query, so the album and sender fragments can follow it.
  env->put(kUrlHomePage, makeString("http://127.0.0.1:8642/?page=home"));
  env->put("URLShoppingPage", makeString("http://127.0.0.1:8642/basket?page=basket"));
  env->put("URLUpgradePage", makeString("http://127.0.0.1:8642/upgrade?page=upgrade"));
  env->put(kUploadStringFromId, makeString("&from=orvella"));
  env->put("UploadStringAlbumID", makeString("&album="));
  // What the entry checks a disc by before the window opens.
  env->put("StartupForm", makeString("toc.tbl"));
}

constexpr const char* kCloseWindowCommand = "Close Window";
constexpr const char* kShowHelpCommand = "Show Help";
constexpr const char* kErrorNoHelp = "ErrorNoHelp";

std::string settingText(std::string_view key) { return getTextSetting(key, ""); }

}  // namespace

GuideApplication* theGuide() { return dynamic_cast<GuideApplication*>(theApplication()); }

GuideApplication::GuideApplication(const Value& arguments, FrameworkLayers* layers, GuideServices services)
    : arguments_(arguments), layers_(layers), services_(std::move(services)) {
  // Written into the application's own table: the application is not installed yet, so
  // putDefault would write nowhere.
  environment = makeTable();
  putGuideDefaults(asTable(environment));
}

GuideApplication::~GuideApplication() {
  signals_.reset();
  if (stateWorkId_ != 0 && hasEventLoop() && eventLoop().serial() == stateLoopSerial_) eventLoop().removeIdleWork(stateWorkId_);
}

media::MpegAudio* GuideApplication::mpegAudio() { return layers_ ? layers_->mpegAudio() : nullptr; }

SpeechEngine& GuideApplication::speech() {
  // The worker wakes the loop from its own thread when a chunk of speech is ready.
  if (!speech_) speech_ = std::make_unique<SpeechEngine>([] { host::wakeEventLoop(); });
  return *speech_;
}

// --- Lookups ----------------------------------------------------------------------------------

Value GuideApplication::AppTableEntry(const Value& key) {
  if (!isString(key)) return kivNil;
  Value found = forms::findResourceQuietly(stringView(key));
  if (!found.isNil()) return found;
  Value table = forms::findResourceQuietly(kAppTable);
  if (kivTableObject* t = asTable(table)) return t->get(key);
  return kivNil;
}

Value GuideApplication::AppTableEntry(std::string_view key) { return AppTableEntry(makeString(key)); }

std::string GuideApplication::AppText(std::string_view key, std::string_view fallback) {
  Value text = AppTableEntry(key);
  return isString(text) ? std::string(stringView(text)) : std::string(fallback);
}

Value GuideApplication::AppPref(std::string_view key) {
  Value table = forms::findResourceQuietly(kAppTable);
  if (kivTableObject* t = asTable(table)) {
    if (kivTableObject* prefs = asTable(t->get(kAppPrefs))) {
      if (const Value* v = prefs->find(key)) return *v;
    }
  }
  return getSetting(key);
}

Value GuideApplication::AppPrefOr(std::string_view key, const Value& fallback) {
  Value v = AppPref(key);
  return v.isNil() ? fallback : v;
}

bool GuideApplication::AppFlag(std::string_view key, bool fallback) {
  Value v = AppPref(key);
  if (v.type() == KIV_BOOLEAN_TYPE) return v.asInt() != 0;
  return getFlagSetting(key, fallback);
}

std::string GuideApplication::AudioPath() {
  const std::string fallback = joinDirectory(getSetting(kSourceDisk), "media/audio");
  if (AppFlag(kDebug, false)) {
    Value v = AppPrefOr(kAudioPath, makeString(fallback));
    if (isString(v)) return std::string(stringView(v));
  }
  return fallback;
}

std::string GuideApplication::VideoPath() {
  const std::string disc = settingText(kSourceDisk);
  const bool debug = AppFlag(kDebug, false);
  if (!disc.empty()) {
    const std::string fallback = joinDirectory(getSetting(kSourceDisk), "media/movies");
    if (debug) {
      Value v = AppPrefOr(kVideoPath, makeString(fallback));
      if (isString(v)) return std::string(stringView(v));
    }
    return fallback;
  }
  const std::string setting = settingText(kVideoPath);
  return debug && !setting.empty() ? setting : "movies";
}

// --- Globals ----------------------------------------------------------------------------------

std::string GuideApplication::globalsPath() const {
  if (!globalsPath_.empty()) return globalsPath_;
  if (auto directory = host::userDataDirectory("orvell")) return joinPath(*directory, "globals.kiv");
  // No home to keep it in: beside the program, as the guide always did.
  return joinDirectory(programDirectory(), "globals.kiv");
}

void GuideApplication::LoadGlobals() {
  GlobalsFile::Loaded loaded = GlobalsFile(globalsPath()).load();
  globals_ = loaded.globals;
  globalsNotice_ = loaded.notice;
}

bool GuideApplication::SaveGlobals() {
  if (!asTable(globals_)) return false;
  if (host::Status saved = GlobalsFile(globalsPath()).save(globals_); !saved) {
    showAlert(makeString(saved.error()));
    return false;
  }
  return true;
}

void GuideApplication::reportGlobalsNotice() {
  if (globalsNotice_.empty()) return;
  std::string text = AppText(kNoticeGlobalsDamaged, "");
  text = text.empty() ? globalsNotice_ : text + "\n" + globalsNotice_;
  globalsNotice_.clear();
  notice(text);
}

Value GuideApplication::SystemOptions() {
  if (!asTable(globals_)) globals_ = makeTable();
  kivTableObject* g = asTable(globals_);
  Value options = g->get(kSystemOptions);
  if (!asTable(options)) {
    options = makeTable();
    g->put(kSystemOptions, options);
  }
  kivTableObject* o = asTable(options);
  const std::pair<const char*, bool> flags[] = {
      {kFullWindowVideo, false}, {kShowProgramExitDialog, true}, {kShowThisDayInMusic, true},
      {kPlayAudioTutorial, true}, {kMpegUseFloatingPoint, false},
  };
  for (const auto& [key, flag] : flags) {
    if (o->get(key).type() != KIV_BOOLEAN_TYPE) o->put(key, makeBool(flag));
  }
  if (o->get(kMpegAudioQuality).type() != KIV_INT_TYPE) o->put(kMpegAudioQuality, makeInt(4));
  if (o->get(kSoundMuted).type() != KIV_BOOLEAN_TYPE) o->put(kSoundMuted, makeBool(false));
  if (!isString(o->get(kSpeechVoice))) o->put(kSpeechVoice, makeString(SpeechSettings{}.voice));
  if (o->get(kSpeechRate).type() != KIV_INT_TYPE) o->put(kSpeechRate, makeInt(SpeechSettings{}.rate));
  if (o->get(kSoundVolume).type() != KIV_INT_TYPE || o->get(kSoundVolume).asInt() < 0 || o->get(kSoundVolume).asInt() > 100) {
    o->put(kSoundVolume, makeInt(100));
  }
  return options;
}

bool GuideApplication::optionFlag(std::string_view key) { return isTrue(asTable(SystemOptions())->get(key)); }

KIVINT GuideApplication::optionInt(std::string_view key) { return asTable(SystemOptions())->get(key).asInt(); }

// --- Exit ---------------------------------------------------------------------------------------

bool GuideApplication::ConfirmExit() {
  // A second close request while the question is open is the same question.
  if (confirmingExit_) return false;
  Value options = SystemOptions();
  if (!optionFlag(kShowProgramExitDialog)) return true;
  if (!screenAvailable(kExitDlg)) return true;
  confirmingExit_ = true;
  Value result = runDialog(makeString(kExitDlg));
  confirmingExit_ = false;
  kivTableObject* r = asTable(result);
  if (!r || !isTrue(r->get(kAccepted))) return false;
  Value show = r->get(kShowProgramExitDialog);
  if (show.type() == KIV_BOOLEAN_TYPE) asTable(options)->put(kShowProgramExitDialog, show);
  return true;
}

void GuideApplication::requestExit() {
  if (exitConfirmed_ || !ConfirmExit()) return;
  exitConfirmed_ = true;
  requestQuit();
}

void GuideApplication::requestTermination() {
  terminationRequested_ = true;
  host::wakeEventLoop();
}

void GuideApplication::endWithoutAsking() {
  terminating_ = true;
  if (exitConfirmed_) return;
  exitConfirmed_ = true;
  // A dialog open at the time (the exit question among them) ends with the loop it runs.
  requestQuit();
}

// --- Remembered state ---------------------------------------------------------------------------

void GuideApplication::rememberWindow() {
  const std::optional<host::WindowState> window = host::windowState();
  if (!window || !asTable(globals_)) return;
  asTable(globals_)->put(kWindowFullScreen, makeBool(window->fullScreen));
  asTable(globals_)->put(kWindowScale, makeInt(window->scale));
}

void GuideApplication::startRememberingState() {
  // The defaults and the window as it opened are what was loaded, not a change to write.
  SystemOptions();
  rememberWindow();
  const GlobalsFile file(globalsPath());
  if (auto bytes = file.encode(globals_)) rememberedBytes_ = std::move(*bytes);
  saver_ = std::make_unique<GlobalsSaver>(file);
  lastStateCheck_ = std::chrono::steady_clock::now();
}

int GuideApplication::watchRememberedState() {
  if (terminationRequested_.exchange(false)) endWithoutAsking();
  if (!saver_ || !asTable(globals_)) return -1;
  // Encoding runs here, when the loop has nothing else to do; at most a few times a second, so
  // that a burst of changes (a held Ctrl+Up) is one write.
  const auto now = std::chrono::steady_clock::now();
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastStateCheck_);
  // Always the whole interval: a shorter wait would cut a scripted run's steps of time into
  // pieces that depend on the real clock. A change is written within two intervals.
  const int interval = static_cast<int>(kStateCheckInterval.count());
  if (since < kStateCheckInterval) return interval;
  lastStateCheck_ = now;
  handOverChangedState();
  return interval;
}

void GuideApplication::handOverChangedState() {
  rememberWindow();
  host::Result<std::string> bytes = GlobalsFile(globalsPath()).encode(globals_);
  if (bytes && *bytes != rememberedBytes_) {
    rememberedBytes_ = *bytes;
    saver_->submit(std::move(*bytes));
  }
}

host::Result<int> GuideApplication::writeRememberedStateNow() {
  if (!saver_ || !asTable(globals_)) return host::Error{"the guide has not started"};
  handOverChangedState();
  if (host::Status written = saver_->flush(); !written) return host::Error{written.error()};
  return saver_->writes();
}

void GuideApplication::command(const Value& value) {
  if (isString(value) && stringView(value) == kCloseWindowCommand) {
    requestExit();
    return;
  }
  if (isString(value) && stringView(value) == kShowHelpCommand) {
    openHelpPage();
    return;
  }
  kivApplication::command(value);
}

void GuideApplication::key(KIVINT code, KIVINT flags) {
  const bool alt = (flags & KIV_FLAG_ALT) != 0;
  const bool control = (flags & KIV_FLAG_CONTROL) != 0;
  if (code == 4 * KIV_KEY_F1 && alt) {
    requestExit();
    return;
  }
  if (code == 4 * KIV_KEY_F1) return;
  // Ctrl+M arrives twice: as the key ('M' with Control) and as the character it types, a
  // carriage return with Control held. The key mutes; the carriage return is dropped, so that
  // it is neither taken for Enter nor toggles the mute back.
  if (control && code == 'M') {
    toggleMute();
    return;
  }
  if (control && code == 13) return;
  if (control && (code == KIV_KEY_UP || code == KIV_KEY_DOWN)) {
    stepVolume(code == KIV_KEY_UP ? kVolumeStep : -kVolumeStep);
    return;
  }
  if (control && (code == 'q' || code == 'Q' || code == 17)) {
    requestExit();
    return;
  }
  // Back and forward work on every screen, the framework's plain ones too.
  if (alt && (code == KIV_KEY_LEFT || code == KIV_KEY_RIGHT) && !confirmingExit_) {
    if (code == KIV_KEY_LEFT && canGoBack()) goBack();
    if (code == KIV_KEY_RIGHT && canGoForward()) goForward();
    return;
  }
  if (code == 11 * KIV_KEY_F1) {
    if (AppFlag(kDebug, false)) saveScreenGrab();
    return;
  }
  kivApplication::key(code, flags);
}

void GuideApplication::toggleMute() {
  kivTableObject* options = asTable(SystemOptions());
  options->put(kSoundMuted, makeBool(!isTrue(options->get(kSoundMuted))));
  applySound();
}

void GuideApplication::stepVolume(KIVINT step) {
  kivTableObject* options = asTable(SystemOptions());
  const KIVINT volume = std::clamp<KIVINT>(options->get(kSoundVolume).asInt() + step, 0, 100);
  options->put(kSoundVolume, makeInt(volume));
  // Turning the volume up is a wish to hear: it lifts the mute too.
  if (step > 0) options->put(kSoundMuted, makeBool(false));
  applySound();
}

void GuideApplication::applySound() {
  host::setSoundLevel(static_cast<float>(optionInt(kSoundVolume)) / 100.0f, optionFlag(kSoundMuted));
}

void GuideApplication::saveScreenGrab() {
  DrawingContext* dc = forms::drawing();
  if (!dc) return;
  std::string directory = host::userDataDirectory("orvell") ? *host::userDataDirectory("orvell") : ".";
  const std::string path = joinPath(directory, "grab" + std::to_string(grabCounter_) + ".bmp");
  if (host::Status saved = writeScreenGrab(dc->screen(), path); !saved) {
    showAlert(makeString(saved.error()));
    return;
  }
  ++grabCounter_;
}

void GuideApplication::showHelp(KIVINT context) {
  // The page opens from the event loop: a dialog asking for help is closed first, so that the
  // page is never opened underneath it.
  helpContext_ = context;
  kivEvent show;
  show.kind = KIV_EVENT_COMMAND;
  show.time = kivNow();
  show.value1 = makeString(kShowHelpCommand);
  postEvent(show);
}

Value GuideApplication::helpPage(KIVINT context) {
  // The disc's help (helppages.tbl): the form that shows the pages, every page by the "Help Context
  // ID" of the screens it explains, and the index for a screen without a page of its own.
  Value help = findMediaFile(resourceFile("helppages")) ? loadResource(resourceFile("helppages")) : kivNil;
  const kivTableObject* table = asTable(help);
  if (!table) return kivNil;
  Value page = table->get("Index");
  if (const kivList* topics = asList(table->get("Topics"))) {
    for (KIVINT i = 0; i < topics->count(); ++i) {
      const kivTableObject* topic = asTable(topics->get(i));
      const kivList* contexts = topic ? asList(topic->get("Contexts")) : nullptr;
      for (KIVINT j = 0; contexts && j < contexts->count(); ++j) {
        if (contexts->get(j).is(KIV_INT_TYPE) && contexts->get(j).asInt() == context) page = topics->get(i);
      }
    }
  }
  if (!asTable(page)) return kivNil;
  Value data = makeTable();
  asTable(data)->put("Form", table->get("Form"));
  asTable(data)->put("Article", asTable(page)->get("Article"));
  asTable(data)->put(kHistoryText, asTable(page)->get(kHistoryText));
  return data;
}

void GuideApplication::openHelpPage() {
  if (kivDialogObject* dialog = asDialog(currentForm)) {
    // Each dialog in turn ends as if cancelled; the page opens once the screen is current.
    dialog->setDone(1);
    postEvent([] {
      kivEvent again;
      again.kind = KIV_EVENT_COMMAND;
      again.time = kivNow();
      again.value1 = makeString(kShowHelpCommand);
      return again;
    }());
    return;
  }
  Value page = helpPage(helpContext_);
  const kivTableObject* p = asTable(page);
  if (!p || !isString(p->get("Form")) || !isString(p->get("Article"))) {
    ShowMessage(makeString(AppText(kErrorNoHelp, "There is no help on this disc.")));
    return;
  }
  goToForm(p->get("Form"), page);
}

// --- Start-up -------------------------------------------------------------------------------------

std::string GuideApplication::resourceFile(std::string_view shortName) {
  std::string name(shortName);
  name += getFlagSetting(kUseCompiledResources, false) ? ".kiv" : ".tbl";
  Value resourcePath = getSetting(kResourcePath);
  return isString(resourcePath) ? joinDirectory(resourcePath, name) : name;
}

void GuideApplication::RegisterNamedTable(std::string_view shortName, std::string_view name) {
  Value table = loadResource(resourceFile(shortName));
  if (!asTable(resources)) resources = makeTable();
  asTable(resources)->put(name, table);
}

void GuideApplication::RegisterForm(std::string_view className, std::string_view shortName) {
  Value data = makeTable();
  asTable(data)->put("Class", makeString(className));
  asTable(data)->put("Resource Table", makeReference(makeString(resourceFile(shortName))));
  Value form = makeForm(data);
  if (!asTable(resources)) resources = makeTable();
  asTable(resources)->put(className, form);
}

void GuideApplication::registerGenreNames() {
  // The genres' names as the disc's catalogue gives them, written by the kit beside the database:
  // every screen, menu and list names a genre from here. A disc made without the file keeps the
  // application table's "GenreMap".
  Value resourcePath = getSetting(kResourcePath);
  const std::string file = isString(resourcePath) ? joinDirectory(resourcePath, "data/genremap.tbl") : "data/genremap.tbl";
  if (!findMediaFile(file)) return;
  Value names = loadResource(file);
  if (!asTable(names)) return;
  if (!asTable(resources)) resources = makeTable();
  asTable(resources)->put(kGenreMap, names);
}

bool GuideApplication::screenAvailable(std::string_view className) {
  const FormTableRow* row = findFormTableRow(className);
  if (!row) return false;
  Value classes = asTable(resources) ? asTable(resources)->get("Classes") : kivNil;
  if (!asTable(classes) || !asTable(classes)->contains(makeString(className))) return false;
  return findMediaFile(resourceFile(row->shortName)).has_value();
}

void GuideApplication::openScreen(std::string_view className, const Value& data) {
  if (!screenAvailable(className)) {
    ShowMessage(makeString(AppText(kErrorNotAvailable, "This part of the guide is not on this disc.")));
    return;
  }
  goToForm(makeString(className), data);
}

void GuideApplication::useInstalledDisc() {
  // Named by --disc or a settings file: that disc, found or not.
  if (!settingText(kSourceDisk).empty() || findMediaFile(resourceFile("toc"))) return;
  // An installed program (PREFIX/bin/orvell), opened from the desktop, names no disc: it opens
  // the demo disc installed with it. A build tree has none there and looks where it always did.
  const fs::path installed = fs::path(std::string(stringView(programDirectory()))) / ".." / "share" / "orvell" / "disc";
  std::error_code error;
  if (!fs::is_directory(installed, error)) return;
  const Value disc = makeString(installed.lexically_normal().string());
  putSetting(kSourceDisk, disc, false);
  putSetting("CDROMPATH", disc, false);
}

bool GuideApplication::findDisc() {
  useInstalledDisc();
  // A desktop that cannot ask (a headless run) answers OK at once; after this many answers
  // the prompt counts as cancelled rather than asking for ever.
  constexpr int kMaxPrompts = 50;
  int prompts = 0;
  while (!findMediaFile(resourceFile("toc"))) {
    std::string where = mediaDirectory();
    if (where.ends_with("/.")) where.resize(where.size() - 2);
    if (where == ".") where = fs::current_path().string();
    const std::string prompt = "Please insert the " + productTitle() + " CD_ROM and press OK.\n\n(Looked for \"" +
                               resourceFile("toc") + "\" in " + where + ".)";
    if (++prompts > kMaxPrompts || !askOkCancel(makeString(prompt))) {
      startAbandoned_ = true;
      quitFlag() = true;
      requestQuit();
      return false;
    }
    pumpFor(50);
  }
  return true;
}

void GuideApplication::registerClasses() {
  if (classesRegistered_) return;
  classesRegistered_ = true;
  if (services_.registerClasses) services_.registerClasses();
  // Forms, controls and hot text show the guide's pointing hand.
  if (!asTable(resources)) resources = makeTable();
  asTable(resources)->put("WaitCursor", programCursor(kHandCursorId));
  asTable(resources)->put("RolloverCursor", programCursor(kHandCursorId));
}

void GuideApplication::initialize() {
  registerClasses();
  // A logout or `kill` ends the guide without the exit question, its state saved.
  if (!signals_) {
    auto installed = host::watchTerminationSignals([this](int) { requestTermination(); });
    if (installed) {
      signals_ = std::move(*installed);
    } else {
      notice("orvell: warning: " + installed.error() + "; SIGTERM ends the guide without saving");
    }
  }
  if (hasEventLoop() && stateWorkId_ == 0) {
    stateWorkId_ = eventLoop().addIdleWork([this] { return watchRememberedState(); });
    stateLoopSerial_ = eventLoop().serial();
  }
  // The window's close button asks before the guide ends; a quit the program requests itself
  // (after the question, or a script's) ends it at once.
  if (hasEventLoop()) {
    eventLoop().translator().onCloseRequest([] {
      kivEvent close;
      close.kind = KIV_EVENT_COMMAND;
      close.time = kivNow();
      close.value1 = makeString(kCloseWindowCommand);
      postEvent(close);
    });
  }
  Value previousCursor = setCursor(systemCursor(platform::SystemCursor::wait));
  if (!findDisc()) {
    setCursor(previousCursor);
    return;
  }
  if (getFlagSetting(kFullInstall, false)) {
    putSetting(kResourcePath, makeString(joinDirectory(programDirectory(), getTextSetting(kMediaPath, "."))), false);
  }
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  RegisterNamedTable("orvell", kAppTable);
  RegisterNamedTable("data/database", kDatabaseTable);
  registerGenreNames();
  putSetting(kSystemPlatform, makeString("LINUX"), false);
  putSetting(kVideoExtension, makeString(getFlagSetting(kMpeg, false) ? "mpg" : "avi"), false);
  putSetting(kAudioExtension, makeString("wav"), false);
  putSetting(kAudioClipExtension, makeString("mpg"), false);
  for (const FormTableRow& row : formTable()) RegisterForm(row.className, row.shortName);
  LoadGlobals();
  // The window comes back as the user left it.
  if (host::windowState()) {
    // The window holds a scale too large for this desktop to the largest that fits.
    Value scale = asTable(globals_)->get(kWindowScale);
    if (scale.type() == KIV_INT_TYPE) host::setWindowScale(static_cast<int>(std::clamp<KIVINT>(scale.asInt(), 1, 64)));
    Value fullScreen = asTable(globals_)->get(kWindowFullScreen);
    if (fullScreen.type() == KIV_BOOLEAN_TYPE && isTrue(fullScreen) != host::windowState()->fullScreen) {
      host::setWindowFullScreen(isTrue(fullScreen));
    }
  }
  applySound();
  startRememberingState();
  setCursor(previousCursor);
}

void GuideApplication::openDatabase() {
  DatabaseSettings settings;
  settings.description = forms::findResourceQuietly(kDatabaseTable);
  settings.debug = AppFlag(kDebug, false);
  settings.databasePath = AppPref(kDatabasePath);
  settings.sourceDisk = settingText(kSourceDisk);
  settings.programDirectory = std::string(stringView(programDirectory()));
  settings.fullInstall = getFlagSetting(kFullInstall, false);
  settings.genreMap = AppTableEntry(kGenreMap);
  database_ = Database::Open(settings);
}

void GuideApplication::start() {
  if (startAbandoned_ || quitFlag()) return;
  Value previousCursor = setCursor(systemCursor(platform::SystemCursor::wait));
  openDatabase();
  setCursor(previousCursor);
  if (DrawingContext* dc = forms::drawing()) dc->setForeground(1);
  reportGlobalsNotice();
  if (static_cast<std::int64_t>(std::time(nullptr)) <= 0) {
    ShowMessage(AppTableEntry(kErrorInvalidSystemDate));
    startAbandoned_ = true;
    requestQuit();
    return;
  }
  if (getFlagSetting(kShowIntro, true)) {
    // Arriving as from the introduction: a fresh history, the tutorial and the day's
    // anniversaries, each as the options allow.
    Value arrival = makeTable();
    asTable(arrival)->put(kPlayAudioTutorial, makeBool(true));
    asTable(arrival)->put(kShowThisDayInMusic, makeBool(true));
    // The introduction movie goes on to the contents screen; a disc without one goes there at
    // once, arriving as the movie would have.
    Value extension = AppPref(kVideoExtension);
    const std::string intro = "intro." + std::string(isString(extension) ? stringView(extension) : "mpg");
    if (std::error_code error; services_.playMovie && fs::exists(joinDirectory(makeString(VideoPath()), intro), error) &&
                               screenAvailable("MovieForm")) {
      services_.playMovie(intro, makeString(kTocForm), arrival);
    } else {
      asTable(arrival)->put(kCameFromMovieForm, makeBool(true));
      goToForm(makeString(kTocForm), arrival);
    }
  } else {
    goToForm(makeString(kTocForm), kivNil);
  }
}

// --- Shutdown -------------------------------------------------------------------------------------

void GuideApplication::shutdown() {
  if (kivFormObject* form = currentFormObject()) form->close();
  currentForm = kivNil;
  if (stateWorkId_ != 0) {
    if (hasEventLoop() && eventLoop().serial() == stateLoopSerial_) eventLoop().removeIdleWork(stateWorkId_);
    stateWorkId_ = 0;
  }
  // A write still under way finishes first, so that it cannot land over the last one.
  saver_.reset();
  if (startAbandoned_) return;
  // A termination that came while the loop was ending is as good as the question answered.
  if (terminationRequested_) terminating_ = true;
  rememberWindow();
  SaveGlobals();
  if (getFlagSetting(kShowIntro, true) && !terminating_) showLogo();
  if (DrawingContext* dc = forms::drawing()) {
    dc->rectangleInColour(0, 0, dc->mediaWidth(), dc->mediaHeight(), 1);
    forms::flushScreen();
  }
  deleteTemporaryFiles();
  setCursor(kivNil);
}

void GuideApplication::showLogo() {
  DrawingContext* dc = forms::drawing();
  if (!dc) return;
  Value logo = forms::imageOf(makeString("kivLogo.rle"));
  if (logo.isNil()) return;
  // A true-colour display has no palette to fade: the logo is drawn and shown at once.
  dc->setOrigin(0, 0);
  dc->resetClip();
  dc->rectangleInColour(0, 0, dc->mediaWidth(), dc->mediaHeight(), 1);
  dc->drawImage(logo, 0, 0, 0, 0, 0, 0);
  forms::flushScreen();
  discardEvents(KIV_EVENT_KEY | KIV_EVENT_BUTTON_DOWN);
  (void)nextEvent(KIV_EVENT_KEY | KIV_EVENT_BUTTON_DOWN, 2000);
}

void GuideApplication::deleteTemporaryFiles() {
  if (services_.removeWebFiles) services_.removeWebFiles(*this);
}
