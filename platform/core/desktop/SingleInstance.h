// One copy of the program at a time. The first copy holds a lock file in the user's runtime
// directory and listens on a local socket beside it; a second copy finds the lock taken, asks
// the first through the socket to raise its window, and then ends (exit status 0).
#pragma once

#include "platform/core/Result.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class SingleInstance {
 public:
  enum class Role { first, second };

  // `name` names "<name>.lock" and "<name>.sock" in `directory` (runtimeDirectory() when empty).
  // Fails only when the lock file cannot be made at all.
  static Result<std::unique_ptr<SingleInstance>> acquire(const std::string& name, const std::string& directory = {});

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Role role() const { return role_; }

  // Second copy: whether the first copy answered the request to raise its window.
  bool firstCopyAnswered() const { return answered_; }

  // First copy: `handler` runs on the guard's own thread each time another copy asks; a
  // request that came before a handler was set is handed to it when it is set.
  void setRaiseHandler(std::function<void()> handler);

 private:
  SingleInstance() = default;
  Status listen(const std::string& socketPath);
  void serve();
  void answer(int connection);

  Role role_ = Role::first;
  bool answered_ = false;
  int lockFd_ = -1;
  int listenFd_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::string socketPath_;
  std::thread server_;

  std::mutex handlerMutex_;
  std::function<void()> handler_;
  bool raisePending_ = false;
};

}  // namespace platform
