// The guide's one MPEG audio service: plays a song excerpt on a single shared player.
//
// Callers close after every clip, so each play opens the file it is given. The quality and the
// arithmetic come from the user's system options, read through `OptionLookup` when a player is
// created.
#pragma once

#include "framework/media/mpeg/MpegPlayer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace media {

class MpegAudio {
 public:
  static constexpr const char* kQualityOption = "MPEG Audio Quality";
  static constexpr const char* kFloatingPointOption = "MPEG Use Floating Point";

  // An integer option by name (booleans as 0 or 1); nothing when the option is not set.
  using OptionLookup = std::function<std::optional<int>(std::string_view name)>;

  // `settingsPath` names "mmmpeg.ini" (empty: its defaults).
  MpegAudio(platform::AudioDevice& device, const platform::Clock& clock, OptionLookup options,
            std::string settingsPath = {}, MpegPlayerTiming timing = {});
  ~MpegAudio();
  MpegAudio(const MpegAudio&) = delete;
  MpegAudio& operator=(const MpegAudio&) = delete;

  // Plays `path` from its start to its end; the error says why the clip did not start.
  platform::Status play(const std::string& path);
  bool isPlaying() const;
  void stop();
  // Stops and forgets the player.
  void close();

  // The current player, if any (for the now-playing display and tests).
  const MpegPlayer* player() const { return player_.get(); }

 private:
  platform::AudioDevice& device_;
  const platform::Clock& clock_;
  OptionLookup options_;
  std::string settingsPath_;
  MpegPlayerTiming timing_;
  std::unique_ptr<MpegPlayer> player_;
};

}  // namespace media
