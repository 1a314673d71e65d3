// The subcommands of kivtool. Each lives in a file of its own and is listed once in the dispatch
// table of main.cpp; a new subcommand is a new file and one line there.
#pragma once

#include <string>
#include <vector>

namespace kivtool {

// Exit statuses.
constexpr int kOk = 0;
constexpr int kFailed = 1;  // the file could not be read, written or understood
constexpr int kUsage = 2;   // the command line was wrong

using Arguments = std::vector<std::string>;

struct Command {
  const char* name;
  const char* arguments;  // for the usage text
  const char* summary;
  int minArguments;
  int maxArguments;
  int (*run)(const Arguments& arguments);
};

int runPrint(const Arguments& arguments);
int runCompile(const Arguments& arguments);
int runArchive(const Arguments& arguments);
int runIndex(const Arguments& arguments);
#if KIVTOOL_WITH_DATABASE
int runSearch(const Arguments& arguments);
int runRecord(const Arguments& arguments);
#endif

}  // namespace kivtool
