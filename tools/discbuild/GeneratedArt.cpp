/*
 * Builds SVG sources for album covers and artist photographs from catalogue text, taking every
 * random choice from a SeededRandom made from a key and the genre. coverSvg picks a palette for
 * the genre and then one of seven design functions; each design draws shapes for a Cover and ends
 * with the title and artist lettering. photoSvg draws a Stage backdrop and one to four player
 * silhouettes. All markup is appended as text, with n writing the numbers and xmlText the
 * catalogue strings. Each design consumes values in a fixed sequence, so moving or adding a draw
 * shifts which value every later choice receives.
 */
#include "tools/discbuild/GeneratedArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "framework/object/String.h"
#include "platform/core/text/Windows1252.h"
#include "tools/discbuild/SeededRandom.h"

namespace generatedart {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Numbers in SVG: one decimal is finer than a pixel and keeps the sources short.
std::string n(double v) {
  char text[32];
  // Values within 0.05 of zero are written as 0.0, since %.1f would print a tiny negative as -0.0.
  std::snprintf(text, sizeof text, "%.1f", std::abs(v) < 0.05 ? 0.0 : v);
  return text;
}

// Catalogue text as XML character data.
std::string xmlText(std::string_view cp1252) {
  std::string out;
  // The catalogue text is converted to UTF-8 first, then the characters that would end element
  // text or a double-quoted attribute are escaped.
  for (char c : platform::windows1252ToUtf8(cp1252)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string hsl(double hue, double saturation, double lightness) {
  // Converts HSL, with saturation and lightness from 0 to 1, to "#rrggbb". The hue is first
  // brought into 0 to 360, so -30 becomes 330. c is the chroma, x the middle channel within the
  // hue's 60-degree sector, and m raises all three channels to the lightness.
  hue = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0);
  const double c = (1 - std::abs(2 * lightness - 1)) * saturation;
  const double x = c * (1 - std::abs(std::fmod(hue / 60.0, 2.0) - 1));
  const double m = lightness - c / 2;
  double r = 0, g = 0, b = 0;
  if (hue < 60) r = c, g = x;
  else if (hue < 120) r = x, g = c;
  else if (hue < 180) g = c, b = x;
  else if (hue < 240) g = x, b = c;
  else if (hue < 300) r = x, b = c;
  else r = c, b = x;
  // Seven characters and the terminating NUL fill the buffer exactly.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", int(std::lround((r + m) * 255)), int(std::lround((g + m) * 255)),
                int(std::lround((b + m) * 255)));
  return text;
}

// A genre's colours: the ground, the warm accent, a quieter second colour, and the ink of the
// lettering. Each record moves them a little, so two covers of a genre are kin, not twins.
struct Palette {
  // ground and groundLight are two dark backgrounds, accent the saturated colour, second a muted
  // one, ink a near-white at the accent's hue, and dim a low-saturation middle tone.
  std::string ground, groundLight, accent, second, ink, dim;
};

Palette paletteFor(std::string_view genre, SeededRandom& random) {
  struct Hues {
    const char* genre;
    double ground, accent, second, secondSaturation;
  };
  // Base hues in degrees for the known genre codes; secondSaturation is the saturation of the
  // second colour.
  static constexpr Hues kHues[] = {
      {"rock", 250, 36, 8, 0.55},   {"jazz", 215, 40, 200, 0.4},  {"folk", 95, 26, 80, 0.3},
      {"ctry", 28, 34, 18, 0.45},   {"regg", 140, 42, 355, 0.55}, {"rap", 260, 22, 255, 0.5},
      {"blues", 290, 32, 320, 0.4}, {"nuage", 210, 24, 188, 0.6},
  };
  // The three draws for an unknown genre are made for every genre, so the number of draws up to
  // this point is the same whether or not the lookup matches.
  Hues h{"", random.between(0.0, 360.0), random.between(18.0, 45.0), random.between(0.0, 360.0), 0.45};
  for (const Hues& known : kHues)
    if (genre == known.genre) h = known;
  // One shift moves ground, groundLight, second and dim together so they stay in step; accent gets
  // its own smaller wobble.
  const double shift = random.between(-12.0, 12.0);
  const double groundLight = random.between(0.07, 0.11);
  return {hsl(h.ground + shift, 0.3, groundLight),
          hsl(h.ground + shift, 0.25, groundLight + 0.09),
          hsl(h.accent + random.between(-6.0, 6.0), random.between(0.72, 0.85), random.between(0.54, 0.62)),
          hsl(h.second + shift, h.secondSaturation, random.between(0.3, 0.42)),
          hsl(h.accent, 0.35, 0.92),
          hsl(h.ground + shift, 0.12, 0.62)};
}

// Splits `text` into lines of about `perLine` characters at blanks.
std::vector<std::string> wrap(std::string_view text, std::size_t perLine) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    // Words are split at single blanks, and the empty words from runs of blanks are skipped. A
    // word longer than perLine is not broken but gets a line of its own. With perLine 4, "a bb
    // ccc" gives "a bb" (1 + 1 + 2 = 4 fits) and "ccc".
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    if (!line.empty() && line.size() + 1 + word.size() > perLine) {
      lines.push_back(line);
      line.clear();
    }
    if (!word.empty()) line += (line.empty() ? "" : " ") + std::string(word);
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Lettering that fits `width`: the size is chosen from the longest line, estimating a glyph at
// `widthPerSize` of the font size (Liberation's average), shrinking down to `smallest` and then
// wrapping to at most `maxLines`.
struct Lettering {
  std::vector<std::string> lines;
  double size;
};

Lettering fit(std::string_view text, double width, double largest, double smallest, std::size_t maxLines,
              double widthPerSize) {
  // Tries one line, then two, and so on, and keeps the first count whose longest line allows a
  // size of at least smallest.
  for (std::size_t count = 1; count <= maxLines; ++count) {
    // Characters per line are the text length divided by the count, rounded up, plus two of slack:
    // 20 characters on two lines gives 12.
    const std::size_t perLine = std::max<std::size_t>(1, (text.size() + count - 1) / count + 2);
    std::vector<std::string> lines = count == 1 ? std::vector<std::string>{std::string(text)} : wrap(text, perLine);
    std::size_t longest = 1;
    for (const auto& l : lines) longest = std::max(longest, l.size());
    // For example, width 340, widthPerSize 0.56 and a 30-character line give 340 / 16.8, about
    // 20.2, unless largest is smaller.
    const double size = std::min(largest, width / (double(longest) * widthPerSize));
    // The last count is taken even when the text is still too long there, and the size returned is
    // never below 0.8 of smallest.
    if (size >= smallest || count == maxLines) {
      // wrap can return more lines than allowed; the extra ones are dropped and the last kept line
      // is marked as cut.
      if (lines.size() > maxLines) {
        lines.resize(maxLines);
        lines.back() += "\x85";  // an ellipsis in the code page
      }
      return {lines, std::max(size, smallest * 0.8)};
    }
  }
  // Reached only when maxLines is 0.
  return {{std::string(text)}, smallest};
}

constexpr const char* kSans = "Liberation Sans, sans-serif";
constexpr const char* kSerif = "Liberation Serif, serif";

// Lines of text from (x, y) down, anchored at "start", "middle" or "end".
std::string textBlock(const Lettering& l, double x, double y, const char* family, const std::string& colour,
                      const char* anchor, const char* weight = "normal", double spacing = 0, bool upper = false) {
  std::string out;
  double line = y;
  // Each line sits 1.12 font sizes below the one before; upper capitalises only what is shown.
  for (const std::string& text : l.lines) {
    const std::string shown = upper ? toUpperText(text) : text;
    out += "<text x=\"" + n(x) + "\" y=\"" + n(line) + "\" font-family=\"" + family + "\" font-size=\"" + n(l.size) +
           "\" font-weight=\"" + weight + "\" fill=\"" + colour + "\" text-anchor=\"" + anchor + "\"" +
           (spacing ? " letter-spacing=\"" + n(spacing) + "\"" : std::string()) + ">" + xmlText(shown) + "</text>\n";
    line += l.size * 1.12;
  }
  return out;
}

// --- covers ------------------------------------------------------------------------------------

struct Cover {
  // The side is the unit for every size on a cover, so a design scales with it.
  double s;  // the side in pixels
  Palette p;
  // A reference, so every design draws from the one generator coverSvg made.
  SeededRandom& random;
  std::string title, artist;
};

// The title large and the artist small below it, at the foot of the cover or its head.
// At the top the lettering is smaller, leaving the design below it room; `bottom`, when given,
// is where the lettering ends there.
std::string coverLettering(const Cover& c, bool atTop, const char* anchor, bool serifTitle, double* bottom = nullptr) {
  // The margin on each edge is 7.5% of the side: on a 400-pixel cover that is 30, leaving 340 for
  // the lettering.
  const double margin = c.s * 0.075;
  const double width = c.s - 2 * margin;
  const Lettering title = fit(c.title, width, c.s * (atTop ? 0.1 : 0.13), c.s * 0.07, atTop ? 2 : 3, serifTitle ? 0.5 : 0.56);
  const Lettering artist = fit(c.artist, width, c.s * 0.055, c.s * 0.04, 1, 0.62);
  const double x = std::string_view(anchor) == "middle" ? c.s / 2 : std::string_view(anchor) == "end" ? c.s - margin : margin;
  const double titleHeight = title.size * 1.12 * double(title.lines.size());
  double titleTop, artistTop;
  // At the top the artist line comes first and the title below it; bottom receives the foot of the
  // title block plus a little space, for designs that draw beneath the lettering.
  if (atTop) {
    artistTop = margin + artist.size;
    titleTop = artistTop + artist.size * 0.6 + title.size;
    if (bottom) *bottom = titleTop - title.size + titleHeight + artist.size * 0.3;
  } else {
    // At the foot the artist sits on the bottom margin, and the title block ends one and a half
    // artist sizes above it.
    artistTop = c.s - margin;
    titleTop = artistTop - artist.size * 1.5 - titleHeight + title.size;
  }
  return textBlock(title, x, titleTop, serifTitle ? kSerif : kSans, c.p.ink, anchor, serifTitle ? "normal" : "bold") +
         textBlock(artist, x, artistTop, kSans, c.p.accent, anchor, "normal", artist.size * 0.12, true);
}

std::string rings(Cover& c) {
  // Concentric rings, rings that drift off their centre, or dashed ones like the grooves of a
  // record; one of them in the accent.
  std::string out;
  // The centre's height is 0.2 to 0.5 of the side, above the lettering drawn at the foot.
  const double cx = c.s * c.random.between(0.25, 0.75), cy = c.s * c.random.between(0.2, 0.5);
  const int count = c.random.between(4, 10);
  const int accentRing = c.random.between(1, count - 1);
  const double spacing = c.s * c.random.between(0.03, 0.065);
  // kind 0 draws concentric rings, 1 rings whose centre moves with the radius, 2 dashed rings.
  const int kind = int(c.random.below(3));
  // With drift, a ring of radius r is centred at (cx + driftX·r, cy + driftY·r), so larger rings
  // slide further to one side.
  const double driftX = kind == 1 ? c.random.between(-0.4, 0.4) : 0, driftY = kind == 1 ? c.random.between(-0.4, 0.4) : 0;
  if (c.random.chance(0.35))
    out += "<circle cx=\"" + n(cx) + "\" cy=\"" + n(cy) + "\" r=\"" + n(spacing * (count + 0.5)) + "\" fill=\"" + c.p.second +
           "\" opacity=\"0.25\"/>\n";
  // Largest first, so smaller rings are drawn over larger ones; opacity grows with i, so the outer
  // rings are the more opaque.
  for (int i = count; i >= 1; --i) {
    const double r = spacing * i;
    const bool accent = i == accentRing;
    out += "<circle cx=\"" + n(cx + driftX * r) + "\" cy=\"" + n(cy + driftY * r) + "\" r=\"" + n(r) +
           "\" fill=\"none\" stroke=\"" + (accent ? c.p.accent : c.p.second) + "\" stroke-width=\"" +
           n(accent ? c.s * c.random.between(0.01, 0.03) : c.s * 0.006) + "\" opacity=\"" + n(accent ? 1.0 : 0.4 + 0.06 * i) + "\"" +
           (kind == 2 && !accent ? " stroke-dasharray=\"" + n(c.random.between(2.0, 14.0)) + " " + n(c.random.between(2.0, 8.0)) + "\"" : "") +
           "/>\n";
  }
  // The centre dot is left out for drifting rings, which share no centre.
  if (kind != 1)
    out += "<circle cx=\"" + n(cx) + "\" cy=\"" + n(cy) + "\" r=\"" + n(c.s * 0.03) + "\" fill=\"" + c.p.accent + "\"/>\n";
  return out + coverLettering(c, false, c.random.chance(0.7) ? "start" : "end", c.random.chance(0.6));
}

std::string stripes(Cover& c) {
  std::string out;
  // The bands are drawn upright inside a group rotated about the cover's centre; each is three
  // sides tall and starts one side above the top, so before rotation it extends a side past the
  // cover above and below.
  const double angle = c.random.pick({-30.0, -15.0, 15.0, 30.0, 45.0, -45.0});
  const int count = c.random.between(7, 12);
  const int accent = c.random.between(1, count - 2);
  out += "<g transform=\"rotate(" + n(angle) + " " + n(c.s / 2) + " " + n(c.s / 2) + ")\">\n";
  // Bands start a quarter side to the left; each is 4% to 14% of the side wide, with a gap of 2%
  // to 10% after it.
  double x = -c.s * 0.25;
  for (int i = 0; i < count; ++i) {
    const double w = c.s * c.random.between(0.04, 0.14);
    out += "<rect x=\"" + n(x) + "\" y=\"" + n(-c.s) + "\" width=\"" + n(w) + "\" height=\"" + n(c.s * 3) + "\" fill=\"" +
           (i == accent ? c.p.accent : c.p.second) + "\" opacity=\"" + n(i == accent ? 0.95 : 0.55) + "\"/>\n";
    x += w + c.s * c.random.between(0.02, 0.1);
  }
  out += "</g>\n";
  // A quiet panel behind the lettering keeps it legible over the bands.
  out += "<rect x=\"0\" y=\"" + n(c.s * 0.6) + "\" width=\"" + n(c.s) + "\" height=\"" + n(c.s * 0.4) + "\" fill=\"" +
         c.p.ground + "\" opacity=\"0.88\"/>\n";
  return out + coverLettering(c, false, "start", false);
}

std::string grid(Cover& c) {
  std::string out;
  double textBottom = 0;
  // The lettering is laid out first so that textBottom is known before the rows below it are
  // counted.
  const std::string lettering = coverLettering(c, true, "start", false, &textBottom);
  const int cells = c.random.between(5, 8);
  const double margin = c.s * 0.075, cell = (c.s - 2 * margin) / cells;
  const bool dots = c.random.chance(0.5);
  // The rows fit between the lettering (plus 4% of the side) and the bottom margin, clamped to
  // between 1 and half the columns plus one. With side 400, 6 columns (cell 56.7) and textBottom
  // 120: (400 - 30 - 120 - 16) / 56.7 ≈ 4.1, so 4 rows.
  const int rows = std::clamp(int((c.s - margin - textBottom - c.s * 0.04) / cell), 1, cells / 2 + 1);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cells; ++col) {
      // Rows are filled from the bottom margin upwards.
      const double x = margin + col * cell, y = c.s - margin - (row + 1) * cell;
      const double pick = c.random.unit();
      // A draw below 0.3 leaves the cell empty and one above 0.9 takes the accent at full opacity;
      // in between, opacity rises with the draw from 0.5 to 0.8.
      if (pick < 0.3) continue;
      const std::string colour = pick > 0.9 ? c.p.accent : c.p.second;
      const double opacity = pick > 0.9 ? 1.0 : 0.35 + pick * 0.5;
      if (dots)
        out += "<circle cx=\"" + n(x + cell / 2) + "\" cy=\"" + n(y + cell / 2) + "\" r=\"" + n(cell * 0.38) + "\" fill=\"" +
               colour + "\" opacity=\"" + n(opacity) + "\"/>\n";
      else
        out += "<rect x=\"" + n(x + cell * 0.08) + "\" y=\"" + n(y + cell * 0.08) + "\" width=\"" + n(cell * 0.84) +
               "\" height=\"" + n(cell * 0.84) + "\" fill=\"" + colour + "\" opacity=\"" + n(opacity) + "\"/>\n";
    }
  }
  return out + lettering;
}

std::string letter(Cover& c) {
  // The title's first letter, huge and cropped by the edge, the lettering beside it.
  std::string first = "O";
  // Takes the first letter or digit, or any byte from 0xC0 up, where the code page keeps most
  // accented letters; "O" stands when the title has none.
  for (char ch : c.title)
    if (std::isalnum(static_cast<unsigned char>(ch)) || static_cast<unsigned char>(ch) >= 0xC0) {
      first = std::string(1, ch);
      break;
    }
  // The letter's size is 95% to 130% of the side, and its baseline is 70% to 85% of the way down.
  const double size = c.s * c.random.between(0.95, 1.3);
  std::string out = "<text x=\"" + n(c.s * c.random.between(0.35, 0.6)) + "\" y=\"" + n(c.s * c.random.between(0.7, 0.85)) +
                    "\" font-family=\"" + kSerif + "\" font-size=\"" + n(size) + "\" font-style=\"" +
                    (c.random.chance(0.5) ? "italic" : "normal") + "\" fill=\"" + c.p.second + "\" opacity=\"0.55\">" +
                    xmlText(first) + "</text>\n";
  // A short accent bar sits in the top-left corner, at the margin.
  out += "<rect x=\"" + n(c.s * 0.075) + "\" y=\"" + n(c.s * 0.075) + "\" width=\"" + n(c.s * 0.12) + "\" height=\"" +
         n(c.s * 0.012) + "\" fill=\"" + c.p.accent + "\"/>\n";
  return out + coverLettering(c, false, c.random.chance(0.5) ? "start" : "end", true);
}

std::string horizon(Cover& c) {
  // A sun (or a pale moon) over water, sometimes behind a line of hills.
  std::string out;
  double textBottom = 0;
  // The lettering comes first, for textBottom; "middle" is listed twice, so it holds two of the
  // three entries.
  const std::string lettering = coverLettering(c, true, c.random.pick({"middle", "start", "middle"}), c.random.chance(0.7), &textBottom);
  const double horizonY = c.s * c.random.between(0.55, 0.66);
  const double sunX = c.s * c.random.between(0.25, 0.75);
  // The sun stays clear of the lettering above it.
  const double room = horizonY - textBottom - c.s * 0.03;
  // The radius is at most room, keeping the sun below the lettering, but it is never less than 6%
  // of the side, even when room is smaller.
  double r = std::min(c.s * c.random.between(0.1, 0.24), std::max(c.s * 0.06, room));
  // A raised sun lifts at most 1.2 radii and never by more than room - r: room 100 and r 40 give
  // clamp(60, 0, 48) = 48.
  const double rise = c.random.chance(0.4) ? std::clamp(room - r, 0.0, 1.2 * r) : 0;  // how far above the water
  const bool moon = c.random.chance(0.25);
  const std::string light = moon ? c.p.ink : c.p.accent;
  // The sky fades to the lighter ground by day and stays one colour under the moon.
  out += "<defs><linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"" +
         c.p.ground + "\"/><stop offset=\"1\" stop-color=\"" + (moon ? c.p.ground : c.p.groundLight) +
         "\"/></linearGradient></defs>\n";
  out += "<rect width=\"" + n(c.s) + "\" height=\"" + n(horizonY) + "\" fill=\"url(#sky)\"/>\n";
  if (moon)
    for (int i = 0; i < 14; ++i)
      out += "<circle cx=\"" + n(c.random.between(0.0, c.s)) + "\" cy=\"" + n(c.random.between(0.0, horizonY)) + "\" r=\"" +
             n(c.random.between(0.4, 1.1)) + "\" fill=\"" + c.p.ink + "\" opacity=\"0.7\"/>\n";
  out += "<circle cx=\"" + n(sunX) + "\" cy=\"" + n(horizonY - rise) + "\" r=\"" + n(moon ? r * 0.6 : r) + "\" fill=\"" + light +
         "\"" + (moon ? " opacity=\"0.9\"" : "") + "/>\n";
  if (c.random.chance(0.45)) {
    // The ridge alternates valleys 1% of the side above the horizon with peaks 4% to 14% above it,
    // at 2·peaks + 1 evenly spaced points, and is closed along the horizon.
    std::string hills = "M0 " + n(horizonY);
    const int peaks = c.random.between(2, 5);
    for (int i = 0; i <= peaks * 2; ++i)
      hills += " L" + n(c.s * i / (peaks * 2.0)) + " " + n(horizonY - (i % 2 ? c.s * c.random.between(0.04, 0.14) : c.s * 0.01));
    out += "<path d=\"" + hills + " L" + n(c.s) + " " + n(horizonY) + " Z\" fill=\"" + c.p.second + "\" opacity=\"0.85\"/>\n";
  }
  // The water is painted after the sun, so the part of the disc below the horizon is hidden.
  out += "<rect y=\"" + n(horizonY) + "\" width=\"" + n(c.s) + "\" height=\"" + n(c.s - horizonY) + "\" fill=\"" + c.p.ground +
         "\"/>\n";
  // Lines on the water, closer together towards the horizon.
  const int lines = c.random.between(4, 9);
  for (int i = 1; i <= lines; ++i) {
    // Line i sits at (1 - 0.8^i) / 2 of the water's depth: 10% for i = 1, 18% for 2 and 24.4% for
    // 3, never reaching half. Each line is narrower and fainter than the last, down to 0.2 radii
    // and opacity 0.15 at i = 9.
    const double y = horizonY + (c.s - horizonY) * (1 - std::pow(0.8, i)) * 0.5;
    const double half = r * (1.1 - 0.1 * i);
    out += "<rect x=\"" + n(sunX - half) + "\" y=\"" + n(y) + "\" width=\"" + n(2 * half) + "\" height=\"" +
           n(c.s * 0.006 + i * 0.4) + "\" fill=\"" + light + "\" opacity=\"" + n(0.6 - 0.05 * i) + "\"/>\n";
  }
  return out + lettering;
}

std::string shapes(Cover& c) {
  // A few solid shapes leaning on each other, in the manner of a poster.
  std::string out;
  const int count = c.random.between(3, 5);
  // The shape at this index is the accent, at full opacity.
  const int accent = c.random.between(0, count - 1);
  for (int i = 0; i < count; ++i) {
    const std::string colour = i == accent ? c.p.accent : c.p.second;
    const double opacity = i == accent ? 1.0 : c.random.between(0.45, 0.8);
    const double x = c.s * c.random.between(0.1, 0.8), y = c.s * c.random.between(0.1, 0.55);
    const double size = c.s * c.random.between(0.12, 0.34);
    // Draws a circle; a rectangle of random height tilted up to 20 degrees about (x, y); or an
    // upright triangle, each placed around (x, y).
    switch (c.random.below(3)) {
      case 0:
        out += "<circle cx=\"" + n(x) + "\" cy=\"" + n(y) + "\" r=\"" + n(size / 2) + "\" fill=\"" + colour +
               "\" opacity=\"" + n(opacity) + "\"/>\n";
        break;
      case 1:
        out += "<rect x=\"" + n(x - size / 2) + "\" y=\"" + n(y - size / 2) + "\" width=\"" + n(size) + "\" height=\"" +
               n(size * c.random.between(0.4, 1.2)) + "\" fill=\"" + colour + "\" opacity=\"" + n(opacity) +
               "\" transform=\"rotate(" + n(c.random.between(-20.0, 20.0)) + " " + n(x) + " " + n(y) + ")\"/>\n";
        break;
      default:
        out += "<path d=\"M" + n(x) + " " + n(y - size / 2) + " L" + n(x + size / 2) + " " + n(y + size / 2) + " L" +
               n(x - size / 2) + " " + n(y + size / 2) + " Z\" fill=\"" + colour + "\" opacity=\"" + n(opacity) + "\"/>\n";
    }
  }
  return out + coverLettering(c, false, "end", false);
}

std::string waves(Cover& c) {
  // Lines of a wave, drawn, or filled as the bands between them, across the upper half.
  std::string out;
  const int count = c.random.between(5, 12);
  const double amplitude = c.s * c.random.between(0.015, 0.07), period = c.s * c.random.between(0.25, 0.8);
  const double phase = c.random.between(0.0, 6.28), shift = c.random.between(0.2, 0.8);
  const double top = c.s * c.random.between(0.08, 0.25), gap = c.s * c.random.between(0.03, 0.05);
  const bool filled = c.random.chance(0.35);
  // accent stops at count - 2 so that it names a band that exists when the waves are filled.
  const int accent = c.random.between(0, count - 2);
  // Builds a polyline of 25 points across the full width for wave i, right to left when backwards;
  // each wave lies gap lower than the one before and is advanced by shift in phase.
  auto wave = [&](int i, bool backwards) {
    std::string d;
    for (int k = 0; k <= 24; ++k) {
      const int x = backwards ? 24 - k : k;
      const double px = c.s * x / 24.0;
      d += (d.empty() ? "M" : " L") + n(px) + " " + n(top + i * gap + amplitude * std::sin(phase + i * shift + 2 * kPi * px / period));
    }
    return d;
  };
  for (int i = 0; i < count; ++i) {
    const std::string colour = i == accent ? c.p.accent : c.p.second;
    if (filled) {
      // When filled, each band lies between wave i and wave i + 1 traced backwards, so the last
      // wave bounds a band but starts none; substr(1) drops the M so the return path continues the
      // same outline.
      if (i + 1 == count) break;
      out += "<path d=\"" + wave(i, false) + " L" + wave(i + 1, true).substr(1) + " Z\" fill=\"" + colour + "\" opacity=\"" +
             n(i == accent ? 0.95 : 0.25 + 0.5 * (i % 2)) + "\"/>\n";
    } else {
      out += "<path d=\"" + wave(i, false) + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" +
             n(i == accent ? c.s * 0.014 : c.s * 0.006) + "\" opacity=\"" + n(i == accent ? 1.0 : 0.75) + "\"/>\n";
    }
  }
  return out + coverLettering(c, false, "start", c.random.chance(0.5));
}

// --- photographs ---------------------------------------------------------------------------

enum class Instrument { none, guitar, microphone, saxophone, trumpet, keyboard, drums, bass, fiddle };

// w and h are the picture's size in pixels; random is the generator photoSvg made.
struct Stage {
  double w, h;
  Palette p;
  SeededRandom& random;
};

// One player, feet at the origin, about 190 units tall, facing the viewer. Drawn as a
// silhouette with a rim of the stage light, the instrument catching the accent.
std::string player(Stage& st, Instrument instrument, double x, double floor, double scale, const std::string& rim) {
  // Coordinates are in the player's own units: feet at 0, head centred at -176, hips near -90. The
  // outer group moves and scales them and draws every outline in the rim colour, unless a shape
  // sets stroke none.
  const std::string body = "#07080b";
  std::string out = "<g transform=\"translate(" + n(x) + " " + n(floor) + ") scale(" + n(scale) + ")\" stroke=\"" + rim +
                    "\" stroke-width=\"1.6\" stroke-opacity=\"0.55\">\n";
  const double lean = st.random.between(-6.0, 6.0);
  const double wide = st.random.between(0.9, 1.15);
  // The body leans up to 6 degrees about the hips; instruments standing in front of the player are
  // drawn after this group closes, so they stay upright.
  out += "<g transform=\"rotate(" + n(lean) + " 0 -90)\">\n";
  // Hair or hat behind the head.
  switch (st.random.below(5)) {
    case 0: out += "<circle cx=\"0\" cy=\"-178\" r=\"22\" fill=\"" + body + "\"/>\n"; break;
    case 1: out += "<path d=\"M-15 -185 Q0 -200 15 -185 L19 -140 L-19 -140 Z\" fill=\"" + body + "\"/>\n"; break;
    case 2:
      out += "<ellipse cx=\"0\" cy=\"-188\" rx=\"26\" ry=\"4\" fill=\"" + body + "\"/><rect x=\"-13\" y=\"-204\" width=\"26\" height=\"16\" rx=\"3\" fill=\"" + body + "\"/>\n";
      break;
    default: break;
  }
  out += "<rect x=\"-6\" y=\"-163\" width=\"12\" height=\"14\" fill=\"" + body + "\"/>\n";
  out += "<ellipse cx=\"0\" cy=\"-176\" rx=\"13\" ry=\"15.5\" fill=\"" + body + "\"/>\n";
  out += "<path d=\"M" + n(-27 * wide) + " -150 Q" + n(-31 * wide) + " -120 -20 -92 L20 -92 Q" + n(31 * wide) + " -120 " +
         n(27 * wide) + " -150 Q0 -158 " + n(-27 * wide) + " -150 Z\" fill=\"" + body + "\"/>\n";
  const double stance = st.random.between(14.0, 26.0);
  out += "<path d=\"M-19 -95 L" + n(-stance) + " 0 L" + n(-stance + 13) + " 0 L0 -58 L" + n(stance - 13) + " 0 L" + n(stance) +
         " 0 L19 -95 Z\" fill=\"" + body + "\"/>\n";
  // Each arm is a path opened by the caller and closed by this suffix, giving a thick rounded
  // stroke in the body colour.
  const std::string arm = "\" stroke=\"" + body + "\" stroke-width=\"10\" stroke-linecap=\"round\" fill=\"none\"/>\n";
  const std::string brass = st.p.accent;
  switch (instrument) {
    case Instrument::guitar:
    case Instrument::bass: {
      // A bass has a longer neck than a guitar; the whole instrument is tilted 28 degrees about
      // the waist, in the accent colour.
      const double neck = instrument == Instrument::bass ? 85 : 70;
      out += "<g transform=\"rotate(-28 0 -110)\"><rect x=\"" + n(-neck - 10) + "\" y=\"-114\" width=\"" + n(neck) +
             "\" height=\"7\" fill=\"" + brass + "\" stroke=\"none\"/><ellipse cx=\"10\" cy=\"-110\" rx=\"24\" ry=\"17\" fill=\"" + brass +
             "\" stroke=\"none\"/><ellipse cx=\"-10\" cy=\"-110\" rx=\"15\" ry=\"13\" fill=\"" + brass +
             "\" stroke=\"none\"/><circle cx=\"2\" cy=\"-110\" r=\"5\" fill=\"" + body + "\" stroke=\"none\"/></g>\n";
      out += "<path d=\"M-22 -146 Q-40 -120 -52 -140" + arm + "<path d=\"M22 -146 Q26 -120 8 -106" + arm;
      break;
    }
    case Instrument::microphone:
      // A stand in front of the singer, the microphone just below the chin.
      out += "<path d=\"M22 -146 Q40 -128 22 -152" + arm + "<path d=\"M-22 -146 Q-30 -118 -24 -96" + arm;
      out += "<line x1=\"6\" y1=\"0\" x2=\"6\" y2=\"-150\" stroke=\"" + st.p.dim + "\" stroke-width=\"2.5\" stroke-opacity=\"1\"/>";
      out += "<line x1=\"-10\" y1=\"0\" x2=\"22\" y2=\"0\" stroke=\"" + st.p.dim + "\" stroke-width=\"3\" stroke-opacity=\"1\"/>";
      out += "<rect x=\"3\" y=\"-162\" width=\"6\" height=\"13\" rx=\"3\" fill=\"" + st.p.dim + "\" stroke=\"" + brass +
             "\" stroke-width=\"1.2\" stroke-opacity=\"1\"/>\n";
      break;
    case Instrument::saxophone:
      out += "<path d=\"M4 -165 Q14 -158 12 -140 L8 -92 Q10 -74 26 -80 Q36 -84 34 -100\" stroke=\"" + brass +
             "\" stroke-width=\"9\" fill=\"none\" stroke-linecap=\"round\" stroke-opacity=\"1\"/>\n";
      out += "<path d=\"M-22 -146 Q-20 -110 6 -120" + arm + "<path d=\"M22 -146 Q30 -110 12 -100" + arm;
      break;
    case Instrument::trumpet:
      out += "<g transform=\"rotate(" + n(st.random.between(-35.0, -10.0)) + " 0 -170)\"><rect x=\"8\" y=\"-173\" width=\"52\" height=\"5\" fill=\"" + brass +
             "\" stroke=\"none\"/><path d=\"M58 -171 L76 -184 L76 -156 Z\" fill=\"" + brass + "\" stroke=\"none\"/></g>\n";
      out += "<path d=\"M-22 -146 Q-8 -140 14 -168" + arm + "<path d=\"M22 -146 Q34 -150 30 -170" + arm;
      break;
    case Instrument::fiddle:
      out += "<g transform=\"rotate(35 -14 -150)\"><ellipse cx=\"-14\" cy=\"-150\" rx=\"15\" ry=\"9\" fill=\"" + brass +
             "\" stroke=\"none\"/><rect x=\"-62\" y=\"-152\" width=\"36\" height=\"4\" fill=\"" + brass + "\" stroke=\"none\"/></g>\n";
      out += "<line x1=\"10\" y1=\"-120\" x2=\"-40\" y2=\"-175\" stroke=\"" + st.p.ink + "\" stroke-width=\"1.5\"/>\n";
      out += "<path d=\"M-22 -146 Q-50 -150 -46 -178" + arm + "<path d=\"M22 -146 Q30 -120 10 -120" + arm;
      break;
    case Instrument::keyboard:
      out += "<path d=\"M-22 -146 Q-34 -112 -30 -98" + arm + "<path d=\"M22 -146 Q34 -112 30 -98" + arm;
      break;
    case Instrument::drums:
    case Instrument::none:
      // Drummers and players without an instrument either raise one arm or keep both down, at even
      // odds.
      if (st.random.chance(0.5)) out += "<path d=\"M22 -146 Q40 -170 34 -205" + arm + "<path d=\"M-22 -146 Q-32 -118 -26 -96" + arm;
      else out += "<path d=\"M-22 -146 Q-32 -118 -26 -96" + arm + "<path d=\"M22 -146 Q32 -118 26 -96" + arm;
      break;
  }
  out += "</g>\n";
  // Instruments that stand in front of the player.
  if (instrument == Instrument::keyboard) {
    out += "<rect x=\"-62\" y=\"-100\" width=\"124\" height=\"16\" fill=\"" + body + "\"/>";
    out += "<rect x=\"-58\" y=\"-104\" width=\"116\" height=\"6\" fill=\"" + st.p.ink + "\" stroke=\"none\"/>";
    // Fourteen keys in the body colour over the ink strip.
    for (int k = 0; k < 14; ++k)
      out += "<rect x=\"" + n(-55 + k * 8.2) + "\" y=\"-104\" width=\"4\" height=\"3.5\" fill=\"" + body + "\" stroke=\"none\"/>";
    out += "<line x1=\"-50\" y1=\"-84\" x2=\"-50\" y2=\"0\" stroke=\"" + body + "\" stroke-width=\"5\"/><line x1=\"50\" y1=\"-84\" x2=\"50\" y2=\"0\" stroke=\"" +
           body + "\" stroke-width=\"5\"/>\n";
  }
  if (instrument == Instrument::drums) {
    out += "<ellipse cx=\"-58\" cy=\"-118\" rx=\"24\" ry=\"4\" fill=\"" + brass + "\" stroke=\"none\"/><ellipse cx=\"60\" cy=\"-128\" rx=\"28\" ry=\"4\" fill=\"" +
           brass + "\" stroke=\"none\"/>";
    out += "<rect x=\"-46\" y=\"-92\" width=\"30\" height=\"20\" rx=\"3\" fill=\"" + body + "\"/><rect x=\"18\" y=\"-92\" width=\"30\" height=\"20\" rx=\"3\" fill=\"" +
           body + "\"/>";
    // The bass drum, its rim in the accent.
    out += "<circle cx=\"0\" cy=\"-40\" r=\"40\" fill=\"" + body + "\"/><circle cx=\"0\" cy=\"-40\" r=\"30\" fill=\"none\" stroke=\"" +
           brass + "\" stroke-width=\"2\"/>\n";
  }
  return out + "</g>\n";
}

std::string background(Stage& st) {
  // Five gradients are defined here with fixed ids; pool is also used by photoSvg for the light on
  // the floor.
  std::string out = "<defs><linearGradient id=\"back\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"" +
                    st.p.ground + "\"/><stop offset=\"1\" stop-color=\"" + st.p.groundLight + "\"/></linearGradient>\n";
  out += "<linearGradient id=\"fold\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\"><stop offset=\"0\" stop-color=\"#000\" stop-opacity=\"0.5\"/><stop offset=\"0.5\" stop-color=\"" +
         st.p.second + "\" stop-opacity=\"0.45\"/><stop offset=\"1\" stop-color=\"#000\" stop-opacity=\"0.5\"/></linearGradient>\n";
  out += "<radialGradient id=\"pool\"><stop offset=\"0\" stop-color=\"" + st.p.accent +
         "\" stop-opacity=\"0.45\"/><stop offset=\"1\" stop-color=\"" + st.p.accent + "\" stop-opacity=\"0\"/></radialGradient>\n";
  out += "<linearGradient id=\"beam\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"" + st.p.ink +
         "\" stop-opacity=\"0.5\"/><stop offset=\"1\" stop-color=\"" + st.p.ink + "\" stop-opacity=\"0\"/></linearGradient>\n";
  out += "<linearGradient id=\"gel\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"" + st.p.accent +
         "\" stop-opacity=\"0.55\"/><stop offset=\"1\" stop-color=\"" + st.p.accent + "\" stop-opacity=\"0\"/></linearGradient></defs>\n";
  out += "<rect width=\"" + n(st.w) + "\" height=\"" + n(st.h) + "\" fill=\"url(#back)\"/>\n";
  switch (st.random.below(4)) {
    case 0: {  // a curtain
      // The fold width is the picture's width divided by 9 to 15, so the curtain has about that
      // many folds, each darkened at its edges.
      const double fold = st.w / st.random.between(9, 15);
      for (double x = 0; x < st.w; x += fold)
        out += "<rect x=\"" + n(x) + "\" width=\"" + n(fold) + "\" height=\"" + n(st.h) + "\" fill=\"url(#fold)\"/>\n";
      break;
    }
    case 1: {  // a brick wall in a club
      const double bh = st.h / st.random.between(14, 20), bw = bh * 2.6;
      // Odd rows start half a brick to the left, giving the bond; bricks are 2.6 times as wide as
      // high and inset one pixel for mortar.
      for (int row = 0; row * bh < st.h; ++row)
        for (double x = row % 2 ? -bw / 2 : 0; x < st.w; x += bw)
          out += "<rect x=\"" + n(x + 1) + "\" y=\"" + n(row * bh + 1) + "\" width=\"" + n(bw - 2) + "\" height=\"" + n(bh - 2) +
                 "\" fill=\"" + st.p.second + "\" opacity=\"" + n(st.random.between(0.12, 0.3)) + "\"/>\n";
      break;
    }
    case 2: {  // an open-air stage at night
      for (int i = 0; i < 40; ++i)
        out += "<circle cx=\"" + n(st.random.between(0.0, st.w)) + "\" cy=\"" + n(st.random.between(0.0, st.h * 0.6)) + "\" r=\"" +
               n(st.random.between(0.4, 1.3)) + "\" fill=\"" + st.p.ink + "\" opacity=\"" + n(st.random.between(0.3, 0.9)) + "\"/>\n";
      out += "<circle cx=\"" + n(st.w * st.random.between(0.1, 0.9)) + "\" cy=\"" + n(st.h * 0.18) + "\" r=\"" + n(st.h * 0.06) +
             "\" fill=\"" + st.p.ink + "\" opacity=\"0.85\"/>\n";
      break;
    }
    default: {  // a studio backdrop with a soft light behind the players
      out += "<ellipse cx=\"" + n(st.w / 2) + "\" cy=\"" + n(st.h * 0.45) + "\" rx=\"" + n(st.w * 0.45) + "\" ry=\"" + n(st.h * 0.45) +
             "\" fill=\"url(#pool)\" opacity=\"0.6\"/>\n";
      break;
    }
  }
  // Stage lights from above.
  const int lights = st.random.between(1, 4);
  for (int i = 0; i < lights; ++i) {
    // Lights are spread evenly along the top, each within 20 pixels of its slot's centre: with 2
    // lights on a 600-wide picture the slots are at 150 and 450.
    const double top = st.w * (i + 0.5) / lights + st.random.between(-20.0, 20.0);
    const double foot = top + st.random.between(-60.0, 60.0), spread = st.w * st.random.between(0.12, 0.22);
    // Each beam widens from 8 pixels at the top to twice spread at the bottom edge, its foot moved
    // up to 60 pixels sideways.
    out += "<path d=\"M" + n(top - 4) + " 0 L" + n(top + 4) + " 0 L" + n(foot + spread) + " " + n(st.h) + " L" + n(foot - spread) +
           " " + n(st.h) + " Z\" fill=\"" + (st.random.chance(0.5) ? "url(#gel)" : "url(#beam)") + "\"/>\n";
    out += "<circle cx=\"" + n(top) + "\" cy=\"2\" r=\"5\" fill=\"" + st.p.ink + "\"/>\n";
  }
  return out;
}

Instrument instrumentFor(std::string_view genre, SeededRandom& random) {
  // Repeated entries weight the pick: a rock player is a guitarist in two entries of five.
  if (genre == "jazz") return random.pick({Instrument::saxophone, Instrument::trumpet, Instrument::bass, Instrument::keyboard, Instrument::microphone});
  if (genre == "rock") return random.pick({Instrument::guitar, Instrument::guitar, Instrument::bass, Instrument::drums, Instrument::microphone});
  if (genre == "folk" || genre == "ctry")
    return random.pick({Instrument::guitar, Instrument::fiddle, Instrument::microphone, Instrument::guitar});
  if (genre == "nuage") return random.pick({Instrument::keyboard, Instrument::keyboard, Instrument::none});
  if (genre == "rap") return random.pick({Instrument::microphone, Instrument::none, Instrument::keyboard});
  if (genre == "blues") return random.pick({Instrument::microphone, Instrument::keyboard, Instrument::saxophone, Instrument::guitar});
  if (genre == "regg") return random.pick({Instrument::guitar, Instrument::microphone, Instrument::bass, Instrument::drums});
  // Genres not listed, unknown codes among them, share one mix.
  return random.pick({Instrument::guitar, Instrument::microphone, Instrument::keyboard, Instrument::saxophone, Instrument::none});
}

}  // namespace

std::string coverSvg(std::string_view title, std::string_view artist, std::string_view genre, std::uint64_t key, int size) {
  // The label includes the genre and differs from photoSvg's "photo:" label.
  SeededRandom random(key, std::string("cover:") + std::string(genre));
  // The palette is drawn before the design is chosen, and the chosen design draws its own values
  // after both.
  Cover c{double(size), paletteFor(genre, random), random, std::string(title), std::string(artist)};
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(size) + "\" height=\"" +
                    std::to_string(size) + "\">\n<rect width=\"" + n(size) + "\" height=\"" + n(size) + "\" fill=\"" + c.p.ground +
                    "\"/>\n";
  static const std::vector<std::string (*)(Cover&)> kFamilies = {rings, stripes, grid, letter, horizon, shapes, waves};
  out += kFamilies[random.below(kFamilies.size())](c);
  // A fine frame, as a printed sleeve has.
  out += "<rect x=\"0.5\" y=\"0.5\" width=\"" + n(size - 1) + "\" height=\"" + n(size - 1) + "\" fill=\"none\" stroke=\"" + c.p.groundLight +
         "\"/>\n</svg>\n";
  return out;
}

std::string photoSvg(std::string_view artist, std::string_view genre, std::uint64_t key, int width, int height) {
  SeededRandom random(key, std::string("photo:") + std::string(genre));
  Stage st{double(width), double(height), paletteFor(genre, random), random};
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                    std::to_string(height) + "\">\n<!-- " + xmlText(artist) + " -->\n";
  out += background(st);
  // The floor line is 90% to 96% of the way down, and everything below it is near-black.
  const double floor = height * random.between(0.9, 0.96);
  out += "<rect y=\"" + n(floor) + "\" width=\"" + n(width) + "\" height=\"" + n(height - floor) + "\" fill=\"#050608\"/>\n";
  // A soloist, a duo, or a band in a row with the leader in front.
  const int players = int(random.pick({1, 1, 2, 3, 4}));
  // Players are about 190 units tall, so a soloist fills about 0.78 of the height: a 300-high
  // picture gives scale 1.23 and a figure of about 234 pixels.
  const double scale = height * (players == 1 ? 0.82 : players == 2 ? 0.7 : 0.58) / 200.0;
  out += "<ellipse cx=\"" + n(width / 2.0) + "\" cy=\"" + n(floor) + "\" rx=\"" + n(width * 0.42) + "\" ry=\"" + n(height * 0.08) +
         "\" fill=\"url(#pool)\"/>\n";
  std::vector<int> order(static_cast<std::size_t>(players));
  for (int i = 0; i < players; ++i) order[std::size_t(i)] = i;
  // The outer players first, the leader (in the middle) last, so the leader stands in front.
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return std::abs(a - (players - 1) / 2.0) > std::abs(b - (players - 1) / 2.0);
  });
  for (int i : order) {
    const double x = width * (i + 0.5) / players + random.between(-8.0, 8.0);
    // Leaders are the players within 0.6 of the middle index: with 3 players only index 1, with 4
    // the two middle ones, and with 2 both.
    const bool leader = std::abs(i - (players - 1) / 2.0) < 0.6;
    // A leader takes the microphone three times in ten; otherwise the genre's mix decides.
    const Instrument instrument = leader && random.chance(0.3) ? Instrument::microphone : instrumentFor(genre, random);
    // Players other than the leaders stand 2% of the height higher, at 0.9 of the scale, and are
    // rimmed in ink rather than the accent.
    out += player(st, instrument, x, floor - (leader ? 0 : height * 0.02), scale * (leader ? 1.0 : 0.9), leader ? st.p.accent : st.p.ink);
  }
  // A little haze over the lights.
  out += "<rect width=\"" + n(width) + "\" height=\"" + n(height) + "\" fill=\"" + st.p.second + "\" opacity=\"0.06\"/>\n</svg>\n";
  return out;
}

}  // namespace generatedart
