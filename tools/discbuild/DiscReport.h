// discbuild --report: where a disc's bytes go, a line per file, largest first, with what each
// costs per album; the catalogue's share of a disc grows with it, the screens' does not.
#pragma once

#include <cstddef>
#include <string>

// The table for the disc directory `disc`, made from a catalogue of `albums` albums.
std::string discReport(const std::string& disc, std::size_t albums);
