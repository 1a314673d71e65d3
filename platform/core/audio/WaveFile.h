// RIFF WAVE images: the header facts and where the samples are. Images come from disc files and
// from resources, so every size is checked against the bytes that are really there.
#pragma once

#include "platform/core/audio/AudioDevice.h"
#include "platform/core/Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

struct WaveHeader {
  std::uint16_t formatTag = 0;  // 1 PCM, 17 IMA ADPCM, 0xFFFE extensible, ...
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint32_t averageBytesPerSecond = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;  // 0 when the format record is too short to hold it
  std::uint16_t samplesPerBlock = 0;  // from the extra words of ADPCM formats, else 0
  std::size_t dataOffset = 0;   // of the first sample byte in the image
  std::size_t dataBytes = 0;    // sample bytes present in the image
  std::uint32_t declaredDataBytes = 0;  // the length the data chunk gives, whether present or not
  bool truncated = false;       // the data chunk claims more bytes than the image holds
};

// Reads the chunks up to "data". A data chunk cut short is accepted (its bytes are what there
// is, `truncated` says so); anything else that runs past the end, or is missing, is an error.
Result<WaveHeader> readWaveHeader(std::span<const std::uint8_t> image);

// The format the mixer plays the image in: PCM (also as WAVE_FORMAT_EXTENSIBLE), 8 or 16 bits,
// one or two channels, a rate from 1000 to 192000 Hz. Anything else is refused with a reason.
Result<PcmFormat> playableFormat(const WaveHeader& header);

// Checks a stream format by the same rules.
Status checkPcmFormat(const PcmFormat& format);

// The 44-byte header of a plain PCM WAVE file whose data chunk holds `dataBytes` bytes (the
// RIFF size counts the pad byte an odd data chunk is followed by).
std::vector<std::uint8_t> pcmWaveHeader(const PcmFormat& format, std::uint32_t dataBytes);

}  // namespace platform
