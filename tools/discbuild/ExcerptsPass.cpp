// The audio excerpts the catalogue names, made for every build: a piece in the album's genre
// synthesised from its key, written as a WAVE file and encoded by ffmpeg (an argument vector,
// never a shell) into what the name asks for: ".mpg" an MPEG-1 system stream with Layer II
// audio, as the program's player expects, ".mp2" a bare Layer II stream, ".wav" the WAVE file
// itself. ffmpeg runs in its bit-exact mode without metadata, so the same catalogue gives the
// same bytes.
//
// Because they are the same, a build may keep them in a cache directory and take them from
// there next time: a piece is known by this discbuild's own executable (a changed synthesiser
// is a new program), its seed, its genre and its kind of file. The disc is made in every build,
// and most builds change a screen or a review, not the music.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <cstdio>

#include "discformat/Vocabulary.h"
#include "framework/object/FileName.h"
#include "framework/object/String.h"
#include "platform/core/audio/WaveFile.h"
#include "platform/core/desktop/ProcessLauncher.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/ExcerptSynth.h"
#include "tools/discbuild/MediaPasses.h"
#include "tools/discbuild/ParallelWork.h"
#include "tools/discbuild/ResourceNames.h"

namespace fs = std::filesystem;

namespace {

enum class Container { system, bare, wave };

struct Job {
  std::string name;     // below the audio directory
  std::string output;   // the file to write
  std::string scratch;  // the WAVE file ffmpeg reads
  Container container = Container::system;
  std::uint64_t seed = 0;
  std::string genre;
  std::string shown;  // the catalogue file that names it, for messages
  std::string cached;  // where the cache keeps it; empty without a cache
};

// FNV-1a, 64 bits: quick, and plenty to tell a few hundred pieces and programs apart.
std::uint64_t hashBytes(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull) {
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}

// This program, as the cache knows it: the bytes of its executable.
std::uint64_t programHash() {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  std::string bytes(std::size_t(1) << 20, '\0');
  std::uint64_t hash = 0xcbf29ce484222325ull;
  while (in.read(bytes.data(), std::streamsize(bytes.size())) || in.gcount() > 0)
    hash = hashBytes(std::string_view(bytes.data(), std::size_t(in.gcount())), hash);
  return hash;
}

// The cache's own files, "0123456789abcdef.mpg" (or one left half written): pruning touches
// nothing else, whatever directory it is given.
bool isCacheEntry(const std::string& name) {
  if (name.size() < 18 || name[16] != '.') return false;
  for (std::size_t i = 0; i < 16; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  std::string kind = name.substr(17);
  if (kind.size() > 5 && kind.compare(kind.size() - 5, 5, ".part") == 0) kind.resize(kind.size() - 5);
  return kind == "mpg" || kind == "mpeg" || kind == "mp2" || kind == "wav";
}

// Copies through a temporary name, so that a reader never sees half a file.
bool copyWhole(const std::string& from, const std::string& to) {
  std::error_code ec;
  const std::string temporary = to + ".part";
  fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temporary, to, ec);
  if (ec) fs::remove(temporary, ec);
  return !ec;
}

std::string writeWave(const std::string& path, const excerptsynth::Excerpt& excerpt) {
  const std::uint32_t bytes = std::uint32_t(excerpt.samples.size() * sizeof(std::int16_t));
  const std::vector<std::uint8_t> header = platform::pcmWaveHeader({excerpt.rate, excerpt.channels, 16}, bytes);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
  // Samples are little-endian in the file, as they are in memory on the machines that build.
  static_assert(std::endian::native == std::endian::little);
  out.write(reinterpret_cast<const char*>(excerpt.samples.data()), std::streamsize(bytes));
  out.close();
  if (!out) return "cannot be written to " + path + ": " + std::strerror(errno);
  return {};
}

// Makes a batch of excerpts. ffmpeg encodes the whole batch in one run, several inputs to as
// many outputs: most of its time for one short clip goes in starting up.
std::string make(const std::vector<const Job*>& batch) {
  std::vector<std::string> args = {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-threads", "1"};
  std::vector<std::string> outputs;
  int inputs = 0;
  for (const Job* job : batch) {
    const excerptsynth::Excerpt excerpt =
        excerptsynth::synthesise(excerptsynth::styleForGenre(job->genre, job->seed), job->seed);
    if (job->container == Container::wave) {
      if (std::string failed = writeWave(job->output, excerpt); !failed.empty()) return job->name + ": " + failed;
      continue;
    }
    if (std::string failed = writeWave(job->scratch, excerpt); !failed.empty()) return job->name + ": " + failed;
    args.insert(args.end(), {"-fflags", "+bitexact", "-i", job->scratch});
    const std::vector<std::string> output = {
        "-map", std::to_string(inputs++) + ":a", "-map_metadata", "-1", "-c:a", "mp2", "-b:a", "128k",
        "-ar", std::to_string(excerptsynth::kRate), "-ac", "2", "-flags", "+bitexact", "-fflags", "+bitexact",
        "-f", job->container == Container::system ? "mpeg" : "mp2", job->output};
    outputs.insert(outputs.end(), output.begin(), output.end());
  }
  if (inputs == 0) return {};
  args.insert(args.end(), outputs.begin(), outputs.end());
  const auto status = platform::runProgramAndWait("ffmpeg", args);
  std::error_code ec;
  for (const Job* job : batch) fs::remove(job->scratch, ec);
  std::string names;
  for (const Job* job : batch)
    if (job->container != Container::wave) names += (names.empty() ? "" : ", ") + job->name;
  if (!status.ok()) return names + ": " + status.error() + " (is the Debian package ffmpeg installed?)";
  if (*status != 0) return names + ": ffmpeg failed with status " + std::to_string(*status);
  return {};
}

}  // namespace

Status ExcerptsPass::run(DiscBuild& build) {
  const Catalogue& catalogue = state_->catalogue;
  Status status;
  const std::string scratchDirectory = fs::path(build.output(".excerpt-parts/x")).parent_path().string();
  std::map<std::string, Job> jobs;  // one excerpt per file, the first record's
  std::uint64_t program = 0;
  bool ok = true;
  for (const Clip& clip : catalogue.audio) {
    const std::string& shown = catalogue.files[clip.place.file];
    auto safe = resourcenames::safeName(clip.file);
    if (!safe) {
      status.error(shown, clip.place.line, "\"FILENAME\" \"" + clip.file + "\" must name a file below the disc");
      ok = false;
      continue;
    }
    std::string name = *safe;
    const std::string extension = toLowerText(extensionPart(filePart(name)));
    Container container = Container::system;
    if (extension.empty()) name += std::string(".") + medialayout::kAudioExtension;
    else if (extension == "mp2") container = Container::bare;
    else if (extension == "wav") container = Container::wave;
    else if (extension != "mpg" && extension != "mpeg") {
      status.error(shown, clip.place.line,
                   "the excerpt \"" + clip.file + "\" must be an \".mpg\", \".mp2\" or \".wav\" file");
      ok = false;
      continue;
    }
    const std::string key = toLowerText(name);
    if (jobs.count(key)) continue;
    Job job;
    job.name = name;
    job.output = build.output(std::string(medialayout::kAudioDirectory) + "/" + name);
    job.scratch = scratchDirectory + "/excerpt" + std::to_string(jobs.size()) + ".wav";
    job.container = container;
    // An album's excerpt is seeded by the album; an artist's own by the artist, kept apart.
    const Artist* artist = clip.artist >= 0 ? &catalogue.artists[std::size_t(clip.artist)] : nullptr;
    if (clip.album >= 0) {
      const Album& album = catalogue.albums[std::size_t(clip.album)];
      job.seed = std::uint64_t(std::uint32_t(album.aid));
      job.genre = genreCodeForBits(album.genre ? album.genre : artist ? artist->genre : 0);
    } else if (artist) {
      job.seed = (std::uint64_t(1) << 32) | std::uint32_t(artist->pid);
      job.genre = genreCodeForBits(artist->genre);
    }
    job.shown = shown;
    if (!cache_.empty()) {
      if (!program) program = programHash();
      const std::string kind = extension.empty() ? medialayout::kAudioExtension : extension;
      char hex[24];
      std::snprintf(hex, sizeof hex, "%016llx",
                    static_cast<unsigned long long>(hashBytes(std::to_string(job.seed) + " " + job.genre + " " + kind, program)));
      job.cached = (fs::path(cache_) / (std::string(hex) + "." + kind)).string();
    }
    jobs.emplace(key, std::move(job));
  }
  if (!ok) return status;

  // Batches of up to eight, and at least two for every thread while there are enough.
  std::vector<const Job*> list;
  std::size_t reused = 0;
  std::error_code ec;
  for (const auto& [key, job] : jobs) {
    if (!job.cached.empty() && fs::is_regular_file(job.cached, ec) && copyWhole(job.cached, job.output)) ++reused;
    else list.push_back(&job);
  }
  if (!cache_.empty()) fs::create_directories(cache_, ec);
  if (reused) Progress::note(build.showProgress(), std::to_string(reused) + " excerpts from " + cache_);
  const std::size_t perBatch =
      std::clamp<std::size_t>((list.size() + 2 * parallelwork::threads() - 1) / (2 * parallelwork::threads()), 1, 8);
  std::vector<std::vector<const Job*>> batches;
  for (std::size_t i = 0; i < list.size(); i += perBatch)
    batches.emplace_back(list.begin() + std::ptrdiff_t(i), list.begin() + std::ptrdiff_t(std::min(list.size(), i + perBatch)));
  Progress progress(build.showProgress(), "making audio excerpts", batches.size(), 4);
  const std::vector<std::string> results =
      parallelwork::run(batches.size(), [&](std::size_t i) { return make(batches[i]); }, progress);
  for (std::size_t i = 0; i < batches.size(); ++i) {
    if (results[i].empty()) {
      for (const Job* job : batches[i])
        if (!job->cached.empty()) copyWhole(job->output, job->cached);
      continue;
    }
    status.error(batches[i].front()->shown, "the excerpts " + results[i]);
    ok = false;
  }
  fs::remove_all(scratchDirectory, ec);
  // Pieces no record names any more, or made by an older program, go.
  if (ok && !cache_.empty()) {
    std::set<std::string> used;
    for (const auto& [key, job] : jobs) used.insert(fs::path(job.cached).filename().string());
    for (const auto& entry : fs::directory_iterator(cache_, ec)) {
      const std::string name = entry.path().filename().string();
      if (isCacheEntry(name) && !used.count(name)) fs::remove(entry.path(), ec);
    }
  }
  return status;
}
