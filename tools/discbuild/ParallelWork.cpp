/*
 * Runs jobs on a pool of threads that take indices from one shared atomic counter, so each index
 * is claimed exactly once. Each result lands in its own slot, so no lock guards the results. The
 * calling thread works too; helper threads that cannot be started are skipped.
 */
#include "tools/discbuild/ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

namespace parallelwork {

unsigned threads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

std::vector<std::string> run(std::size_t count, const std::function<std::string(std::size_t)>& job, Progress& progress) {
  std::vector<std::string> results(count);
  std::atomic<std::size_t> next{0};
  std::mutex reporting;
  std::size_t done = 0;
  auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      results[i] = job(i);
      // The count and the progress call share one lock, so advance sees done rise by exactly one
      // per job.
      std::lock_guard lock(reporting);
      progress.advance(++done);
    }
  };
  const std::size_t wanted = std::min<std::size_t>(threads(), count);
  const std::size_t helpers = wanted > 0 ? wanted - 1 : 0;
  std::vector<std::thread> pool;
  for (std::size_t t = 0; t < helpers; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads; this one still does the work
    }
  }
  work();
  for (std::thread& t : pool) t.join();
  progress.finish();
  return results;
}

}  // namespace parallelwork
