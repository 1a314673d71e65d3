// The decoder against the compliance streams, at every bandwidth, and against damaged input.
#include "MpegTestSupport.h"

#include "framework/media/mpeg/MpegDecoder.h"
#include "framework/media/mpeg/MpegSynthesis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace media;
using namespace mpegtest;

namespace {

// Builds a full-bandwidth (quality 1) configuration word with 16-bit output when bits is 16 and
// 8-bit output otherwise.
std::uint32_t fullConfig(int channels, int bits = 16) { return MpegDecoder::configWord(channels, 1, bits == 16); }

// ---------------------------------------------------------------------------------------------
// Conformance: every stream at full bandwidth reaches 96 dB PSNR against its reference, on the
// AVX2 path (where the machine has it) and on the portable one.

struct ConformanceCase {
  ConformanceStream stream;
  // Whether MpegSynthesis may use AVX2 for this case.
  bool avx2;
};

class Conformance : public testing::TestWithParam<ConformanceCase> {
 protected:
  // Restores AVX2 permission after each case, so a portable case does not leave later tests on the
  // portable path.
  void TearDown() override { MpegSynthesis::allowAvx2(true); }
};

TEST_P(Conformance, FullBandwidthMatchesReference) {
  const auto& [stream, avx2] = GetParam();
  // This only allows or forbids AVX2; a machine without it takes the portable path in both cases.
  MpegSynthesis::allowAvx2(avx2);
  const Bytes bits = readFile(testdata(std::string(stream.name) + ".bit"));
  const auto reference = toSamples(readFile(testdata(std::string(stream.name) + ".pcm")));
  ASSERT_FALSE(bits.empty());
  ASSERT_FALSE(reference.empty());

  const Decoded decoded = decodeAll(bits, fullConfig(stream.channels));
  // The first error is printed as its status number.
  EXPECT_TRUE(decoded.errors.empty()) << "first error " << (decoded.errors.empty() ? 0 : int(decoded.errors[0]));
  EXPECT_EQ(decoded.frames, stream.frames);
  const auto samples = decoded.samples16();
  const int perFrame = stream.layer == 1 ? 384 : 1152;
  // The output must hold frames × samples per frame × channels values; for example, 10 stereo
  // Layer II frames would give 10 × 1152 × 2 = 23040.
  EXPECT_EQ(samples.size(), std::size_t(stream.frames) * perFrame * stream.channels);

  // A reference may be longer or shorter than the stream: compare what both have.
  const double measured = psnr(samples, reference);
  // The printed line shows each stream's PSNR on each path in the test log, even when the test
  // passes.
  std::printf("  %-10s %s PSNR %.2f dB over %zu samples\n", stream.name, avx2 ? "avx2    " : "portable",
              measured, std::min(samples.size(), reference.size()));
  EXPECT_GE(measured, 96.0);
}

std::vector<ConformanceCase> conformanceCases() {
  std::vector<ConformanceCase> cases;
  // Every stream appears twice, first with AVX2 allowed and then without.
  for (bool avx2 : {true, false}) {
    for (const auto& stream : conformanceStreams()) cases.push_back({stream, avx2});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Streams, Conformance, testing::ValuesIn(conformanceCases()),
                         [](const testing::TestParamInfo<ConformanceCase>& info) {
                           std::string name = info.param.stream.name;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name + (info.param.avx2 ? "_avx2" : "_portable");
                         });

// ---------------------------------------------------------------------------------------------
// Reduced bandwidths. The half and quarter banks are the full bank taken at every second or
// fourth tap, so their output should be the full output decimated, up to what the upper
// sub-bands and the transition band of the last kept one add. The measure compares the two over
// the passband: the full output goes through a windowed-sinc low pass (Blackman window) and is
// decimated; the reduced output goes through the same low pass at its own rate (the same
// response in hertz, the same delay); SNR of the second against the first, after the filters'
// start-up. The cut-off is 0.8 of the reduced Nyquist frequency, below the last sub-band.

std::vector<double> lowPass(const std::vector<std::int16_t>& input, int channels, double cutoff, int taps, int step) {
  constexpr double kPi = 3.14159265358979323846;
  std::vector<double> kernel(static_cast<std::size_t>(taps));
  double sum = 0;
  for (int n = 0; n < taps; ++n) {
    // m centres the kernel on the tap at (taps − 1) / 2. With 127 taps, m runs from −63 to 63.
    const double m = n - (taps - 1) / 2.0;
    // cutoff is in cycles per input sample, so 0.4 is 0.8 of Nyquist. At m = 0, sin(2π·cutoff·m) /
    // (π·m) tends to 2·cutoff; that value is used directly to avoid 0/0.
    const double sinc = m == 0 ? 2 * cutoff : std::sin(2 * kPi * cutoff * m) / (kPi * m);
    // These are the Blackman window's 0.42, 0.5 and 0.08 terms over n = 0 … taps − 1.
    const double window = 0.42 - 0.5 * std::cos(2 * kPi * n / (taps - 1)) + 0.08 * std::cos(4 * kPi * n / (taps - 1));
    kernel[std::size_t(n)] = sinc * window;
    sum += kernel[std::size_t(n)];
  }
  // Dividing by the sum gives the filter a gain of exactly 1 at zero frequency. The wanted and
  // measured outputs then keep the same level even though their tap counts differ.
  for (double& k : kernel) k /= sum;

  // The input is interleaved, so each channel has size / channels samples.
  const long frames = long(input.size()) / channels;
  std::vector<double> out;
  // Filtering and decimation happen in one pass. Output i is taken at input frame i·step, giving
  // ceil(frames / step) frames, interleaved like the input.
  for (long i = 0; i * step < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      double acc = 0;
      for (int n = 0; n < taps; ++n) {
        // Adding the half-length delay aligns output i with input i·step, so the two filtered
        // signals line up without a shift. Taps that fall before the start or past the end count
        // as zero.
        const long index = i * step + (taps - 1) / 2 - n;
        if (index >= 0 && index < frames) acc += kernel[std::size_t(n)] * input[std::size_t(index * channels + c)];
      }
      out.push_back(acc);
    }
  }
  return out;
}

// Divides the wanted signal's energy by the energy of the difference, over indices from skip to
// the shorter length. Identical signals return 200 dB instead of dividing by zero.
double snr(const std::vector<double>& measured, const std::vector<double>& wanted, std::size_t skip) {
  double signal = 0;
  double noise = 0;
  for (std::size_t i = skip; i < std::min(measured.size(), wanted.size()); ++i) {
    signal += wanted[i] * wanted[i];
    noise += (measured[i] - wanted[i]) * (measured[i] - wanted[i]);
  }
  return noise == 0 ? 200 : 10 * std::log10(signal / noise);
}

constexpr double kMinimumPassbandSnr = 40.0;

class ReducedBandwidth : public testing::TestWithParam<ConformanceStream> {};

TEST_P(ReducedBandwidth, HalfAndQuarterFollowTheLowPassedFullOutput) {
  const ConformanceStream& stream = GetParam();
  const Bytes bits = readFile(testdata(std::string(stream.name) + ".bit"));
  const auto full = decodeAll(bits, fullConfig(stream.channels)).samples16();

  for (int quality : {2, 4}) {
    const Decoded reduced = decodeAll(bits, MpegDecoder::configWord(stream.channels, quality, true));
    const auto samples = reduced.samples16();
    // A bank of quality 2 or 4 gives half or a quarter as many samples as the full one.
    ASSERT_EQ(samples.size(), full.size() / quality) << "quality " << quality;
    // The filter length is counted at the reduced rate. The full-rate filter gets (126 × quality)
    // + 1 taps to span the same time: 253 for half and 505 for quarter.
    constexpr int kTaps = 127;  // at the reduced rate
    // 0.4 cycles per sample is 0.8 of the reduced Nyquist frequency. The full-rate filter uses 0.4
    // / quality, which is the same frequency in hertz.
    constexpr double kCutoff = 0.8 * 0.5;
    const auto wanted = lowPass(full, stream.channels, kCutoff / quality, (kTaps - 1) * quality + 1, quality);
    const auto measured = lowPass(samples, stream.channels, kCutoff, kTaps, 1);
    // Skipping kTaps frames (kTaps × channels interleaved values) passes over the start, where the
    // kernels reach before the first sample.
    const double ratio = snr(measured, wanted, std::size_t(kTaps * stream.channels));
    std::printf("  %-10s quality %d: %zu samples at %d Hz, passband SNR %.1f dB\n", stream.name, quality,
                samples.size(), stream.sampleRate / quality, ratio);
    EXPECT_GE(ratio, kMinimumPassbandSnr) << "quality " << quality;
  }

  // The integer path of the quarter bank stays close to the floating-point one.
  const auto floating = decodeAll(bits, MpegDecoder::configWord(stream.channels, 4, true)).samples16();
  // The fourth argument asks for the integer quarter bank. Its output must stay within 60 dB SNR
  // of the floating-point result.
  const auto integer = decodeAll(bits, MpegDecoder::configWord(stream.channels, 4, true, true)).samples16();
  ASSERT_EQ(integer.size(), floating.size());
  const std::vector<double> reference(floating.begin(), floating.end());
  const std::vector<double> measured(integer.begin(), integer.end());
  EXPECT_GE(snr(measured, reference, 0), 60.0);
}

INSTANTIATE_TEST_SUITE_P(Streams, ReducedBandwidth, testing::ValuesIn(conformanceStreams()),
                         [](const testing::TestParamInfo<ConformanceStream>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

// ---------------------------------------------------------------------------------------------
// Output formats.

TEST(MpegDecoder, MonoOutputOfStereoMixesTheChannels) {
  // Synthesis is linear: the mix of the sub-band samples gives the mean of the two outputs.
  const Bytes bits = readFile(testdata("l2-fl16.bit"));
  // Mono output of a stereo stream is requested only through the channel count in the
  // configuration word.
  const auto stereo = decodeAll(bits, fullConfig(2)).samples16();
  const auto mono = decodeAll(bits, fullConfig(1)).samples16();
  ASSERT_EQ(mono.size() * 2, stereo.size());
  int worst = 0;
  for (std::size_t i = 0; i < mono.size(); ++i) {
    const double mean = (stereo[2 * i] + stereo[2 * i + 1]) / 2.0;
    // Each output is rounded on its own, so the mono sample may differ from the mean of the stereo
    // pair by at most 1.
    worst = std::max(worst, int(std::ceil(std::abs(mono[i] - mean))));
  }
  EXPECT_LE(worst, 1);
}

TEST(MpegDecoder, IntegerPathGivesTheSameSamplesOnEveryProcessorPath) {
  // Integer sums are exact: the vector forms must match the portable ones bit for bit.
  for (const char* name : {"l2-fl16", "l1-fl8"}) {
    const Bytes bits = readFile(testdata(std::string(name) + ".bit"));
    // Quarter bandwidth, stereo, 16-bit, integer arithmetic.
    const std::uint32_t config = MpegDecoder::configWord(2, 4, true, true);
    // This first decode runs with AVX2 allowed, so it takes the vector forms where the machine has
    // them.
    const Bytes fast = decodeAll(bits, config).pcm;
    MpegSynthesis::allowAvx2(false);
    const Bytes portable = decodeAll(bits, config).pcm;
    // Permission is restored before the comparison, so a failing case does not leave AVX2 off.
    MpegSynthesis::allowAvx2(true);
    EXPECT_EQ(fast, portable) << name;
  }
}

TEST(MpegDecoder, StereoOutputOfMonoRepeatsTheChannel) {
  const Bytes bits = readFile(testdata("l2-fl13.bit"));
  const auto mono = decodeAll(bits, fullConfig(1)).samples16();
  const auto stereo = decodeAll(bits, fullConfig(2)).samples16();
  ASSERT_EQ(stereo.size(), mono.size() * 2);
  for (std::size_t i = 0; i < mono.size(); ++i) {
    // Both slots must hold the mono sample exactly, not a rescaled copy.
    ASSERT_EQ(stereo[2 * i], mono[i]);
    ASSERT_EQ(stereo[2 * i + 1], mono[i]);
  }
}

TEST(MpegDecoder, EightBitOutputIsTheHighByteOffsetBy128) {
  const Bytes bits = readFile(testdata("l1-fl6.bit"));
  const auto wide = decodeAll(bits, fullConfig(2, 16)).samples16();
  const Bytes narrow = decodeAll(bits, fullConfig(2, 8)).pcm;
  ASSERT_EQ(narrow.size(), wide.size());
  // The 8-bit sample is the signed high byte of the 16-bit sample plus 128. For example, 0x1234
  // gives 0x12 + 128 = 0x92, and 0 gives 128.
  for (std::size_t i = 0; i < wide.size(); ++i) ASSERT_EQ(narrow[i], std::uint8_t((wide[i] >> 8) + 128)) << i;
}

// ---------------------------------------------------------------------------------------------
// Configuration and state.

TEST(MpegDecoder, RefusesUnusableConfigurations) {
  struct Case {
    const char* what;
    std::uint32_t word;
  };
  // The channel count sits in the word's low bits beside the flags. Each word lacks a required
  // part, combines exclusive ones, or pairs flags the decoder refuses.
  const Case cases[] = {
      {"no bandwidth", 2 | MpegDecoder::kSixteenBit},
      {"two bandwidths", 2 | MpegDecoder::kFullBandwidth | MpegDecoder::kHalfBandwidth},
      {"no channels", MpegDecoder::kFullBandwidth},
      {"three channels", 3 | MpegDecoder::kFullBandwidth},
      {"integer at full bandwidth", 2 | MpegDecoder::kFullBandwidth | MpegDecoder::kIntegerArithmetic},
      {"forced stereo at half bandwidth", 1 | MpegDecoder::kHalfBandwidth | MpegDecoder::kForceStereoQuarter},
      {"quality 3", MpegDecoder::configWord(2, 3, true)},
  };
  for (const Case& c : cases) {
    MpegDecoder decoder;
    // A refused configuration must also leave the decoder unconfigured, not half set up.
    EXPECT_EQ(decoder.configure(c.word), MpegStatus::badConfiguration) << c.what;
    EXPECT_FALSE(decoder.configured()) << c.what;
  }
  MpegDecoder decoder;
  // Forced stereo is accepted with quarter bandwidth, and it turns a mono request into two output
  // channels.
  ASSERT_EQ(decoder.configure(1 | MpegDecoder::kQuarterBandwidth | MpegDecoder::kForceStereoQuarter), MpegStatus::ok);
  EXPECT_EQ(decoder.outputChannels(), 2);
}

TEST(MpegDecoder, UnconfiguredOrReleasedDecoderAnswersBadState) {
  const Bytes bits = readFile(testdata("l2-fl10.bit"));
  Bytes out(4608);
  MpegDecoder decoder;
  // decodeFrame needs configure first; before it, the answer is badState.
  EXPECT_EQ(decoder.decodeFrame(bits.data(), bits.size(), out.data(), out.size()).status, MpegStatus::badState);
  ASSERT_EQ(decoder.configure(fullConfig(2)), MpegStatus::ok);
  EXPECT_TRUE(decoder.decodeFrame(bits.data(), bits.size(), out.data(), out.size()).decoded());
  decoder.release();
  // release returns the decoder to the unconfigured state, so decoding answers badState again.
  EXPECT_EQ(decoder.decodeFrame(bits.data(), bits.size(), out.data(), out.size()).status, MpegStatus::badState);
}

TEST(MpegDecoder, TooSmallOutputIsRefusedWithoutConsuming) {
  const Bytes bits = readFile(testdata("l2-fl10.bit"));
  MpegDecoder decoder;
  ASSERT_EQ(decoder.configure(fullConfig(2)), MpegStatus::ok);
  // A full stereo 16-bit Layer II frame needs 1152 × 2 × 2 = 4608 bytes, so this buffer is one
  // byte short.
  Bytes out(4607);
  const auto result = decoder.decodeFrame(bits.data(), bits.size(), out.data(), out.size());
  EXPECT_EQ(result.status, MpegStatus::badConfiguration);
  // Nothing is consumed, so the caller can retry the same input with a larger buffer.
  EXPECT_EQ(result.consumed, 0u);
}

TEST(MpegDecoder, SeveralDecodersWorkSideBySide) {
  // Caller-owned state: interleaving two decoders changes neither output.
  const Bytes a = readFile(testdata("l2-fl10.bit"));
  const Bytes b = readFile(testdata("l1-fl5.bit"));
  const Bytes aAlone = decodeAll(a, fullConfig(2)).pcm;
  const Bytes bAlone = decodeAll(b, MpegDecoder::configWord(2, 2, true)).pcm;

  MpegDecoder first, second;
  ASSERT_EQ(first.configure(fullConfig(2)), MpegStatus::ok);
  ASSERT_EQ(second.configure(MpegDecoder::configWord(2, 2, true)), MpegStatus::ok);
  // Both decoders share one output buffer. Each frame's bytes are copied out before the other
  // decoder writes.
  Bytes aOut, bOut, frame(4608);
  std::size_t pa = 0, pb = 0;
  // The loop alternates one frame from each stream. Any state shared between decoders would change
  // one of the outputs.
  while (pa < a.size() || pb < b.size()) {
    if (pa < a.size()) {
      const auto r = first.decodeFrame(a.data() + pa, a.size() - pa, frame.data(), frame.size());
      // Every call must consume something, or this loop would never end.
      ASSERT_GT(r.consumed, 0u);
      pa += r.consumed;
      aOut.insert(aOut.end(), frame.begin(), frame.begin() + std::ptrdiff_t(r.produced));
    }
    if (pb < b.size()) {
      const auto r = second.decodeFrame(b.data() + pb, b.size() - pb, frame.data(), frame.size());
      ASSERT_GT(r.consumed, 0u);
      pb += r.consumed;
      bOut.insert(bOut.end(), frame.begin(), frame.begin() + std::ptrdiff_t(r.produced));
    }
  }
  EXPECT_EQ(aOut, aAlone);
  EXPECT_EQ(bOut, bAlone);
}

// ---------------------------------------------------------------------------------------------
// Damaged and unusual input.

TEST(MpegDecoder, GarbageBetweenFramesIsSkipped) {
  // Including false syncs: bytes 0xFF 0xF? that make no acceptable header.
  const Bytes clean = readFile(testdata("l2-fl11.bit"));
  const auto offsets = frameOffsets(clean);
  const Bytes garbage = {0x00, 0xFF, 0xFF, 0xF0, 0x13, 0xFF, 0xFE, 0x00, 0x00, 0xFF};
  // Garbage goes before the first frame and after every frame, including the last.
  Bytes dirty(garbage.begin(), garbage.end());
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    // The last frame runs to the end of the clean file.
    const std::size_t end = i + 1 < offsets.size() ? offsets[i + 1] : clean.size();
    dirty.insert(dirty.end(), clean.begin() + std::ptrdiff_t(offsets[i]), clean.begin() + std::ptrdiff_t(end));
    dirty.insert(dirty.end(), garbage.begin(), garbage.end());
  }
  const Decoded expected = decodeAll(clean, fullConfig(2));
  const Decoded got = decodeAll(dirty, fullConfig(2));
  // The same frame count and identical PCM show that garbage adds no frames and disturbs no
  // decoder state.
  EXPECT_EQ(got.frames, expected.frames);
  EXPECT_EQ(got.pcm, expected.pcm);
}

TEST(MpegDecoder, NoSyncKeepsAPossibleHalfSync) {
  MpegDecoder decoder;
  ASSERT_EQ(decoder.configure(fullConfig(2)), MpegStatus::ok);
  const Bytes noise = {0x12, 0x34, 0x56, 0xFF};
  Bytes out(4608);
  const auto result = decoder.decodeFrame(noise.data(), noise.size(), out.data(), out.size());
  EXPECT_EQ(result.status, MpegStatus::noSync);
  // Only three bytes are consumed. The trailing 0xFF may be the first half of a sync completed by
  // the next input, so it is left for the next call.
  EXPECT_EQ(result.consumed, 3u);
}

TEST(MpegDecoder, TruncatedFrameAsksForMoreAndNeverReadsBeyond) {
  const Bytes bits = readFile(testdata("l2-fl12.bit"));
  const auto offsets = frameOffsets(bits);
  MpegDecoder decoder;
  ASSERT_EQ(decoder.configure(fullConfig(2)), MpegStatus::ok);
  Bytes out(4608);
  // Every cut inside the first frame: the input is an exact-size copy so that ASan sees any
  // read past it.
  for (std::size_t cut = 2; cut < offsets[1]; cut += 37) {
    const Bytes part(bits.begin(), bits.begin() + std::ptrdiff_t(cut));
    const auto result = decoder.decodeFrame(part.data(), part.size(), out.data(), out.size());
    EXPECT_EQ(result.status, MpegStatus::frameTruncated) << cut;
    EXPECT_TRUE(result.needMoreInput) << cut;
    EXPECT_EQ(result.produced, 0u);
  }
}

TEST(MpegDecoder, FrameWhoseAllocationOverrunsItsLengthIsSkipped) {
  // A Layer I frame of the lowest bit rate whose allocation asks for 15-bit samples everywhere:
  // far more bits than the frame holds.
  Bytes frame = {0xFF, 0xFF, 0x18, 0xC4};  // Layer I, 32 kbit/s, 32 kHz, mono, no CRC: 48 bytes
  // The frame is padded to its full 48 bytes, so the whole frame is present even though its
  // allocation cannot fit.
  frame.resize(48, 0xEE);
  Bytes stream = frame;
  const Bytes good = readFile(testdata("l1-fl4.bit"));
  stream.insert(stream.end(), good.begin(), good.end());
  MpegDecoder decoder;
  ASSERT_EQ(decoder.configure(fullConfig(1)), MpegStatus::ok);
  Bytes out(4608);
  const auto result = decoder.decodeFrame(stream.data(), stream.size(), out.data(), out.size());
  // Because the whole frame length is present, the decoder does not ask for more input. It skips
  // the frame's 48 bytes, and decoding resumes with the good stream that follows.
  EXPECT_EQ(result.status, MpegStatus::frameTruncated);
  EXPECT_FALSE(result.needMoreInput);
  EXPECT_EQ(result.consumed, 48u);
  EXPECT_TRUE(decoder.decodeFrame(stream.data() + 48, stream.size() - 48, out.data(), out.size()).decoded());
}

TEST(MpegDecoder, CrcMismatchSkipsOnlyTheBadFrame) {
  Bytes bits = readFile(testdata("l1-fl1.bit"));  // protected by CRC
  const auto offsets = frameOffsets(bits);
  const std::size_t bad = 10;
  bits[offsets[bad] + 6] ^= 0x10;  // a bit of the allocation, which the check covers
  MpegDecoder decoder;
  ASSERT_EQ(decoder.configure(fullConfig(2)), MpegStatus::ok);
  Bytes out(4608);
  int decoded = 0;
  std::size_t position = 0;
  for (std::size_t frame = 0; frame < offsets.size(); ++frame) {
    // Each call handles one frame. position advances by consumed even for the bad frame, so the
    // loop stays on frame boundaries.
    const auto r = decoder.decodeFrame(bits.data() + position, bits.size() - position, out.data(), out.size());
    if (frame == bad) {
      EXPECT_EQ(r.status, MpegStatus::crcMismatch);
      EXPECT_EQ(r.produced, 0u);
    } else {
      EXPECT_TRUE(r.decoded()) << frame;
      decoded += r.decoded();
    }
    position += r.consumed;
  }
  // Only the damaged frame is lost, and consumption ends exactly at the end of the file.
  EXPECT_EQ(decoded, int(offsets.size()) - 1);
  EXPECT_EQ(position, bits.size());
}

TEST(MpegDecoder, RejectsHeadersItDoesNotDecodeOrThatChangeTheStream) {
  struct Case {
    const char* what;
    std::uint8_t header[4];
  };
  // The stream is fixed by l2-fl10's first frame: Layer II, 192 kbit/s, 32 kHz.
  const Case cases[] = {
      {"Layer III", {0xFF, 0xFB, 0xA8, 0x00}},
      {"free format", {0xFF, 0xFD, 0x08, 0x00}},
      {"other bit rate", {0xFF, 0xFD, 0xB8, 0x00}},
      {"other sampling frequency", {0xFF, 0xFD, 0xA4, 0x00}},
      {"Layer I", {0xFF, 0xFF, 0xA8, 0x00}},
      {"bit-rate index 15", {0xFF, 0xFD, 0xF8, 0x00}},
      {"sampling index 3", {0xFF, 0xFD, 0xAC, 0x00}},
  };
  const Bytes bits = readFile(testdata("l2-fl10.bit"));
  for (const Case& c : cases) {
    MpegDecoder decoder;
    ASSERT_EQ(decoder.configure(fullConfig(2)), MpegStatus::ok);
    Bytes out(4608);
    // The first good frame fixes the stream. Every later header that differs from it, or that the
    // decoder does not decode, is rejected.
    ASSERT_TRUE(decoder.decodeFrame(bits.data(), bits.size(), out.data(), out.size()).decoded());
    Bytes odd(c.header, c.header + 4);
    // Zero padding to 2000 bytes ensures that a short input is not the reason for the refusal.
    odd.resize(2000, 0);
    const auto result = decoder.decodeFrame(odd.data(), odd.size(), out.data(), out.size());
    EXPECT_EQ(result.status, MpegStatus::headerRejected) << c.what;
    // Only one byte is consumed, so the search for a sync resumes at the next byte.
    EXPECT_EQ(result.consumed, 1u) << c.what;
  }
}

TEST(MpegDecoder, EmphasisIsReportedOnceAndTheFramesStillDecode) {
  Bytes bits = readFile(testdata("l2-fl13.bit"));  // no CRC, so the header may change
  for (std::size_t offset : frameOffsets(bits)) bits[offset + 3] |= 0x01;  // 50/15 us emphasis
  MpegDecoder decoder;
  ASSERT_EQ(decoder.configure(fullConfig(1)), MpegStatus::ok);
  Bytes out(4608);
  int reported = 0;
  int decoded = 0;
  std::size_t position = 0;
  while (position < bits.size()) {
    const auto r = decoder.decodeFrame(bits.data() + position, bits.size() - position, out.data(), out.size());
    // Every frame carries emphasis, but only one result reports it.
    reported += r.status == MpegStatus::emphasisIgnored;
    // Only results that produced samples count, so the frame that reports emphasis counts only if
    // it also decoded.
    decoded += r.decoded() && r.produced > 0;
    position += r.consumed;
  }
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(decoded, 49);
}

}  // namespace
