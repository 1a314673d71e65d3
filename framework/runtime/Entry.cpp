/*
 * Parses the command line and drives a whole program run from it. kivMain checks the options, the
 * disc and the script before anything is made, keeps one interactive copy, builds the platform
 * backend and the framework layers, wires a script driver and audio recording when asked, then
 * makes the application, fills its settings sources and runs it. The layers, script host, driver
 * and application live in one block so they are gone before the status is returned; the status
 * comes from run, or from the driver for a scripted run.
 */
#include "framework/runtime/Entry.h"

#include <cstdio>
#include <filesystem>

#include "framework/graphics/print/Printing.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/ProgramScriptHost.h"
#include "framework/runtime/Resources.h"
#include "framework/object/FileName.h"
#include "platform/core/text/OneLine.h"
#include "platform/core/script/Script.h"
#include "platform/core/script/ScriptDriver.h"
#include "platform/core/desktop/SingleInstance.h"
#include "platform/core/files/SystemPaths.h"

namespace {

// One message, on one line, naming the program.
void complain(const ProgramDescription& program, const std::string& message) {
  // The message is folded onto a single line so each complaint takes one line of stderr.
  std::fprintf(stderr, "%s: %s\n", program.name.c_str(), platform::foldOntoOneLine(message, 1000).c_str());
}

// The start-up form a --disc must hold: "StartupForm" (default "startup.frm") when it names a
// file. A form registered by class is found in the application's resources, not on the disc.
platform::Status checkStartupForm(const std::string& disc) {
  const std::string name = getTextSetting("StartupForm", "startup.frm");
  const std::string extension(extensionPart(filePart(name)));
  // A name whose extension extensionType does not know (negative) is taken as a registered class
  // and not looked for on the disc.
  if (extensionType(extension) < 0) return {};
  if (findMediaFile(name)) return {};
  std::string where = mediaDirectory();
  // A trailing "/." is dropped for the message: "/discs/a/." is shown as "/discs/a".
  if (where.ends_with("/.")) where.resize(where.size() - 2);
  return platform::Error{"the disc " + disc + " holds no start-up form (\"" + name + "\" is missing in " + where + ")"};
}

}  // namespace

platform::Result<EntryOptions> parseCommandLine(int argc, const char* const* argv) {
  EntryOptions options;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    std::string missing;
    // Takes the next word as the option's value and skips it; past the last word it records the
    // problem in missing and returns empty, which is reported after the branch.
    auto value = [&](const char* option) -> std::string {
      if (i + 1 >= argc) {
        missing = std::string(option) + " needs a value";
        return {};
      }
      return argv[++i];
    };
    // Words not starting with '-', the lone "-", empty words and everything after "--" are plain
    // arguments, so "-- --help" passes "--help" to the application.
    if (optionsEnded || word.empty() || word[0] != '-' || word == "-") {
      options.arguments.push_back(word);
    } else if (word == "--") {
      optionsEnded = true;
    } else if (word == "--help" || word == "-h") {
      options.help = true;
    } else if (word == "--headless") {
      options.headless = true;
    } else if (word == "--script") {
      options.script = value("--script");
      // A script always means headless, whatever the order of the options.
      options.headless = true;
    } else if (word == "--audio-out") {
      options.audioOut = value("--audio-out");
    } else if (word == "--print-to") {
      options.printTo = value("--print-to");
    } else if (word == "--disc") {
      options.disc = value("--disc");
    } else {
      return platform::Error{"unknown option " + word};
    }
    if (!missing.empty()) return platform::Error{missing};
  }
  // Checked after the loop, so "--audio-out f.wav --headless" is accepted in either order.
  if (!options.audioOut.empty() && !options.headless) {
    return platform::Error{"--audio-out needs --headless (a window plays through the sound card)"};
  }
  return options;
}

std::string usageText(std::string_view program) {
  const std::string name(program);
  return "Usage: " + name + " [OPTIONS] [ARGUMENTS...]\n"
         "\n"
         "Options:\n"
         "  --disc DIR            the disc to use (sets \"SourceDisk\")\n"
         "  --headless            run without a display or a sound card\n"
         "  --script FILE         run headless, fed by the script FILE; the exit status says\n"
         "                        whether every line ran and every check passed\n"
         "  --audio-out FILE.wav  with --headless: write everything played to FILE.wav\n"
         "  --print-to FILE.pdf   save every print job as FILE.pdf instead of printing it\n"
         "  --help                show this text and end\n"
         "\n"
         "Exit status: 0 on success, 1 when the run failed, 2 for a command line not understood.\n";
}

Value argumentList(const std::vector<std::string>& arguments) {
  Value list = makeList(static_cast<KIVINT>(arguments.size()), 100);
  for (const std::string& a : arguments) asList(list)->append(makeString(a));
  return list;
}

int kivMain(int argc, const char* const* argv, const ProgramDescription& program, const BackendMaker& makeBackend,
            const ApplicationFactory& makeApplication) {
  platform::Result<EntryOptions> parsed = parseCommandLine(argc, argv);
  if (!parsed) {
    complain(program, parsed.error());
    std::fprintf(stderr, "Try '%s --help' for the options.\n", program.name.c_str());
    return kExitBadCommandLine;
  }
  const EntryOptions& options = *parsed;
  if (options.help) {
    std::fputs(usageText(program.name).c_str(), stdout);
    return kExitSuccess;
  }
  if (!options.disc.empty()) {
    std::error_code error;
    // An error from is_directory counts as a missing directory.
    if (!std::filesystem::is_directory(options.disc, error)) {
      complain(program, "the disc directory " + options.disc + " does not exist");
      return kExitFailure;
    }
  }

  // The script is read before anything starts, so that a bad line costs nothing.
  std::vector<platform::ScriptCommand> commands;
  if (!options.script.empty()) {
    auto loaded = platform::loadScript(options.script);
    if (!loaded) {
      complain(program, loaded.error());
      return kExitFailure;
    }
    commands = std::move(*loaded);
  }

  // One copy at a time for the interactive program: a second asks the first to come to the
  // front and ends. A scripted run is a test of its own and never meets another copy.
  std::unique_ptr<platform::SingleInstance> instance;
  if (options.script.empty()) {
    if (auto acquired = platform::SingleInstance::acquire(program.name)) {
      instance = std::move(*acquired);
      // A second copy ends with success once the first has been asked to come forward.
      if (instance->role() == platform::SingleInstance::Role::second) return kExitSuccess;
    } else {
      complain(program, "warning: " + acquired.error() + "; more than one copy may run");
    }
  }

  platform::Result<std::unique_ptr<platform::Platform>> made =
      makeBackend(BackendRequest{options.headless, !options.script.empty()});
  if (!made) {
    complain(program, made.error());
    return kExitFailure;
  }
  std::unique_ptr<platform::Platform> platform = std::move(*made);
  if (instance) {
    platform::Platform* p = platform.get();
    // The first copy raises its window through the platform whenever a later copy asks.
    instance->setRaiseHandler([p] { p->requestRaise(); });
  }

  int status = kExitSuccess;
  {
    FrameworkLayers::Options layerOptions;
    layerOptions.printTo = options.printTo;
    FrameworkLayers layers(*platform, program, std::move(layerOptions));

    ProgramScriptHost host(*platform);
    std::unique_ptr<platform::ScriptDriver> driver;
    if (!options.script.empty()) {
      platform::ManualClock* clock = platform->scriptClock();
      if (!clock) {
        // The driver is built on the platform's manual clock; without one the run ends here.
        complain(program, "the platform cannot run a script");
        return kExitFailure;
      }
      driver = std::make_unique<platform::ScriptDriver>(std::move(commands), *clock, host);
      if (platform::Status fed = platform->setInputFeeder(driver.get()); !fed) {
        complain(program, fed.error());
        return kExitFailure;
      }
    }
    if (!options.audioOut.empty()) {
      if (platform::Status recording = platform->recordAudioTo(options.audioOut); !recording) {
        complain(program, recording.error());
        return kExitFailure;
      }
    }

    // Made inside the block, after the platform, layers and script wiring it may use, so it goes
    // before them.
    std::unique_ptr<kivApplication> application = makeApplication(argumentList(options.arguments), layers);
    if (auto directory = platform::programDirectory()) application->executableDirectory = *directory;
    SettingsSources& sources = application->settingsSources();
    // Filled in before run, which loads the settings from these sources.
    sources.registryFile = "/etc/" + program.name + "/registry.ini";
    sources.settingsDirectories = {std::string(stringView(programDirectory())), platform::userConfigDirectory(program.name)};
    if (!options.disc.empty()) {
      // The disc's files are found by joining names to it, some through the resource manager's
      // own search: a relative disc would be taken from the wrong place, so it is made absolute.
      std::error_code error;
      const std::filesystem::path absolute = std::filesystem::absolute(options.disc, error);
      const std::string disc = error ? options.disc : absolute.lexically_normal().string();
      sources.commandLine.emplace_back("SourceDisk", disc);
      // Loaded here ahead of run so that checkStartupForm reads "StartupForm" from the files and
      // sees the disc just added.
      application->loadSettings();
      if (platform::Status found = checkStartupForm(options.disc); !found) {
        complain(program, found.error());
        status = kExitFailure;
      }
    }

    if (status == kExitSuccess) {
      status = application->run();
      if (driver) {
        std::string reason;
        // For a scripted run the driver's status replaces run's, so the exit status tells whether
        // every line ran and every check passed.
        status = driver->exitStatus(&reason);
        // One message naming the script once, then the line and what was expected and found.
        if (status != 0 && !reason.empty()) std::fprintf(stderr, "%s: %s\n", options.script.c_str(), reason.c_str());
      }
      // Called after every run, with or without --audio-out; a failure turns the status to
      // failure.
      if (platform::Status written = platform->finishAudioRecording(); !written) {
        complain(program, written.error());
        status = kExitFailure;
      }
    }

    // The application goes first, and the feeder is cleared while the driver still exists, so the
    // platform holds no pointer to it when the block ends.
    application.reset();
    if (driver) (void)platform->setInputFeeder(nullptr);
  }
  return status;
}
