// Runs independent jobs of a build (pictures to draw, excerpts to make) on a few threads, with
// the build's progress lines, and keeps what each job reports in the jobs' order so messages
// come out the same on every run whatever finished first.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tools/discbuild/Progress.h"

namespace parallelwork {

// As many threads as the machine has processors, at least one, and no more than eight: the
// jobs spend their time in the processor or in a child program that does.
unsigned threads();

// Calls `job(i)` for every i below `count`, up to `threads()` at a time. A job returns an empty
// text when it succeeded, otherwise what went wrong. Every job's text, in job order.
std::vector<std::string> run(std::size_t count, const std::function<std::string(std::size_t)>& job, Progress& progress);

}  // namespace parallelwork
