// GuideApplication: the guide's application object. It names the program, puts the guide's
// default settings, has the guide's classes registered (by the services start-up hands in) and
// registers its form table, finds the disc, loads the
// application table and the database description, keeps the user's globals, opens the database
// at start, and leaves through the exit confirmation and the logo. Every screen reads its texts,
// preferences, options, database and MPEG audio service from here rather than from statics.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/runtime/Application.h"
#include "framework/media/Speech.h"
#include "framework/runtime/FrameworkLayers.h"
#include "guide/shell/GlobalsFile.h"
#include "guide/shell/GlobalsSaver.h"
#include "guide/shell/GuideServices.h"

namespace media {
class MpegAudio;
}

class GuideApplication : public kivApplication {
 public:
  // `layers` may be null in tests that run no window. `services` come from the program's
  // start-up, which knows every library of the guide.
  GuideApplication(const Value& arguments, FrameworkLayers* layers, GuideServices services = {});
  ~GuideApplication() override;

  std::string windowTitle() const override { return "Orvella"; }
  std::string shortName() const override { return "Orvell"; }
  std::string productTitle() const override { return "Orvella"; }
  std::string versionString() const override { return "1.0"; }

  void initialize() override;
  void start() override;
  void shutdown() override;
  // "Close Window" (the window's close button, see initialize) asks ConfirmExit.
  void command(const Value& value) override;
  // Alt+F4 and Ctrl+Q ask ConfirmExit; Alt+Left and Alt+Right go back and forward on every
  // screen; F11 saves a screen grab under "Debug"; Ctrl+M mutes and unmutes all sound.
  void key(KIVINT code, KIVINT flags) override;
  // Opens the disc's help page for a screen's "Help Context ID" (the index when no page has
  // that topic) in the guide's article view, after closing the dialogs that are open.
  void showHelp(KIVINT context) override;
  // What showHelp opens for a topic: {"Form", "Article", "History Text"}; nil when the disc
  // has no help.
  Value helpPage(KIVINT context);

  // --- Lookups every screen uses ---
  // Property lookup of the name (the current form may override a text), then "AppTable"; nil
  // for a key that is not a string or is found nowhere.
  Value AppTableEntry(const Value& key);
  Value AppTableEntry(std::string_view key);
  // The application table's "AppPrefs" entry, else the setting.
  Value AppPref(std::string_view key);
  Value AppPrefOr(std::string_view key, const Value& fallback);
  bool AppFlag(std::string_view key, bool fallback);
  // The text of AppTableEntry, or `fallback` when the entry is no string.
  std::string AppText(std::string_view key, std::string_view fallback);
  std::string AudioPath();
  std::string VideoPath();

  // --- The globals ---
  // The table of everything remembered between runs; always a table after initialize.
  Value& globals() { return globals_; }
  // The globals' "System Options", made with the defaults (and stored) when absent; the defaults
  // fill in keys a table from an older run lacks.
  Value SystemOptions();
  bool optionFlag(std::string_view key);
  KIVINT optionInt(std::string_view key);
  void LoadGlobals();
  bool SaveGlobals();
  // Where the globals live: "globals.kiv" in the user's data directory.
  std::string globalsPath() const;
  void setGlobalsPath(std::string path) { globalsPath_ = std::move(path); }

  // The master volume and the mute, both system options; applySound hands them to the device.
  void toggleMute();
  // Ctrl+Up and Ctrl+Down: the master volume by a tenth, between silent and full.
  void stepVolume(KIVINT step);
  static constexpr KIVINT kVolumeStep = 10;
  void applySound();

  // True when the program may end: the exit dialog, unless the options say not to ask.
  bool ConfirmExit();
  // Asks ConfirmExit and, when it allows, ends the event loop without asking again.
  void requestExit();
  // SIGTERM or SIGHUP: the session is ending, so the guide saves and ends without asking
  // (shutdown saves; the logo is not shown). Safe from any thread: the event loop acts on it.
  void requestTermination();

  // How often, at most, the remembered state is compared with what was last written.
  static constexpr std::chrono::milliseconds kStateCheckInterval{250};
  // Once the guide has started: compares the remembered state with what was last written and
  // hands it to the writer when it changed (what the event loop does when it is idle); then
  // waits until it is on disc. The number of writes made so far, or the problem of the last.
  host::Result<int> writeRememberedStateNow();

  // --- What the application owns ---
  const Value& database() const { return database_; }
  Value& searchInfo() { return searchInfo_; }
  media::MpegAudio* mpegAudio();
  // The speech engine pages read aloud with; its library loads on first use.
  SpeechEngine& speech();
  const Value& arguments() const { return arguments_; }
  const GuideServices& services() const { return services_; }

  // The file a resource's short name stands for: the short name and ".kiv" or ".tbl", joined
  // to "ResourcePath" when that is set.
  std::string resourceFile(std::string_view shortName);
  // Loads a table resource and registers it as a named resource.
  void RegisterNamedTable(std::string_view shortName, std::string_view name);
  // Registers the form {"Class": className, "Resource Table": reference to the file} under the
  // class name.
  void RegisterForm(std::string_view className, std::string_view shortName);
  // Whether the screen or dialog can be opened: its class is built by this program and its
  // resource file is on the disc. Menus offer only what is available.
  bool screenAvailable(std::string_view className);
  // Opens a screen, or tells the user it is not in this edition.
  void openScreen(std::string_view className, const Value& data);

  // Set when the disc prompt was cancelled or the clock is not set: shutdown then does nothing
  // but close the form.
  bool startAbandoned() const { return startAbandoned_; }
  KIVINT grabCounter() const { return grabCounter_; }

 private:
  // With no disc named and none in the working directory, the disc installed beside the program.
  void useInstalledDisc();
  bool findDisc();
  // Registers the disc's genre names (its "data/genremap.tbl") as the resource "GenreMap".
  void registerGenreNames();
  void registerClasses();
  void openDatabase();
  void showLogo();
  void deleteTemporaryFiles();
  void saveScreenGrab();
  // The globals could not be read: tell the user once the window shows.
  void reportGlobalsNotice();
  // The window's scale and full screen into the globals.
  void rememberWindow();
  // From here on the remembered state is written soon after it changes.
  void startRememberingState();
  // The loop's idle work: acts on a termination request, and hands the globals to the saver
  // when they differ from what was last written. The longest the loop may wait before the next
  // look, in milliseconds.
  int watchRememberedState();
  // The globals handed to the saver when they differ from what it last had.
  void handOverChangedState();
  void endWithoutAsking();
  // Closes the current dialog and tries again, or opens the page of helpContext_.
  void openHelpPage();

  Value arguments_;
  FrameworkLayers* layers_ = nullptr;
  GuideServices services_;
  Value database_;
  Value searchInfo_;
  Value globals_;
  std::unique_ptr<SpeechEngine> speech_;
  KIVINT grabCounter_ = 0;
  KIVINT helpContext_ = -1;
  KIVINT fadeDuration_ = 200;
  bool startAbandoned_ = false;
  bool exitConfirmed_ = false;
  bool confirmingExit_ = false;
  bool classesRegistered_ = false;
  std::string globalsPath_;
  std::string globalsNotice_;
  // The remembered state as last handed to the saver (or loaded).
  std::string rememberedBytes_;
  std::chrono::steady_clock::time_point lastStateCheck_{};
  std::unique_ptr<GlobalsSaver> saver_;
  int stateWorkId_ = 0;
  std::uint64_t stateLoopSerial_ = 0;  // the loop stateWorkId_ belongs to
  std::atomic<bool> terminationRequested_{false};
  bool terminating_ = false;
  // Last, so that it goes first: its thread calls requestTermination on this object.
  std::unique_ptr<host::TerminationWatch> signals_;
};

// The installed application when it is the guide's, or null (tools, framework tests).
GuideApplication* theGuide();
