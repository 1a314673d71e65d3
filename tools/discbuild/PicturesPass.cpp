// Every picture the screens name is drawn from an SVG source in the art directory, at the
// source's own size, into the kind of file its name asks for (".bmp" or ".dib", ".rle", ".jpg").
// "buttons/back.bmp" comes from "art/buttons/back.svg"; "buttons/back-hover.bmp" from
// "art/buttons/back-hover.svg" when there is one, else from "art/buttons/back.svg" drawn in its
// "hover" look (SvgPicture.h), so a button's looks share one source.
#include <filesystem>
#include <optional>

#include "framework/object/FileName.h"
#include "framework/object/String.h"
#include "tools/discbuild/BitmapFile.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/Progress.h"
#include "tools/discbuild/ScreenFiles.h"
#include "tools/discbuild/ScreenPasses.h"
#include "tools/discbuild/SvgPicture.h"

namespace fs = std::filesystem;

namespace {

// The looks a button's source may draw.
constexpr const char* kLooks[] = {"normal", "hover", "pressed", "disabled", "selected"};

struct Source {
  std::string file;  // below the art directory
  std::string look;
};

std::optional<Source> findSource(const fs::path& art, const std::string& picture) {
  const std::string stem = picture.substr(0, picture.size() - extensionPart(picture).size() - 1);
  std::error_code ec;
  if (fs::is_regular_file(art / (stem + ".svg"), ec)) return Source{stem + ".svg", "normal"};
  for (const char* look : kLooks) {
    const std::string suffix = std::string("-") + look;
    if (stem.size() > suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0) {
      const std::string base = stem.substr(0, stem.size() - suffix.size()) + ".svg";
      if (fs::is_regular_file(art / base, ec)) return Source{base, look};
    }
  }
  return std::nullopt;
}

}  // namespace

Status PicturesPass::run(DiscBuild& build) {
  const fs::path art = fs::path(build.source()) / screenlayout::kArtDirectory;
  Status status;
  Progress progress(build.showProgress(), "rasterising pictures", sources_->pictures.size(), 40);
  std::size_t done = 0;
  bool ok = true;
  for (const auto& [key, use] : sources_->pictures) {
    progress.advance(++done);
    const auto source = findSource(art, use.name);
    if (!source) {
      const std::string stem = use.name.substr(0, use.name.size() - extensionPart(use.name).size() - 1);
      status.error(use.usedBy, "names the picture \"" + use.name + "\", but there is no " +
                                   screenlayout::kArtDirectory + "/" + stem + ".svg to draw it from");
      ok = false;
      continue;
    }
    const std::string shown = std::string(screenlayout::kArtDirectory) + "/" + source->file;
    auto read = screenfiles::read((art / source->file).string(), shown);
    if (!read) {
      status.error(read.error());
      ok = false;
      continue;
    }
    const std::string svg = std::move(read).value();
    auto picture = svgpicture::rasterise(svgpicture::withLook(svg, source->look), (art / source->file).string());
    if (!picture.ok()) {
      status.error(shown, picture.error());
      ok = false;
      continue;
    }
    const std::string extension = toLowerText(extensionPart(use.name));
    const std::string bytes = extension == "rle"   ? bitmapfile::writeRle8(*picture)
                              : extension == "jpg" ? bitmapfile::writeJpeg(*picture)
                                                   : bitmapfile::writeBmp(*picture);
    ok = screenfiles::write(build, status, screenfiles::outputName(use.name), bytes) && ok;
  }
  progress.finish();
  return status;
}
