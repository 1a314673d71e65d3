// The disc's movies, made at build time by the ffmpeg command: the introduction
// ("media/movies/intro.mpg", about ten seconds) and every artist clip the catalogue's media.lst
// names, each an animated title over generated art with music, as MPEG-1 video with Layer II
// sound in an MPEG-1 system stream.
#pragma once

#include <memory>

#include "tools/discbuild/CataloguePasses.h"

std::unique_ptr<DiscPass> makeMoviesPass(SharedCatalogue state);
