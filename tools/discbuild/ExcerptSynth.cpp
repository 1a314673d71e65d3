/*
 * Synthesises a short stereo music excerpt in one of eight styles from a seed. An Arranger takes a
 * tempo, progression, scale, key and groove from its style's sheet using a SeededRandom, fits a
 * whole number of bars to a target length, composes two melody phrases, then plays each bar's
 * drums, bass, chords and melody through a Band. Band turns every note or hit into a per-sample
 * lambda that Mix::add runs at once and sums, panned, into two float channels. finish adds a small
 * reverb, scales to a fixed peak, fades both ends and returns interleaved 16-bit samples;
 * styleForGenre maps genre codes to styles.
 */
#include "tools/discbuild/ExcerptSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "tools/discbuild/SeededRandom.h"

namespace excerptsynth {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kSecondsPerSample = 1.0 / kRate;

// Equal temperament with note 69 at 440 Hz: note 81 gives 880 Hz and note 57 gives 220 Hz;
// fractional notes are allowed.
double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// --- oscillators -----------------------------------------------------------------------------

// One cycle of a waveform, read with a phase in cycles: table look-ups keep a piece of many
// sustained organ and pad notes quick to make.
class Wavetable {
 public:
  static constexpr int kSize = 4096;
  // The table holds kSize + 1 samples and the last repeats sample 0 (i % kSize), so at() can
  // interpolate from index kSize - 1 to kSize without wrapping the index.
  explicit Wavetable(const std::function<double(double)>& cycle) {
    for (int i = 0; i <= kSize; ++i) samples_[std::size_t(i)] = float(cycle(double(i % kSize) / kSize));
  }
  // Only the fractional part of the phase is used, so callers may let phases grow without bound or
  // go negative: phase -0.25 floors to -1, leaving 0.75, which reads position 3072 of 4096.
  float at(double phase) const {
    long whole = long(phase);  // the floor, without a call to the library
    if (phase < double(whole)) --whole;
    const double position = (phase - double(whole)) * kSize;
    const int i = int(position);
    const float f = float(position - i);
    return samples_[std::size_t(i)] + f * (samples_[std::size_t(i) + 1] - samples_[std::size_t(i)]);
  }

 private:
  std::array<float, kSize + 1> samples_{};
};

// A sum of harmonics, each weight over its number of the fundamental.
Wavetable harmonics(std::initializer_list<double> weights, double peak) {
  std::vector<double> w(weights);
  // Dividing by `peak` keeps the summed harmonics near ±1; each caller picks the divisor for its
  // own weights.
  return Wavetable([w, peak](double x) {
    double s = 0;
    for (std::size_t h = 0; h < w.size(); ++h) s += w[h] * std::sin(kTwoPi * double(h + 1) * x);
    return s / peak;
  });
}

const Wavetable& sineTable() {
  // Built once on first use, as are the other tables below, and shared by every voice.
  static const Wavetable table([](double x) { return std::sin(kTwoPi * x); });
  return table;
}
// Saw and square waves with no harmonic above about 20 kHz for the note they play: harmonics
// past half the sample rate would fold back as whistles. Four tables, chosen by the pitch.
Wavetable bandLimited(int highest, int step, double scale) {
  // With step 1 every harmonic is summed at 1/h, a saw; with step 2 only the odd ones, a square.
  // `scale` brings the sum near ±1.
  return Wavetable([=](double x) {
    double s = 0;
    for (int h = 1; h <= highest; h += step) s += std::sin(kTwoPi * h * x) / h;
    return s * scale;
  });
}
// Each threshold keeps the top harmonic of its table near 20 kHz: a 499 Hz saw in band 0 reaches
// 40 × 499 = 19960 Hz, a 1999 Hz one in band 2 reaches 10 × 1999 = 19990 Hz.
std::size_t bandFor(double f) { return f < 500 ? 0 : f < 1000 ? 1 : f < 2000 ? 2 : 3; }
const Wavetable& sawTable(double f) {
  static const Wavetable tables[] = {bandLimited(40, 1, 0.55), bandLimited(20, 1, 0.55), bandLimited(10, 1, 0.55),
                                     bandLimited(5, 1, 0.55)};
  return tables[bandFor(f)];
}
const Wavetable& squareTable(double f) {
  static const Wavetable tables[] = {bandLimited(39, 2, 0.8), bandLimited(19, 2, 0.8), bandLimited(9, 2, 0.8),
                                     bandLimited(5, 2, 0.8)};
  return tables[bandFor(f)];
}
// Drawbars 8', 4', 2 2/3', 2', 1 3/5' and 1' pulled part way: a church-hall tonewheel organ.
const Wavetable& organTable() {
  // Weights are for harmonics 1 to 8 in order; 2.4 divides their sum.
  static const Wavetable table = harmonics({1.0, 0.75, 0.55, 0.4, 0.15, 0.3, 0, 0.2}, 2.4);
  return table;
}
const Wavetable& bassTable() {
  static const Wavetable table = harmonics({1.0, 0.45, 0.18, 0.08}, 1.4);
  return table;
}

// A one-pole low-pass filter; `cutoff` in hertz. The coefficient is worked out again only when
// the cutoff moves, which most voices never do.
struct LowPass {
  float y = 0;
  // Starting at -1 makes the first call always work out the coefficient; `y` carries the filter's
  // state from sample to sample, so every voice needs its own LowPass.
  double cutoff = -1;
  float a = 1;
  float run(float x, double to) {
    if (to != cutoff) {
      cutoff = to;
      // a = 1 - exp(-2π·cutoff/rate): a higher cutoff gives a larger step towards the input each
      // sample.
      a = float(1.0 - std::exp(-kTwoPi * to / kRate));
    }
    y += a * (x - y);
    return y;
  }
};

// A soft clipper close to tanh and much cheaper: guitars and basses call it for every sample.
float softClip(float x) {
  if (x > 3.f) return 1.f;
  if (x < -3.f) return -1.f;
  // x(27 + x²)/(27 + 9x²) reaches exactly 1 at x = 3 (3 × 36 / 108), so the clamps above join the
  // curve without a step.
  return x * (27.f + x * x) / (27.f + 9.f * x * x);
}

// exp(-t * perSecond), sample by sample, by multiplying: the drums and decaying notes need
// many of them.
struct Decay {
  explicit Decay(double perSecond) : factor(float(std::exp(-perSecond / kRate))) {}
  float level = 1.f;
  float factor;
  // Returns the level before multiplying, so the first sample is at full level; after one second
  // of samples the level is exp(-perSecond).
  float next() {
    const float v = level;
    level *= factor;
    return v;
  }
};

// Attack, decay to a sustain level, and a release after `hold` seconds.
float envelope(double t, double hold, double attack, double decay, double sustain, double release) {
  // Rises linearly over `attack`, falls linearly to `sustain` over `decay`, and after `hold` is
  // scaled by a ramp reaching zero `release` seconds later. With attack 0.01, decay 0.05, sustain
  // 0.9, hold 1 and release 0.1, t = 1.05 gives 0.9 × 0.5 = 0.45.
  double level;
  if (t < attack) level = t / attack;
  else if (t < attack + decay) level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
  else level = sustain;
  if (t > hold) {
    const double k = 1.0 - (t - hold) / release;
    if (k <= 0) return 0;
    level *= k;
  }
  return float(level);
}

// --- the mix ---------------------------------------------------------------------------------

class Mix {
 public:
  // Both channels are silent and fixed in length from the start; nothing ever grows them.
  explicit Mix(std::size_t frames) : left_(frames, 0.f), right_(frames, 0.f) {}
  std::size_t frames() const { return left_.size(); }

  // Adds `count` samples of `voice(i, t)` from `start` seconds, at `gain`, placed at `pan`
  // (-1 left to 1 right) with equal power.
  template <typename Voice>
  void add(double start, double seconds, float gain, float pan, Voice&& voice) {
    if (start < 0) start = 0;
    // The start is rounded to the nearest frame, while `count` is truncated.
    const std::size_t first = std::size_t(std::lround(start * kRate));
    const std::size_t count = std::size_t(seconds * kRate);
    // Pan -1 to 1 maps to an angle of 0 to π/2, so pan 0 gives cos = sin ≈ 0.707 on each side and
    // pan -1 puts everything on the left.
    const float angle = float((pan + 1.0) * kPi / 4.0);
    const float l = gain * std::cos(angle), r = gain * std::sin(angle);
    // Samples that would fall past the end of the mix are dropped, so a tail running over the
    // piece's end is cut off; the voice gets its sample index and the time since its own start.
    for (std::size_t i = 0; i < count && first + i < left_.size(); ++i) {
      const float s = voice(i, double(i) * kSecondsPerSample);
      left_[first + i] += l * s;
      right_[first + i] += r * s;
    }
  }

  std::vector<float>& left() { return left_; }
  std::vector<float>& right() { return right_; }

 private:
  std::vector<float> left_, right_;
};

// --- instruments -----------------------------------------------------------------------------

enum class Tone {
  pluck,      // a picked steel-string guitar (Karplus-Strong)
  banjo,      // brighter and shorter
  organ,
  overdrive,  // an electric guitar through a driven amplifier
  epiano,     // a tine electric piano
  bell,
  roundBass,  // a finger-played electric bass
  upright,    // a double bass, plucked
  synthBass,
  subBass,
  sax,
  flute,
  fiddle,
  reed,       // a melodica
  square,     // a synthesiser lead
  pad,
};

// Turns notes and drum hits into voices on the Mix. Each voice is a mutable lambda holding its own
// phases, filters and decays by value, so notes never share state. Because Mix::add runs a voice
// to its end before returning, any random draws inside a voice happen in the order notes are
// played.
class Band {
 public:
  Band(Mix& mix, SeededRandom& random) : mix_(mix), random_(random) {}

  void note(Tone tone, double start, double length, double pitch, float velocity, float pan) {
    // Most voices below are added for their length plus exactly their envelope's release (0.06 for
    // the organ, 0.3 for the electric piano and bell, and so on), so the release ends inside the
    // voice.
    const double f = midiToHz(pitch);
    switch (tone) {
      case Tone::pluck:
      case Tone::banjo: pluck(tone == Tone::banjo, start, length, f, velocity, pan); break;
      case Tone::organ: {
        // Random starting phases keep the notes of a chord from all beginning at the same point of
        // the cycle.
        double phase = random_.unit(), wobble = random_.unit();
        mix_.add(start, length + 0.06, 0.5f * velocity, pan, [=](std::size_t, double t) mutable {
          wobble += 6.2 / kRate;  // a slow rotating speaker
          // The pitch wobbles by ±0.25% at 6.2 cycles a second.
          phase += f * (1.0 + 0.0025 * sineTable().at(wobble)) / kRate;
          return organTable().at(phase) * envelope(t, length, 0.008, 0.05, 0.9, 0.06);
        });
        break;
      }
      case Tone::overdrive: {
        double a = random_.unit(), b = random_.unit();
        LowPass tone1, tone2;
        mix_.add(start, length + 0.05, 0.45f * velocity, pan, [=](std::size_t, double t) mutable {
          a += f / kRate;
          // Two saws 0.4% apart beat against each other; the first low-pass, a fourfold gain into
          // the soft clipper and a second low-pass shape the distortion.
          b += f * 1.004 / kRate;
          const float raw = 0.5f * (sawTable(f).at(a) + sawTable(f).at(b));
          const float driven = softClip(4.0f * tone1.run(raw, 2800));
          return tone2.run(driven, 3800) * envelope(t, length, 0.004, 0.2, 0.75, 0.05);
        });
        break;
      }
      case Tone::epiano:
      case Tone::bell: {
        const bool bell = tone == Tone::bell;
        // Two-operator frequency modulation: the bell's 3.5 ratio gives partials off the harmonic
        // series, and the modulation index starts at depth + 0.15 and decays at five per second
        // towards 0.15.
        const double ratio = bell ? 3.5 : 1.0, depth = bell ? 2.2 : 1.3, fade = bell ? 2.4 : 1.3;
        double carrier = 0, modulator = 0;
        Decay brightness(5.0), level(fade);
        mix_.add(start, length + 0.3, 0.45f * velocity, pan, [=](std::size_t, double t) mutable {
          carrier += f / kRate;
          modulator += f * ratio / kRate;
          const double index = depth * brightness.next() + 0.15;
          // The index is in radians while phases are in cycles, hence the division by 2π.
          const float s = sineTable().at(carrier + index * sineTable().at(modulator) / kTwoPi);
          return s * level.next() * envelope(t, length, 0.002, 0.01, 1.0, 0.3);
        });
        break;
      }
      case Tone::roundBass:
      case Tone::upright: {
        const bool upright = tone == Tone::upright;
        double phase = 0;
        LowPass soften;
        Decay pluck(upright ? 3.0 : 1.2);
        mix_.add(start, length + 0.08, 0.8f * velocity, pan, [=](std::size_t, double t) mutable {
          phase += f / kRate;
          const float s = soften.run(bassTable().at(phase), upright ? 700 : 1400);
          const float body = pluck.next();
          // The body decay lifts the amplitude from 1.0 at the pluck towards a floor of 0.35; the
          // upright's faster decay and lower cutoff make it duller and shorter.
          return s * (0.35f + 0.65f * body) * envelope(t, length, upright ? 0.004 : 0.006, 0.05, 0.9, 0.08);
        });
        break;
      }
      case Tone::synthBass: {
        double phase = 0;
        LowPass filter;
        Decay sweep(14.0);
        mix_.add(start, length + 0.05, 0.7f * velocity, pan, [=](std::size_t, double t) mutable {
          phase += f / kRate;
          // The cutoff sweeps from 1780 Hz down towards 180 Hz at fourteen per second, which gives
          // each note its attack.
          const float s = filter.run(sawTable(f).at(phase), 180 + 1600 * sweep.next());
          return 1.6f * s * envelope(t, length, 0.003, 0.1, 0.8, 0.05);
        });
        break;
      }
      case Tone::subBass: {
        double phase = 0;
        mix_.add(start, length + 0.12, 0.95f * velocity, pan, [=](std::size_t, double t) mutable {
          phase += f / kRate;
          // Driving the sine into the clipper at 1.5 adds a little upper harmonic content.
          return softClip(1.5f * sineTable().at(phase)) * envelope(t, length, 0.01, 0.3, 0.7, 0.12);
        });
        break;
      }
      case Tone::sax:
      case Tone::fiddle:
      case Tone::reed:
      case Tone::flute:
      case Tone::square: lead(tone, start, length, f, velocity, pan); break;
      case Tone::pad: {
        double a = random_.unit(), b = random_.unit(), c = random_.unit();
        LowPass filter;
        mix_.add(start, length + 0.6, 0.22f * velocity, pan, [=](std::size_t, double t) mutable {
          // Three saws at 0.997, 1 and 1.003 of the pitch give the pad its slow chorus.
          a += f * 0.997 / kRate;
          b += f / kRate;
          c += f * 1.003 / kRate;
          const float s = sawTable(f).at(a) + sawTable(f).at(b) + sawTable(f).at(c);
          return filter.run(s, 900) * envelope(t, length, 0.35, 0.2, 0.85, 0.6);
        });
        break;
      }
    }
  }

  // The notes of a chord together, or, with `spread`, one after another as a strum.
  void chord(Tone tone, double start, double length, const std::vector<int>& pitches, float velocity, float pan,
             double spread = 0) {
    // Each later note starts `spread` seconds later and is shortened by as much, so all end
    // together: three notes with spread 0.02 start at 0, 0.02 and 0.04.
    for (std::size_t i = 0; i < pitches.size(); ++i)
      note(tone, start + spread * double(i), length - spread * double(i), pitches[i], velocity, pan);
  }

  enum class Drum { kick, snare, rim, clap, closedHat, openHat, ride, brush, shaker };

  void drum(Drum drum, double start, float velocity) {
    switch (drum) {
      case Drum::kick: {
        double phase = 0;
        Decay pitch(28.0), level(7.5);
        mix_.add(start, 0.45, 0.95f * velocity, 0.f, [=, this](std::size_t, double t) mutable {
          // The kick's pitch falls from 155 Hz towards 45 Hz, with a noise click over the first 3
          // ms.
          phase += (45.0 + 110.0 * pitch.next()) / kRate;
          const float click = t < 0.003 ? 0.4f * random_.noise() : 0.f;
          return (sineTable().at(phase) + click) * level.next();
        });
        break;
      }
      case Drum::snare: {
        double phase = 0;
        LowPass low;
        Decay skin(25.0), wires(13.0);
        mix_.add(start, 0.3, 0.6f * velocity, 0.1f, [=, this](std::size_t, double) mutable {
          phase += 185.0 / kRate;
          const float n = random_.noise();
          // Subtracting the low-passed noise leaves only what lies above 1500 Hz: a high-pass for
          // the snare wires.
          const float bright = n - low.run(n, 1500);
          return 0.5f * sineTable().at(phase) * skin.next() + bright * wires.next();
        });
        break;
      }
      case Drum::rim: {
        double phase = 0;
        LowPass low;
        Decay level(55.0);
        mix_.add(start, 0.08, 0.5f * velocity, 0.1f, [=, this](std::size_t, double) mutable {
          phase += 830.0 / kRate;
          const float n = random_.noise();
          return (0.6f * sineTable().at(phase) + 0.5f * (n - low.run(n, 3000))) * level.next();
        });
        break;
      }
      case Drum::clap: {
        LowPass low, high;
        mix_.add(start, 0.3, 0.55f * velocity, -0.05f, [=, this](std::size_t, double t) mutable {
          // Three quick claps and the room after them.
          const double burst = t < 0.03 ? std::exp(-std::fmod(t, 0.01) * 300.0) : std::exp(-(t - 0.03) * 12.0);
          const float n = random_.noise();
          // A high-pass at 900 Hz followed by a low-pass at 2500 Hz leaves a band between them.
          const float band = low.run(n - high.run(n, 900), 2500);
          return 2.2f * band * float(burst);
        });
        break;
      }
      case Drum::closedHat:
      case Drum::openHat:
      case Drum::shaker: {
        // The open hat rings longest; the shaker's 20 ms attack fades it in instead of striking
        // it.
        const double decay = drum == Drum::openHat ? 9.0 : drum == Drum::shaker ? 35.0 : 60.0;
        const double attack = drum == Drum::shaker ? 0.02 : 0.0005;
        LowPass low;
        Decay level(decay);
        mix_.add(start, drum == Drum::openHat ? 0.4 : 0.12, 0.3f * velocity, 0.35f, [=, this](std::size_t, double t) mutable {
          const float n = random_.noise();
          return (n - low.run(n, 7000)) * float(std::min(1.0, t / attack)) * level.next();
        });
        break;
      }
      case Drum::ride: {
        // Six square waves out of tune with each other: a metallic wash.
        static constexpr double kPartials[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
        std::array<double, 6> phases{}, steps{};
        // Each partial is raised by 2.1 and turned into a step in cycles per sample.
        for (std::size_t k = 0; k < steps.size(); ++k) steps[k] = kPartials[k] * 2.1 / kRate;
        LowPass low;
        Decay wash(3.2), ping(30.0);
        // This voice draws no noise, so it does not need the Band's generator.
        mix_.add(start, 0.75, 0.16f * velocity, -0.35f, [=](std::size_t, double) mutable {
          float s = 0;
          for (std::size_t k = 0; k < phases.size(); ++k) {
            phases[k] += steps[k];
            if (phases[k] >= 1.0) phases[k] -= 1.0;
            s += phases[k] < 0.5 ? 1.f : -1.f;
          }
          s /= 6.f;
          // High-passed at 5 kHz, then shaped by a slow wash and a short ping added together.
          return (s - low.run(s, 5000)) * (wash.next() + 0.5f * ping.next());
        });
        break;
      }
      case Drum::brush: {
        LowPass low;
        Decay level(11.0);
        mix_.add(start, 0.25, 0.3f * velocity, 0.15f, [=, this](std::size_t, double t) mutable {
          // Low-passed noise with a 15 ms fade-in and a moderate decay.
          return low.run(random_.noise(), 4500) * float(std::min(1.0, t / 0.015)) * level.next();
        });
        break;
      }
    }
  }

 private:
  void pluck(bool banjo, double start, double length, double f, float velocity, float pan) {
    // A delay line one period long (the rate over the pitch, rounded, at least two samples),
    // filled with noise: low-passed and doubled for the guitar, raw for the brighter banjo.
    const std::size_t period = std::max<std::size_t>(2, std::size_t(kRate / f + 0.5));
    std::vector<float> line(period);
    LowPass soft;
    for (float& x : line) x = banjo ? random_.noise() : soft.run(random_.noise(), 5000) * 2.f;
    const double ring = banjo ? 0.8 : 2.2;  // seconds to fall by sixty decibels
    // Each slot is rewritten once a cycle, so f × ring times in `ring` seconds; loss^(f·ring) =
    // 0.001, the sixty decibels the comment above names.
    const float loss = float(std::pow(0.001, 1.0 / (f * ring)));
    std::size_t at = 0;
    // The delay line is captured by value and changed in place; notes last at most three seconds
    // plus their release.
    mix_.add(start, std::min(length, 3.0) + 0.08, 0.7f * velocity, pan, [=](std::size_t, double t) mutable {
      const float out = line[at];
      const std::size_t next = at + 1 == period ? 0 : at + 1;
      // Averaging each slot with the next one is the low-pass that makes high harmonics die faster
      // than low ones.
      line[at] = loss * 0.5f * (line[at] + line[next]);
      at = next;
      return out * envelope(t, length, 0.001, 0.0, 1.0, 0.08);
    });
  }

  void lead(Tone tone, double start, double length, double f, float velocity, float pan) {
    double phase = random_.unit(), wobble = 0;
    LowPass body, breath;
    Decay sweep(9.0);
    // Rate 0 gives the square lead no vibrato; the other leads differ only in rate, depth and
    // attack.
    const double rate = tone == Tone::fiddle ? 5.6 : tone == Tone::square ? 0.0 : 5.0;
    const double depth = tone == Tone::fiddle ? 0.007 : tone == Tone::flute ? 0.004 : 0.005;
    const double attack = tone == Tone::square ? 0.004 : tone == Tone::reed ? 0.02 : 0.045;
    SeededRandom& random = random_;
    mix_.add(start, length + 0.1, 0.42f * velocity, pan, [=, &random](std::size_t, double t) mutable {
      // Vibrato grows in once the note has settled, as a player's does.
      wobble += rate / kRate;
      const double vibrato = depth * std::min(1.0, t / 0.25) * sineTable().at(wobble);
      phase += f * (1.0 + vibrato) / kRate;
      float s;
      switch (tone) {
        case Tone::sax:
          // The sax's cutoff follows its pitch: a 440 Hz note is filtered at 440 × 3.5 + 900 =
          // 2440 Hz, and breath noise is mixed under it.
          s = body.run(sawTable(f).at(phase), f * 3.5 + 900) * 1.6f + 0.06f * breath.run(random.noise(), 3000);
          break;
        case Tone::flute:
          s = sineTable().at(phase) + 0.12f * sineTable().at(2 * phase) + 0.08f * breath.run(random.noise(), 2500);
          break;
        case Tone::fiddle: s = body.run(sawTable(f).at(phase), 3200); break;
        case Tone::reed: s = body.run(squareTable(f).at(phase), 2200) * 0.9f; break;
        // The synthesiser lead's cutoff sweeps from 3800 Hz down towards 800 Hz.
        default: s = body.run(squareTable(f).at(phase), 800 + 3000 * sweep.next()) * 0.9f; break;
      }
      return s * envelope(t, length, attack, 0.1, 0.85, 0.1);
    });
  }

  Mix& mix_;
  SeededRandom& random_;
};

// --- arrangement -----------------------------------------------------------------------------

enum class Quality { major, minor, dominant7, major7, minor7, power };

struct ChordSymbol {
  int root;  // semitones above the key's tonic
  Quality quality;
};

// Semitones above the chord's root; the power chord adds the octave.
std::vector<int> intervals(Quality q) {
  switch (q) {
    case Quality::major: return {0, 4, 7};
    case Quality::minor: return {0, 3, 7};
    case Quality::dominant7: return {0, 4, 7, 10};
    case Quality::major7: return {0, 4, 7, 11};
    case Quality::minor7: return {0, 3, 7, 10};
    case Quality::power: return {0, 7, 12};
  }
  return {0};
}

struct Progression {
  std::vector<ChordSymbol> chords;  // one a bar
  bool minor;
};

// Everything that makes a style sound like itself.
struct StyleSheet {
  int slowest, fastest;                // beats a minute
  double swing;                        // the off-beat eighth's delay, in beats (jazz: 1/6)
  double swing16;                      // the off-beat sixteenth's delay, in sixteenths
  std::vector<Progression> progressions;
  std::vector<int> majorScale, minorScale;
  Tone lead, chords, bass;
  // Each string holds one character per sixteenth of the bar, indexed by the step 0 to 15.
  std::vector<std::vector<const char*>> grooves;  // each: kick, snare, hat lines of 16 steps
  double density;                      // how busy the melody is, 0 to 1
};

constexpr Quality M = Quality::major, m = Quality::minor, D7 = Quality::dominant7, M7 = Quality::major7,
                  m7 = Quality::minor7, P = Quality::power;

const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11}, kMinor = {0, 2, 3, 5, 7, 8, 10},
                       kDorian = {0, 2, 3, 5, 7, 9, 10},
                       kMajorPentatonic = {0, 2, 4, 7, 9}, kMinorPentatonic = {0, 3, 5, 7, 10},
                       kBlues = {0, 3, 5, 6, 7, 10};

// Each sheet's braces follow StyleSheet's fields in order: tempo range, eighth and sixteenth
// swing, progressions, major and minor scales, lead, chord and bass tones, grooves and melody
// density.
const StyleSheet& sheet(Style style) {
  // Drum lines: "x" a full hit, "o" a soft one, "." nothing; kick, snare (or rim, clap), hats (or
  // ride, shaker).
  static const StyleSheet kRock{112, 140, 0, 0,
      {{{{0, P}, {10, P}, {5, P}, {0, P}}, false}, {{{0, P}, {5, P}, {7, P}, {5, P}}, false},
       {{{0, P}, {8, P}, {3, P}, {10, P}}, true}, {{{0, P}, {7, P}, {9, P}, {5, P}}, false}},
      kMajorPentatonic, kMinorPentatonic, Tone::overdrive, Tone::overdrive, Tone::roundBass,
      {{"x.....x.x.......", "....x.......x...", "x.x.x.x.x.x.x.x."},
       {"x.......x.x.....", "....x.......x..o", "x.x.x.x.x.x.x.x."},
       {"x..x....x.x.....", "....x.......x...", "xoxoxoxoxoxoxoxo"}},
      0.55};
  static const StyleSheet kJazz{128, 168, 1.0 / 6.0, 0,
      {{{{2, m7}, {7, D7}, {0, M7}, {9, D7}}, false}, {{{0, M7}, {9, m7}, {2, m7}, {7, D7}}, false},
       {{{4, m7}, {9, D7}, {2, m7}, {7, D7}}, false}, {{{0, m7}, {5, D7}, {10, M7}, {7, D7}}, true}},
      kMajor, kDorian, Tone::sax, Tone::epiano, Tone::upright,
      {{"o...o...o...o...", "......o.......o.", "x...x.x.x...x.x."},
       {"o.......o.......", "..o.......o.o...", "x...x.x.x...x.x."}},
      0.6};
  static const StyleSheet kFolk{88, 112, 0, 0,
      {{{{0, M}, {5, M}, {0, M}, {7, M}}, false}, {{{0, M}, {7, M}, {9, m}, {5, M}}, false},
       {{{9, m}, {5, M}, {0, M}, {7, M}}, false}, {{{0, m}, {10, M}, {3, M}, {10, M}}, true}},
      kMajor, kDorian, Tone::flute, Tone::pluck, Tone::roundBass,
      {{"x.......x.......", "................", "o.o.o.o.o.o.o.o."},
       {"x.......x.......", "....o.......o...", "o.ooo.ooo.ooo.oo"}},
      0.45};
  static const StyleSheet kCountry{108, 132, 0.05, 0,
      {{{{0, M}, {5, M}, {7, M}, {0, M}}, false}, {{{0, M}, {0, M}, {5, M}, {7, M}}, false},
       {{{0, M}, {5, M}, {0, M}, {7, D7}}, false}},
      kMajorPentatonic, kMinorPentatonic, Tone::fiddle, Tone::banjo, Tone::roundBass,
      {{"x.......x.......", "....x.......x...", "x.x.x.x.x.x.x.x."},
       {"x.......x.......", "oooxoooooooxoooo", "................"}},
      0.6};
  static const StyleSheet kReggae{68, 82, 0, 0.35,
      {{{{0, m}, {5, m}, {0, m}, {5, m}}, true}, {{{0, M}, {5, M}, {7, M}, {5, M}}, false},
       {{{0, m}, {10, M}, {0, m}, {10, M}}, true}, {{{0, M}, {9, m}, {5, M}, {7, M}}, false}},
      kMajor, kMinor, Tone::reed, Tone::organ, Tone::roundBass,
      {{"........x.......", "........x.......", "x.x.x.x.x.x.x.x."},
       {"x.......x.......", "........x.......", "x.xxx.x.x.xxx.x."}},
      0.4};
  static const StyleSheet kHipHop{84, 96, 0, 0.45,
      {{{{0, m7}, {8, M7}, {0, m7}, {8, M7}}, true}, {{{0, m7}, {5, m7}, {0, m7}, {5, m7}}, true},
       {{{0, m7}, {3, M7}, {8, M7}, {7, m7}}, true}},
      kMinorPentatonic, kMinorPentatonic, Tone::bell, Tone::epiano, Tone::subBass,
      {{"x.........x.x...", "....x.......x...", "x.x.x.x.x.x.x.xo"},
       {"x......x..x.....", "....x.......x..o", "x.x.x.xox.x.x.x."}},
      0.3};
  static const StyleSheet kSoul{88, 108, 0.08, 0,
      {{{{0, D7}, {5, D7}, {0, D7}, {7, D7}}, false}, {{{0, M7}, {9, m7}, {2, m7}, {7, D7}}, false},
       {{{0, m7}, {5, D7}, {0, m7}, {7, D7}}, true}},
      kBlues, kBlues, Tone::sax, Tone::organ, Tone::roundBass,
      {{"x.....x...x.....", "....x.......x...", "x.x.x.x.x.x.x.x."},
       {"x..x......x.....", "....x..o....x...", "xoxoxoxoxoxoxoxo"}},
      0.5};
  static const StyleSheet kElectronic{118, 128, 0, 0,
      {{{{0, m}, {8, M}, {3, M}, {10, M}}, true}, {{{0, m}, {5, m}, {8, M}, {7, m}}, true},
       {{{0, m}, {10, M}, {8, M}, {10, M}}, true}},
      kMinor, kMinor, Tone::square, Tone::pad, Tone::synthBass,
      {{"x...x...x...x...", "....x.......x...", "oxoxoxoxoxoxoxox"},
       {"x...x...x...x...", "....x.......x...", "..x...x...x...x."}},
      0.35};
  switch (style) {
    case Style::rock: return kRock;
    case Style::jazz: return kJazz;
    case Style::folk: return kFolk;
    case Style::country: return kCountry;
    case Style::reggae: return kReggae;
    case Style::hiphop: return kHipHop;
    case Style::soul: return kSoul;
    case Style::electronic: return kElectronic;
  }
  return kRock;
}

// One note of a melody: its place in sixteenths from the phrase's start, its length, and its
// pitch as a step of the scale from the tonic.
struct MelodyNote {
  int step;
  int length;
  int degree;
};

class Arranger {
 public:
  // The generator's label carries the style's name as well as the seed.
  Arranger(Style style, std::uint64_t seed)
      : style_(style), sheet_(sheet(style)), random_(seed, std::string("excerpt-") + styleName(style)) {}

  // Every choice comes from random_ in a fixed order, first here and then bar by bar, so
  // reordering any draw changes the excerpt a seed makes.
  Excerpt make() {
    tempo_ = random_.between(sheet_.slowest, sheet_.fastest);
    progression_ = random_.pickFrom(sheet_.progressions);
    scale_ = progression_.minor ? sheet_.minorScale : sheet_.majorScale;
    tonic_ = random_.between(0, 11);
    groove_ = random_.below(sheet_.grooves.size());
    const double bar = 4 * 60.0 / tempo_;
    const double tail = 1.6;  // the last chord rings out
    const double wanted = random_.between(14.0, 17.5);
    // At 120 beats a bar is 2 s: a wanted 15 s gives (15 - 1.6) / 2 = 6.7, so 7 bars and 15.6 s,
    // then bars are removed or added until the piece fits inside kShortest and kLongest with 0.2 s
    // to spare.
    bars_ = std::max(2, int(std::lround((wanted - tail) / bar)));
    while (bars_ * bar + tail > kLongest - 0.2 && bars_ > 2) --bars_;
    while (bars_ * bar + tail < kShortest + 0.2) ++bars_;
    const double seconds = bars_ * bar + tail;

    Mix mix(std::size_t(seconds * kRate));
    Band band(mix, random_);
    // The phrases are composed before any bar is played, since every bar of the melody reads them.
    composeMelody();
    for (int b = 0; b < bars_; ++b) playBar(band, b);
    return finish(mix);
  }

 private:
  // Where sixteenth `step` of bar `bar` falls, in seconds, with the style's swing.
  double at(int bar, double step) const {
    const double sixteenth = 60.0 / tempo_ / 4.0;
    double t = (bar * 16 + step) * sixteenth;
    const int whole = int(step);
    // Only whole steps swing: the off-beat eighth (step 2 of each beat) moves by `swing` beats and
    // odd sixteenths by `swing16` sixteenths. Jazz at 150 beats: a sixteenth is 0.1 s, so step 2
    // falls at 0.2 + 4 × 0.1 / 6 ≈ 0.267 s.
    if (whole == step) {
      if (whole % 4 == 2) t += sheet_.swing * 4 * sixteenth;
      if (whole % 2 == 1) t += sheet_.swing16 * sixteenth;
    }
    return t;
  }
  // A length in seconds, without swing.
  double steps(double n) const { return n * 60.0 / tempo_ / 4.0; }

  const ChordSymbol& chordOf(int bar) const {
    // The last bar comes home to the tonic.
    if (bar >= bars_ - 1) return progression_.chords.front();
    // Bars cycle through the progression; the last bar, and any bar asked for beyond it, gets the
    // first chord.
    return progression_.chords[std::size_t(bar) % progression_.chords.size()];
  }
  // Can exceed 11 (tonic 11 plus root 10 gives 21); callers reduce it with % 12 or fold it into
  // range.
  int chordRoot(int bar) const { return tonic_ + chordOf(bar).root; }

  // The chord's notes near middle C: each tone moved by octaves into one octave and a half.
  std::vector<int> voicing(int bar, int low, int high) const {
    std::vector<int> notes;
    for (int i : intervals(chordOf(bar).quality)) {
      // With tonic 0 and a major chord on 0 between 52 and 67: 48 is raised to 60, 52 and 55 stay,
      // giving 52, 55, 60 after sorting.
      int n = 48 + chordRoot(bar) + i;
      while (n < low) n += 12;
      while (n > high) n -= 12;
      notes.push_back(n);
    }
    std::sort(notes.begin(), notes.end());
    // Tones folded onto the same note, such as a power chord's root and octave, are kept once.
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    return notes;
  }

  // Notes 28 to 39 plus an octave for intervals of 12 or more: root 7 with interval 7 gives 28 + 2
  // = 30.
  int bassNote(int bar, int interval) const { return 28 + (chordRoot(bar) + interval) % 12 + (interval >= 12 ? 12 : 0); }

  // Two phrases of two bars each: the piece plays A A' B A', A' being A with a new ending.
  void composeMelody() {
    // Density 0.55 gives a 0.255 chance that a note slot is left as a rest.
    const double rest = 0.12 + 0.3 * (1.0 - sheet_.density);  // sparse styles leave more space
    auto phrase = [&](int startDegree) {
      std::vector<MelodyNote> notes;
      int degree = startDegree;
      int step = random_.chance(0.5) ? 0 : random_.pick({2, 4});
      // A phrase covers 32 sixteenths, two bars; a note may start up to step 29 and is cut to end
      // at step 32.
      while (step < 30) {
        int length = random_.chance(sheet_.density) ? random_.pick({1, 2, 2}) : random_.pick({2, 3, 4, 6});
        if (style_ == Style::jazz || style_ == Style::country) length = std::max(2, length);  // swung eighths
        if (!random_.chance(rest)) {
          notes.push_back({step, std::min(length, 32 - step), degree});
          // The degree wanders by a random step, biased towards small moves, and is kept between
          // -2 and 9.
          degree += random_.pick({-2, -1, -1, 1, 1, 2, 0, 3, -3});
          degree = std::clamp(degree, -2, 9);
        }
        // A rest still moves the step on, and sparse styles sometimes add two sixteenths more of
        // space.
        step += length + (random_.chance(0.2 * (1.0 - sheet_.density)) ? 2 : 0);
      }
      return notes;
    };
    phraseA_ = phrase(random_.between(2, 5));
    phraseB_ = phrase(random_.between(4, 7));
    endingA_ = phraseA_;
    // A' closes on the tonic with a held note.
    while (!endingA_.empty() && endingA_.back().step >= 24) endingA_.pop_back();
    endingA_.push_back({24, 8, random_.chance(0.5) ? 0 : 7});
  }

  int melodyPitch(int bar, int degree, bool strong) const {
    const int size = int(scale_.size());
    // Floor division for negative degrees: degree -2 in a seven-note scale gives octave -1 and
    // scale index 5.
    int octave = degree >= 0 ? degree / size : -((-degree + size - 1) / size);
    int pitch = 60 + tonic_ % 12 + scale_[std::size_t(degree - octave * size)] + 12 * octave;
    if (strong) {
      // On the beat the melody leans on the chord: the nearest chord tone.
      int best = pitch, distance = 99;
      // Searches every chord tone in the octave below, at and above, keeping the first one found
      // at the least distance.
      for (int i : intervals(chordOf(bar).quality)) {
        for (int o = -1; o <= 1; ++o) {
          const int candidate = 60 + (chordRoot(bar) + i) % 12 + 12 * (octave + o);
          if (std::abs(candidate - pitch) < distance) distance = std::abs(candidate - pitch), best = candidate;
        }
      }
      pitch = best;
    }
    while (pitch > 84) pitch -= 12;
    while (pitch < 57) pitch += 12;
    return pitch;
  }

  void playMelody(Band& band, int bar) {
    // An introduction of a bar or two, then the tune: A A' B A' over the rest.
    const int intro = bars_ >= 8 ? 2 : bars_ >= 5 ? 1 : 0;
    if (bar < intro) return;
    const int position = (bar - intro) % 8;
    // Positions in each eight-bar cycle: 0-1 A, 2-3 A', 4-5 B, 6-7 A'; the bar's half (0 or 1)
    // picks which bar of the two-bar phrase plays.
    const std::vector<MelodyNote>* phrase = position < 2 ? &phraseA_ : position < 4 ? &endingA_ : position < 6 ? &phraseB_ : &endingA_;
    const bool last = bar == bars_ - 1;
    const int half = position % 2;
    for (const MelodyNote& n : *phrase) {
      if (n.step / 16 != half) continue;
      const int step = n.step % 16;
      // The last bar plays only a note at step 0, held the whole bar, at degree 0 leaning on the
      // chord.
      if (last && step > 0) continue;
      // Other notes sound for 92% of their length, leaving a small gap before the next.
      const double length = last ? steps(16) : steps(n.length) * 0.92;
      const float velocity = step % 4 == 0 ? 0.95f : 0.8f;
      band.note(sheet_.lead, at(bar, step), length, melodyPitch(bar, last ? 0 : n.degree, step % 4 == 0 || last),
                velocity, 0.05f);
    }
  }

  void playDrums(Band& band, int bar) {
    using Drum = Band::Drum;
    const auto& lines = sheet_.grooves[groove_];
    const bool last = bar == bars_ - 1;
    // Every fourth bar except the last ends with snare hits on steps 12 to 15, rising from 0.55 to
    // 0.85 in velocity; reggae and hip-hop keep their pattern.
    const bool fill = bar % 4 == 3 && !last;
    const Drum snare = style_ == Style::reggae ? Drum::rim : style_ == Style::electronic ? Drum::clap
                       : style_ == Style::jazz ? Drum::brush : Drum::snare;
    const Drum hat = style_ == Style::jazz ? Drum::ride : style_ == Style::folk ? Drum::shaker : Drum::closedHat;
    for (int step = 0; step < 16; ++step) {
      if (last && step > 0) break;  // one last hit
      const float humanise = 0.9f + 0.1f * float(random_.unit());
      auto hit = [&](const char* line, Drum drum) {
        const char c = line[step];
        // An 'x' plays at full velocity, an 'o' at half, each pushed late by a random offset drawn
        // between 0 and 0.004 s.
        if (c == 'x' || c == 'o') band.drum(drum, at(bar, step) + random_.between(0.0, 0.004), (c == 'x' ? 1.f : 0.5f) * humanise);
      };
      hit(lines[0], Drum::kick);
      if (fill && step >= 12 && style_ != Style::reggae && style_ != Style::hiphop)
        band.drum(snare, at(bar, step), 0.55f + 0.1f * float(step - 12));
      else
        hit(lines[1], snare);
      hit(lines[2], hat);
      // Touches of their own: the reggae and electronic open hats, soul's tambourine on the
      // backbeat, a hi-hat pedal under the jazz ride.
      if (style_ == Style::electronic && step % 4 == 2) band.drum(Drum::openHat, at(bar, step), 0.45f);
      if (style_ == Style::reggae && step == 14 && bar % 2 == 1) band.drum(Drum::openHat, at(bar, step), 0.5f);
      if (style_ == Style::soul && step % 8 == 4) band.drum(Drum::shaker, at(bar, step), 0.8f);
      if (style_ == Style::jazz && step % 8 == 4) band.drum(Drum::closedHat, at(bar, step), 0.45f);
    }
    if (bar == 0 || last) band.drum(Drum::openHat, at(bar, 0), 0.8f);  // a cymbal to start and to end
  }

  void playBass(Band& band, int bar) {
    const Tone tone = sheet_.bass;
    const bool last = bar == bars_ - 1;
    // Bass notes sound for 90% of their nominal length.
    auto play = [&](double step, double length, int interval, float velocity = 0.9f) {
      band.note(tone, at(bar, step), steps(length) * 0.9, bassNote(bar, interval), velocity, 0.f);
    };
    if (last) {
      play(0, 16, 0);
      return;
    }
    // Only minor and minor-seventh chords have a 3 second; a power chord's second tone is 7, so it
    // is treated as having a major third.
    const bool minorChord = intervals(chordOf(bar).quality)[1] == 3;
    const int third = minorChord ? 3 : 4;
    switch (style_) {
      case Style::rock:
        for (int s = 0; s < 16; s += 2) play(s, 2, 0, s % 4 == 0 ? 0.95f : 0.75f);
        break;
      case Style::jazz: {
        // Walking: the root, two tones of the chord and a step towards the next bar's root.
        const int next = (chordRoot(bar + 1) - chordRoot(bar) + 12) % 12;
        const int approach = random_.chance(0.5) ? next - 1 : next + 1;
        const int walk[] = {0, random_.pick({third, 2, 7}), random_.pick({7, 5, 9}), (approach + 12) % 12};
        for (int beat = 0; beat < 4; ++beat) play(beat * 4, 4, walk[beat], beat % 2 ? 0.8f : 0.9f);
        break;
      }
      case Style::folk:
        play(0, 8, 0);
        play(8, 8, 7);
        break;
      case Style::country:
        play(0, 4, 0);
        play(8, 4, 7);
        if (bar % 4 == 3) {
          play(12, 2, 2, 0.7f);
          play(14, 2, third, 0.7f);
        }
        break;
      case Style::reggae: {
        // The bass leaves the one empty and sings around it.
        const std::pair<int, int> line[] = {{2, 0}, {3, 0}, {6, 7}, {8, 12}, {10, 7}, {12, third}, {14, 5}};
        for (auto [step, interval] : line) play(step, step == 8 ? 2 : 1.5, interval, step == 2 ? 0.95f : 0.8f);
        break;
      }
      case Style::hiphop:
        play(0, 9, 0, 1.0f);
        if (random_.chance(0.6)) play(10, 5, random_.pick({0, 10, 7}), 0.8f);
        break;
      case Style::soul: {
        const std::pair<int, int> line[] = {{0, 0}, {3, 0}, {6, 7}, {8, 12}, {11, 10}, {14, 7}};
        for (auto [step, interval] : line) play(step, 2, interval, step % 8 == 0 ? 0.95f : 0.75f);
        break;
      }
      case Style::electronic:
        for (int s = 2; s < 16; s += 4) play(s, 2, 0, 0.9f);
        // A short note an octave up on the downbeat, under the off-beat roots.
        play(0, 1, 12, 0.5f);
        break;
    }
  }

  void playChords(Band& band, int bar) {
    const bool last = bar == bars_ - 1;
    const Tone tone = sheet_.chords;
    std::vector<int> notes = voicing(bar, 52, 67);
    if (last) {
      // The final chord is held the whole bar, strummed 0.02 s apart when the chord tone is a
      // picked one.
      band.chord(tone, at(bar, 0), steps(16), notes, 0.75f, -0.2f, tone == Tone::pluck || tone == Tone::banjo ? 0.02 : 0);
      return;
    }
    switch (style_) {
      case Style::rock: {
        // Power chords low on the neck: chugged eighths, or held and let ring.
        std::vector<int> power = voicing(bar, 40, 55);
        // The groove's parity picks chugged eighths or two held chords per bar.
        if (groove_ % 2 == 0) {
          for (int s = 0; s < 16; s += 2) band.chord(tone, at(bar, s), steps(1.6), power, s % 4 == 0 ? 0.8f : 0.6f, -0.3f);
        } else {
          band.chord(tone, at(bar, 0), steps(7.5), power, 0.8f, -0.3f);
          band.chord(tone, at(bar, 8), steps(7.5), power, 0.7f, -0.3f);
        }
        break;
      }
      case Style::jazz: {
        // Each list holds the sixteenths where the comping chord is struck, rotated by bar and
        // groove.
        static const std::vector<std::vector<int>> comps = {{0, 6, 10}, {2, 8}, {0, 7, 14}, {6, 12}};
        for (int s : comps[std::size_t(bar + int(groove_)) % comps.size()])
          band.chord(tone, at(bar, s), steps(2.5), voicing(bar, 50, 66), 0.55f, -0.3f);
        break;
      }
      case Style::folk: {
        // Finger-picked: the chord's notes one after another, up and back.
        std::vector<int> up = voicing(bar, 52, 71);
        for (int s = 0; s < 16; s += 2) {
          // Up and back through the voicing: with three notes the cycle is 4 long and k = 0, 1, 2,
          // 3 picks notes 0, 1, 2, 1.
          const std::size_t k = std::size_t(s / 2) % (2 * up.size() - 2 > 0 ? 2 * up.size() - 2 : 1);
          const std::size_t i = k < up.size() ? k : 2 * up.size() - 2 - k;
          band.note(tone, at(bar, s), steps(4), up[i], 0.6f, -0.25f);
        }
        break;
      }
      case Style::country:
        // The "chick" of boom-chick: strummed on two and four, a banjo roll between.
        band.chord(Tone::pluck, at(bar, 4), steps(3), notes, 0.6f, -0.3f, 0.012);
        band.chord(Tone::pluck, at(bar, 12), steps(3), notes, 0.6f, -0.3f, 0.012);
        // The roll cycles through the chord's notes an octave up, quiet and panned right.
        for (int s = 0; s < 16; s += 2) band.note(tone, at(bar, s), steps(2), notes[std::size_t(s / 2) % notes.size()] + 12, 0.35f, 0.35f);
        break;
      case Style::reggae:
        // The skank: a short chop on the off-beats, the organ bubbling under it.
        for (int s : {4, 12}) band.chord(tone, at(bar, s), steps(1.2), voicing(bar, 60, 74), 0.8f, -0.3f);
        for (int s = 2; s < 16; s += 4) band.chord(tone, at(bar, s), steps(0.8), notes, 0.35f, 0.25f);
        break;
      case Style::hiphop:
        band.chord(tone, at(bar, 0), steps(14), voicing(bar, 53, 70), 0.5f, -0.2f);
        break;
      case Style::soul:
        band.chord(tone, at(bar, 0), steps(6), notes, 0.55f, -0.25f);
        band.chord(tone, at(bar, 6), steps(2), notes, 0.5f, -0.25f);
        band.chord(tone, at(bar, 10), steps(6), notes, 0.5f, -0.25f);
        break;
      case Style::electronic: {
        band.chord(tone, at(bar, 0), steps(16), notes, 0.6f, 0.f);
        // An arpeggio of sixteenths, up through two octaves.
        std::vector<int> arp = voicing(bar, 60, 72);
        const std::size_t n = arp.size();
        // The voicing is doubled an octave up, and the sixteenths cycle through it, panned
        // alternately left and right.
        for (std::size_t i = 0; i < n; ++i) arp.push_back(arp[i] + 12);
        for (int s = 0; s < 16; ++s)
          band.note(Tone::square, at(bar, s), steps(0.8), arp[std::size_t(s) % arp.size()], s % 4 == 0 ? 0.4f : 0.28f,
                    s % 2 ? 0.4f : -0.4f);
        break;
      }
    }
  }

  // This order fixes the order of random draws within a bar, so it decides what a seed sounds
  // like.
  void playBar(Band& band, int bar) {
    playDrums(band, bar);
    playBass(band, bar);
    playChords(band, bar);
    playMelody(band, bar);
  }

  // A little room, a fade in and out, and 16-bit samples that peak a little below full scale.
  Excerpt finish(Mix& mix) {
    room(mix.left(), 0);
    // The right channel's delay lines are 23 samples longer than the left's, so the two reverbs
    // differ and the room sounds wide.
    room(mix.right(), 23);
    const std::size_t frames = mix.frames();
    // The floor avoids dividing by zero on a silent mix; the gain then puts the loudest sample at
    // 85% of full scale before fading.
    float peak = 1e-6f;
    for (std::size_t i = 0; i < frames; ++i) peak = std::max({peak, std::abs(mix.left()[i]), std::abs(mix.right()[i])});
    const float gain = 0.85f / peak;
    const std::size_t fadeIn = std::size_t(0.35 * kRate), fadeOut = std::size_t(1.5 * kRate);
    Excerpt out;
    out.samples.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
      float level = gain;
      if (i < fadeIn) level *= float(i) / float(fadeIn);
      // The last 1.5 s of frames fall linearly to zero, as the first 0.35 s rise from it.
      if (i + fadeOut > frames) level *= float(frames - i) / float(fadeOut);
      // Left and right are interleaved, left first, and clamped before conversion.
      out.samples[2 * i] = std::int16_t(std::lround(32767.f * std::clamp(mix.left()[i] * level, -1.f, 1.f)));
      out.samples[2 * i + 1] = std::int16_t(std::lround(32767.f * std::clamp(mix.right()[i] * level, -1.f, 1.f)));
    }
    return out;
  }

  // Four damped feedback combs and two all-passes: enough room that the band sounds like it
  // plays in one place. `spread` detunes the right channel's delays from the left's.
  static void room(std::vector<float>& samples, int spread) {
    static constexpr int kCombs[] = {1116, 1277, 1422, 1557};
    static constexpr int kPasses[] = {556, 341};
    std::vector<float> wet(samples.size(), 0.f);
    for (int length : kCombs) {
      std::vector<float> line(std::size_t(length + spread), 0.f);
      float damped = 0;
      std::size_t at = 0;
      for (std::size_t i = 0; i < samples.size(); ++i) {
        const float out = line[at];
        // A one-pole low-pass inside each comb's feedback, which runs at 0.78, makes the room's
        // high end die away first.
        damped = out * 0.6f + damped * 0.4f;
        line[at] = samples[i] + damped * 0.78f;
        wet[i] += out;
        if (++at == line.size()) at = 0;
      }
    }
    for (int length : kPasses) {
      std::vector<float> line(std::size_t(length + spread), 0.f);
      std::size_t at = 0;
      for (float& x : wet) {
        const float delayed = line[at];
        // Each all-pass stage smears the combs' echoes in time.
        const float out = -x + delayed;
        line[at] = x + delayed * 0.5f;
        x = out;
        if (++at == line.size()) at = 0;
      }
    }
    // Only a small amount of the wet signal is mixed back into the dry.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] += 0.045f * wet[i];
  }

  Style style_;
  // Refers to one of the static sheets from sheet(), which live for the whole program.
  const StyleSheet& sheet_;
  SeededRandom random_;
  int tempo_ = 120;
  Progression progression_;
  std::vector<int> scale_;
  int tonic_ = 0;
  std::size_t groove_ = 0;
  int bars_ = 0;
  std::vector<MelodyNote> phraseA_, endingA_, phraseB_;
};

}  // namespace

// Codes must match exactly; any other code gets a style drawn from a SeededRandom made from the
// seed and the label "style".
Style styleForGenre(std::string_view code, std::uint64_t seed) {
  struct Entry {
    const char* code;
    Style style;
  };
  static constexpr Entry kStyles[] = {
      {"rock", Style::rock},        {"jazz", Style::jazz},     {"folk", Style::folk},   {"celt", Style::folk},
      {"blgr", Style::country},     {"ctry", Style::country},  {"cajun", Style::country}, {"regg", Style::reggae},
      {"world", Style::reggae},     {"latin", Style::reggae},  {"rap", Style::hiphop},  {"blues", Style::soul},
      {"gspl", Style::soul},        {"vocal", Style::soul},    {"nuage", Style::electronic},
      {"envir", Style::electronic}, {"easy", Style::jazz},
  };
  for (const Entry& e : kStyles)
    if (code == e.code) return e.style;
  SeededRandom random(seed, "style");
  return Style(random.below(8));
}

const char* styleName(Style style) {
  static constexpr const char* kNames[] = {"rock", "jazz", "folk", "country", "reggae", "hip-hop", "soul", "electronic"};
  // Indexes the names by the Style's underlying value.
  return kNames[int(style)];
}

// A fresh Arranger per call, so calls share no state.
Excerpt synthesise(Style style, std::uint64_t seed) { return Arranger(style, seed).make(); }

}  // namespace excerptsynth
