// kivtool compile IN OUT: IN read in the text notation, written to OUT as one encoded value.
#include "framework/object/Encoding.h"
#include "tools/kivtool/Commands.h"
#include "tools/kivtool/ErrorCapture.h"
#include "tools/kivtool/ResourceFiles.h"

namespace kivtool {

int runCompile(const Arguments& arguments) {
  const std::string& in = arguments[0];
  const std::string& out = arguments[1];
  const Loaded loaded = readTextResource(in);
  if (!loaded.ok()) {
    reportError(loaded.error());
    return kFailed;
  }
  std::string bytes;
  {
    ErrorCapture errors;
    bytes = encodeToBytes(*loaded);
    if (errors.any()) {
      reportError(errors.describe(in));
      return kFailed;
    }
  }
  const platform::Status written = writeFileSafely(out, bytes);
  if (!written) {
    reportError(written.error());
    return kFailed;
  }
  return kOk;
}

}  // namespace kivtool
