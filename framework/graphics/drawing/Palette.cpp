/*
 * Builds and transforms 256-entry palettes as plain data. It provides a cached default holding the
 * twenty static colours, palettes from a bitmap's colour table or from one fade colour, identity
 * adjustment against a system palette, and linear interpolation for fades. It also builds a
 * swizzle map that moves pixels off the static indices onto the animated ones.
 */
#include "framework/graphics/drawing/Palette.h"

namespace gfx {

namespace {

// The twenty colours a 256-colour display reserves: ten at the start, ten at the end.
constexpr std::array<Rgb, 10> kStaticLowColours{{
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
}};
constexpr std::array<Rgb, 10> kStaticHighColours{{
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
}};

Palette makeSystemDefault() {
  Palette p;
  for (int i = 0; i < 10; ++i) {
    const Rgb lo = kStaticLowColours[std::size_t(i)];
    const Rgb hi = kStaticHighColours[std::size_t(i)];
    p[i] = {lo.red, lo.green, lo.blue, 0};
    // Low colours fill 0 to 9 and high colours 246 to 255; entries 10 to 245 stay black with no
    // flags.
    p[246 + i] = {hi.red, hi.green, hi.blue, 0};
  }
  return p;
}

}  // namespace

const Palette& Palette::systemDefault() {
  // Built once, on first use, and shared by every caller.
  static const Palette palette = makeSystemDefault();
  return palette;
}

Palette Palette::fromColourTable(std::span<const Rgb> table, const Palette& system) {
  Palette p;
  // Static entries start as zero here; identityAdjust then copies them from `system`.
  for (int i = kFirstAnimated; i <= kLastAnimated; ++i) {
    const Rgb c = std::size_t(i) < table.size() ? table[std::size_t(i)] : Rgb{};
    p[i] = {c.red, c.green, c.blue, kNoCollapse};
  }
  p.identityAdjust(system);
  return p;
}

Palette Palette::solid(Rgb colour, const Palette& system) {
  Palette p = system;
  for (int i = kFirstAnimated; i <= kLastAnimated; ++i)
    p[i] = {colour.red, colour.green, colour.blue, std::uint8_t(kReserved | kNoCollapse)};
  return p;
}

void Palette::identityAdjust(const Palette& system) {
  for (int i = 0; i < kSize; ++i)
    if (isStaticIndex(i)) entries_[std::size_t(i)] = system[i];
  for (int i = kFirstAnimated; i <= kLastAnimated; ++i) {
    PaletteEntry& e = entries_[std::size_t(i)];
    for (int s = 0; s < kSize; ++s) {
      if (!isStaticIndex(s) || system[s].rgb() != e.rgb()) continue;
      // One step of blue is invisible but makes the display keep the colour apart.
      e.blue = e.blue <= 128 ? std::uint8_t(e.blue + 1) : std::uint8_t(e.blue - 1);
      break;
    }
  }
}

Palette Palette::interpolate(const Palette& from, const Palette& to, unsigned g) {
  // Clamping keeps the mix from passing `to`.
  if (g > 128) g = 128;
  Palette p = from;
  const auto mix = [g](std::uint8_t a, std::uint8_t b) {
    // The weights sum to 128, so >>7 divides by 128. For example, g 64 mixes 100 and 200 into
    // (64*100 + 64*200) >> 7 = 150.
    return std::uint8_t(((128 - g) * a + g * b) >> 7);
  };
  for (int i = kFirstAnimated; i <= kLastAnimated; ++i) {
    p[i].red = mix(from[i].red, to[i].red);
    p[i].green = mix(from[i].green, to[i].green);
    p[i].blue = mix(from[i].blue, to[i].blue);
  }
  return p;
}

std::array<std::uint8_t, Palette::kSize> Palette::swizzleMap() const {
  std::array<std::uint8_t, kSize> map{};
  for (int i = 0; i < kSize; ++i) {
    map[std::size_t(i)] = std::uint8_t(i);
    if (!isStaticIndex(i)) continue;
    const PaletteEntry& s = (*this)[i];
    // Larger than any distance between two colours, so the search always finds an entry.
    int best = 300000;
    for (int j = kFirstAnimated; j <= kLastAnimated; ++j) {
      const PaletteEntry& c = (*this)[j];
      const int dr = int(c.red) - s.red, dg = int(c.green) - s.green, db = int(c.blue) - s.blue;
      const int d = dr * dr + dg * dg + db * db;
      // With strict less-than, an equally near later entry never replaces an earlier one.
      if (d < best) {
        best = d;
        map[std::size_t(i)] = std::uint8_t(j);
      }
    }
  }
  return map;
}

void Palette::applyMap(std::span<std::uint8_t> pixels, const std::array<std::uint8_t, kSize>& map) {
  // Each byte is an index below 256 and the map has 256 entries, so every lookup is in range.
  for (auto& p : pixels) p = map[p];
}

}  // namespace gfx
