// kivtool print FILE: the value a text or compiled resource holds, in the text notation.
#include <cstdio>

#include "tools/kivtool/Commands.h"
#include "tools/kivtool/ResourceFiles.h"

namespace kivtool {

int runPrint(const Arguments& arguments) {
  const Loaded loaded = loadResource(arguments[0]);
  if (!loaded.ok()) {
    reportError(loaded.error());
    return kFailed;
  }
  std::printf("%s\n", printed(*loaded).c_str());
  return std::fflush(stdout) == 0 ? kOk : kFailed;
}

}  // namespace kivtool
