// The MPEG player's settings file, "mmmpeg.ini": section "ARCADE" with the output channels
// ("AC"), the sample size ("A16BIT") and the quality divisor ("AQ", where 0 turns sound off).
//
// The open call brings channels, sample size and quality of its own, so in practice the file
// decides only whether the player makes any sound.
#pragma once

#include <string>

namespace media {

struct MpegPlayerSettings {
  static constexpr const char* kFileName = "mmmpeg.ini";
  static constexpr const char* kSection = "ARCADE";

  int channels = 1;       // "AC"
  bool sixteenBit = true;  // "A16BIT"
  int quality = 4;        // "AQ"; 0: no sound

  bool soundEnabled() const { return quality != 0; }

  // Reads the file as a Windows profile file; a missing file or key keeps the default.
  static MpegPlayerSettings read(const std::string& path);
};

}  // namespace media
