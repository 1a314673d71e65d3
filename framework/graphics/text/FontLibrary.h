// Where fonts come from: FreeType for the glyphs, fontconfig to find a family's file, and the
// font files the program adds itself (and removes again at exit).
//
// The three families the program's resources name resolve to the metric-compatible Liberation
// fonts, so text measures as it did: "Arial" to Liberation Sans, "Times New Roman" to
// Liberation Serif, "Courier New" to Liberation Mono. Any other name goes to fontconfig, which,
// like the system's font mapper, always gives some face.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Result.h"

namespace gfx {

class FontFace;
struct FreeTypeLibrary;

struct FontRequest {
  std::string name;        // the typeface; empty for the default font
  int emPixels = 0;        // character height in pixels, without internal leading
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

class FontLibrary {
 public:
  // The screen's pixels per logical inch, which turns point sizes into pixels.
  static constexpr int kScreenDpi = 96;
  // Face names are cut to the length the system kept.
  static constexpr std::size_t kMaxFaceName = 31;
  // The default font: the stand-in for the system's variable-pitch font.
  static constexpr const char* kDefaultFamily = "Arial";
  static constexpr int kDefaultEmPixels = 11;

  // The character height of a size in points, as the system computes a font's height:
  // (dpi * points) / -72 in integer arithmetic, the minus asking for the character height.
  static int heightForPoints(int points, int dpi = kScreenDpi) { return (dpi * points) / -72; }
  // The resolution of the device drawn on now: the screen's, or a printer's while drawing goes
  // to its pages, so that fonts are made and measured at the page's own resolution.
  static int deviceDpi() { return deviceDpi_; }
  static void setDeviceDpi(int dpi) { deviceDpi_ = dpi > 0 ? dpi : kScreenDpi; }

  // The library the program uses.
  static FontLibrary& shared();

  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // A new face for the request; each call makes a face of its own.
  Result<std::shared_ptr<FontFace>> open(const FontRequest& request);

  // The file and face index a family and style resolve to.
  struct Resolved {
    std::string path;
    int index = 0;
  };
  Result<Resolved> resolve(const std::string& name, bool bold, bool italic);

  // Fonts from files, found by their family name ahead of the system's.
  Status addFontFile(const std::string& path);
  bool removeFontFile(const std::string& path);
  void removeAllFontFiles();
  std::vector<std::string> addedFontFiles() const;

 private:
  static inline int deviceDpi_ = kScreenDpi;

  struct AddedFace {
    std::string path;
    std::string family;
    bool bold = false;
    bool italic = false;
  };

  std::shared_ptr<const std::vector<std::uint8_t>> fileBytes(const std::string& path);

  std::shared_ptr<FreeTypeLibrary> freetype_;
  void* fontconfig_ = nullptr;  // the FcConfig, kept out of this header
  std::vector<AddedFace> added_;
  std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> files_;
  std::map<std::string, Resolved> resolved_;
};

}  // namespace gfx
