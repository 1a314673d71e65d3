// SIGTERM and SIGHUP (a logout, `kill`, a service manager, a closed terminal) as a request to
// end: the handler only writes a byte to a pipe, and a thread of its own reads it and calls the
// program's action there, where it may take locks and wake the event loop. The previous
// handlers come back when the object goes.
#pragma once

#include <csignal>
#include <functional>
#include <memory>
#include <thread>

#include "platform/core/Result.h"

namespace platform {

class TerminationSignals {
 public:
  using Action = std::function<void(int signal)>;

  // One at a time in a process: a second while the first lives is refused.
  static Result<std::unique_ptr<TerminationSignals>> install(Action action);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  TerminationSignals(Action action, int readEnd, int writeEnd);
  void watch();

  Action action_;
  int readEnd_;
  int writeEnd_;
  struct sigaction previousTerm_ {};
  struct sigaction previousHup_ {};
  std::thread watcher_;
};

}  // namespace platform
