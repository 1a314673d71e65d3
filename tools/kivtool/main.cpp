// kivtool: looks into and builds the program's resource files from the command line.
//
//   kivtool print FILE          the value of a text (.tbl .frm .lst .txt) or compiled (.kiv) resource
//   kivtool compile IN OUT      IN read in the text notation, written to OUT as one encoded value
//   kivtool archive FILE [N]    the item count and every item of an archive, or item N alone
//   kivtool index FILE [PREFIX] the keys of a keyword index in key order, each with its value
//   kivtool search DISC QUERY   the hits of the keyword search on a disc's database
//   kivtool record DISC TABLE N record N of a table of a disc's database
//
// Values are printed in the text notation with the quoted flag. Errors go to standard error as
// FILE:LINE:COLUMN: message (or FILE: message) and the exit status is 1.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "tools/kivtool/Commands.h"

namespace {

using kivtool::Command;

constexpr Command kCommands[] = {
    {"print", "FILE", "print the value of a text or compiled resource", 1, 1, kivtool::runPrint},
    {"compile", "IN OUT", "compile a text resource into one encoded value", 2, 2, kivtool::runCompile},
    {"archive", "FILE [N]", "list the items of an archive, or print item N", 1, 2, kivtool::runArchive},
    {"index", "FILE [PREFIX]", "list the keys and values of a keyword index", 1, 2, kivtool::runIndex},
#if KIVTOOL_WITH_DATABASE
    {"search", "DISC QUERY", "the hits of a keyword search on a disc", 2, 2, kivtool::runSearch},
    {"record", "DISC TABLE N", "print record N of a table of a disc", 3, 3, kivtool::runRecord},
#endif
};

int usage(std::FILE* out) {
  std::fprintf(out, "usage:\n");
  for (const Command& c : kCommands) std::fprintf(out, "  kivtool %-8s %-10s %s\n", c.name, c.arguments, c.summary);
  return out == stdout ? kivtool::kOk : kivtool::kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage(stderr);
  if (!std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "help")) {
    return usage(stdout);
  }
  for (const Command& c : kCommands) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    const kivtool::Arguments arguments(argv + 2, argv + argc);
    const int n = static_cast<int>(arguments.size());
    if (n < c.minArguments || n > c.maxArguments) {
      std::fprintf(stderr, "usage: kivtool %s %s\n", c.name, c.arguments);
      return kivtool::kUsage;
    }
    return c.run(arguments);
  }
  std::fprintf(stderr, "kivtool: unknown command '%s'\n", argv[1]);
  return usage(stderr);
}
