// The passes that make the pictures and sounds the catalogue names, after the catalogue's own
// passes have read it:
//
//   GeneratedArtPass  every album cover and artist photograph: drawn from SRC/art/NAME.svg when
//                     the disc's art has one, otherwise generated art seeded by the record's key
//                     (GeneratedArt.h); into the disc's root, where the program looks pictures up
//   ExcerptsPass      every audio excerpt: a piece in the album's genre (ExcerptSynth.h),
//                     encoded by ffmpeg as an MPEG-1 system stream with Layer II audio, into
//                     media/audio/, where the program plays excerpts from
//
// Both work on a few threads at once: the disc is made in every build.
#pragma once

#include <string>

#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/DiscPass.h"

namespace medialayout {
// Below the disc's root: the excerpts, named by the catalogue's "FILENAME" (the program adds
// ".mpg" to a name without an extension, and so does the build).
constexpr const char* kAudioDirectory = "media/audio";
constexpr const char* kAudioExtension = "mpg";
constexpr int kCoverSize = 240;
constexpr int kPhotoWidth = 320;
constexpr int kPhotoHeight = 240;
// Every third artist is photographed standing: a portrait, shown in the narrow photograph dialog.
constexpr int kPortraitWidth = 216;
constexpr int kPortraitHeight = 288;
constexpr bool isPortrait(KIVINT pid) { return pid % 3 == 0; }
}  // namespace medialayout

class GeneratedArtPass final : public DiscPass {
 public:
  explicit GeneratedArtPass(SharedCatalogue state) : state_(std::move(state)) {}
  const char* name() const override { return "drawing the covers and photographs"; }
  Status run(DiscBuild& build) override;

 private:
  SharedCatalogue state_;
};

class ExcerptsPass final : public DiscPass {
 public:
  // With a `cache` directory, excerpts an earlier build made are taken from it, and those made
  // now are kept there; the directory holds nothing else.
  explicit ExcerptsPass(SharedCatalogue state, std::string cache = {}) : state_(std::move(state)), cache_(std::move(cache)) {}
  const char* name() const override { return "making the audio excerpts"; }
  Status run(DiscBuild& build) override;

 private:
  SharedCatalogue state_;
  std::string cache_;
};

// Adds both passes, sharing the catalogue that addCataloguePasses reads; `excerptCache` as for
// ExcerptsPass.
void addMediaPasses(DiscBuild& build, SharedCatalogue catalogue, std::string excerptCache = {});
