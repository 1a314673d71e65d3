// The application object and its settings. The application layer subclasses kivApplication,
// gives its identity and overrides what it needs; `run` loads the settings, opens the window,
// runs the event loop and tears everything down. An application is the current one from the
// moment it is made until it goes (the one before it, if any, is current again then).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/object/CurrentLayers.h"
#include "framework/object/Value.h"
#include "framework/runtime/Event.h"

// Where the settings come from; the entry fills it in and tests point it at their own files.
struct SettingsSources {
  // The registry stand-in ("/etc/PROGRAM/registry.ini"); empty: none.
  std::string registryFile;
  // Read in order, later files overriding earlier ones: "<short name>.ini" in the program
  // directory, then in the user's configuration directory.
  std::vector<std::string> settingsDirectories;
  // Settings given on the command line (--disc), which override every file.
  std::vector<std::pair<std::string, std::string>> commandLine;
};

class kivApplication {
 public:
  kivApplication();
  virtual ~kivApplication();
  kivApplication(const kivApplication&) = delete;
  kivApplication& operator=(const kivApplication&) = delete;

  // Identity, supplied by the application layer.
  virtual std::string windowTitle() const { return productTitle(); }
  virtual std::string shortName() const { return "KIV"; }
  virtual std::string productTitle() const { return "KIV"; }
  virtual std::string versionString() const { return "1.0"; }

  // Loads the settings, opens the window, initialises, runs the loop until quit, shuts down.
  virtual int run();
  // Hands one event to its operation; false ends the event loop.
  virtual bool dispatchEvent(const kivEvent& event);
  virtual void initialize() {}
  // Opens the start-up form ("StartupForm", default "startup.frm").
  virtual void start();
  // Closes the current form; true lets the program end.
  virtual bool quitRequested();
  virtual void shutdown() {}

  // Event operations; the defaults forward to the current form.
  virtual void activate();
  virtual void deactivate();
  virtual void pointerMove(KIVINT x, KIVINT y, KIVINT flags);
  virtual void buttonDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks);
  virtual void drag(KIVINT x, KIVINT y, KIVINT flags);
  virtual void buttonUp(KIVINT x, KIVINT y, KIVINT flags);
  virtual void key(KIVINT code, KIVINT flags);
  virtual void keyUp(KIVINT code, KIVINT flags);
  virtual void tick();
  virtual void pair(const Value& first, const Value& second);
  virtual void notify(KIVINT flags);
  // The wheel turned `steps` over (x, y): the current form hands it to the control there.
  virtual void wheel(KIVINT x, KIVINT y, KIVINT steps, KIVINT flags);
  // Shows the help topic `context`; nothing in the framework, the guide opens its help file.
  virtual void showHelp(KIVINT context) {}
  virtual void message(KIVINT data, const Value& value) {}
  virtual void command(const Value& value) {}

  // Reads the registry stand-in and the settings files into the environment (run's first steps).
  void loadSettings();
  SettingsSources& settingsSources() { return sources_; }

  Value resources;        // named resources; the class registry lives under "Classes"
  Value environment;      // every setting
  Value changedSettings;  // settings written with the remember flag
  Value window;           // the application window (code 13)
  Value currentForm;      // the form that receives input
  Value history;          // the navigation history (the forms layer makes it on first use)
  Value spare;
  bool settingsChanged = false;
  // The program's directory (of the executable); the entry sets it, "." until then.
  std::string executableDirectory = ".";
  // Where the pointer was at the last pointer event, for what must know it without an event
  // (the cursor a dialog shows when it opens).
  KIVINT lastPointerX = 0;
  KIVINT lastPointerY = 0;

 private:
  void readRegistryKey(std::string_view keyPath);
  SettingsSources sources_;
  LayerSlot<kivApplication> current_{&CurrentLayers::application, this};
};

// The current application, or null.
kivApplication* theApplication();
// Posts a quit event; with the queue full, empties it and tries again.
void requestQuit();

// The current application's program directory, as a string value; "." without one.
Value programDirectory();

// Settings. With no application installed every key reads as absent.
Value getSetting(std::string_view key);
Value getSettingOr(std::string_view key, const Value& fallback);
bool getFlagSetting(std::string_view key, bool fallback);
KIVINT getIntSetting(std::string_view key, KIVINT fallback);
std::string getTextSetting(std::string_view key, std::string_view fallback);
void putSetting(std::string_view key, const Value& value, bool remember);
void putDefault(std::string_view key, const Value& value);
void putFlagDefault(std::string_view key, bool flag);

// Joins a directory value and a file name: the name alone when the directory is nil or empty or
// the name is absolute.
std::string joinDirectory(const Value& directory, std::string_view name);
