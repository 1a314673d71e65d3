/*
 * Builds a disc from a music folder in stages. The files are found and their tags read, using
 * cached tags for unchanged files, then grouped into a library. Covers and excerpts are drawn or
 * cut on several threads into a cache directory beside the output, each named by a hash of what it
 * was made from. The catalogue and links to the screens go into a source directory in that cache,
 * and a DiscBuild runs its usual passes over it, plus passes that place the prepared covers,
 * excerpts and any kept movies. Cached files the run did not use are pruned, and any problem stops
 * the run before the build; the summary collects the counts, skipped files and problems for
 * musicDiscMain to print.
 */
#include "tools/musicdisc/MusicDisc.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>

#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/CreditsPass.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/MediaPasses.h"
#include "tools/discbuild/MoviesPass.h"
#include "tools/discbuild/ScreenPasses.h"
#include "tools/musicdisc/CatalogueWriter.h"
#include "tools/musicdisc/CoverArt.h"
#include "tools/musicdisc/ExcerptCutter.h"
#include "tools/musicdisc/Library.h"
#include "tools/musicdisc/TagCache.h"

namespace fs = std::filesystem;

namespace musicdisc {

namespace {

// Progress of one long step: on a terminal a line rewritten in place with the count, the rate
// and the time left; elsewhere (a log, a test) nothing until the step's closing line.
class StepProgress {
 public:
  // Only a terminal gets the rewritten line; with progress enabled but standard error not a
  // terminal, only finish prints. start_ is taken here, so the rate and the closing time count
  // from construction.
  StepProgress(bool enabled, std::string what, std::size_t total)
      : enabled_(enabled), terminal_(enabled && isatty(2)), what_(std::move(what)), total_(total),
        start_(std::chrono::steady_clock::now()) {}
  void show(std::size_t done) {
    if (!terminal_) return;
    const double seconds = elapsed();
    const double rate = seconds > 0 ? double(done) / seconds : 0;
    std::string left;
    // The time left is the items remaining divided by the rate, plus one: 50 of 200 done after 10
    // s gives 5/s and (150 / 5) + 1 = 31 s. It is left out before the first item finishes and once
    // all are done.
    if (rate > 0 && done < total_) left = ", about " + std::to_string(int((double(total_ - done) / rate) + 1)) + " s left";
    // The carriage return goes back to the line's start, and ESC [K clears whatever a longer
    // earlier line left behind.
    std::fprintf(stderr, "\rdiscbuild: %s %zu/%zu, %.0f/s%s\033[K", what_.c_str(), done, total_, rate, left.c_str());
    std::fflush(stderr);
  }
  void finish(const std::string& closing) {
    // Clears the progress line so the closing line, or whatever is printed next, starts on a clean
    // line.
    if (terminal_) std::fprintf(stderr, "\r\033[K");
    // An empty closing prints nothing, which callers use when the step had no work to do.
    if (enabled_ && !closing.empty()) std::fprintf(stderr, "discbuild: %s (%.1f s)\n", closing.c_str(), elapsed());
  }
  double elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  bool enabled_;
  bool terminal_;
  std::string what_;
  std::size_t total_;
  std::chrono::steady_clock::time_point start_;
};

// Runs job(i) for every i below count on a few threads while this thread shows the progress.
void forEach(std::size_t count, const std::function<void(std::size_t)>& job, StepProgress& progress) {
  // hardware_concurrency may return 0 when it is unknown; the clamp turns that into one thread and
  // caps the count at eight.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::atomic<std::size_t> next{0}, done{0};
  std::vector<std::thread> workers;
  // There are no more workers than items, so a count of zero starts none and the wait below ends
  // at once.
  for (unsigned t = 0; t < std::min<std::size_t>(threads, count); ++t)
    workers.emplace_back([&] {
      // next hands each index to exactly one worker. done rises only after job(i) returns, so the
      // wait below ends only once every job has finished. Jobs run concurrently, so each must
      // write only its own slot of any shared result.
      for (std::size_t i; (i = next++) < count; ++done) job(i);
    });
  // The calling thread polls every 100 ms to redraw the progress. The locals the workers capture
  // by reference stay valid because the workers are joined before this returns.
  while (done < count) {
    progress.show(done);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  for (auto& w : workers) w.join();
}

// FNV-1a: names the cached covers and excerpts by what they were made from.
std::uint64_t hashText(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull) {
  // The 64-bit FNV offset basis and prime. A changed source text gives a different name, so a
  // stale cached file is not picked up again and is later pruned.
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}
std::string hexName(std::uint64_t hash, const char* extension) {
  char text[40];
  // Sixteen zero-padded hex digits, then the extension: a hash of 255 becomes
  // 00000000000000ff.jpg.
  std::snprintf(text, sizeof text, "%016llx.%s", static_cast<unsigned long long>(hash), extension);
  return text;
}
std::string fileKey(const FoundFile& f) {
  // Path, size and modification time, so a file rewritten in place gets a new key and therefore
  // new covers and excerpts.
  return f.path + '\n' + std::to_string(f.size) + '\n' + std::to_string(f.modified);
}

// Puts `from` at `to`: a hard link when the two share a file system, else a copy.
bool place(const std::string& from, const std::string& to) {
  std::error_code ec;
  // An existing target would make create_hard_link fail, so it is removed first; the removal's
  // error is overwritten by the link's.
  fs::remove(to, ec);
  fs::create_hard_link(from, to, ec);
  // Linking fails across file systems, among other cases; the copy is then the fallback, and its
  // error alone decides the result.
  if (ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

// The pass that puts the covers and excerpts this run prepared into the disc being built.
class PreparedMediaPass final : public DiscPass {
 public:
  explicit PreparedMediaPass(std::vector<std::pair<std::string, std::string>> files) : files_(std::move(files)) {}
  const char* name() const override { return "placing the covers and excerpts"; }
  Status run(DiscBuild& build) override {
    // Every file is tried, and each one that cannot be placed adds its own error instead of
    // stopping the pass.
    Status status;
    for (const auto& [from, relative] : files_)
      if (!place(from, build.output(relative))) status.error(from, 0, "cannot be placed in the disc as " + relative);
    return status;
  }

 private:
  std::vector<std::pair<std::string, std::string>> files_;
};

// The introduction movie is the same for every disc this program makes, and takes seconds to
// encode: it is kept beside the disc, known by this program's executable (size and time).
std::string programStamp() {
  std::error_code ec;
  // An empty stamp results when the executable cannot be found, and that turns off keeping movies.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.string() + "\n" + std::to_string(fs::file_size(exe, ec)) + "\n" +
         std::to_string(fs::last_write_time(exe, ec).time_since_epoch().count());
}

class KeepMoviesPass final : public DiscPass {
 public:
  KeepMoviesPass(fs::path cache, std::string stamp) : cache_(std::move(cache)), stamp_(std::move(stamp)) {}
  const char* name() const override { return "keeping the movies for the next build"; }
  Status run(DiscBuild& build) override {
    std::error_code ec;
    // The old cache is cleared first, so movies the build no longer makes do not linger.
    fs::remove_all(cache_, ec);
    fs::create_directories(cache_, ec);
    const fs::path movies = fs::path(build.staging()) / "media" / "movies";
    for (fs::directory_iterator it(movies, ec), end; !ec && it != end; it.increment(ec))
      if (!place(it->path().string(), (cache_ / it->path().filename()).string())) return {};  // only a cache
    // The stamp is written last, after every movie is in place, so it marks a complete cache.
    std::ofstream(cache_ / ".program") << stamp_;
    return {};
  }

 private:
  fs::path cache_;
  std::string stamp_;
};

// The staging source: the demo disc's screens, art, sounds and settings, linked, beside the
// catalogue written from the tags.
std::string linkScreens(const fs::path& screens, const fs::path& source) {
  std::error_code ec;
  for (const char* name : {screenlayout::kScreensDirectory, screenlayout::kArtDirectory, "sounds", "disc.ini"}) {
    const fs::path from = screens / name, to = source / name;
    // Removes what an earlier run put here, so a name that has since vanished from the screens is
    // gone from the source too.
    fs::remove_all(to, ec);
    if (!fs::exists(from, ec)) continue;
    // The absolute path keeps the link valid, since a relative target would be resolved from the
    // source directory. Where a symlink cannot be made, a recursive copy is tried instead.
    fs::create_symlink(fs::absolute(from), to, ec);
    if (ec) fs::copy(from, to, fs::copy_options::recursive, ec);
    // The failure comes back as text; an empty string means every name was placed.
    if (ec) return "cannot put " + from.string() + " into " + source.string() + ": " + ec.message();
  }
  return {};
}

// Removes what the cache holds that this run did not use: covers and excerpts of changed or
// vanished files.
void prune(const fs::path& directory, const std::set<std::string>& used) {
  std::error_code ec;
  // Every entry whose file name is not in used is deleted; an error just ends the walk, since this
  // only trims a cache.
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
    if (!used.count(it->path().filename().string())) fs::remove(it->path(), ec);
}

}  // namespace

bool buildMusicDisc(const MusicDiscOptions& options, MusicDiscSummary& summary) {
  std::error_code ec;
  if (!fs::is_directory(options.music, ec)) {
    summary.problems.push_back("the music folder " + options.music + " does not exist");
    return false;
  }
  if (!fs::is_directory(fs::path(options.screens) / screenlayout::kScreensDirectory, ec)) {
    summary.problems.push_back("the screens " + options.screens + " hold no " + screenlayout::kScreensDirectory + " directory");
    return false;
  }
  fs::path out = fs::absolute(options.output, ec);
  // A trailing slash leaves an empty file name, so "disc/" is taken as "disc".
  if (out.filename().empty()) out = out.parent_path();
  // For /x/disc the cache is /x/.disc.music, beside the output rather than inside it.
  const fs::path cacheDirectory = out.parent_path() / ("." + out.filename().string() + ".music");
  const fs::path coverDirectory = cacheDirectory / "covers", excerptDirectory = cacheDirectory / "excerpts";
  const fs::path source = cacheDirectory / "source";
  fs::create_directories(coverDirectory, ec);
  fs::create_directories(excerptDirectory, ec);
  fs::create_directories(source, ec);
  if (ec) {
    summary.problems.push_back("cannot make " + cacheDirectory.string() + ": " + ec.message());
    return false;
  }

  // The files, and their tags: from the cache where the file is unchanged.
  const std::vector<FoundFile> files = findMusicFiles(options.music);
  summary.files = files.size();
  TagCache cache;
  const std::string cacheFile = (cacheDirectory / "tags.tsv").string();
  // A missing cache, or one with a different header, loads empty, and then every file is read.
  cache.load(cacheFile);
  std::vector<std::size_t> toRead;
  // Only files without an entry that matches their path, size and time are read.
  for (std::size_t i = 0; i < files.size(); ++i)
    if (!cache.find(files[i])) toRead.push_back(i);
  {
    StepProgress progress(options.progress, "reading music files", toRead.size());
    // One result slot per file to read lets the workers write without sharing anything; the cache
    // is filled afterwards, on this thread.
    std::vector<CachedFile> read(toRead.size());
    forEach(toRead.size(), [&](std::size_t i) {
      auto tags = readTrackTags(files[toRead[i]].path);
      if (auto* t = std::get_if<TrackTags>(&tags)) read[i].ok = true, read[i].tags = std::move(*t);
      else read[i].reason = std::get<std::string>(tags);
    }, progress);
    for (std::size_t i = 0; i < toRead.size(); ++i) cache.put(files[toRead[i]], std::move(read[i]));
    summary.read = toRead.size();
    progress.finish("read " + std::to_string(toRead.size()) + " of " + std::to_string(files.size()) + " music files");
  }
  // The cache is saved even when nothing was read, which drops the entries of files that vanished
  // or changed. A failed save counts as a problem, so the disc is not made.
  if (!cache.save(cacheFile, files)) summary.problems.push_back("cannot write the cache " + cacheFile);

  std::vector<std::pair<std::string, TrackTags>> tracks;
  // Maps each readable path to its FoundFile, for the keys of covers and excerpts. The pointers
  // stay valid because files does not change after this.
  std::map<std::string, const FoundFile*> fileOf;
  for (const FoundFile& f : files) {
    const CachedFile* entry = cache.find(f);
    if (!entry) continue;
    // A file whose tags could not be read, on this run or an earlier one, is listed as skipped
    // with the reason kept in the cache.
    if (!entry->ok) {
      summary.skipped.push_back({f.path, entry->reason});
      continue;
    }
    tracks.emplace_back(f.path, entry->tags);
    fileOf[f.path] = &f;
  }
  const Library library = groupTracks(tracks);
  summary.artists = library.artists.size();
  summary.albums = library.albums.size();
  summary.tracks = library.tracks;
  // With no album, either no file was found or every one failed to read.
  if (library.albums.empty()) {
    summary.problems.push_back("no music file of " + options.music + " could be read");
    return false;
  }

  // Covers: the files' own pictures, a cover.jpg or folder.jpg beside them, or generated.
  std::vector<std::pair<std::string, std::string>> placed;  // cached file, place on the disc
  std::set<std::string> usedCovers, usedExcerpts;
  {
    std::vector<CoverSource> sources(library.albums.size());
    std::vector<std::size_t> toDraw;
    for (std::size_t i = 0; i < library.albums.size(); ++i) {
      const LibraryAlbum& album = library.albums[i];
      // chooseCover supplies the source's key, and its hash names the cached cover, so an
      // unchanged source finds its file and is not drawn again.
      sources[i] = chooseCover(library, album, [&](const std::string& path) { return fileKey(*fileOf.at(path)); });
      const std::string name = hexName(hashText(sources[i].key), "jpg");
      sources[i].cached = (coverDirectory / name).string();
      usedCovers.insert(name);
      placed.emplace_back(sources[i].cached, coverName(album));
      // Only covers missing from the cache are drawn.
      if (!fs::is_regular_file(sources[i].cached, ec)) toDraw.push_back(i);
    }
    StepProgress progress(options.progress, "drawing covers", toDraw.size());
    std::vector<std::string> failed(toDraw.size());
    forEach(toDraw.size(), [&](std::size_t i) { failed[i] = drawCover(library, library.albums[toDraw[i]], sources[toDraw[i]]); }, progress);
    for (std::size_t i = 0; i < toDraw.size(); ++i)
      if (!failed[i].empty()) summary.problems.push_back("the cover of \"" + library.albums[toDraw[i]].title + "\": " + failed[i]);
    progress.finish(toDraw.empty() ? "" : "drew " + std::to_string(toDraw.size()) + " covers");
  }

  // Excerpts: 30 seconds of the album's first track long enough to hold them (or its longest).
  CatalogueChoices choices;
  if (options.excerpts) {
    choices.excerpts.assign(library.albums.size(), false);
    choices.excerptSongs.resize(library.albums.size());
    struct Cut {
      std::size_t album;
      const LibraryTrack* track;
      double start;
      std::string cached;
      std::string failed;
    };
    std::vector<Cut> cuts, toCut;
    for (std::size_t i = 0; i < library.albums.size(); ++i) {
      const LibraryAlbum& album = library.albums[i];
      const LibraryTrack* chosen = nullptr;
      // Picks the first track, in album order, that is at least kExcerptSeconds long, and failing
      // that the longest. With kExcerptSeconds at 30 and tracks of 12, 25 and 40 s, the 40 s track
      // is chosen; with only 12 and 25 s, the 25 s one.
      for (const LibraryTrack& t : album.tracks)
        if (t.seconds >= kExcerptSeconds) {
          chosen = &t;
          break;
        }
      if (!chosen)
        for (const LibraryTrack& t : album.tracks)
          if (!chosen || t.seconds > chosen->seconds) chosen = &t;
      const double start = excerptStart(chosen->seconds);
      // The name covers the chosen file's key and the start, so a changed file or a different
      // start means a new cut.
      const std::string name = hexName(hashText(fileKey(*fileOf.at(chosen->path)) + '\n' + std::to_string(start)), "mpg");
      usedExcerpts.insert(name);
      Cut cut{i, chosen, start, (excerptDirectory / name).string(), {}};
      if (fs::is_regular_file(cut.cached, ec)) cuts.push_back(cut);
      else toCut.push_back(cut);
    }
    StepProgress progress(options.progress, "cutting excerpts", toCut.size());
    forEach(toCut.size(), [&](std::size_t i) { toCut[i].failed = cutExcerpt(toCut[i].track->path, toCut[i].cached, toCut[i].start); }, progress);
    progress.finish(toCut.empty() ? "" : "cut " + std::to_string(toCut.size()) + " excerpts");
    // Counts every attempted cut, including those that failed.
    summary.excerptsCut = toCut.size();
    for (const Cut& cut : toCut) {
      if (cut.failed.empty()) cuts.push_back(cut);
      // A track FFmpeg cannot decode leaves its album without an excerpt, not the disc unmade.
      else summary.skipped.push_back({cut.track->path, "no excerpt: " + cut.failed});
    }
    // Excerpts taken from the cache and newly cut ones alike mark their album as having one and
    // join the files placed on the disc.
    for (const Cut& cut : cuts) {
      choices.excerpts[cut.album] = true;
      choices.excerptSongs[cut.album] = cut.track->title;
      placed.emplace_back(cut.cached, std::string(medialayout::kAudioDirectory) + "/" + excerptName(library.albums[cut.album]));
    }
  }
  // Pruning runs before the problems check, so even a failing run trims the cache. With
  // --no-excerpts nothing is marked used, so every cached excerpt is removed.
  prune(coverDirectory, usedCovers);
  prune(excerptDirectory, usedExcerpts);
  // Problems from the covers or the tag cache stop the run here, before the catalogue is written.
  if (!summary.problems.empty()) return false;

  if (std::string failed = writeCatalogue(library, choices, (source / "catalogue").string()); !failed.empty()) {
    summary.problems.push_back(failed);
    return false;
  }
  if (std::string failed = linkScreens(options.screens, source); !failed.empty()) {
    summary.problems.push_back(failed);
    return false;
  }

  DiscBuildOptions buildOptions;
  buildOptions.source = source.string();
  buildOptions.output = options.output;
  buildOptions.progress = options.progress;
  DiscBuild build(buildOptions);
  SharedCatalogue catalogue = addCataloguePasses(build);
  const fs::path movieCache = cacheDirectory / "movies";
  const std::string stamp = programStamp();
  std::ifstream stampFile(movieCache / ".program");
  // A missing stamp file reads as an empty string.
  const std::string kept((std::istreambuf_iterator<char>(stampFile)), std::istreambuf_iterator<char>());
  // An empty stamp never counts as a match, so when the executable is unknown the movies are
  // encoded every time.
  if (!stamp.empty() && kept == stamp) {
    // The kept movies join the placed files; this has to happen before placed is moved into its
    // pass below.
    for (fs::directory_iterator it(movieCache, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().filename() != ".program")
        placed.emplace_back(it->path().string(), "media/movies/" + it->path().filename().string());
  } else {
    build.addPass(makeMoviesPass(catalogue));
    // Added after the movies pass, so it can take the freshly encoded movies from staging.
    if (!stamp.empty()) build.addPass(std::make_unique<KeepMoviesPass>(movieCache, stamp));
  }
  build.addPass(std::make_unique<CreditsPass>(catalogue));
  build.addPass(std::make_unique<PreparedMediaPass>(std::move(placed)));
  addScreenPasses(build);
  // On failure the build's own errors are printed here, and the summary gets only their count.
  if (!build.run()) {
    build.status().print(stderr);
    summary.problems.push_back(std::to_string(build.status().count()) + " problems building the disc");
    return false;
  }
  return true;
}

// argv holds only what follows --from-music, so the scan starts at index 0.
int musicDiscMain(int argc, char** argv, const std::string& defaultScreens) {
  MusicDiscOptions options;
  options.screens = defaultScreens;
  std::vector<std::string> paths;
  for (int i = 0; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-q")) options.progress = false;
    else if (!std::strcmp(argv[i], "--no-excerpts")) options.excerpts = false;
    else if (!std::strcmp(argv[i], "--screens") && i + 1 < argc) options.screens = argv[++i];
    else if (argv[i][0] == '-' && argv[i][1] != '\0') paths.clear(), paths.resize(3);
    else paths.emplace_back(argv[i]);
  }
  // Exit codes: 2 for usage, 1 when no disc was made, 0 when it was.
  if (paths.size() != 2) {
    std::fprintf(stderr, "usage: discbuild --from-music MUSIC_DIR OUT [-q] [--no-excerpts] [--screens SRC]\n");
    return 2;
  }
  options.music = paths[0];
  options.output = paths[1];
  MusicDiscSummary summary;
  const bool made = buildMusicDisc(options, summary);
  // The summary is printed even with -q when files were skipped: a user must learn of them.
  if (options.progress)
    std::fprintf(stderr, "discbuild: %zu artist%s, %zu album%s, %zu track%s from %zu music file%s (%zu read, the rest unchanged)\n",
                 summary.artists, summary.artists == 1 ? "" : "s", summary.albums, summary.albums == 1 ? "" : "s",
                 summary.tracks, summary.tracks == 1 ? "" : "s", summary.files, summary.files == 1 ? "" : "s", summary.read);
  if (!summary.skipped.empty()) {
    std::fprintf(stderr, "discbuild: %zu file%s skipped:\n", summary.skipped.size(), summary.skipped.size() == 1 ? "" : "s");
    for (const SkippedFile& s : summary.skipped) std::fprintf(stderr, "  %s: %s\n", s.path.c_str(), s.reason.c_str());
  }
  if (!made) {
    for (const std::string& p : summary.problems) std::fprintf(stderr, "discbuild: %s\n", p.c_str());
    std::fprintf(stderr, "discbuild: no disc was made\n");
    return 1;
  }
  if (options.progress) std::fprintf(stderr, "discbuild: made %s\n", options.output.c_str());
  return 0;
}

}  // namespace musicdisc
