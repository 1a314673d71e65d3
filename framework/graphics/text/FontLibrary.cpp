#include "framework/graphics/text/FontLibrary.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include <fontconfig/fontconfig.h>

#include "framework/graphics/text/FontFace.h"
#include "framework/graphics/text/FreeTypeLibrary.h"

namespace gfx {

namespace {

struct Substitute {
  const char* name;
  const char* family;
};

// Families with the same widths as the ones the program's resources name.
constexpr Substitute kMetricSubstitutes[] = {
    {"arial", "Liberation Sans"},
    {"times new roman", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
};

std::string lowered(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string resolvedKey(const std::string& family, bool bold, bool italic) {
  return lowered(family) + (bold ? "|b" : "|") + (italic ? "i" : "");
}

}  // namespace

FontLibrary& FontLibrary::shared() {
  // One library for the process rather than a layer: font values are made by code that has no
  // owner of layers (the kit's passes, the graphics tests and benchmarks), and what it holds is
  // a cache of font files and faces that is the same for every owner.
  static FontLibrary library;
  return library;
}

// A configuration of our own rather than fontconfig's process-wide one, so that it is freed
// with the library and nothing is left allocated at exit.
FontLibrary::FontLibrary()
    : freetype_(std::make_shared<FreeTypeLibrary>()), fontconfig_(FcInitLoadConfigAndFonts()) {}

FontLibrary::~FontLibrary() {
  if (fontconfig_) FcConfigDestroy(static_cast<FcConfig*>(fontconfig_));
}

std::shared_ptr<const std::vector<std::uint8_t>> FontLibrary::fileBytes(const std::string& path) {
  if (auto it = files_.find(path); it != files_.end()) return it->second;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
      (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes->empty()) return nullptr;
  files_.emplace(path, bytes);
  return bytes;
}

Result<FontLibrary::Resolved> FontLibrary::resolve(const std::string& name, bool bold,
                                                  bool italic) {
  std::string family = name.substr(0, kMaxFaceName);
  if (family.empty()) family = kDefaultFamily;

  // Files the program added come first: the exact family, the closest style.
  const AddedFace* best = nullptr;
  int bestScore = -1;
  for (const auto& added : added_) {
    if (lowered(added.family) != lowered(family)) continue;
    const int score = (added.bold == bold ? 2 : 0) + (added.italic == italic ? 1 : 0);
    if (score > bestScore) best = &added, bestScore = score;
  }
  if (best) return Resolved{best->path, 0};

  for (const auto& s : kMetricSubstitutes)
    if (lowered(family) == s.name) family = s.family;

  const std::string key = resolvedKey(family, bold, italic);
  if (auto it = resolved_.find(key); it != resolved_.end()) return it->second;

  auto* config = static_cast<FcConfig*>(fontconfig_);
  FcPattern* pattern = config ? FcPatternCreate() : nullptr;
  if (!pattern) return makeError("font look-up failed for " + family);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return makeError("no font on this system for " + family);
  FcChar8* file = nullptr;
  int index = 0;
  Resolved resolved;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    resolved.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    resolved.index = index;
  }
  FcPatternDestroy(match);
  if (resolved.path.empty()) return makeError("no font file for " + family);
  resolved_.emplace(key, resolved);
  return resolved;
}

Result<std::shared_ptr<FontFace>> FontLibrary::open(const FontRequest& request) {
  if (!freetype_->library) return makeError("the font library could not start");
  auto resolved = resolve(request.name, request.bold, request.italic);
  if (!resolved) return Error{resolved.error()};
  const auto& where = resolved.value();
  auto bytes = fileBytes(where.path);
  if (!bytes) return makeError("cannot read font file " + where.path);
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(freetype_->library, bytes->data(), FT_Long(bytes->size()),
                         FT_Long(where.index), &face) != 0)
    return makeError("cannot open font file " + where.path);
  if (!(face->face_flags & FT_FACE_FLAG_SCALABLE)) {
    FT_Done_Face(face);
    return makeError("font file " + where.path + " has no outlines");
  }
  FontRequest named = request;
  named.name = request.name.substr(0, kMaxFaceName);
  return std::make_shared<FontFace>(freetype_, std::move(bytes), face, named);
}

Status FontLibrary::addFontFile(const std::string& path) {
  if (!freetype_->library) return makeError("the font library could not start");
  // Read it again: the file may have changed since an earlier add.
  files_.erase(path);
  auto bytes = fileBytes(path);
  if (!bytes) return makeError("cannot read font file " + path);
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(freetype_->library, bytes->data(), FT_Long(bytes->size()), 0, &face) != 0) {
    files_.erase(path);
    return makeError("not a font file: " + path);
  }
  AddedFace added{path, face->family_name ? face->family_name : "",
                  (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                  (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0};
  FT_Done_Face(face);
  if (added.family.empty()) {
    files_.erase(path);
    return makeError("font file without a family name: " + path);
  }
  std::erase_if(added_, [&](const AddedFace& a) { return a.path == path; });
  added_.push_back(std::move(added));
  return {};
}

bool FontLibrary::removeFontFile(const std::string& path) {
  const auto removed = std::erase_if(added_, [&](const AddedFace& a) { return a.path == path; });
  // Faces already open keep their own reference to the bytes.
  files_.erase(path);
  return removed > 0;
}

void FontLibrary::removeAllFontFiles() {
  for (const auto& added : added_) files_.erase(added.path);
  added_.clear();
}

std::vector<std::string> FontLibrary::addedFontFiles() const {
  std::vector<std::string> paths;
  for (const auto& added : added_) paths.push_back(added.path);
  return paths;
}

}  // namespace gfx
