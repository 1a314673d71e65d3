// The program's entry: one copy only, the error and exit handlers, the program directory, the
// platform (a window, or headless for tests and scripts), then the application's run.
//
// Options the entry takes for itself: --headless (no display, no sound card), --script FILE
// (a headless run fed by a script of input and checks), --disc DIR (the disc to use; sets
// "SourceDisk"). Every other word goes to the application as its argument list.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/object/Value.h"

class kivApplication;

struct EntryOptions {
  bool headless = false;
  std::string script;
  std::string disc;
  std::vector<std::string> arguments;
  std::string error;  // set when the command line could not be understood
};

EntryOptions parseCommandLine(int argc, const char* const* argv);
// The argument list handed to the application: a list of strings.
Value argumentList(const std::vector<std::string>& arguments);

using ApplicationFactory = std::function<std::unique_ptr<kivApplication>(const Value& arguments)>;

// Runs the program; `instanceName` names the single-instance lock ("orvell"). Returns the exit
// status: 0 normally and for a second copy, 1 when a script failed or the command line was bad.
int kivMain(int argc, const char* const* argv, const std::string& instanceName, ApplicationFactory factory);

// The handlers of the running program: a reported error shows the "ERROR" box and ends the
// process with code -1.
void installStandardHandlers();
