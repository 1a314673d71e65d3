// What the program hands the framework about itself: nothing in the framework or the platform
// names the program it runs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/print/Printing.h"
#include "platform/core/window/CursorImage.h"

namespace platform {
class Platform;
}
namespace media {
class MpegAudio;
}

struct ProgramDescription {
  // Short and lower case ("orvell"): the single-copy lock, the user's data and configuration
  // directories, "/etc/NAME/registry.ini", and the first word of messages on standard error.
  std::string name = "kiv";
  // The program's own cursors by resource identifier.
  std::vector<std::pair<int, platform::CursorImage>> cursors;
  // Makes the program's one MPEG audio service on the platform; none when empty.
  std::function<std::unique_ptr<media::MpegAudio>(platform::Platform&)> mpegAudio;
  // The program's printer set-up dialog; without one the set-up is cancelled.
  printing::SetupDialog printerSetup;
};
