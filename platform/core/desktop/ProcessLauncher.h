// Starting other programs: always with an argument vector through posix_spawn, never through a
// shell, so no character of an argument (blank, quote, ";", "$") can change what runs.
#pragma once

#include "platform/core/Result.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Starts `program` (searched on PATH when it has no "/") with `arguments` and does not wait;
// the child is reaped in the background when it ends. The child's process id.
Result<pid_t> runProgram(const std::string& program, const std::vector<std::string>& arguments);

// Starts `program` and waits for it: its exit status, or 128 + the signal that ended it.
Result<int> runProgramAndWait(const std::string& program, const std::vector<std::string>& arguments);

// Hands `url` to the desktop's opener ("xdg-open"). An address starting with "-" is refused:
// the opener would read it as an option.
Status openWithDesktop(const std::string& url);

}  // namespace platform
