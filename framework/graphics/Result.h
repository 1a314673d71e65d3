// The graphics engine's loaders and writers return errors as values, never throw, with the one
// result type of the platform layer; the value layer turns an error into the framework's
// message at the seam. The names are brought into gfx so the engine's code reads plainly.
#pragma once

#include <string>
#include <utility>

#include "platform/core/Result.h"

namespace gfx {

using platform::Error;
using platform::Result;
using platform::Status;

inline Error makeError(std::string message) { return Error{std::move(message)}; }

}  // namespace gfx
