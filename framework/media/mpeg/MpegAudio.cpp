/*
 * Keeps at most one MpegPlayer and plays whole clips on it. play() builds a new player when none
 * is open for the path, reading the options and the settings file at that moment; otherwise it
 * rewinds the open one. close() stops the player and destroys it.
 */
#include "framework/media/mpeg/MpegAudio.h"

namespace media {

namespace {

// The options' defaults: quarter bandwidth, integer arithmetic.
constexpr int kDefaultQuality = 4;
// Used when no OptionLookup is given or it has no value for the option.
constexpr bool kDefaultFloatingPoint = false;

}  // namespace

MpegAudio::MpegAudio(platform::AudioDevice& device, const platform::Clock& clock, OptionLookup options,
                     std::string settingsPath, MpegPlayerTiming timing)
    : device_(device), clock_(clock), options_(std::move(options)), settingsPath_(std::move(settingsPath)), timing_(timing) {}

MpegAudio::~MpegAudio() { close(); }

platform::Status MpegAudio::play(const std::string& path) {
  // A player left open on another clip would play the wrong one.
  if (player_ && player_->path() != path) close();
  if (!player_) {
    const std::optional<int> quality = options_ ? options_(kQualityOption) : std::nullopt;
    const std::optional<int> floatingPoint = options_ ? options_(kFloatingPointOption) : std::nullopt;
    const MpegPlayerSettings settings =
        settingsPath_.empty() ? MpegPlayerSettings{} : MpegPlayerSettings::read(settingsPath_);
    // Options are read only here, so a change takes effect with the next player.
    auto player = std::make_unique<MpegPlayer>(device_, clock_, settings,
                                               floatingPoint ? *floatingPoint != 0 : kDefaultFloatingPoint, timing_);
    // On failure the new player is discarded and player_ stays empty.
    if (platform::Status opened = player->open(path, quality.value_or(kDefaultQuality), 1, true); !opened) return opened;
    player_ = std::move(player);
  } else if (player_->information(MpegInfo::position) != 0) {
    player_->seek(0);
  }
  player_->play(player_->information(MpegInfo::duration), false);
  return {};
}

bool MpegAudio::isPlaying() const { return player_ && player_->threadState() == MpegThreadState::playing; }

void MpegAudio::stop() {
  if (isPlaying()) player_->stop();
}

void MpegAudio::close() {
  if (!player_) return;
  stop();
  player_->close();
  player_.reset();
}

}  // namespace media
