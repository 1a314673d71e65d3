// check_wave FILE.wav sound|silence: whether a run's recorded sound holds what it should. A
// frame counts as sound when a sample of it is further than a rounding error from zero.
// Exit status 0 when it does; the frames and the loudest sample are printed either way.
//
// check_wave FILE.wav match REFERENCE.wav: whether the recording holds the reference (a clip as
// our decoder decodes it) played through: the reference, taken to the recording's rate, is
// found where it lines up best, and over their overlap (at least half a second, or all of the
// reference) the two must be alike in shape (a normalised correlation of 0.9 or more), whatever
// the volume. A wrong clip, a garbled one or one with gaps fails.
//
// check_wave FILE.wav quiet-end MS: sound somewhere, and silence over the last MS milliseconds
// (a clip stopped before then is not heard after it).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/files/SystemPaths.h"
#include "platform/core/audio/WaveFile.h"

namespace {

struct Mono {
  std::vector<double> samples;
  unsigned rate = 0;
};

// A 16-bit PCM WAVE file as one channel (the channels' mean).
bool readMono(const std::string& path, Mono* out) {
  auto bytes = platform::readWholeFile(path, 256u << 20);
  if (!bytes) {
    std::fprintf(stderr, "%s\n", bytes.error().c_str());
    return false;
  }
  const std::vector<std::uint8_t> image(bytes->begin(), bytes->end());
  auto header = platform::readWaveHeader(image);
  if (!header || header->formatTag != 1 || header->bitsPerSample != 16 || header->channels == 0) {
    std::fprintf(stderr, "%s: expected 16-bit PCM\n", path.c_str());
    return false;
  }
  const std::size_t channels = header->channels;
  const std::size_t frames = header->dataBytes / (2 * channels);
  out->rate = header->sampleRate;
  out->samples.assign(frames, 0.0);
  for (std::size_t f = 0; f < frames; ++f) {
    double sum = 0;
    for (std::size_t c = 0; c < channels; ++c) {
      const std::size_t i = header->dataOffset + 2 * (f * channels + c);
      sum += static_cast<std::int16_t>(image[i] | (image[i + 1] << 8));
    }
    out->samples[f] = sum / static_cast<double>(channels);
  }
  return true;
}

std::vector<double> resampled(const Mono& in, unsigned rate) {
  if (in.rate == rate || in.samples.empty()) return in.samples;
  const double step = static_cast<double>(in.rate) / rate;
  const std::size_t count = static_cast<std::size_t>(static_cast<double>(in.samples.size() - 1) / step) + 1;
  std::vector<double> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double at = static_cast<double>(i) * step;
    const std::size_t k = static_cast<std::size_t>(at);
    const double t = at - static_cast<double>(k);
    const double next = k + 1 < in.samples.size() ? in.samples[k + 1] : in.samples[k];
    out[i] = in.samples[k] * (1 - t) + next * t;
  }
  return out;
}

// The normalised correlation of a and b[lag..] over `length` samples, each `stride` apart.
double correlation(const std::vector<double>& a, const std::vector<double>& b, std::size_t lag, std::size_t length,
                   std::size_t stride) {
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < length; i += stride) {
    ab += a[i] * b[lag + i];
    aa += a[i] * a[i];
    bb += b[lag + i] * b[lag + i];
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

int match(const std::string& playedPath, const std::string& referencePath) {
  Mono played;
  Mono reference;
  if (!readMono(playedPath, &played) || !readMono(referencePath, &reference)) return 1;
  const std::vector<double> ref = resampled(reference, played.rate);
  const std::vector<double>& rec = played.samples;
  const std::size_t window = std::min<std::size_t>(ref.size(), played.rate);  // one second to line up
  if (window == 0 || rec.size() < window) {
    std::fprintf(stderr, "%s: too short to hold %s\n", playedPath.c_str(), referencePath.c_str());
    return 1;
  }
  // Coarse search on every 8th sample, then every lag near the best.
  std::size_t best = 0;
  double bestScore = -2;
  for (std::size_t lag = 0; lag + window <= rec.size(); lag += 8) {
    const double score = correlation(ref, rec, lag, window, 8);
    if (score > bestScore) bestScore = score, best = lag;
  }
  const std::size_t from = best > 16 ? best - 16 : 0;
  for (std::size_t lag = from; lag <= best + 16 && lag + window <= rec.size(); ++lag) {
    const double score = correlation(ref, rec, lag, window, 1);
    if (score > bestScore || lag == from) bestScore = score, best = lag;
  }
  const std::size_t overlap = std::min(ref.size(), rec.size() - best);
  const double score = correlation(ref, rec, best, overlap, 1);
  std::printf("%s: %s found at %.3f s, %.3f s alike with a correlation of %.4f\n", playedPath.c_str(),
              referencePath.c_str(), static_cast<double>(best) / played.rate, static_cast<double>(overlap) / played.rate,
              score);
  const bool longEnough = overlap >= ref.size() || overlap >= played.rate / 2;
  return longEnough && score >= 0.9 ? 0 : 1;
}

int quietEnd(const std::string& path, const std::string& milliseconds) {
  Mono played;
  if (!readMono(path, &played)) return 1;
  const std::size_t tail = static_cast<std::size_t>(std::atol(milliseconds.c_str())) * played.rate / 1000;
  const std::vector<double>& s = played.samples;
  if (tail == 0 || s.size() <= tail) {
    std::fprintf(stderr, "%s: shorter than the quiet end of %s ms\n", path.c_str(), milliseconds.c_str());
    return 1;
  }
  double before = 0;
  double after = 0;
  const std::size_t quietFrom = s.size() - tail;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double& loudest = i < quietFrom ? before : after;
    loudest = std::max(loudest, std::abs(s[i]));
  }
  std::printf("%s: the loudest sample %.0f before the last %s ms, %.0f in them\n", path.c_str(), before,
              milliseconds.c_str(), after);
  return before > 2 && after <= 2 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[2]) == "match") return match(argv[1], argv[3]);
  if (argc == 4 && std::string(argv[2]) == "quiet-end") return quietEnd(argv[1], argv[3]);
  if (argc != 3 || (std::string(argv[2]) != "sound" && std::string(argv[2]) != "silence")) {
    std::fprintf(stderr, "usage: check_wave FILE.wav sound|silence\n       check_wave FILE.wav match REFERENCE.wav\n       check_wave FILE.wav quiet-end MS\n");
    return 2;
  }
  const std::string path = argv[1];
  auto bytes = platform::readWholeFile(path, 256u << 20);
  if (!bytes) {
    std::fprintf(stderr, "%s\n", bytes.error().c_str());
    return 1;
  }
  const std::vector<std::uint8_t> image(bytes->begin(), bytes->end());
  auto header = platform::readWaveHeader(image);
  if (!header) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), header.error().c_str());
    return 1;
  }
  if (header->formatTag != 1 || header->bitsPerSample != 16 || header->truncated) {
    std::fprintf(stderr, "%s: expected whole 16-bit PCM\n", path.c_str());
    return 1;
  }
  int loudest = 0;
  std::size_t loudSamples = 0;
  for (std::size_t i = header->dataOffset; i + 1 < header->dataOffset + header->dataBytes; i += 2) {
    const auto sample = static_cast<std::int16_t>(image[i] | (image[i + 1] << 8));
    loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    if (std::abs(static_cast<int>(sample)) > 2) ++loudSamples;
  }
  const std::size_t frames = header->dataBytes / header->blockAlign;
  std::printf("%s: %zu frames at %u Hz, %zu samples of sound, the loudest %d\n", path.c_str(), frames,
              header->sampleRate, loudSamples, loudest);
  const bool wantSound = std::string(argv[2]) == "sound";
  if (frames == 0) return 1;  // a run that recorded nothing heard nothing, whatever was wanted
  return (loudSamples > 0) == wantSound ? 0 : 1;
}
