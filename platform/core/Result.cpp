/*
 * Builds error values from a description and an errno code, taking the reason from strerror.
 */
#include "platform/core/Result.h"

#include <cerrno>
#include <cstring>

namespace platform {

Error systemError(const std::string& what, int errorNumber) {
  return Error{what + ": " + std::strerror(errorNumber)};
}

Error systemError(const std::string& what) { return systemError(what, errno); }

}  // namespace platform
