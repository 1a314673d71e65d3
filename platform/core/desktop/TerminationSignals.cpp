#include "platform/core/desktop/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// The pipe the handler writes to. A signal handler cannot be handed an object, so this one
// descriptor is the handler's whole world; it is -1 when no watcher is installed.
std::atomic<int> handlerPipe{-1};

void onSignal(int signal) {
  const int saved = errno;
  const int fd = handlerPipe.load();
  if (fd >= 0) {
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a request; losing this one changes nothing.
    [[maybe_unused]] ssize_t written = ::write(fd, &byte, 1);
  }
  errno = saved;
}

// The byte the destructor writes to end the watcher: no signal has this number.
constexpr unsigned char kStop = 0;

}  // namespace

Result<std::unique_ptr<TerminationSignals>> TerminationSignals::install(Action action) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return Error{std::string("cannot make the signal pipe: ") + std::strerror(errno)};
  // The handler never blocks on a full pipe.
  ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  int expected = -1;
  if (!handlerPipe.compare_exchange_strong(expected, fds[1])) {
    ::close(fds[0]);
    ::close(fds[1]);
    return Error{"the termination signals are watched already"};
  }
  std::unique_ptr<TerminationSignals> signals(new TerminationSignals(std::move(action), fds[0], fds[1]));
  struct sigaction handler {};
  handler.sa_handler = onSignal;
  sigemptyset(&handler.sa_mask);
  handler.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &handler, &signals->previousTerm_);
  ::sigaction(SIGHUP, &handler, &signals->previousHup_);
  return signals;
}

TerminationSignals::TerminationSignals(Action action, int readEnd, int writeEnd)
    : action_(std::move(action)), readEnd_(readEnd), writeEnd_(writeEnd) {
  watcher_ = std::thread([this] { watch(); });
}

TerminationSignals::~TerminationSignals() {
  ::sigaction(SIGTERM, &previousTerm_, nullptr);
  ::sigaction(SIGHUP, &previousHup_, nullptr);
  handlerPipe.store(-1);
  const unsigned char stop = kStop;
  // The pipe is non-blocking on this end; a full one wakes the watcher all the same, and it
  // stops once it has read its way to this byte.
  while (::write(writeEnd_, &stop, 1) < 0 && errno == EINTR) {
  }
  if (watcher_.joinable()) watcher_.join();
  ::close(readEnd_);
  ::close(writeEnd_);
}

void TerminationSignals::watch() {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t n = ::read(readEnd_, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || byte == kStop) return;
    action_(static_cast<int>(byte));
  }
}

}  // namespace platform
