// A system library opened at run time, for the features only some commands need (video,
// printing, the printer list): the program starts without them, loads each on first use, and a
// library that is missing turns its feature off with a message instead of stopping the program.
//
// A user lists the library's functions once in an X-macro and binds them all with bindAll; the
// function pointers keep the header's own types, so a call reads as it would against the
// linked library.
//
// ORVELL_MISSING_LIBRARIES (sonames separated by colons, "libcups.so.2" or "libcups.so" for any
// version) makes those libraries fail to load as a missing file would: the tests check the
// message a user without them sees.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Result.h"

namespace platform {

class SharedLibrary {
 public:
  // Opens `soname` ("libcups.so.2") the way the dynamic linker would; the error names it and
  // gives the loader's reason.
  static Result<std::unique_ptr<SharedLibrary>> open(const std::string& soname);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  const std::string& soname() const { return soname_; }

  // Sets `pointer` to the function `name`; false when the library lacks it (an older version).
  template <class Function>
  bool bind(Function*& pointer, const char* name) {
    pointer = reinterpret_cast<Function*>(symbol(name));
    return pointer != nullptr;
  }

  // The error for a function the library lacks, named with the library.
  Error lacks(const char* name) const;

 private:
  SharedLibrary(void* handle, std::string soname) : handle_(handle), soname_(std::move(soname)) {}
  void* symbol(const char* name) const;

  void* handle_ = nullptr;
  std::string soname_;
};

// The error text of a feature turned off for want of a library: "Video is not available: " +
// the loader's reason.
std::string unavailable(const std::string& feature, const std::string& why);

}  // namespace platform

// Declares a pointer member for each function of an X-macro list: X(name) gives `name`, typed as
// the library's header declares it.
#define ORVELL_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
// Binds every function of an X-macro list on `library` into `api`; returns the first it lacks.
#define ORVELL_LIBRARY_BIND(name) \
  if (!library.bind(api.name, #name)) return library.lacks(#name);
