// The figures the search ranks ties by, from the catalogue: how prominent each artist and album
// is, and where each stands among its kind in name order. They go into the ranking file beside
// the keyword index (discformat/RankFile.h).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/discbuild/Catalogue.h"

struct RankFigures {
  std::vector<std::uint16_t> artistProminence, albumProminence;
  std::vector<std::uint32_t> artistNameOrder, albumNameOrder;
};

// An album's prominence counts its longest run on the charts (in weeks), its picks and its
// reviews; an artist's adds up its albums' and counts its biographies. Names are compared
// case- and accent-blind, an album's title without its article.
RankFigures rankFigures(const Catalogue& catalogue);
