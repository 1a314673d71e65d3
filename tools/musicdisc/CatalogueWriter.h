// A library written as a catalogue in the text notation (tools/discbuild/CATALOGUE.md), the
// source the ordinary disc build compiles: artists, albums with their tracks, the styles, the
// genres' names and the excerpts. Tag text is only ever quoted notation text here, every byte
// outside plain ASCII written as an escape; the guide escapes it again where it joins rich text.
#pragma once

#include <string>

#include "tools/musicdisc/Library.h"

namespace musicdisc {

// The names the disc files use for an album's cover and excerpt.
std::string coverName(const LibraryAlbum& album);
std::string excerptName(const LibraryAlbum& album);

struct CatalogueChoices {
  bool covers = true;    // every album names its cover
  std::vector<bool> excerpts;  // per album: it has an excerpt (empty: none has)
  std::vector<std::string> excerptSongs;  // per album: the excerpt's song title
};

// Writes the catalogue files into `directory` (made when missing). Empty when it succeeded,
// otherwise the file that could not be written.
std::string writeCatalogue(const Library& library, const CatalogueChoices& choices, const std::string& directory);

// Notation text: quoted, with quotes, backslashes, control characters and bytes above 0x7E
// escaped, so any tag reads back as the same bytes.
std::string notationText(std::string_view cp1252);

}  // namespace musicdisc
