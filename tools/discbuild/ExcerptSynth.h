// Short pieces of music for the disc's audio excerpts, made from nothing: a melody over a chord
// progression with a bass line and synthesised drums, arranged in the manner of a genre (tempo,
// scale, swing, chords, rhythm and the instruments' timbres). The piece is chosen by a seed, the
// album's key, and the same seed always gives the same samples, so the disc stays byte for byte
// the same from build to build.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace excerptsynth {

enum class Style { rock, jazz, folk, country, reggae, hiphop, soul, electronic };

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// Every piece lasts between these, fades included.
constexpr double kShortest = 12.0;
constexpr double kLongest = 20.0;

// The style that suits a genre code ("rock", "jazz", "ctry", "regg", "rap", "blues", "nuage",
// "folk", ...); a code without a style of its own gets one chosen by the seed.
Style styleForGenre(std::string_view code, std::uint64_t seed);
const char* styleName(Style style);

struct Excerpt {
  int rate = kRate;
  int channels = kChannels;
  std::vector<std::int16_t> samples;  // interleaved, left first
  double seconds() const { return double(samples.size()) / channels / rate; }
};

Excerpt synthesise(Style style, std::uint64_t seed);

}  // namespace excerptsynth
