// The passes that turn a disc's screen sources into the files the program opens, in the order
// they run:
//
//   ScreenResourcesPass  SRC/screens/: text resources checked and copied, or compiled to ".kiv"
//                        when the disc's settings ask; every other file copied as it is
//   PicturesPass         the pictures the resources name, rasterised from SRC/art/*.svg
//   SoundsPass           the sounds the resources name, made by SRC/sounds/sounds.tbl
//
// The screens go to the disc's root, the directory the program's media path names. The three
// passes share the names the resources use (ScreenSources), gathered by the first.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "tools/discbuild/DiscPass.h"

class DiscBuild;

// Where a disc's screen sources live, below the disc source directory.
namespace screenlayout {
constexpr const char* kSettingsFile = "disc.ini";
constexpr const char* kSettingsSection = "Disc";
constexpr const char* kScreensDirectory = "screens";
constexpr const char* kArtDirectory = "art";
constexpr const char* kSoundsFile = "sounds/sounds.tbl";
// Below the disc's root; empty: the root itself.
constexpr const char* kOutputDirectory = "";
}  // namespace screenlayout

struct ScreenSources {
  // From the disc's settings: write compiled resources instead of text.
  bool compile = false;
  // The pictures and sounds the resources name: the name as first written (disc look-ups ignore
  // case, so one file serves every spelling), keyed by its lower-case form, with the resource
  // that first named it, for messages.
  struct Use {
    std::string name;
    std::string usedBy;
  };
  std::map<std::string, Use> pictures;
  std::map<std::string, Use> sounds;
};

using SharedScreenSources = std::shared_ptr<ScreenSources>;

class ScreenResourcesPass final : public DiscPass {
 public:
  explicit ScreenResourcesPass(SharedScreenSources sources) : sources_(std::move(sources)) {}
  const char* name() const override { return "writing the screens"; }
  Status run(DiscBuild& build) override;

 private:
  SharedScreenSources sources_;
};

class PicturesPass final : public DiscPass {
 public:
  explicit PicturesPass(SharedScreenSources sources) : sources_(std::move(sources)) {}
  const char* name() const override { return "rasterising the pictures"; }
  Status run(DiscBuild& build) override;

 private:
  SharedScreenSources sources_;
};

class SoundsPass final : public DiscPass {
 public:
  explicit SoundsPass(SharedScreenSources sources) : sources_(std::move(sources)) {}
  const char* name() const override { return "making the sounds"; }
  Status run(DiscBuild& build) override;

 private:
  SharedScreenSources sources_;
};

// Adds the three passes to a build; nothing when the source has no screens directory.
void addScreenPasses(DiscBuild& build);
