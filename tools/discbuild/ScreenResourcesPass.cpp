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
#include "framework/object/Table.h"
#include "framework/object/ValueFactories.h"
#include "platform/core/files/IniFile.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/FrameworkErrors.h"
#include "tools/discbuild/ResourceNames.h"
#include "tools/discbuild/ScreenClasses.h"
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
  ResourceReader(DiscBuild& build, Status& status, ScreenSources& sources, const std::set<std::string>& files,
                 const screenclasses::ClassDeclarations* declarations)
      : build_(build), status_(status), sources_(sources), files_(files), declarations_(declarations) {}

  // Reads one text resource and gathers the names it uses; false after a report. The reading is
  // strict: what the program's reader would pass over or build as something plainer than written
  // (text after a value, an unknown class, a property of the wrong kind) is an error here.
  bool read(Resource& resource) {
    current_ = &resource;
    const std::string shown = std::string(screenlayout::kScreensDirectory) + "/" + resource.name;
    std::string message;
    std::size_t at = 0;
    Value value;
    problems_ = 0;
    {
      NotationReader reader(resource.text, standardConstants());
      reader.setStrict(true);
      reader_ = &reader;
      ScopedErrorHandler errors([&](const char* m) {
        if (message.empty()) {
          message = m;
          at = reader.errorPosition();
        }
        return 0;
      });
      ValueFactoriesLayer recorders;
      installRecorders(recorders);
      value = reader.read();
      reader_ = nullptr;
      if (message.empty()) {
        const std::size_t end = afterBlanksAndComments(resource.text, reader.position());
        if (end < resource.text.size()) {
          message = "Text after the resource's value (a parenthesis too many?): " + resource.text.substr(end);
          at = end;
        }
      }
    }
    if (!message.empty()) {
      status_.error(shown, locationOf(resource.text, at).line, oneLineMessage(message));
      return false;
    }
    if (problems_ > 0) return false;
    resource.value = value;
    bool ok = true;
    resourcenames::forEachString(value, [&](std::string_view s) { ok = use(shown, s) && ok; });
    return ok;
  }

 private:
  // The offset of the first character after `from` that is neither blank nor in a comment.
  static std::size_t afterBlanksAndComments(const std::string& text, std::size_t from) {
    while (from < text.size()) {
      const char c = text[from];
      if (c == ';') {
        const std::size_t lineFeed = text.find('\n', from);
        from = lineFeed == std::string::npos ? text.size() : lineFeed + 1;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '\0') {
        ++from;
      } else {
        break;
      }
    }
    return from;
  }

  // The line of the text where `needle` first appears from `from` on; the line of `from` when it
  // does not.
  std::size_t lineOf(std::string_view needle, std::size_t from = 0) const {
    const std::string& text = current_->text;
    std::size_t found = text.find(needle, from);
    return locationOf(text, found == std::string::npos ? from : found).line;
  }

  // Checks a form's or control's property table as the notation builds it: its class must be
  // one the program knows, and each well-known property must hold a value of its kind.
  void checkObject(const Value& table, bool form) {
    const std::string shown = std::string(screenlayout::kScreensDirectory) + "/" + current_->name;
    const std::size_t start = reader_ ? reader_->errorPosition() : 0;
    const std::size_t line = locationOf(current_->text, start).line;
    const kivTableObject* t = asTable(table);
    if (!t) return;
    const Value* className = t->find(std::string_view("Class"));
    const char* what = form ? "form" : "control";
    if (!className && !form) {
      status_.error(shown, line, "a control must name its \"Class\"");
      ++problems_;
    } else if (className && isString(*className)) {
      const std::string_view name = stringView(*className);
      if (!(form ? screenclasses::isFormClass(name) : screenclasses::isControlClass(name))) {
        status_.error(shown, lineOf("\"" + std::string(name) + "\"", start),
                      std::string("unknown ") + what + " class \"" + std::string(name) + "\"");
        ++problems_;
      }
    }
    // A control's key no class of its kind declares would be ignored by the program.
    const std::string controlClass = className && isString(*className) ? std::string(stringView(*className)) : "";
    const bool checkKeys = !form && declarations_ && declarations_->declares(controlClass);
    for (KIVINT i = t->firstIndex(); i >= 0; i = t->nextIndex(i)) {
      const Value key = t->keyAt(i);
      if (!isString(key)) continue;
      if (checkKeys && !declarations_->accepts(controlClass, stringView(key))) {
        const std::string name(stringView(key));
        const Value* id = t->find(std::string_view("Identifier"));
        std::string message = "the " + controlClass + " control" +
                              (id && isString(*id) ? " \"" + std::string(stringView(*id)) + "\"" : std::string()) +
                              " has \"" + name + "\", which is not a property of " + controlClass;
        if (const std::string near = declarations_->closest(controlClass, name); !near.empty())
          message += " (did you mean \"" + near + "\"?)";
        status_.error(shown, lineOf("\"" + name + "\"", start), message);
        ++problems_;
        continue;
      }
      if (auto problem = screenclasses::checkProperty(stringView(key), t->valueAt(i))) {
        status_.error(shown, lineOf("\"" + std::string(stringView(key)) + "\"", start), *problem);
        ++problems_;
      }
    }
  }

  // The notation's picture, sound and file forms name files; at build time they become
  // references to those names (loaded when first needed, as the forms themselves would be),
  // and the names are gathered like any other. A file form's text is read from the screens.
  // Forms and controls stay plain property tables, checked as they are read.
  void installRecorders(ValueFactories& f) {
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
    f.form.make = [this, make = f.form.make](const Value& table) {
      checkObject(table, true);
      return make(table);
    };
    f.control.make = [this, make = f.control.make](const Value& table) {
      checkObject(table, false);
      return make(table);
    };
  }

  bool use(const std::string& shown, std::string_view name) {
    const Kind kind = resourcenames::kindOf(name);
    if (kind == Kind::other) return true;
    const std::size_t line = lineOf("\"" + std::string(name) + "\"");
    const auto safe = resourcenames::safeName(name);
    if (!safe) {
      status_.error(shown, line, "names \"" + std::string(name) + "\", which cannot be a file on the disc");
      return false;
    }
    const std::string key = toLowerText(*safe);
    switch (kind) {
      case Kind::picture:
        sources_.pictures.emplace(key, ScreenSources::Use{*safe, shown + ":" + std::to_string(line)});
        return true;
      case Kind::sound:
        sources_.sounds.emplace(key, ScreenSources::Use{*safe, shown + ":" + std::to_string(line)});
        return true;
      default:
        if (files_.count(key)) return true;
        status_.error(shown, line, "names \"" + std::string(name) + "\", which is not among the screens");
        return false;
    }
  }

  DiscBuild& build_;
  Status& status_;
  ScreenSources& sources_;
  const std::set<std::string>& files_;
  const screenclasses::ClassDeclarations* declarations_;
  const Resource* current_ = nullptr;
  NotationReader* reader_ = nullptr;  // while a resource is read
  int problems_ = 0;                  // found by the checks of the resource being read
};

}  // namespace

Status ScreenResourcesPass::run(DiscBuild& build) {
  Status status;
  const fs::path source(build.source());

  const platform::IniFile settings = platform::IniFile::load((source / screenlayout::kSettingsFile).string());
  if (auto compile = settings.value(screenlayout::kSettingsSection, "UseCompiledResources")) {
    const auto flag = flagText(*compile);
    if (!flag) {
      status.error(screenlayout::kSettingsFile,
                   "UseCompiledResources must be true or false, not \"" + *compile + "\"");
      return status;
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
        status.error(screenlayout::kSettingsFile, std::string(key) + " names \"" + name + "\", which is not a " +
                                                      (kind == Kind::picture ? "picture" : "sound") + " file");
        continue;
      }
      auto& uses = kind == Kind::picture ? sources_->pictures : sources_->sounds;
      uses.emplace(toLowerText(*safe), ScreenSources::Use{*safe, screenlayout::kSettingsFile});
    }
  }
  if (status.failed()) return status;

  const fs::path screens = source / screenlayout::kScreensDirectory;
  std::vector<std::string> names;
  if (!screenfiles::list(screens, screenlayout::kScreensDirectory, status, &names)) return status;
  std::set<std::string> lowerNames;
  for (const std::string& name : names) lowerNames.insert(toLowerText(name));

  std::optional<screenclasses::ClassDeclarations> declarations;
  if (!build.classesFile().empty()) {
    std::string error;
    declarations = screenclasses::ClassDeclarations::read(build.classesFile(), &error);
    if (!declarations) {
      status.error(error);
      return status;
    }
  }
  std::vector<Resource> resources;
  ResourceReader reader(build, status, *sources_, lowerNames, declarations ? &*declarations : nullptr);
  bool ok = true;
  for (const std::string& name : names) {
    const std::string shown = std::string(screenlayout::kScreensDirectory) + "/" + name;
    auto read = screenfiles::read((screens / name).string(), shown);
    if (!read) {
      status.error(read.error());
      ok = false;
      continue;
    }
    std::string bytes = std::move(read).value();
    const std::string output = screenfiles::outputName(name);
    if (resourcenames::kindOf(name) != Kind::resource || toLowerText(extensionPart(name)) == "kiv") {
      ok = screenfiles::write(build, status, output, bytes) && ok;
      continue;
    }
    Resource resource{name, std::move(bytes), kivNil};
    if (!reader.read(resource)) {
      ok = false;
      continue;
    }
    resources.push_back(std::move(resource));
  }
  if (!ok) return status;

  if (!sources_->compile) {
    for (const Resource& r : resources) ok = screenfiles::write(build, status, screenfiles::outputName(r.name), r.text) && ok;
    return status;
  }

  // Compiled: "x.frm" becomes "x.kiv", and so does every mention of it.
  std::map<std::string, std::string> compiledNames;
  for (const Resource& r : resources) {
    const std::string compiled = r.name.substr(0, r.name.size() - extensionPart(r.name).size()) + "kiv";
    for (const auto& [from, to] : compiledNames) {
      if (toLowerText(to) == toLowerText(compiled)) {
        status.error(std::string(screenlayout::kScreensDirectory) + "/" + r.name,
                     "compiles to " + compiled + ", as " + screenlayout::kScreensDirectory + "/" + from +
                         " does; rename one of them (and the resources that name it) so that their names "
                         "differ before the extension");
        ok = false;
      }
    }
    compiledNames.emplace(r.name, compiled);
  }
  if (!ok) return status;
  const auto rename = [&](std::string_view s) -> std::optional<std::string> {
    const auto safe = resourcenames::safeName(s);
    if (!safe) return std::nullopt;
    for (const auto& [from, to] : compiledNames)
      if (toLowerText(from) == toLowerText(*safe)) return to;
    return std::nullopt;
  };
  FrameworkErrors errors(status);
  for (Resource& r : resources) {
    errors.about(std::string(screenlayout::kScreensDirectory) + "/" + r.name);
    const Value value = resourcenames::renameStrings(r.value, rename);
    const std::string bytes = encodeToBytes(value);
    if (status.failed()) return status;
    ok = screenfiles::write(build, status, screenfiles::outputName(compiledNames[r.name]), bytes) && ok;
  }
  return status;
}

void addScreenPasses(DiscBuild& build) {
  std::error_code ec;
  if (!fs::is_directory(fs::path(build.source()) / screenlayout::kScreensDirectory, ec)) return;
  auto sources = std::make_shared<ScreenSources>();
  build.addPass(std::make_unique<ScreenResourcesPass>(sources));
  build.addPass(std::make_unique<PicturesPass>(sources));
  build.addPass(std::make_unique<SoundsPass>(sources));
}
