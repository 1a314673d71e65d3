// The covers and photographs the catalogue names. A designer's drawing wins: "cover-42.jpg" is
// drawn from "art/cover-42.svg" when the disc's art has it; every other picture is generated
// from its record (the album's title, artist and genre, or the artist's name and genre), seeded
// by the record's key, so that it differs from every other record's and stays the same from
// build to build.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "discformat/Vocabulary.h"
#include "framework/object/FileName.h"
#include "framework/object/String.h"
#include "tools/discbuild/BitmapFile.h"
#include "tools/discbuild/CreditsPass.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/GeneratedArt.h"
#include "tools/discbuild/MediaPasses.h"
#include "tools/discbuild/MoviesPass.h"
#include "tools/discbuild/ParallelWork.h"
#include "tools/discbuild/ResourceNames.h"
#include "tools/discbuild/ScreenFiles.h"
#include "tools/discbuild/ScreenPasses.h"
#include "tools/discbuild/SvgPicture.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
  std::string name;    // as the catalogue names it
  std::string output;  // the file to write
  std::string source;  // art/NAME.svg when there is one
  std::string svg;     // otherwise the generated drawing
  std::string shown;   // where the name was written, for messages
  std::size_t line = 0;
};

// Drops the extension and its dot: "cover-42.jpg" has the extension "jpg", so 12 - 3 - 1 = 8
// characters remain, "cover-42".
std::string stemOf(const std::string& name) { return name.substr(0, name.size() - extensionPart(name).size() - 1); }

// An album whose own genre bits are zero takes its artist's genre; photographs pass 0 as the
// fallback, so they get whatever code zero bits give.
std::string genreCode(KIVINT bits, KIVINT fallback) {
  return genreCodeForBits(bits ? bits : fallback);
}

// Runs on parallel workers and touches only its own Picture. It returns an empty string on success
// and otherwise the problem, which the caller prefixes with the picture's name.
std::string draw(const Picture& p) {
  std::string svg = p.svg;
  std::string file = p.source;
  if (!p.source.empty()) {
    std::ifstream in(p.source, std::ios::binary);
    svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reading to the end sets failbit together with eofbit, so only a failure before the end, such
    // as a file that would not open, counts as unreadable.
    if (!in && !in.eof()) return "cannot be read";
  } else {
    file = p.output;  // nothing beside a generated drawing is read
  }
  auto picture = svgpicture::rasterise(svg, file);
  if (!picture.ok()) return picture.error();
  // The catalogue's extension picks the encoder, compared in lower case so "COVER.JPG" still gets
  // JPEG: "rle" gives RLE8, "jpg" gives JPEG, and anything else ("bmp", "dib") gives BMP.
  const std::string extension = toLowerText(extensionPart(p.name));
  const std::string bytes = extension == "rle"   ? bitmapfile::writeRle8(*picture)
                            : extension == "jpg" ? bitmapfile::writeJpeg(*picture)
                                                 : bitmapfile::writeBmp(*picture);
  std::ofstream out(p.output, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  // Checked after close() so that a failure while flushing is caught as well.
  if (!out) return "cannot be written to " + p.output;
  return {};
}

}  // namespace

// Works in two phases: first every catalogue name is checked and given a source or a generated
// drawing, then all pictures are rasterised and written in parallel. The second phase runs only if
// every name passed.
Status GeneratedArtPass::run(DiscBuild& build) {
  const Catalogue& catalogue = state_->catalogue;
  Status status;
  const fs::path art = fs::path(build.source()) / screenlayout::kArtDirectory;
  // One picture per file, however many records name it: the first record's.
  std::map<std::string, Picture> pictures;
  bool ok = true;
  // `generate` is called only when the art directory has no drawing for the name and the name is
  // new, so a designer's drawing or a repeated name costs no generation.
  auto want = [&](const std::string& name, const std::string& shown, std::size_t line, const std::string& what,
                  const std::function<std::string()>& generate) {
    const auto safe = resourcenames::safeName(name);
    if (!safe || resourcenames::kindOf(*safe) != resourcenames::Kind::picture) {
      status.error(shown, line, what + " \"" + name +
                                    "\" must be a \".jpg\", \".bmp\", \".dib\" or \".rle\" file below the disc");
      ok = false;
      return;
    }
    const std::string key = toLowerText(*safe);
    // A later record naming the same file is ignored, so any error for that file is reported at
    // the first record's place.
    if (pictures.count(key)) return;
    Picture p{*safe, build.output(screenfiles::outputName(*safe)), {}, {}, shown, line};
    std::error_code ec;
    const fs::path source = art / (stemOf(*safe) + ".svg");
    // The error_code overload does not throw; a stat failure simply counts as "no drawing" and the
    // picture is generated.
    if (fs::is_regular_file(source, ec)) p.source = source.string();
    else p.svg = generate();
    pictures.emplace(key, std::move(p));
  };
  for (const Album& album : catalogue.albums) {
    if (album.cover.empty()) continue;
    const Artist& artist = catalogue.artists[std::size_t(album.artist)];
    want(album.cover, catalogue.files[album.place.file], album.place.line,
         "the cover of album " + std::to_string(album.aid), [&] {
           return generatedart::coverSvg(albumDisplayTitle(album.article, album.title), artist.name,
                                         genreCode(album.genre, artist.genre), std::uint64_t(album.aid),
                                         medialayout::kCoverSize);
         });
  }
  for (const Artist& artist : catalogue.artists) {
    if (!artist.hasPhoto || artist.photo.empty()) continue;
    want(artist.photo, "media.lst", 0, "the photograph of artist " + std::to_string(artist.pid), [&] {
      const bool portrait = medialayout::isPortrait(artist.pid);
      return generatedart::photoSvg(artist.name, genreCode(artist.genre, 0), std::uint64_t(artist.pid),
                                    portrait ? medialayout::kPortraitWidth : medialayout::kPhotoWidth,
                                    portrait ? medialayout::kPortraitHeight : medialayout::kPhotoHeight);
    });
  }
  // Bad names stop the pass before anything is drawn, so no picture file is written for a partly
  // valid catalogue.
  if (!ok) return status;

  // Pointers into the map stay valid because the map is not changed again.
  std::vector<const Picture*> jobs;
  for (const auto& [key, p] : pictures) jobs.push_back(&p);
  Progress progress(build.showProgress(), "drawing covers and photographs", jobs.size(), 40);
  const std::vector<std::string> results =
      parallelwork::run(jobs.size(), [&](std::size_t i) { return draw(*jobs[i]); }, progress);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (results[i].empty()) continue;
    const Picture& p = *jobs[i];
    const std::string drawnFrom = p.source.empty() ? "the generated picture"
                                                   : std::string(screenlayout::kArtDirectory) + "/" + stemOf(p.name) + ".svg";
    status.error(p.shown, p.line, "\"" + p.name + "\" from " + drawnFrom + ": " + results[i]);
    ok = false;
  }
  return status;
}

// Queues generated art, movies, credits and excerpts, in that order; the last pass takes the
// shared catalogue by move, after the others have their copies.
void addMediaPasses(DiscBuild& build, SharedCatalogue catalogue, std::string excerptCache) {
  build.addPass(std::make_unique<GeneratedArtPass>(catalogue));
  build.addPass(makeMoviesPass(catalogue));
  build.addPass(std::make_unique<CreditsPass>(catalogue));
  build.addPass(std::make_unique<ExcerptsPass>(std::move(catalogue), std::move(excerptCache)));
}
