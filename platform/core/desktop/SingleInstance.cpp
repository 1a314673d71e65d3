/*
 * Lets only one copy of the program run by using flock on "<name>.lock" and a Unix stream socket
 * "<name>.sock" beside it. acquire tries the lock without blocking. The copy that gets it calls
 * listen, which starts a thread running serve, and serve passes each connection to answer. A copy
 * that finds the lock taken uses askFirstCopy to send "raise\n" and waits for "ok\n". answer and
 * setRaiseHandler share handler_ and raisePending_ under handlerMutex_. The destructor wakes serve
 * through stopPipe_, joins it, and then closes the descriptors, with the lock last.
 */
#include "platform/core/desktop/SingleInstance.h"

#include "platform/core/files/SystemPaths.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform {
namespace {

constexpr char kRequest[] = "raise\n";
constexpr char kReply[] = "ok\n";
// Used twice: as the whole window for connect retries and again as the wait for the reply.
constexpr int kAnswerTimeoutMs = 2000;
constexpr int kConnectRetryMs = 50;
constexpr int kRequestTimeoutMs = 1000;

Result<sockaddr_un> socketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating NUL, so a path exactly as long as the array is
  // refused.
  if (path.size() >= sizeof address.sun_path) return Error{"socket path too long: " + path};
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// Reads until a line feed, the peer closes, or the time runs out.
std::string readLine(int fd, int timeoutMs) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The 64-byte cap stops a peer that never sends a line feed from growing the line without limit;
  // extra bytes make the whole-line comparison with kRequest or kReply fail.
  while (line.size() < 64 && line.find('\n') == std::string::npos) {
    // Recomputed on each pass, so several partial reads share one deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd waiting{fd, POLLIN, 0};
    if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[64];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    line.append(buffer, static_cast<std::size_t>(got));
  }
  return line;
}

bool writeAll(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    // With MSG_NOSIGNAL, a peer that has closed makes send fail instead of raising SIGPIPE.
    const ssize_t written = ::send(fd, text, left, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// Second copy: asks the first to raise its window. The first copy may be between taking the
// lock and listening, so connecting is retried for a while.
bool askFirstCopy(const std::string& socketPath) {
  auto address = socketAddress(socketPath);
  if (!address) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
  // A refused or missing socket is retried every 50 ms until 2000 ms have passed, which is about
  // 40 attempts.
  while (std::chrono::steady_clock::now() < deadline) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(sockaddr_un)) == 0) {
      // The reply gets its own 2000 ms, counted from here and separate from the connect deadline.
      const bool answered = writeAll(fd, kRequest) && readLine(fd, kAnswerTimeoutMs) == kReply;
      ::close(fd);
      return answered;
    }
    ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(kConnectRetryMs));
  }
  return false;
}

}  // namespace

Result<std::unique_ptr<SingleInstance>> SingleInstance::acquire(const std::string& name, const std::string& directory) {
  std::string base = directory;
  if (base.empty()) {
    auto runtime = runtimeDirectory(name);
    if (!runtime) return Error{runtime.error()};
    base = *runtime;
  }
  const std::string lockPath = base + "/" + name + ".lock";
  const std::string socketPath = base + "/" + name + ".sock";

  std::unique_ptr<SingleInstance> guard(new SingleInstance());
  // Close-on-exec matters: a browser started from here must not inherit the lock and keep it
  // after this copy ends.
  guard->lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // O_NOFOLLOW makes the open fail when the lock path is a symbolic link.
  if (guard->lockFd_ < 0) return systemError("cannot open the lock file " + lockPath);

  if (::flock(guard->lockFd_, LOCK_EX | LOCK_NB) != 0) {
    // EWOULDBLOCK means another process holds the lock; any other failure is returned as an error.
    if (errno != EWOULDBLOCK) return systemError("cannot lock " + lockPath);
    guard->role_ = Role::second;
    // The descriptor stays open in this guard but holds no lock.
    guard->answered_ = askFirstCopy(socketPath);
    return guard;
  }

  // Without the socket the guard still keeps a second copy out; it just cannot raise us.
  (void)guard->listen(socketPath);
  return guard;
}

Status SingleInstance::listen(const std::string& socketPath) {
  auto address = socketAddress(socketPath);
  if (!address) return Error{address.error()};
  // The pipe is made before the thread so the destructor always has a way to wake it.
  if (::pipe2(stopPipe_, O_CLOEXEC) != 0) return systemError("cannot make a pipe");
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return systemError("cannot make a socket");
  // Holding the lock makes any socket file left here a stale one from a copy that crashed.
  ::unlink(socketPath.c_str());
  if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&*address), sizeof(sockaddr_un)) != 0 ||
      ::listen(listenFd_, 4) != 0) {
    const Error error = systemError("cannot listen on " + socketPath);
    ::close(listenFd_);
    // Reset so the destructor neither closes it again nor unlinks a socket file it did not bind.
    listenFd_ = -1;
    return error;
  }
  socketPath_ = socketPath;
  // Started last, once socketPath_ and both descriptors are ready for serve to use.
  server_ = std::thread([this] { serve(); });
  return {};
}

void SingleInstance::serve() {
  for (;;) {
    pollfd waiting[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(waiting, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The stop pipe is checked before accepting, so shutdown wins when both are ready.
    if (waiting[1].revents) return;
    if (waiting[0].revents & POLLIN) {
      // Connections are handled one at a time on this thread, so a silent peer holds up the next
      // for up to kRequestTimeoutMs.
      const int connection = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection >= 0) {
        answer(connection);
        ::close(connection);
      }
    }
  }
}

void SingleInstance::answer(int connection) {
  // Only copies run by the same user may raise the window.
  ucred peer{};
  socklen_t length = sizeof peer;
  // A peer with another uid is closed without a reply, so its askFirstCopy sees no "ok" and
  // reports false.
  if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid()) return;
  if (readLine(connection, kRequestTimeoutMs) != kRequest) return;
  {
    std::lock_guard lock(handlerMutex_);
    if (handler_) {
      // The handler runs with handlerMutex_ held, so calling setRaiseHandler from inside it would
      // lock the same non-recursive mutex again.
      handler_();
    } else {
      // A single flag, so several requests that arrive before a handler is set lead to one call.
      raisePending_ = true;
    }
  }
  // "ok" is sent even when the raise is only queued.
  writeAll(connection, kReply);
}

void SingleInstance::setRaiseHandler(std::function<void()> handler) {
  std::lock_guard lock(handlerMutex_);
  handler_ = std::move(handler);
  if (handler_ && raisePending_) {
    raisePending_ = false;
    // A queued request is delivered on the caller's thread here, not on the server thread.
    handler_();
  }
}

SingleInstance::~SingleInstance() {
  // The thread is joinable only when listen got as far as starting it.
  if (server_.joinable()) {
    const char stop = 1;
    (void)!::write(stopPipe_[1], &stop, 1);
    server_.join();
  }
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    ::unlink(socketPath_.c_str());
  }
  for (int fd : stopPipe_) {
    if (fd >= 0) ::close(fd);
  }
  if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

}  // namespace platform
