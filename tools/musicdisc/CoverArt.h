// An album's cover: the picture a file of the album holds, else a cover.jpg or folder.jpg (or
// .png) in one of its folders, else the generated art the demo disc's covers have. Each is drawn
// at the disc's cover size into a JPEG file the run keeps, named by what it was made from.
#pragma once

#include <functional>
#include <string>

#include "tools/musicdisc/Library.h"

namespace musicdisc {

struct CoverSource {
  enum class Kind { embedded, folder, generated } kind = Kind::generated;
  std::string file;    // the music file holding the picture, or the picture file
  std::string key;     // what names the drawn cover in the cache
  std::string cached;  // the JPEG to write (set by the caller)
};

// `fileKey` gives a music file's identity (path, size, time) for the cache key.
CoverSource chooseCover(const Library& library, const LibraryAlbum& album,
                        const std::function<std::string(const std::string&)>& fileKey);

// Draws the cover into source.cached; empty when it succeeded. A picture that cannot be decoded
// falls back to the generated cover.
std::string drawCover(const Library& library, const LibraryAlbum& album, const CoverSource& source);

}  // namespace musicdisc
