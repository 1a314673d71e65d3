// mpegdec: decodes an MPEG audio clip (a bare Layer I or II stream, or an MPEG-1 system stream)
// with the program's own decoder, to raw little-endian PCM or to a WAVE file.
//
//   mpegdec IN OUT [--quality 1..4] [--channels 1|2] [--bits 8|16]
//
// The clip's layer, mode, rate and bit rate go to standard error. Exit status 0 on success, 1 on
// any error (with the file named).
#include "framework/media/mpeg/MpegClipReader.h"
#include "framework/media/mpeg/MpegDecoder.h"
#include "platform/core/files/SafeFileWriter.h"
#include "platform/core/audio/WaveFile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace media;

namespace {

// Command-line settings. After parse, quality is 1, 2 or 4, and bits is 8 or 16.
struct Options {
  std::string input;
  std::string output;
  int quality = 1;
  int channels = 0;  // 0: the stream's own
  int bits = 16;
};

void usage() {
  std::fprintf(stderr,
               "usage: mpegdec IN OUT [--quality 1..4] [--channels 1|2] [--bits 8|16]\n"
               "  Decodes an MPEG audio clip to raw little-endian PCM, or to a WAVE file when OUT ends\n"
               "  in .wav. Quality divides the bandwidth and the rate: 1 full, 2 half, 4 quarter (3 is\n"
               "  taken as 2). Channels default to the stream's own; samples to 16 bits.\n");
}

// Only checks that the whole text is a number; each caller checks the range.
std::optional<int> number(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0') return std::nullopt;
  return static_cast<int>(value);
}

bool parse(int argc, char** argv, Options& options) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // Consumes the following argument by advancing i. The --bits option is further limited to 8 or
    // 16, so "12" is refused even though it lies between 8 and 16.
    auto value = [&](int low, int high, int& into) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "mpegdec: %s needs a value\n", argument.c_str());
        return false;
      }
      const auto parsed = number(argv[++i]);
      if (!parsed || *parsed < low || *parsed > high || (argument == "--bits" && *parsed != 8 && *parsed != 16)) {
        std::fprintf(stderr, "mpegdec: bad value for %s: %s\n", argument.c_str(), argv[i]);
        return false;
      }
      into = *parsed;
      return true;
    };
    if (argument == "--quality") {
      if (!value(1, 4, options.quality)) return false;
    } else if (argument == "--channels") {
      if (!value(1, 2, options.channels)) return false;
    } else if (argument == "--bits") {
      if (!value(8, 16, options.bits)) return false;
    } else if (argument == "--help" || argument == "-h") {
      usage();
      std::exit(0);
    } else if (argument.size() > 1 && argument[0] == '-') {
      std::fprintf(stderr, "mpegdec: unknown option %s\n", argument.c_str());
      return false;
    } else {
      positional.push_back(argument);
    }
  }
  // Exactly IN and OUT must be given, whatever options surround them.
  if (positional.size() != 2) {
    usage();
    return false;
  }
  options.input = positional[0];
  options.output = positional[1];
  // Quality 3 is treated as 2, so the output rate is halved rather than divided by 3.
  if (options.quality == 3) options.quality = 2;
  return true;
}

const char* modeName(MpegMode mode) {
  switch (mode) {
    case MpegMode::stereo: return "stereo";
    case MpegMode::jointStereo: return "joint stereo";
    case MpegMode::dualChannel: return "dual channel";
    case MpegMode::mono: return "mono";
  }
  return "?";
}

// Any layer other than 1 or 2 is shown as III.
const char* layerName(int layer) { return layer == 1 ? "I" : layer == 2 ? "II" : "III"; }

// Only the text is lowered, so the suffix must be given in lower case; "OUT.WAV" matches ".wav".
bool endsWith(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    const char a = text[text.size() - suffix.size() + i];
    if (std::tolower(static_cast<unsigned char>(a)) != suffix[i]) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) return 1;

  MpegClipReader reader;
  if (platform::Status opened = reader.open(options.input); !opened) {
    std::fprintf(stderr, "mpegdec: %s\n", opened.error().c_str());
    return 1;
  }
  const MpegStreamInfo& info = reader.streamInfo();
  if (!info.hasAudio) {
    std::fprintf(stderr, "mpegdec: %s has no MPEG audio stream\n", options.input.c_str());
    return 1;
  }
  if (info.layer != 1 && info.layer != 2) {
    // Decoding would skip every frame and leave an empty file that looks like success.
    std::fprintf(stderr, "mpegdec: %s is MPEG-%d Layer %s audio; only Layer I and II can be decoded\n",
                 options.input.c_str(), info.audioHeader.version, layerName(info.layer));
    return 1;
  }
  std::fprintf(stderr, "%s: MPEG-%d Layer %s, %s, %d Hz, %d kbit/s%s\n", options.input.c_str(),
               info.audioHeader.version, layerName(info.layer), modeName(info.mode), info.sampleRate,
               info.bitrate / 1000, info.container == MpegContainer::system ? " (system stream)" : "");

  // An explicit --channels wins; otherwise a mono stream gives 1 channel and every other mode
  // gives 2.
  const int channels = options.channels ? options.channels : (info.mode == MpegMode::mono ? 1 : 2);
  MpegDecoder decoder;
  if (decoder.configure(MpegDecoder::configWord(channels, options.quality, options.bits == 16)) != MpegStatus::ok) {
    std::fprintf(stderr, "mpegdec: cannot decode %s at quality %d\n", options.input.c_str(), options.quality);
    return 1;
  }
  // The decoder is given the header found when the clip was opened.
  decoder.expectStream(info.audioHeader);

  // The input through a window that the decoder eats from the front, refilled while less than
  // a few frames are left.
  std::vector<std::uint8_t> input(64 * 1024);
  // Bytes from start up to end are read but not yet consumed by the decoder.
  std::size_t start = 0;
  std::size_t end = 0;
  bool inputEnded = false;
  auto refill = [&] {
    // Unconsumed bytes move to the front so the rest of the buffer can be filled.
    std::memmove(input.data(), input.data() + start, end - start);
    end -= start;
    start = 0;
    while (!inputEnded && end < input.size()) {
      const MpegReadResult read = reader.readAudio(input.data() + end, input.size() - end);
      end += read.bytes;
      inputEnded = read.end;
      // A read of zero bytes stops filling, even if the end was not reported, so the loop cannot
      // spin.
      if (read.bytes == 0) break;
    }
  };

  // The samples go straight to the output's temporary file, in large writes; a WAVE header is
  // written first and completed once the length is known. Nothing replaces OUT unless all of it
  // was written.
  const bool wave = endsWith(options.output, ".wav");
  // Integer division: 44100 Hz at quality 2 gives 22050 Hz.
  const int rate = info.sampleRate / options.quality;
  const platform::PcmFormat format{rate, channels, options.bits};
  auto created = platform::SafeFileWriter::create(options.output);
  if (!created) {
    std::fprintf(stderr, "mpegdec: %s\n", created.error().c_str());
    return 1;
  }
  platform::SafeFileWriter out = std::move(created).value();
  std::uint64_t pcmBytes = 0;
  std::vector<std::uint8_t> pending;
  constexpr std::size_t kWriteSize = 256 * 1024;
  // Pending is flushed once it reaches kWriteSize, so it never holds more than kWriteSize minus
  // one plus one frame, and it never reallocates.
  pending.reserve(kWriteSize + decoder.outputBytesPerFrame(info.layer));
  platform::Status written;
  if (wave) {
    // The header goes first with a length of 0 to hold its place; it is rewritten at offset 0 once
    // the data length is known.
    const std::vector<std::uint8_t> placeholder = platform::pcmWaveHeader(format, 0);
    written = out.write(placeholder.data(), placeholder.size());
  }
  const auto flush = [&] {
    // After a failed write, `written` stays failed: later data is dropped and the decoding loop
    // stops.
    if (written && !pending.empty()) written = out.write(pending.data(), pending.size());
    pending.clear();
  };

  int frames = 0;
  int damaged = 0;
  while (written) {
    // The window is refilled while fewer than 8192 bytes remain unconsumed.
    if (!inputEnded && end - start < 8192) refill();
    if (start == end) break;
    const std::size_t at = pending.size();
    // Room for one frame's output is added, so the frame decodes straight onto the end of pending.
    pending.resize(at + decoder.outputBytesPerFrame(info.layer));
    const MpegDecodeResult result =
        decoder.decodeFrame(input.data() + start, end - start, pending.data() + at, pending.size() - at);
    // Unused room is trimmed; a frame that fails to decode adds nothing.
    pending.resize(at + (result.decoded() ? result.produced : 0));
    if (result.decoded()) {
      pcmBytes += result.produced;
      ++frames;
    } else if (result.status == MpegStatus::crcMismatch || result.status == MpegStatus::headerRejected ||
               (result.status == MpegStatus::frameTruncated && !result.needMoreInput)) {
      ++damaged;
    }
    if (pending.size() >= kWriteSize) flush();
    // Consumed bytes are skipped even when decoding failed, so damaged data is passed over.
    start += result.consumed;
    // An incomplete frame at the end of the input is no frame; elsewhere the refill completes it.
    if (result.needMoreInput && inputEnded) break;
    // No progress and no request for input would otherwise repeat the same call forever.
    if (!result.needMoreInput && result.consumed == 0) break;
  }
  flush();
  if (written && wave) {
    // WAVE sizes are 32-bit, and the 64-byte margin leaves room for the header and the pad byte.
    if (pcmBytes > 0xFFFFFFFFu - 64) {
      std::fprintf(stderr, "mpegdec: %s: the clip is too long for a WAVE file; write raw PCM instead\n",
                   options.output.c_str());
      return 1;
    }
    const auto bytes = static_cast<std::uint32_t>(pcmBytes);
    // An odd-length data chunk is followed by one zero byte, so the RIFF chunk ends on an even
    // length.
    if (bytes & 1) {
      const std::uint8_t pad = 0;
      written = out.write(&pad, 1);
    }
    const std::vector<std::uint8_t> header = platform::pcmWaveHeader(format, bytes);
    // Overwrites the placeholder with the real data length.
    if (written) written = out.writeAt(0, header.data(), header.size());
  }
  // Only here is OUT replaced, and only if every write succeeded.
  if (written) written = out.commit();
  if (!written) {
    std::fprintf(stderr, "mpegdec: %s\n", written.error().c_str());
    return 1;
  }
  std::string summary = options.output + ": " + std::to_string(frames) + " frames, " + std::to_string(options.bits) +
                        "-bit " + (channels == 1 ? "mono" : "stereo") + " at " + std::to_string(rate) + " Hz";
  // Damaged frames are mentioned only when there were any, with "frame" made plural after the
  // first.
  if (damaged) summary += ", " + std::to_string(damaged) + " damaged frame" + (damaged == 1 ? "" : "s") + " skipped";
  std::fprintf(stderr, "%s\n", summary.c_str());
  return 0;
}
