// discbuild --from-music on a folder of 10,000 tracks: 1,000 albums of ten tracks by 250 artists,
// made by copying two short tones (Ogg Vorbis and MP3, encoded by the ffmpeg command) under new
// tags written with TagLib. The first build reads every file (the files read per second are
// its counter, with the tags alone read by BM_ReadTags); a re-build after one file was retagged reads that file alone. Neither cuts
// excerpts: the goal is the tags, the catalogue and the disc build at scale.
//
//   build/bench/music/bench_music_disc [--benchmark_filter=...]
//
// MUSIC_BENCH_DIR names the scratch directory (default: $TMPDIR or /tmp); it is removed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include "platform/core/desktop/ProcessLauncher.h"
#include "tools/musicdisc/MusicDisc.h"
#include "tools/musicdisc/TagCache.h"
#include "tools/musicdisc/TrackTags.h"

namespace fs = std::filesystem;

namespace {

constexpr int kArtists = 250;
constexpr int kAlbumsPerArtist = 4;
constexpr int kTracksPerAlbum = 10;
constexpr const char* kGenres[] = {"Rock", "Jazz", "Hip-Hop", "Folk", "Chiptune", "Country", "Electronic", "Soundtrack"};

struct Folder {
  fs::path root;
  fs::path music;
  std::size_t files = 0;
  fs::path changed;  // the file the re-build retags
};

bool tag(const fs::path& file, const std::string& title, const std::string& artist, const std::string& album,
         int track, int year, const char* genre) {
  TagLib::FileRef ref(file.c_str(), false);
  if (ref.isNull()) return false;
  TagLib::PropertyMap map;
  map.replace("TITLE", TagLib::StringList(TagLib::String(title, TagLib::String::UTF8)));
  map.replace("ARTIST", TagLib::StringList(TagLib::String(artist, TagLib::String::UTF8)));
  map.replace("ALBUM", TagLib::StringList(TagLib::String(album, TagLib::String::UTF8)));
  map.replace("TRACKNUMBER", TagLib::StringList(TagLib::String(std::to_string(track))));
  map.replace("DATE", TagLib::StringList(TagLib::String(std::to_string(year))));
  map.replace("GENRE", TagLib::StringList(TagLib::String(genre)));
  ref.file()->setProperties(map);
  return ref.save();
}

const Folder& folder() {
  static const Folder made = [] {
    Folder f;
    const char* base = std::getenv("MUSIC_BENCH_DIR");
    const char* tmp = std::getenv("TMPDIR");
    f.root = fs::path(base ? base : tmp ? tmp : "/tmp") / ("orvell-music-bench-" + std::to_string(getpid()));
    f.music = f.root / "music";
    fs::create_directories(f.music);
    for (const char* kind : {"ogg", "mp3"}) {
      const auto status = platform::runProgramAndWait(
          "ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=330:duration=1", "-b:a",
                     "32k", (f.root / (std::string("tone.") + kind)).string()});
      if (!status.ok() || *status != 0) std::abort();
    }
    for (int a = 0; a < kArtists; ++a) {
      const std::string artist = "Artist " + std::to_string(a);
      for (int b = 0; b < kAlbumsPerArtist; ++b) {
        const std::string album = "Album " + std::to_string(b) + " of " + artist;
        const fs::path dir = f.music / artist / album;
        fs::create_directories(dir);
        for (int t = 1; t <= kTracksPerAlbum; ++t) {
          const char* kind = t % 2 ? "ogg" : "mp3";
          const fs::path file = dir / (std::to_string(t) + "." + kind);
          fs::copy_file(f.root / (std::string("tone.") + kind), file);
          if (!tag(file, "Song " + std::to_string(t), artist, album, t, 1960 + (a + b) % 40,
                   kGenres[(a + b) % std::size(kGenres)]))
            std::abort();
          ++f.files;
          if (f.changed.empty()) f.changed = file;
        }
      }
    }
    return f;
  }();
  return made;
}

musicdisc::MusicDiscOptions options() {
  musicdisc::MusicDiscOptions o;
  o.music = folder().music.string();
  o.output = (folder().root / "disc").string();
  o.screens = ORVELL_DEMO_DISC_SOURCE;
  o.excerpts = false;
  o.progress = false;
  return o;
}

void BM_MusicDiscFirstBuild(benchmark::State& state) {
  const Folder& f = folder();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(f.root / "disc");
    fs::remove_all(f.root / ".disc.music");
    state.ResumeTiming();
    musicdisc::MusicDiscSummary summary;
    if (!musicdisc::buildMusicDisc(options(), summary) || summary.read != f.files) state.SkipWithError("the build failed");
  }
  state.counters["files"] = double(f.files);
  state.counters["files_per_s_whole_build"] = benchmark::Counter(double(f.files) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MusicDiscFirstBuild)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_MusicDiscRebuildOneChanged(benchmark::State& state) {
  const Folder& f = folder();
  if (!fs::exists(f.root / "disc")) {
    musicdisc::MusicDiscSummary summary;
    musicdisc::buildMusicDisc(options(), summary);
  }
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tag(f.changed, "Retitled " + std::to_string(++round), "Artist 0", "Album 0 of Artist 0", 1, 1960, "Rock");
    state.ResumeTiming();
    musicdisc::MusicDiscSummary summary;
    if (!musicdisc::buildMusicDisc(options(), summary) || summary.read != 1) state.SkipWithError("the re-build read more than the changed file");
  }
}
BENCHMARK(BM_MusicDiscRebuildOneChanged)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

// The tags alone, one file after another: the files TagLib reads per second on one thread.
void BM_ReadTags(benchmark::State& state) {
  const std::vector<musicdisc::FoundFile> files = musicdisc::findMusicFiles(folder().music.string());
  std::size_t read = 0;
  for (auto _ : state)
    for (const auto& file : files) {
      benchmark::DoNotOptimize(musicdisc::readTrackTags(file.path));
      ++read;
    }
  state.counters["files_per_s"] = benchmark::Counter(double(read), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadTags)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// Removes the scratch folder when the program ends.
struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    if (!folder().root.empty()) fs::remove_all(folder().root, ec);
  }
} cleanup;

}  // namespace
