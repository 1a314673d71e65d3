// The disc's sounds are made at build time from recipes in sounds/sounds.tbl, a list of tables:
//
//   ("File" "click.wav")                 the WAVE file to make (required)
//   ("Synth" (list "synth" "0.04" ...))  sox effects that make the sound from nothing
//   ("Speak" "Welcome to ...")           words spoken by espeak-ng ("Voice", "Speed", "Pitch")
//   ("Sox" (list "-m" "%in:a.wav" ...))  a whole sox command; "%out" is the file made and
//                                        "%in:NAME" a sound an earlier recipe made
//   ("Effects" (list "gain" "-3"))       sox effects applied after Synth or Speak
//   ("Rate" 22050) ("Channels" 1)        the format, 16-bit PCM (these are the defaults)
//   ("Part" true)                        made only for later recipes; not put on the disc
//
// Programs run with argument vectors, never through a shell. sox runs in its repeatable mode
// and every file is rewritten with a plain header, so the same recipes give the same bytes.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <fstream>
#include <iterator>
#include <set>

#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "platform/core/desktop/ProcessLauncher.h"
#include "platform/core/audio/WaveFile.h"
#include "tools/discbuild/CatalogueFile.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/Progress.h"
#include "tools/discbuild/ResourceNames.h"
#include "tools/discbuild/ScreenFiles.h"
#include "tools/discbuild/ScreenPasses.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kKeys[] = {"File", "Synth", "Speak", "Sox", "Effects", "Rate", "Channels", "Voice",
                                 "Speed", "Pitch", "Part"};

struct Recipe {
  std::string file;
  std::size_t line = 0;
  std::vector<std::string> synth, sox, effects;
  std::string speak, voice = "en-us";
  int speed = 155, pitch = 50, rate = 22050, channels = 1;
  bool part = false;
  enum { none, synthesised, spoken, command } kind = none;
};

// Words of a sox command: strings as they are, numbers in decimal.
bool words(const Value& v, std::vector<std::string>* out) {
  const kivList* list = asList(v);
  if (!list || list->elementKind() != KIV_VALUE_ELEMENTS) return false;
  for (KIVINT i = 0; i < list->count(); ++i) {
    const Value& w = list->elements()[i];
    if (isString(w)) out->emplace_back(stringView(w));
    else if (w.is(KIV_INT_TYPE)) out->push_back(std::to_string(w.asInt()));
    else if (w.is(KIV_FLOAT_TYPE)) out->push_back(std::string(stringView(valueToText(w, false))));
    else return false;
  }
  return true;
}

class SoundMaker {
 public:
  SoundMaker(DiscBuild& build, Status& status, std::string shown)
      : build_(build), status_(status), shown_(std::move(shown)) {}

  bool parse(const CatalogueFile::Entry& entry, Recipe* r) {
    const kivTableObject* t = asTable(entry.value);
    r->line = entry.line;
    if (!t) return fail(entry.line, "each recipe is a table");
    for (KIVINT i = t->firstIndex(); i >= 0; i = t->nextIndex(i)) {
      const std::string_view key = stringView(t->keyAt(i));
      if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
        return fail(entry.line, "unknown field \"" + std::string(key) + "\"");
    }
    const Value file = t->get("File");
    const auto safe = resourcenames::safeName(stringView(file));
    if (!isString(file) || !safe || resourcenames::kindOf(*safe) != resourcenames::Kind::sound)
      return fail(entry.line, "\"File\" must name a \".wav\" file below the disc");
    r->file = *safe;
    int kinds = 0;
    if (const Value* v = t->find("Synth")) {
      ++kinds;
      r->kind = Recipe::synthesised;
      if (!words(*v, &r->synth)) return fail(entry.line, "\"Synth\" must be a list of sox words");
    }
    if (const Value* v = t->find("Speak")) {
      ++kinds;
      r->kind = Recipe::spoken;
      if (!isString(*v) || stringView(*v).empty()) return fail(entry.line, "\"Speak\" must be the text to say");
      r->speak = std::string(stringView(*v));
    }
    if (const Value* v = t->find("Sox")) {
      ++kinds;
      r->kind = Recipe::command;
      if (!words(*v, &r->sox)) return fail(entry.line, "\"Sox\" must be a list of sox words");
    }
    if (kinds != 1) return fail(entry.line, "a recipe has exactly one of \"Synth\", \"Speak\" and \"Sox\"");
    if (const Value* v = t->find("Effects"); v && !words(*v, &r->effects))
      return fail(entry.line, "\"Effects\" must be a list of sox words");
    if (const Value* v = t->find("Voice")) r->voice = std::string(stringView(*v));
    const auto number = [&](const char* key, int low, int high, int* out) {
      const Value* v = t->find(key);
      if (!v) return true;
      if (!v->is(KIV_INT_TYPE) || v->asInt() < low || v->asInt() > high)
        return fail(entry.line, std::string("\"") + key + "\" must be a whole number from " + std::to_string(low) +
                                    " to " + std::to_string(high));
      *out = v->asInt();
      return true;
    };
    if (!number("Speed", 80, 450, &r->speed) || !number("Pitch", 0, 99, &r->pitch) ||
        !number("Rate", 8000, 48000, &r->rate) || !number("Channels", 1, 2, &r->channels))
      return false;
    if (const Value* v = t->find("Part")) r->part = isTrue(*v);
    return true;
  }

  // Makes the sound at `path`; `made` maps earlier recipes' files to where they were made.
  bool make(const Recipe& r, const std::string& path, const std::string& scratch,
            const std::map<std::string, std::string>& made) {
    const std::vector<std::string> format = {"-r", std::to_string(r.rate), "-c", std::to_string(r.channels), "-b", "16"};
    std::vector<std::string> args = {"-R", "-V1"};
    switch (r.kind) {
      case Recipe::synthesised:
        args.push_back("-n");
        args.insert(args.end(), format.begin(), format.end());
        args.push_back(path);
        args.insert(args.end(), r.synth.begin(), r.synth.end());
        break;
      case Recipe::spoken: {
        // The words go through a file, so no text can be taken for an option.
        const std::string text = scratch + ".txt", speech = scratch + "-speech.wav";
        std::ofstream(text, std::ios::binary) << r.speak;
        if (!run(r, "espeak-ng", {"-v", r.voice, "-s", std::to_string(r.speed), "-p", std::to_string(r.pitch),
                                  "-w", speech, "-f", text}))
          return false;
        args.push_back(speech);
        args.insert(args.end(), format.begin(), format.end());
        args.push_back(path);
        break;
      }
      case Recipe::command:
        for (const std::string& word : r.sox) {
          if (word == "%out") {
            args.push_back(path);
          } else if (word.rfind("%in:", 0) == 0) {
            const auto safe = resourcenames::safeName(word.substr(4));
            const auto it = safe ? made.find(toLowerText(*safe)) : made.end();
            if (it == made.end()) return fail(r.line, "\"" + word + "\" is not a sound an earlier recipe made");
            args.push_back(it->second);
          } else {
            args.push_back(word);
          }
        }
        break;
      case Recipe::none:
        return false;
    }
    if (r.kind != Recipe::command) args.insert(args.end(), r.effects.begin(), r.effects.end());
    if (!run(r, "sox", args)) return false;
    return canonical(r, path);
  }

 private:
  bool fail(std::size_t line, const std::string& message) {
    status_.error(shown_, line, message);
    return false;
  }

  bool run(const Recipe& r, const std::string& program, const std::vector<std::string>& args) {
    auto status = platform::runProgramAndWait(program, args);
    if (!status.ok())
      return fail(r.line, r.file + ": " + status.error() + " (is the Debian package " + program + " installed?)");
    if (*status != 0) return fail(r.line, r.file + ": " + program + " failed with status " + std::to_string(*status));
    return true;
  }

  // Rewrites the file as a plain RIFF header, a format record and the samples: nothing that
  // names the tool, the time or the machine.
  bool canonical(const Recipe& r, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto header = platform::readWaveHeader(
        std::span(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()));
    if (!header.ok() || header->formatTag != 1 || header->truncated)
      return fail(r.line, r.file + ": the sound made is not a PCM WAVE file");
    const std::uint32_t data = std::uint32_t(header->dataBytes);
    const platform::PcmFormat format{int(header->sampleRate), int(header->channels), int(header->bitsPerSample)};
    const std::vector<std::uint8_t> start = platform::pcmWaveHeader(format, data);
    std::string out(start.begin(), start.end());
    out.append(image, header->dataOffset, data);
    if (data & 1) out += '\0';
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << out;
    file.close();
    if (!file) return fail(r.line, r.file + ": the sound cannot be written: " + std::strerror(errno));
    return true;
  }

  DiscBuild& build_;
  Status& status_;
  std::string shown_;
};

}  // namespace

Status SoundsPass::run(DiscBuild& build) {
  Status status;
  const fs::path source = fs::path(build.source()) / screenlayout::kSoundsFile;
  CatalogueFile file(source.string(), screenlayout::kSoundsFile, status);
  std::vector<Recipe> recipes;
  if (file.exists()) {
    if (!file.load()) return status;
    SoundMaker parser(build, status, screenlayout::kSoundsFile);
    std::set<std::string> files;
    file.forEach([&](const CatalogueFile::Entry& entry) {
      Recipe r;
      if (!parser.parse(entry, &r)) return;
      if (!files.insert(toLowerText(r.file)).second) {
        status.error(screenlayout::kSoundsFile, entry.line, "\"" + r.file + "\" is made twice");
        return;
      }
      recipes.push_back(std::move(r));
    });
    if (status.failed()) return status;
  }

  // Every sound the screens name must be made, and put on the disc.
  bool ok = true;
  for (const auto& [key, use] : sources_->sounds) {
    const auto it = std::find_if(recipes.begin(), recipes.end(), [&](const Recipe& r) { return toLowerText(r.file) == key; });
    if (it == recipes.end() || it->part) {
      status.error(use.usedBy, "names the sound \"" + use.name + "\", which " + screenlayout::kSoundsFile +
                                   (it == recipes.end() ? " does not make" : " makes only as a part"));
      ok = false;
    }
  }
  if (!ok) return status;

  const std::string parts = build.output(".sound-parts/x");
  const fs::path partsDirectory = fs::path(parts).parent_path();
  SoundMaker maker(build, status, screenlayout::kSoundsFile);
  std::map<std::string, std::string> made;
  Progress progress(build.showProgress(), "making sounds", recipes.size(), 20);
  std::size_t done = 0;
  for (const Recipe& r : recipes) {
    progress.advance(++done);
    const std::string path = r.part ? (partsDirectory / ("part" + std::to_string(done) + ".wav")).string()
                                    : build.output(screenfiles::outputName(r.file));
    const std::string scratch = (partsDirectory / ("scratch" + std::to_string(done))).string();
    if (!maker.make(r, path, scratch, made)) {
      ok = false;
      break;
    }
    made.emplace(toLowerText(r.file), path);
  }
  progress.finish();
  std::error_code ec;
  fs::remove_all(partsDirectory, ec);
  return status;
}
