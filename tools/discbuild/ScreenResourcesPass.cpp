// The screens' text resources: each is read in the text notation, so a mistake is found at build
// time with its file and line rather than on the user's screen, and the pictures, sounds and
// resources it names are gathered for the passes after this one and checked. Then the resource
// is copied as written or, when the disc's settings ask for compiled resources, written as one
// encoded value under the same name with the extension "kiv" (and names of other resources in it
// follow). Every other file under the screens directory is copied as it is.
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "framework/object/Encoding.h"
#include "framework/object/Error.h"
#include "framework/object/FileName.h"
#include "framework/object/Notation.h"
#include "framework/object/Reference.h"
#include "framework/object/String.h"
#include "framework/object/ValueFactories.h"
#include "platform/core/files/IniFile.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/FrameworkErrors.h"
#include "tools/discbuild/ResourceNames.h"
#include "tools/discbuild/ScreenFiles.h"
#include "tools/discbuild/ScreenPasses.h"

namespace fs = std::filesystem;
using resourcenames::Kind;

namespace {

struct Resource {
  std::string name;  // below the screens directory, "/" separated
  std::string text;
  Value value;
};

// The reading of a flag in the disc's settings; nothing when it is neither true nor false.
std::optional<bool> flagText(std::string text) {
  text = toLowerText(text);
  if (text == "1" || text == "true" || text == "yes" || text == "on") return true;
  if (text == "0" || text == "false" || text == "no" || text == "off" || text.empty()) return false;
  return std::nullopt;
}

class ResourceReader {
 public:
  ResourceReader(DiscBuild& build, ScreenSources& sources, const std::set<std::string>& files)
      : build_(build), sources_(sources), files_(files) {}

  // Reads one text resource and gathers the names it uses; false after a report.
  bool read(Resource& resource) {
    current_ = &resource;
    const std::string shown = std::string(screenlayout::kScreensDirectory) + "/" + resource.name;
    std::string message;
    std::size_t at = 0;
    Value value;
    {
      NotationReader reader(resource.text, standardConstants());
      ScopedErrorHandler errors([&](const char* m) {
        if (message.empty()) {
          message = m;
          at = reader.errorPosition();
        }
        return 0;
      });
      ValueFactories saved = valueFactories();
      installRecorders();
      value = reader.read();
      valueFactories() = saved;
    }
    if (!message.empty()) {
      build_.diagnostics().error(shown, locationOf(resource.text, at).line, oneLineMessage(message));
      return false;
    }
    resource.value = value;
    bool ok = true;
    resourcenames::forEachString(value, [&](std::string_view s) { ok = use(shown, s) && ok; });
    return ok;
  }

 private:
  // The notation's picture, sound and file forms name files; at build time they become
  // references to those names (loaded when first needed, as the forms themselves would be),
  // and the names are gathered like any other. A file form's text is read from the screens.
  void installRecorders() {
    ValueFactories& f = valueFactories();
    const auto asReference = [this](const Value& name) {
      if (isString(name)) use(std::string(screenlayout::kScreensDirectory) + "/" + current_->name, stringView(name));
      return makeReference(name);
    };
    f.image.fromName = asReference;
    f.sound.fromName = asReference;
    f.sound.fromFile = asReference;
    f.readFile = [this](const Value& name, bool text) -> Value {
      const auto safe = resourcenames::safeName(stringView(name));
      if (!safe || !files_.count(toLowerText(*safe))) {
        kivError(messageWith("File not found among the screens: ", name));
        return kivNil;
      }
      return defaultValueFactories().readFile(
          makeString((fs::path(build_.source()) / screenlayout::kScreensDirectory / *safe).string()), text);
    };
  }

  bool use(const std::string& shown, std::string_view name) {
    const Kind kind = resourcenames::kindOf(name);
    if (kind == Kind::other) return true;
    const auto safe = resourcenames::safeName(name);
    if (!safe) {
      build_.diagnostics().error(shown, "names \"" + std::string(name) + "\", which cannot be a file on the disc");
      return false;
    }
    const std::string key = toLowerText(*safe);
    switch (kind) {
      case Kind::picture:
        sources_.pictures.emplace(key, ScreenSources::Use{*safe, shown});
        return true;
      case Kind::sound:
        sources_.sounds.emplace(key, ScreenSources::Use{*safe, shown});
        return true;
      default:
        if (files_.count(key)) return true;
        build_.diagnostics().error(shown, "names \"" + std::string(name) + "\", which is not among the screens");
        return false;
    }
  }

  DiscBuild& build_;
  ScreenSources& sources_;
  const std::set<std::string>& files_;
  const Resource* current_ = nullptr;
};

}  // namespace

bool ScreenResourcesPass::run(DiscBuild& build) {
  Diagnostics& diagnostics = build.diagnostics();
  const fs::path source(build.source());

  const platform::IniFile settings = platform::IniFile::load((source / screenlayout::kSettingsFile).string());
  if (auto compile = settings.value(screenlayout::kSettingsSection, "UseCompiledResources")) {
    const auto flag = flagText(*compile);
    if (!flag) {
      diagnostics.error(screenlayout::kSettingsFile,
                        "UseCompiledResources must be true or false, not \"" + *compile + "\"");
      return false;
    }
    sources_->compile = *flag;
  }

  // Pictures and sounds the program names itself rather than a resource (the logo it shows at
  // exit, say) are listed in the settings and made like the others.
  for (const auto& [key, kind] : {std::pair{"Pictures", Kind::picture}, std::pair{"Sounds", Kind::sound}}) {
    std::string list = settings.value(screenlayout::kSettingsSection, key).value_or("");
    std::replace(list.begin(), list.end(), ',', ' ');
    std::istringstream words(list);
    for (std::string name; words >> name;) {
      const auto safe = resourcenames::safeName(name);
      if (!safe || resourcenames::kindOf(*safe) != kind) {
        diagnostics.error(screenlayout::kSettingsFile, std::string(key) + " names \"" + name + "\", which is not a " +
                                                           (kind == Kind::picture ? "picture" : "sound") + " file");
        continue;
      }
      auto& uses = kind == Kind::picture ? sources_->pictures : sources_->sounds;
      uses.emplace(toLowerText(*safe), ScreenSources::Use{*safe, screenlayout::kSettingsFile});
    }
  }
  if (diagnostics.failed()) return false;

  const fs::path screens = source / screenlayout::kScreensDirectory;
  std::vector<std::string> names;
  if (!screenfiles::list(screens, screenlayout::kScreensDirectory, diagnostics, &names)) return false;
  std::set<std::string> lowerNames;
  for (const std::string& name : names) lowerNames.insert(toLowerText(name));

  std::vector<Resource> resources;
  ResourceReader reader(build, *sources_, lowerNames);
  bool ok = true;
  for (const std::string& name : names) {
    const std::string shown = std::string(screenlayout::kScreensDirectory) + "/" + name;
    std::string bytes;
    if (!screenfiles::read((screens / name).string(), shown, diagnostics, &bytes)) {
      ok = false;
      continue;
    }
    const std::string output = screenfiles::outputName(name);
    if (resourcenames::kindOf(name) != Kind::resource || toLowerText(extensionPart(name)) == "kiv") {
      ok = screenfiles::write(build, output, bytes) && ok;
      continue;
    }
    Resource resource{name, std::move(bytes), kivNil};
    if (!reader.read(resource)) {
      ok = false;
      continue;
    }
    resources.push_back(std::move(resource));
  }
  if (!ok) return false;

  if (!sources_->compile) {
    for (const Resource& r : resources) ok = screenfiles::write(build, screenfiles::outputName(r.name), r.text) && ok;
    return ok;
  }

  // Compiled: "x.frm" becomes "x.kiv", and so does every mention of it.
  std::map<std::string, std::string> compiledNames;
  for (const Resource& r : resources) {
    const std::string compiled = r.name.substr(0, r.name.size() - extensionPart(r.name).size()) + "kiv";
    for (const auto& [from, to] : compiledNames) {
      if (toLowerText(to) == toLowerText(compiled)) {
        diagnostics.error(std::string(screenlayout::kScreensDirectory) + "/" + r.name,
                          "compiles to " + compiled + ", as " + screenlayout::kScreensDirectory + "/" + from + " does");
        ok = false;
      }
    }
    compiledNames.emplace(r.name, compiled);
  }
  if (!ok) return false;
  const auto rename = [&](std::string_view s) -> std::optional<std::string> {
    const auto safe = resourcenames::safeName(s);
    if (!safe) return std::nullopt;
    for (const auto& [from, to] : compiledNames)
      if (toLowerText(from) == toLowerText(*safe)) return to;
    return std::nullopt;
  };
  FrameworkErrors errors(diagnostics);
  for (Resource& r : resources) {
    errors.about(std::string(screenlayout::kScreensDirectory) + "/" + r.name);
    const Value value = resourcenames::renameStrings(r.value, rename);
    const std::string bytes = encodeToBytes(value);
    if (diagnostics.failed()) return false;
    ok = screenfiles::write(build, screenfiles::outputName(compiledNames[r.name]), bytes) && ok;
  }
  return ok;
}

void addScreenPasses(DiscBuild& build) {
  std::error_code ec;
  if (!fs::is_directory(fs::path(build.source()) / screenlayout::kScreensDirectory, ec)) return;
  auto sources = std::make_shared<ScreenSources>();
  build.addPass(std::make_unique<ScreenResourcesPass>(sources));
  build.addPass(std::make_unique<PicturesPass>(sources));
  build.addPass(std::make_unique<SoundsPass>(sources));
}
