// A piece of a music file cut out as the disc's excerpts are stored: decoded with FFmpeg's
// libraries (any format they read), resampled to 44100 Hz stereo, faded in and out so it starts
// and ends without a click, and encoded as MPEG-1 Layer II at 128 kbit/s in an MPEG-1 system
// stream, the kind the program's player reads.
#pragma once

#include <string>

namespace musicdisc {

inline constexpr int kExcerptSeconds = 30;

// Where a track's excerpt starts: a third of the way in, or at the start of a short track.
double excerptStart(int trackSeconds);

// Writes `seconds` from `start` of `input` to `output` (through a temporary file, so `output`
// is whole or absent). Empty when it succeeded, otherwise what went wrong.
std::string cutExcerpt(const std::string& input, const std::string& output, double start,
                       double seconds = kExcerptSeconds);

}  // namespace musicdisc
