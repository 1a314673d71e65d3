/*
 * Loads SDL2 from its shared library and binds each listed function into SdlApi.
 */
#include "platform/sdl/SdlLibrary.h"

namespace platform {

namespace {

Result<std::unique_ptr<SdlApi>> open() {
  auto opened = SharedLibrary::open("libSDL2-2.0.so.0");
  if (!opened) return Error{opened.error()};
  auto sdl = std::make_unique<SdlApi>();
  sdl->library = std::move(*opened);
  SharedLibrary& library = *sdl->library;
  SdlApi& api = *sdl;
  ORVELL_SDL_FUNCTIONS(ORVELL_LIBRARY_BIND)
  return sdl;
}

}  // namespace

const Result<std::unique_ptr<SdlApi>>& loadSdl() {
  // The function-local static runs open() once, and a failure is kept too, so it is never retried.
  static const Result<std::unique_ptr<SdlApi>> loaded = open();
  return loaded;
}

}  // namespace platform
