// Album covers and artist photographs for records whose picture has no drawing of its own: SVG
// made from the record, seeded by its key so that every record looks different and the same
// record always looks the same. The disc's look holds throughout: a calm dark ground, one warm
// accent, Liberation Sans and Serif. Texts are the catalogue's own (Windows-1252).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace generatedart {

// A square cover of `size` pixels with the album's title and artist: a geometric or typographic
// design of one of several families, in a palette of the genre ("rock", "jazz", ...; other
// codes get a palette of their own from the seed).
std::string coverSvg(std::string_view title, std::string_view artist, std::string_view genre, std::uint64_t key,
                     int size = 240);

// An illustrated portrait of `width` by `height` pixels: stylised players with their
// instruments under stage lights, on one of several backgrounds.
std::string photoSvg(std::string_view artist, std::string_view genre, std::uint64_t key, int width = 320,
                     int height = 240);

}  // namespace generatedart
