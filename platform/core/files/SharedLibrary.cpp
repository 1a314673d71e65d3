#include "platform/core/files/SharedLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

// Whether the test hook ORVELL_MISSING_LIBRARIES names `soname`, exactly or without its version
// ("libavformat.so" for whichever libavformat.so.N the program was built for).
bool madeMissing(std::string_view soname) {
  const char* list = std::getenv("ORVELL_MISSING_LIBRARIES");
  if (!list) return false;
  const std::size_t so = soname.find(".so");
  const std::string_view unversioned = so == std::string_view::npos ? soname : soname.substr(0, so + 3);
  std::string_view rest = list;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view name = rest.substr(0, colon);
    if (name == soname || name == unversioned) return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace

Result<std::unique_ptr<SharedLibrary>> SharedLibrary::open(const std::string& soname) {
  // A library made missing is looked for where it cannot be, so the reason is the loader's own.
  const std::string file = madeMissing(soname) ? "/nonexistent/" + soname : soname;
  dlerror();
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    return Error{soname + " could not be loaded (" + (reason ? reason : "no reason given") + ")"};
  }
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle, soname));
}

// The handle stays open: a library's own threads or exit handlers may outlive the last user, and
// the dynamic linker keeps one copy however often it is opened.
SharedLibrary::~SharedLibrary() = default;

void* SharedLibrary::symbol(const char* name) const { return dlsym(handle_, name); }

Error SharedLibrary::lacks(const char* name) const {
  return Error{soname_ + " lacks the function " + name + " (an older version?)"};
}

std::string unavailable(const std::string& feature, const std::string& why) {
  return feature + " is not available: " + why;
}

}  // namespace platform
