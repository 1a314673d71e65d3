// The FreeType library handle, shared by the font library and every face made from it so that
// it outlives them all. Private to the graphics engine.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

namespace gfx {

struct FreeTypeLibrary {
  FT_Library library = nullptr;

  FreeTypeLibrary() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  ~FreeTypeLibrary() {
    if (library) FT_Done_FreeType(library);
  }
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
};

}  // namespace gfx
