// The program's entry: the command line, one copy only (for interactive runs), the platform the
// program chose, the framework's layers, then the application's run.
//
// Options the entry takes for itself (see usageText): --help, --headless, --script FILE,
// --audio-out FILE.wav, --disc DIR. Every word that is not an option goes to the application as
// its argument list; an unknown option is an error.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/object/Value.h"
#include "framework/runtime/FrameworkLayers.h"
#include "framework/runtime/ProgramDescription.h"
#include "platform/core/Platform.h"
#include "platform/core/Result.h"

class kivApplication;

// Exit statuses of the program.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;       // a script failed, the disc or the display is missing
constexpr int kExitBadCommandLine = 2;

struct EntryOptions {
  bool help = false;
  bool headless = false;
  std::string script;
  std::string audioOut;
  std::string disc;
  std::string printTo;  // every print job saved as this PDF file
  std::vector<std::string> arguments;
};

// The options, or what is wrong with the command line ("unknown option --x").
platform::Result<EntryOptions> parseCommandLine(int argc, const char* const* argv);
std::string usageText(std::string_view program);
// The argument list handed to the application: a list of strings.
Value argumentList(const std::vector<std::string>& arguments);

// What the entry asks of the program's backend.
struct BackendRequest {
  bool headless = false;
  bool scripted = false;  // time moves only when the script says
};
using BackendMaker = std::function<platform::Result<std::unique_ptr<platform::Platform>>(const BackendRequest&)>;
using ApplicationFactory = std::function<std::unique_ptr<kivApplication>(const Value& arguments, FrameworkLayers& layers)>;

// Runs the program: the program describes itself, makes its backend when asked and makes its
// application object. Returns the exit status: 0 normally and for a second copy, 1 when the run
// failed (with one message on standard error), 2 for a command line that is not understood.
int kivMain(int argc, const char* const* argv, const ProgramDescription& program, const BackendMaker& makeBackend,
            const ApplicationFactory& makeApplication);
