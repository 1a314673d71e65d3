/*
 * Encodes a gfx::Surface as the bytes of a BMP file (24-bit, 8-bit indexed or RLE8) or of a JPEG
 * file, returned in a std::string. headers and colourTable write the parts every BMP shares.
 * reduceColours builds the palette and per-pixel indices, either exactly or by medianCut followed
 * by nearest, and writeBmp and writeRle8 emit those indices bottom row first. Only the bits under
 * gfx::kRgbMask count when colours are compared. writeJpeg goes through libjpeg with an in-memory
 * destination.
 */
#include "tools/discbuild/BitmapFile.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace bitmapfile {

namespace {

// Writes the low byte first, as BMP fields are little-endian.
void le16(std::string& out, std::uint32_t v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}
void le32(std::string& out, std::uint32_t v) {
  le16(out, v & 0xFFFF);
  le16(out, v >> 16);
}

// The BMP compression codes for uncompressed pixels and for 8-bit run-length encoding.
constexpr std::uint32_t kRgb = 0, kRle8 = 1;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch, as paint programs write

// The 14-byte file header and the 40-byte information header.
std::string headers(int width, int height, int bitsPerPixel, std::uint32_t compression, std::uint32_t colours,
                    std::uint32_t imageBytes) {
  std::string out;
  // Pixel data starts after both headers and 4 bytes per palette entry; 256 colours give 14 + 40 +
  // 1024 = 1078.
  const std::uint32_t offset = 14 + 40 + colours * 4;
  out += "BM";
  // File size, then a reserved zero, then the pixel data offset.
  le32(out, offset + imageBytes);
  le32(out, 0);
  le32(out, offset);
  le32(out, 40);
  le32(out, std::uint32_t(width));
  le32(out, std::uint32_t(height));  // positive: rows bottom first
  // One plane, as the format requires.
  le16(out, 1);
  le16(out, std::uint32_t(bitsPerPixel));
  le32(out, compression);
  le32(out, imageBytes);
  le32(out, kPixelsPerMetre);
  le32(out, kPixelsPerMetre);
  // Colours used; the following zero for important colours means all of them.
  le32(out, colours);
  le32(out, 0);
  return out;
}

// Each entry is stored blue, green, red, then a zero byte.
void colourTable(std::string& out, const std::vector<gfx::Pixel>& colours) {
  for (gfx::Pixel c : colours) {
    out += char(gfx::pixelBlue(c));
    out += char(gfx::pixelGreen(c));
    out += char(gfx::pixelRed(c));
    out += char(0);
  }
}

// A group of distinct colours with their pixel counts; measure sets channel (0 red, 1 green, 2
// blue) to the channel with the widest spread and range to that spread.
struct Box {
  std::vector<std::pair<gfx::Pixel, std::uint32_t>> colours;  // colour and how many pixels have it
  int channel = 0;
  int range = 0;

  void measure() {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (const auto& [c, n] : colours) {
      const int v[3] = {gfx::pixelRed(c), gfx::pixelGreen(c), gfx::pixelBlue(c)};
      for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], v[i]);
        hi[i] = std::max(hi[i], v[i]);
      }
    }
    channel = 0;
    // Starting below zero lets the first channel always win, and ties keep the lower channel; a
    // single colour gives channel 0 and range 0.
    range = -1;
    for (int i = 0; i < 3; ++i) {
      if (hi[i] - lo[i] > range) {
        range = hi[i] - lo[i];
        channel = i;
      }
    }
  }
};

int channelOf(gfx::Pixel c, int channel) {
  return channel == 0 ? gfx::pixelRed(c) : channel == 1 ? gfx::pixelGreen(c) : gfx::pixelBlue(c);
}

std::vector<gfx::Pixel> medianCut(const std::map<gfx::Pixel, std::uint32_t>& histogram) {
  std::vector<Box> boxes(1);
  boxes[0].colours.assign(histogram.begin(), histogram.end());
  boxes[0].measure();
  // Stops at 256 boxes, or earlier when every box holds one colour.
  while (boxes.size() < 256) {
    // The widest box that can still be split; ties go to the first, so the cut is repeatable.
    std::size_t widest = boxes.size();
    for (std::size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i].colours.size() > 1 && (widest == boxes.size() || boxes[i].range > boxes[widest].range)) widest = i;
    if (widest == boxes.size()) break;
    Box& box = boxes[widest];
    const int channel = box.channel;
    // A stable sort keeps colours that are equal on this channel in histogram order (ascending
    // pixel value), so the same input splits the same way.
    std::stable_sort(box.colours.begin(), box.colours.end(), [channel](const auto& a, const auto& b) {
      return channelOf(a.first, channel) < channelOf(b.first, channel);
    });
    std::uint64_t total = 0;
    for (const auto& entry : box.colours) total += entry.second;
    std::uint64_t seen = 0;
    std::size_t cut = 1;
    // Cuts at the first point where the lower part holds at least half the pixels. Stopping before
    // the last entry keeps the upper part non-empty, and cut starts at 1 so the lower part is too.
    // For counts 1, 1, 10 (total 12) the loop ends with cut 2, giving {1, 1} and {10}.
    for (std::size_t i = 0; i + 1 < box.colours.size(); ++i) {
      seen += box.colours[i].second;
      cut = i + 1;
      if (seen * 2 >= total) break;
    }
    Box upper;
    upper.colours.assign(box.colours.begin() + std::ptrdiff_t(cut), box.colours.end());
    // The upper half is copied before the resize. push_back comes last because it can reallocate
    // boxes and leave `box` dangling.
    box.colours.resize(cut);
    box.measure();
    upper.measure();
    boxes.push_back(std::move(upper));
  }
  std::vector<gfx::Pixel> palette;
  for (const Box& box : boxes) {
    // Each palette colour is the count-weighted mean of its box, rounded to nearest by adding
    // count / 2; every box holds at least one pixel, so count is never zero.
    std::uint64_t sum[3] = {0, 0, 0}, count = 0;
    for (const auto& [c, n] : box.colours) {
      sum[0] += std::uint64_t(gfx::pixelRed(c)) * n;
      sum[1] += std::uint64_t(gfx::pixelGreen(c)) * n;
      sum[2] += std::uint64_t(gfx::pixelBlue(c)) * n;
      count += n;
    }
    palette.push_back(gfx::makePixel(std::uint8_t((sum[0] + count / 2) / count), std::uint8_t((sum[1] + count / 2) / count),
                                     std::uint8_t((sum[2] + count / 2) / count)));
  }
  return palette;
}

// Squared distance weighted 3 : 4 : 2 for red, green and blue; at most 9 × 255² ≈ 585 000, well
// under the initial bound. Ties keep the earlier entry, and with at most 256 entries the index
// fits a byte.
std::uint8_t nearest(const std::vector<gfx::Pixel>& palette, gfx::Pixel c) {
  std::size_t best = 0;
  int bestDistance = 1 << 30;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const int dr = gfx::pixelRed(c) - gfx::pixelRed(palette[i]);
    const int dg = gfx::pixelGreen(c) - gfx::pixelGreen(palette[i]);
    const int db = gfx::pixelBlue(c) - gfx::pixelBlue(palette[i]);
    const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return std::uint8_t(best);
}

}  // namespace

Indexed reduceColours(const gfx::Surface& picture) {
  std::map<gfx::Pixel, std::uint32_t> histogram;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) ++histogram[picture.row(y)[x] & gfx::kRgbMask];
  Indexed out;
  if (histogram.size() <= 256) {
    for (const auto& entry : histogram) out.colours.push_back(entry.first);
  } else {
    out.colours = medianCut(histogram);
  }
  std::unordered_map<gfx::Pixel, std::uint8_t> index;
  // The nearest colour is looked up once per distinct colour, not once per pixel.
  for (const auto& entry : histogram) index.emplace(entry.first, nearest(out.colours, entry.first));
  out.indices.reserve(std::size_t(picture.width()) * std::size_t(picture.height()));
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) out.indices.push_back(index[picture.row(y)[x] & gfx::kRgbMask]);
  return out;
}

std::string writeBmp24(const gfx::Surface& picture) {
  const int w = picture.width(), h = picture.height();
  // Rows are padded to a multiple of 4 bytes; a width of 5 gives 15 bytes rounded to 16.
  const std::uint32_t stride = (std::uint32_t(w) * 3 + 3) & ~3u;
  std::string out = headers(w, h, 24, kRgb, 0, stride * std::uint32_t(h));
  for (int y = h - 1; y >= 0; --y) {
    const gfx::Pixel* row = picture.row(y);
    for (int x = 0; x < w; ++x) {
      out += char(gfx::pixelBlue(row[x]));
      out += char(gfx::pixelGreen(row[x]));
      out += char(gfx::pixelRed(row[x]));
    }
    out.append(stride - std::uint32_t(w) * 3, '\0');
  }
  return out;
}

std::string writeBmp(const gfx::Surface& picture) {
  std::map<gfx::Pixel, int> seen;
  // Counting stops once 257 distinct colours are seen, which is enough to choose 24 bits.
  for (int y = 0; y < picture.height() && seen.size() <= 256; ++y)
    for (int x = 0; x < picture.width() && seen.size() <= 256; ++x) seen[picture.row(y)[x] & gfx::kRgbMask] = 0;
  if (seen.size() > 256) return writeBmp24(picture);
  // With 256 colours or fewer the reduction is exact.
  const Indexed indexed = reduceColours(picture);
  const int w = picture.width(), h = picture.height();
  // A width of 5 gives 5 index bytes padded to 8.
  const std::uint32_t stride = (std::uint32_t(w) + 3) & ~3u;
  std::string out = headers(w, h, 8, kRgb, std::uint32_t(indexed.colours.size()), stride * std::uint32_t(h));
  colourTable(out, indexed.colours);
  for (int y = h - 1; y >= 0; --y) {
    // Indices are stored top row first, so row y starts at y × w.
    out.append(reinterpret_cast<const char*>(indexed.indices.data()) + std::size_t(y) * std::size_t(w), std::size_t(w));
    out.append(stride - std::uint32_t(w), '\0');
  }
  return out;
}

// Encoded runs are a count byte and an index. A literal block is 0, n and n indices padded to an
// even length. Each row ends with 0, 0, and the last row written ends with 0, 1 instead.
std::string writeRle8(const gfx::Surface& picture) {
  const Indexed indexed = reduceColours(picture);
  const int w = picture.width(), h = picture.height();
  std::string bits;
  for (int y = h - 1; y >= 0; --y) {
    const std::uint8_t* row = indexed.indices.data() + std::size_t(y) * std::size_t(w);
    int x = 0;
    while (x < w) {
      int run = 1;
      while (x + run < w && run < 255 && row[x + run] == row[x]) ++run;
      // With fewer than 3 pixels left in the row, each is written as a run of one.
      if (run >= 3 || w - x < 3) {
        // A run, or what is left of the row when it is too short for a literal block.
        const int n = run >= 3 ? run : 1;
        bits += char(n);
        bits += char(row[x]);
        x += n;
        continue;
      }
      // Literal pixels until a run of three starts; a literal block holds 3 to 255.
      int n = 0;
      while (x + n < w && n < 255) {
        // Literals stop before a pixel that starts three equal ones, so the next pass codes them
        // as a run.
        if (x + n + 2 < w && row[x + n] == row[x + n + 1] && row[x + n] == row[x + n + 2]) break;
        ++n;
      }
      // Two or fewer literals become runs of one, because 0 followed by 1 or 2 would be read as
      // end of bitmap or a position jump.
      if (n < 3) {
        for (int i = 0; i < n; ++i) {
          bits += char(1);
          bits += char(row[x + i]);
        }
      } else {
        bits += char(0);
        bits += char(n);
        bits.append(reinterpret_cast<const char*>(row + x), std::size_t(n));
        // Keeps the next code on a 16-bit boundary.
        if (n & 1) bits += char(0);
      }
      x += n;
    }
    bits += char(0);
    bits += char(y == 0 ? 1 : 0);  // end of line, and of the bitmap after the top row
  }
  // The headers come after the data because the image size field is the compressed byte count.
  std::string out = headers(w, h, 8, kRle8, std::uint32_t(indexed.colours.size()), std::uint32_t(bits.size()));
  colourTable(out, indexed.colours);
  out += bits;
  return out;
}

std::string writeJpeg(const gfx::Surface& picture, int quality) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows `buffer` and sets `size` when compression finishes.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(picture.width());
  cinfo.image_height = JDIMENSION(picture.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so it must follow the colour settings.
  jpeg_set_defaults(&cinfo);
  // TRUE limits the quantisation tables to baseline values.
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(std::size_t(picture.width()) * 3);
  // jpeg_write_scanlines advances next_scanline, so each pass converts and writes the next row top
  // down, reusing one buffer.
  while (cinfo.next_scanline < cinfo.image_height) {
    const gfx::Pixel* p = picture.row(int(cinfo.next_scanline));
    for (int x = 0; x < picture.width(); ++x) {
      row[std::size_t(x) * 3] = gfx::pixelRed(p[x]);
      row[std::size_t(x) * 3 + 1] = gfx::pixelGreen(p[x]);
      row[std::size_t(x) * 3 + 2] = gfx::pixelBlue(p[x]);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The bytes are copied out before the library's buffer is freed.
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

}  // namespace bitmapfile
