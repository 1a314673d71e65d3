/*
 * Reads the player's settings file into the struct, where each field starts at its default and
 * keeps it when the file or its key is absent.
 */
#include "framework/media/mpeg/MpegPlayerSettings.h"

#include "platform/core/files/IniFile.h"

namespace media {

MpegPlayerSettings MpegPlayerSettings::read(const std::string& path) {
  MpegPlayerSettings settings;
  const platform::IniFile file = platform::IniFile::load(path);
  auto integer = [&](const char* key, int fallback) {
    const auto text = file.value(kSection, key);
    return text ? platform::profileIntValue(*text) : fallback;
  };
  settings.channels = integer("AC", settings.channels);
  // Any nonzero value turns 16-bit samples on.
  settings.sixteenBit = integer("A16BIT", settings.sixteenBit ? 1 : 0) != 0;
  settings.quality = integer("AQ", settings.quality);
  return settings;
}

}  // namespace media
