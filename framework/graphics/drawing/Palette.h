// A 256-entry logical palette, kept as data.
//
// The screen is true colour, so a palette never changes what a pixel shows; it still matters
// for what the program computes from it: the colours a 256-colour bitmap brings, the identity
// adjustment that keeps drawing colours apart from the 20 static colours, the swizzle that moves
// pixels off the static entries, and the solid palettes and interpolation of fades.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "framework/graphics/drawing/Color.h"

namespace gfx {

struct PaletteEntry {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t flags = 0;

  Rgb rgb() const { return {red, green, blue}; }
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

class Palette {
 public:
  static constexpr int kSize = 256;
  // The entries the system keeps for itself: 0 to 9 and 246 to 255.
  static constexpr int kFirstAnimated = 10;
  static constexpr int kLastAnimated = 245;
  // Entry flags, as the system's logical palettes have them.
  static constexpr std::uint8_t kReserved = 0x01;     // may be animated
  static constexpr std::uint8_t kNoCollapse = 0x04;   // never merged with another entry

  static bool isStaticIndex(int i) { return i < kFirstAnimated || i > kLastAnimated; }

  Palette() = default;

  // The default system palette: the 20 static colours at both ends, black between.
  static const Palette& systemDefault();

  // The palette of a 256-colour bitmap: entries 10 to 245 from its colour table (entries the
  // table does not have are black), marked not collapsible, then identity-adjusted against
  // `system`.
  static Palette fromColourTable(std::span<const Rgb> table,
                                 const Palette& system = systemDefault());

  // A palette whose entries 10 to 245 are all `colour`, reserved and not collapsible, with the
  // static colours of `system` around them: the target of a fade to a colour.
  static Palette solid(Rgb colour, const Palette& system = systemDefault());

  // Makes the palette map one to one onto the display: takes the static colours of `system`
  // and nudges the blue of any other entry that equals one of them.
  void identityAdjust(const Palette& system = systemDefault());

  // The fade between `from` and `to` at g/128 of the way (g from 0 to 128), entries 10 to 245;
  // the others are those of `from`.
  static Palette interpolate(const Palette& from, const Palette& to, unsigned g);

  // For each index, the index a pixel must take so that no pixel uses a static entry: entries
  // 10 to 245 map to themselves, each static entry to the nearest of them (the first on ties).
  std::array<std::uint8_t, kSize> swizzleMap() const;
  static void applyMap(std::span<std::uint8_t> pixels,
                       const std::array<std::uint8_t, kSize>& map);

  const PaletteEntry& operator[](int i) const { return entries_[std::size_t(i & 0xFF)]; }
  PaletteEntry& operator[](int i) { return entries_[std::size_t(i & 0xFF)]; }
  Pixel pixel(int i) const { return makePixel((*this)[i].rgb()); }
  std::span<const PaletteEntry, kSize> entries() const { return entries_; }

  friend bool operator==(const Palette&, const Palette&) = default;

 private:
  std::array<PaletteEntry, kSize> entries_{};
};

}  // namespace gfx
