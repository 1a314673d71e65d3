// PlayMovie: the one way the guide plays a video clip. The file takes the disc's video
// extension and is looked for in the video directory; a windowed clip with nowhere to go next
// plays in the small "MovieDlg", anything else (full window, or a next screen such as the
// introduction's contents screen) in the full screen "MovieForm".
#pragma once

#include <string>
#include <string_view>

#include "framework/object/Value.h"

// The clip's name with the extension `extension` in place of its own (compared in upper case).
std::string movieFileName(std::string_view name, std::string_view extension);

// `nextForm` is a form name or nil; `formTable` the data for it or nil.
void PlayMovie(std::string_view name, const Value& nextForm, const Value& formTable);
