/*
 * Runs the application: builds its environment of settings, opens the platform window, then loops
 * taking events from the queue and dispatching each to the current form until a quit. Settings are
 * layered in a fixed order, with later sources overriding earlier ones: registry preferences, then
 * each settings directory's ini file, then the command line. `run` posts the start event before
 * calling `initialize`, so the startup form opens on the first loop pass, after initialisation.
 * The settings accessors all read the installed application's environment table and fall back when
 * there is no application.
 */
#include "framework/runtime/Application.h"

#include "framework/object/Error.h"
#include "framework/object/FileName.h"
#include "platform/core/files/DiscPath.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/FormProtocol.h"
#include "framework/runtime/Navigation.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "platform/core/files/IniFile.h"
#include "platform/core/files/Registry.h"

namespace {

kivTableObject* environmentTable() {
  kivApplication* app = theApplication();
  return app ? asTable(app->environment) : nullptr;
}

kivFormProtocol* currentFormOf(kivApplication* app) { return asForm(app->currentForm); }

}  // namespace

// The environment starts as an empty table; the loaders still recreate it if it has been set to
// nil.
kivApplication::kivApplication() : environment(makeTable()) {}

kivApplication::~kivApplication() = default;

kivApplication* theApplication() { return currentLayers().application; }

void requestQuit() {
  kivEvent quit;
  quit.kind = KIV_EVENT_QUIT;
  quit.time = kivNow();
  // If posting fails, every queued event is dropped and the post retried. If that also fails, the
  // error layer exits with status 0, when one is installed.
  if (postEvent(quit)) return;
  discardEvents(KIV_EVENT_ANY);
  if (postEvent(quit)) return;
  if (const ErrorLayer* errors = currentLayers().errors) errors->exit(0);
}

Value programDirectory() {
  const kivApplication* app = theApplication();
  // With no application the directory is ".".
  return makeString(app ? app->executableDirectory : std::string("."));
}

// --- settings -------------------------------------------------------------------------------

Value getSetting(std::string_view key) {
  kivTableObject* env = environmentTable();
  return env ? env->get(key) : kivNil;
}

Value getSettingOr(std::string_view key, const Value& fallback) {
  kivTableObject* env = environmentTable();
  // `find` tells an absent key from one stored as nil: a stored nil is returned, and only an
  // absent key yields `fallback`.
  const Value* v = env ? env->find(key) : nullptr;
  return v ? *v : fallback;
}

bool getFlagSetting(std::string_view key, bool fallback) {
  kivTableObject* env = environmentTable();
  const Value* v = env ? env->find(key) : nullptr;
  return v ? isTrue(*v) : fallback;
}

KIVINT getIntSetting(std::string_view key, KIVINT fallback) {
  kivTableObject* env = environmentTable();
  const Value* v = env ? env->find(key) : nullptr;
  // A present value that is not an integer goes through `kivIntValue`, which reports a bad type
  // and gives 0, not `fallback`.
  return v ? kivIntValue(*v) : fallback;
}

std::string getTextSetting(std::string_view key, std::string_view fallback) {
  kivTableObject* env = environmentTable();
  const Value* v = env ? env->find(key) : nullptr;
  // Any stored value is turned into its unquoted text.
  return v ? std::string(stringView(valueToText(*v, false))) : std::string(fallback);
}

void putSetting(std::string_view key, const Value& value, bool remember) {
  kivApplication* app = theApplication();
  if (!app) return;
  if (app->environment.isNil()) app->environment = makeTable();
  asTable(app->environment)->put(key, value);
  // Only remembered settings go into `changedSettings`, but `settingsChanged` is set either way.
  // `putDefault` below sets neither.
  if (remember) {
    if (app->changedSettings.isNil()) app->changedSettings = makeTable();
    asTable(app->changedSettings)->put(key, value);
  }
  app->settingsChanged = true;
}

void putDefault(std::string_view key, const Value& value) {
  kivApplication* app = theApplication();
  if (!app) return;
  if (app->environment.isNil()) app->environment = makeTable();
  asTable(app->environment)->put(key, value);
}

void putFlagDefault(std::string_view key, bool flag) { putDefault(key, makeBool(flag)); }

std::string joinDirectory(const Value& directory, std::string_view name) {
  std::string dir(stringView(valueToText(directory, false)));
  bool driveLetter = name.size() > 1 && name[1] == ':';
  // The name is returned unchanged when the directory is nil or empty, when the name is absolute,
  // or when it has a drive letter, as in "C:a.frm". Otherwise "media" and "a.frm" give
  // "media/a.frm".
  if (directory.isNil() || dir.empty() || platform::isAbsoluteName(name) || driveLetter) return std::string(name);
  return dir + "/" + std::string(name);
}

void kivApplication::readRegistryKey(std::string_view keyPath) {
  for (const auto& [name, text] : platform::readRegistryValues(keyPath, sources_.registryFile)) {
    // Each registry value is stored as a string; the environment must already be a table.
    asTable(environment)->put(name, makeString(text));
  }
}

void kivApplication::loadSettings() {
  if (environment.isNil()) environment = makeTable();
  kivTableObject* env = asTable(environment);
  readRegistryKey("Preferences");
  const std::string fileName = shortName() + ".ini";
  for (const std::string& directory : sources_.settingsDirectories) {
    for (const auto& [name, text] : platform::readProfileSection(joinPath(directory, fileName), "KIVENVIRONMENT")) {
      // An entry without text leaves what the registry gave.
      if (!text.empty()) env->put(name, makeString(text));
    }
  }
  for (const auto& [name, text] : sources_.commandLine) env->put(name, makeString(text));
  bool hasCd = env->find(std::string_view("CDROMPATH")) != nullptr;
  bool hasSource = env->find(std::string_view("SourceDisk")) != nullptr;
  // When only one of the two disc-path names is set, it is copied to the other, so both are always
  // present together or both absent.
  if (!hasCd && hasSource) {
    env->put("CDROMPATH", env->get("SourceDisk"));
  } else if (hasCd && !hasSource) {
    env->put("SourceDisk", env->get("CDROMPATH"));
  }
  // Read last, only when "RegistrationFile" is set, so these registry values override earlier
  // entries of the same name.
  if (env->find(std::string_view("RegistrationFile"))) readRegistryKey("Registration\\User Demographics");
}

// --- run ------------------------------------------------------------------------------------

int kivApplication::run() {
  settingsChanged = false;
  // Reset so that a quit left over from a previous run does not end this one at once.
  quitFlag() = false;
  loadSettings();

  platform::Platform* platform = currentPlatform();
  if (!platform) {
    kivError("Cannot create window: " + windowTitle());
    return -1;
  }
  platform::WindowOptions options;
  options.title = windowTitle();
  options.mediaWidth = getIntSetting("MediaWidth", 640);
  options.mediaHeight = getIntSetting("MediaHeight", 480);
  options.fullScreen = getFlagSetting("MaximizeWindow", false);
  if (platform::Status opened = platform->openWindow(options); !opened) {
    kivError("Cannot create window: " + windowTitle() + " (" + opened.error() + ")");
    return -1;
  }
  // Wrapped only after the platform window opened; both failure paths above report and return -1
  // with no window value.
  window = Value::wrap(KIV_WINDOW_TYPE, new kivAppWindow(platform->window(), options.mediaWidth, options.mediaHeight));
  kivEvent startEvent;
  startEvent.kind = KIV_EVENT_START;
  startEvent.time = kivNow();
  postEvent(startEvent);

  initialize();
  if (platform::Window* w = platform->window()) w->show();

  while (!quitFlag()) {
    kivEvent event = nextEvent(KIV_EVENT_ANY, -1);
    // The loop ends when an event is refused (an accepted quit) or when a handler sets the quit
    // flag.
    if (!dispatchEvent(event) || quitFlag()) break;
  }

  shutdown();
  runTeardownWork();
  setCursor(kivNil);
  // The window value stays alive, but after this its presents do nothing.
  if (kivAppWindow* w = asAppWindow(window)) w->destroyWindow();
  return 0;
}

void kivApplication::start() {
  // Falls back to "startup.frm" only when the setting is absent.
  Value name = getSettingOr("StartupForm", makeString("startup.frm"));
  openFormByName(name, kivNil);
}

bool kivApplication::quitRequested() {
  // Closes the current form and accepts the quit, so `dispatchEvent` returns false and `run`
  // leaves its loop.
  if (kivFormProtocol* form = currentFormOf(this)) form->close();
  return true;
}

bool kivApplication::dispatchEvent(const kivEvent& e) {
  switch (e.kind) {
    case KIV_EVENT_START: start(); break;
    case KIV_EVENT_QUIT: return !quitRequested();
    case KIV_EVENT_ACTIVATE: activate(); break;
    case KIV_EVENT_DEACTIVATE: deactivate(); break;
    case KIV_EVENT_POINTER_MOVE: pointerMove(e.x, e.y, e.flags); break;
    case KIV_EVENT_BUTTON_DOWN: buttonDown(e.x, e.y, e.flags, e.data); break;
    case KIV_EVENT_DRAG: drag(e.x, e.y, e.flags); break;
    case KIV_EVENT_BUTTON_UP: buttonUp(e.x, e.y, e.flags); break;
    case KIV_EVENT_KEY: key(e.data, e.flags); break;
    case KIV_EVENT_KEY_UP: keyUp(e.data, e.flags); break;
    case KIV_EVENT_TICK: tick(); break;
    case KIV_EVENT_NOTIFY: notify(e.flags); break;
    case KIV_EVENT_MESSAGE: message(e.data, e.value1); break;
    case KIV_EVENT_PAIR: {
      // A pair event carries a list in `value1`; missing items, or a value that is not a list,
      // become nil.
      const kivList* list = e.value1.type() == KIV_LIST_TYPE ? e.value1.as<kivList>() : nullptr;
      Value first = list && list->count() > 0 ? list->get(0) : kivNil;
      Value second = list && list->count() > 1 ? list->get(1) : kivNil;
      pair(first, second);
      break;
    }
    case KIV_EVENT_COMMAND: command(e.value1); break;
    case KIV_EVENT_WHEEL: wheel(e.x, e.y, e.data, e.flags); break;
    // Unknown kinds are ignored and the loop continues.
    default: break;
  }
  return true;
}

void kivApplication::activate() {
  setCursor(kivNil);
  if (kivAppWindow* w = asAppWindow(window)) w->setFocus(true);
  if (kivFormProtocol* form = currentFormOf(this)) form->activate();
}

void kivApplication::deactivate() {
  if (kivAppWindow* w = asAppWindow(window)) w->setFocus(false);
  if (kivFormProtocol* form = currentFormOf(this)) form->deactivate();
}

void kivApplication::pointerMove(KIVINT x, KIVINT y, KIVINT flags) {
  // Move and button-down events record the last pointer position; drag and button-up do not.
  lastPointerX = x;
  lastPointerY = y;
  if (kivFormProtocol* form = currentFormOf(this)) {
    form->mouseMove(x, y, flags);
  } else {
    // With no form to set a cursor, the default cursor is restored.
    setCursor(kivNil);
  }
}

void kivApplication::buttonDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {
  lastPointerX = x;
  lastPointerY = y;
  if (kivFormProtocol* form = currentFormOf(this)) form->mouseDown(x, y, flags, clicks);
}

void kivApplication::drag(KIVINT x, KIVINT y, KIVINT flags) {
  if (kivFormProtocol* form = currentFormOf(this)) form->mouseDrag(x, y, flags);
}

void kivApplication::buttonUp(KIVINT x, KIVINT y, KIVINT flags) {
  if (kivFormProtocol* form = currentFormOf(this)) form->mouseUp(x, y, flags);
}

void kivApplication::key(KIVINT code, KIVINT flags) {
  if (kivFormProtocol* form = currentFormOf(this)) form->keyDown(code, flags);
}

void kivApplication::keyUp(KIVINT code, KIVINT flags) {
  if (kivFormProtocol* form = currentFormOf(this)) form->keyUp(code, flags);
}

void kivApplication::tick() {
  if (kivFormProtocol* form = currentFormOf(this)) form->tick();
}

void kivApplication::pair(const Value& first, const Value& second) {
  if (kivFormProtocol* form = currentFormOf(this)) form->sendToActiveControl(first, second);
}

void kivApplication::wheel(KIVINT x, KIVINT y, KIVINT steps, KIVINT flags) {
  // The wheel's step count travels in the event's `data`.
  if (kivFormProtocol* form = currentFormOf(this)) form->mouseWheel(x, y, steps, flags);
}

void kivApplication::notify(KIVINT flags) {
  if (kivFormProtocol* form = currentFormOf(this)) form->notify(flags);
}
