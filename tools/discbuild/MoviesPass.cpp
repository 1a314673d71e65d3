/*
 * Builds the disc's movies by running the ffmpeg command. run first checks the title fonts, then
 * turns a fixed introduction and the catalogue's movie clips into recipes. It encodes them two at
 * a time and reports each failure against the movie's file. Each recipe becomes one ffmpeg run:
 * video from a seeded gradient source, sound from a seeded expression, and title and subtitle text
 * read from files in a scratch parts directory that run removes at the end. make runs beside
 * another make, so it writes only files numbered by its recipe's index and returns its problem as
 * text rather than touching the shared Status.
 */
#include "tools/discbuild/MoviesPass.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "platform/core/desktop/ProcessLauncher.h"
#include "platform/core/text/Windows1252.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/Progress.h"
#include "tools/discbuild/ResourceNames.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMoviesDirectory = "media/movies/";
constexpr const char* kTitleFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
constexpr const char* kTextFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

struct MovieRecipe {
  std::string file;      // below the disc's root
  std::string title;     // UTF-8
  std::string subtitle;  // UTF-8
  // Length in seconds, passed as d= to both lavfi sources and used by make to place the fade-outs.
  int seconds = 4;
  int seed = 1;          // varies the art and the tune from movie to movie
};

// The disc's colours: a dark ground drifting between three shades, the warm accent for titles.
std::string videoSource(const MovieRecipe& r) {
  static const char* grounds[][3] = {
      {"0x141826", "0x2b2140", "0x0f2f3a"}, {"0x1a1420", "0x3a2030", "0x14263a"},
      {"0x10201c", "0x24304a", "0x2a1a30"}, {"0x201a12", "0x1a2a3a", "0x302038"},
  };
  // The seed picks one of four grounds: the introduction's seed 7 gives 7 % 4 = 3, the last row.
  const auto& g = grounds[r.seed % 4];
  return "gradients=s=320x240:r=25:d=" + std::to_string(r.seconds) + ":c0=" + g[0] + ":c1=" + g[1] + ":c2=" + g[2] +
         ":n=3:speed=0.015:seed=" + std::to_string(r.seed);
}

// A plucked arpeggio over a slowly breathing chord; the root moves with the seed.
std::string musicSource(const MovieRecipe& r) {
  static const char* roots[] = {"110", "123.47", "98", "130.81", "146.83"};
  // Seed 7 gives 7 % 5 = 2, a root of 98.
  const std::string root = roots[r.seed % 5];
  // floor(mod(t*2,4)) steps through 0, 1, 2, 3 every half second, each step five semitones (5/12
  // of an octave) higher, and the factor 4 sets the note two octaves above the root;
  // exp(-4*mod(t,0.5)) restarts the decay every half second, plucking each note.
  const std::string pluck = "0.18*sin(2*PI*t*" + root + "*pow(2,floor(mod(t*2,4))*5/12)*4)*exp(-4*mod(t,0.5))";
  // The second channel's arpeggio is one step ahead in pitch, and its decay restarts a quarter
  // second later than the first channel's.
  const std::string pluck2 = "0.18*sin(2*PI*t*" + root + "*pow(2,floor(mod(t*2+1,4))*5/12)*4)*exp(-4*mod(t+0.25,0.5))";
  // The pad is the same in both channels; the octave's loudness swells and falls once every four
  // seconds (0.25 Hz).
  const std::string pad = "0.08*sin(2*PI*" + root + "*2*t)*(0.6+0.4*sin(2*PI*0.25*t))+0.05*sin(2*PI*" + root +
                          "*3*t)+0.04*sin(2*PI*" + root + "*2.5198*t)";
  // Quoted: the expressions' commas would otherwise split the filter graph.
  return "aevalsrc='" + pluck + "+" + pad + "|" + pluck2 + "+" + pad + "':s=44100:d=" + std::to_string(r.seconds);
}

class MoviesPass final : public DiscPass {
 public:
  explicit MoviesPass(SharedCatalogue state) : state_(std::move(state)) {}
  const char* name() const override { return "making the movies"; }

  Status run(DiscBuild& build) override {
    Status status;
    const auto started = std::chrono::steady_clock::now();
    // Checked before any work, because every movie's drawtext filters name both font files.
    for (const char* font : {kTitleFont, kTextFont}) {
      if (!fs::exists(font)) {
        status.error(font, "is missing: the movies' titles need the Liberation fonts (fonts-liberation2)");
        return status;
      }
    }
    std::vector<MovieRecipe> recipes;
    // The introduction is always recipe 0, with a fixed title, ten seconds and seed 7.
    recipes.push_back({std::string(kMoviesDirectory) + "intro.mpg", "Orvella", "The guide to popular music", 10, 7});
    const Catalogue& c = state_->catalogue;
    for (const Clip& clip : c.movies) {
      // A clip's name is joined to the movies directory only after safeName accepts it; one
      // rejected name stops the whole pass before anything is encoded.
      std::optional<std::string> safe = resourcenames::safeName(clip.file);
      if (!safe) {
        status.error(clip.file, "is not a file name a movie can have");
        return status;
      }
      MovieRecipe r;
      r.file = kMoviesDirectory + *safe;
      // An artist index out of range leaves the title as the clip's file name and the subtitle
      // empty.
      const Artist* artist = clip.artist >= 0 && clip.artist < static_cast<KIVINT>(c.artists.size())
                                 ? &c.artists[static_cast<std::size_t>(clip.artist)]
                                 : nullptr;
      r.title = platform::windows1252ToUtf8(artist ? artist->name : clip.file);
      // The subtitle is the first genre, in catalogue order, whose bits meet the artist's; later
      // matches are ignored because the subtitle is no longer empty.
      for (const Genre& g : c.genres)
        if (artist && (g.bits & artist->genre) != 0 && r.subtitle.empty()) r.subtitle = platform::windows1252ToUtf8(g.name);
      // Without an artist, the seed is the position the recipe is about to take: 3 when three
      // recipes are already listed.
      r.seed = artist ? artist->pid : static_cast<int>(recipes.size());
      recipes.push_back(std::move(r));
    }
    const std::string parts = build.output(".movie-parts/x");
    for (const MovieRecipe& r : recipes) build.output(r.file);  // makes the directories first
    const fs::path partsDir = fs::path(parts).parent_path();
    // Two ffmpeg commands at a time: each encodes on one thread, and the build machine's two
    // cores are used without crowding it.
    std::vector<std::string> problems(recipes.size());
    // Rounds of two: with five recipes they are (0,1), (2,3) and then 4 alone. This thread encodes
    // the first of each pair while std::async encodes the second, and get() waits for it before
    // the next round starts.
    for (std::size_t i = 0; i < recipes.size(); i += 2) {
      for (std::size_t j = i; j < std::min(i + 2, recipes.size()); ++j)
        Progress::note(build.showProgress(), "making " + recipes[j].file);
      std::future<std::string> second;
      if (i + 1 < recipes.size())
        second = std::async(std::launch::async, [&, i] { return make(build, recipes[i + 1], partsDir, i + 1); });
      problems[i] = make(build, recipes[i], partsDir, i);
      if (second.valid()) problems[i + 1] = second.get();
    }
    // Errors were already added file by file; ok only decides whether the closing summary is
    // shown.
    bool ok = true;
    for (std::size_t i = 0; i < recipes.size(); ++i) {
      if (problems[i].empty()) continue;
      status.error(recipes[i].file, problems[i]);
      ok = false;
    }
    std::error_code ec;
    // The scratch files are removed even when a movie failed, and an error in removing them is
    // ignored.
    fs::remove_all(partsDir, ec);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    Progress::note(build.showProgress() && ok,
                   "made " + std::to_string(recipes.size()) + " movies in " + std::to_string(ms.count()) + " ms");
    return status;
  }

 private:
  // The titles go to ffmpeg in files: a name from the catalogue never has to be escaped into
  // the filter graph, where a quote, colon or comma would change it.
  // Makes one movie; what went wrong, or nothing. It runs beside another, so it writes only its
  // own files and leaves the reporting to the caller.
  std::string make(DiscBuild& build, const MovieRecipe& r, const fs::path& partsDir, std::size_t n) {
    // Named by recipe index, so two makes running together never write the same text file.
    const std::string titleFile = (partsDir / ("title-" + std::to_string(n) + ".txt")).string();
    const std::string subtitleFile = (partsDir / ("subtitle-" + std::to_string(n) + ".txt")).string();
    std::ofstream(titleFile, std::ios::binary | std::ios::trunc) << r.title;
    // An empty subtitle is written as a single space, so the text file is never empty.
    std::ofstream(subtitleFile, std::ios::binary | std::ios::trunc) << (r.subtitle.empty() ? " " : r.subtitle);
    // Both fade-outs start one second before the end: for a 4-second movie, at 3 s.
    const std::string end = std::to_string(r.seconds - 1);
    // Titles longer than 16 bytes of UTF-8 get size 28 instead of 40. The title rises 30 pixels
    // into place over its first 1.5 s and fades in from 0.3 s to 1.5 s; the subtitle fades in from
    // 1.2 s to 2.2 s. Commas inside the expressions are escaped so the graph does not split there.
    const std::string graph =
        std::string("[0:v]drawtext=fontfile=") + kTitleFont + ":textfile=" + titleFile +
        ":fontsize=" + (r.title.size() > 16 ? "28" : "40") +
        ":fontcolor=0xF2B24C:x=(w-tw)/2:y=h/2-th-4+30*max(0\\,1-t/1.5):alpha='min(1\\,max(0\\,(t-0.3)/1.2))',"
        "drawtext=fontfile=" + kTextFont + ":textfile=" + subtitleFile +
        ":fontsize=16:fontcolor=0xE8E4DA:x=(w-tw)/2:y=h/2+14:alpha='min(1\\,max(0\\,(t-1.2)/1))',"
        "fade=t=in:st=0:d=0.6,fade=t=out:st=" + end + ":d=1[v];"
        "[1:a]afade=t=in:st=0:d=0.4,afade=t=out:st=" + end + ":d=1[a]";
    const std::string out = (fs::path(build.staging()) / r.file).string();
    // -threads 1 keeps each encode on one thread, to match the two-at-a-time rounds; the bitexact
    // flags keep encoder version details out of the output.
    std::vector<std::string> args = {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-threads", "1",
                                     "-f", "lavfi", "-i", videoSource(r), "-f", "lavfi", "-i", musicSource(r),
                                     "-filter_complex", graph, "-map", "[v]", "-map", "[a]",
                                     "-c:v", "mpeg1video", "-b:v", "900k", "-g", "12", "-c:a", "mp2", "-b:a", "128k",
                                     "-ac", "2", "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a",
                                     "+bitexact", "-f", "mpeg", out};
    // Both a failure to start ffmpeg and a nonzero exit status come back as text for the caller to
    // report.
    platform::Result<int> rc = platform::runProgramAndWait("ffmpeg", args);
    if (!rc) return "cannot be made: " + rc.error();
    if (*rc != 0) return "cannot be made: ffmpeg ended with status " + std::to_string(*rc);
    return {};
  }

  SharedCatalogue state_;
};

}  // namespace

std::unique_ptr<DiscPass> makeMoviesPass(SharedCatalogue state) { return std::make_unique<MoviesPass>(std::move(state)); }
