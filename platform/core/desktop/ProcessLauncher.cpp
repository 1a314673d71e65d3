#include "platform/core/desktop/ProcessLauncher.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace platform {
namespace {

Result<pid_t> spawn(const std::string& program, const std::vector<std::string>& arguments) {
  if (program.empty()) return Error{"cannot start a program without a name"};
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // The child starts with default signal handling and nothing blocked, whatever this process
  // (or SDL) set up, and in a process group of its own so a Ctrl+C here does not reach it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  pid_t pid = 0;
  const bool search = program.find('/') == std::string::npos;
  const int result = search ? posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ)
                            : posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (result != 0) return systemError("cannot start " + program, result);
  return pid;
}

Result<int> waitFor(pid_t pid, const std::string& program) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return systemError("cannot wait for " + program);
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return status;
}

}  // namespace

Result<pid_t> runProgram(const std::string& program, const std::vector<std::string>& arguments) {
  auto pid = spawn(program, arguments);
  if (!pid) return pid;
  // Reap it when it ends so it does not linger as a zombie; ignoring SIGCHLD instead would
  // change waiting for every other child of the process.
  std::thread([child = *pid] {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return pid;
}

Result<int> runProgramAndWait(const std::string& program, const std::vector<std::string>& arguments) {
  auto pid = spawn(program, arguments);
  if (!pid) return Error{pid.error()};
  return waitFor(*pid, program);
}

Status openWithDesktop(const std::string& url) {
  if (url.empty()) return Error{"cannot open an empty address"};
  if (url[0] == '-') return Error{"refusing to open \"" + url + "\": an address cannot start with \"-\""};
  auto started = runProgram("xdg-open", {url});
  if (!started) return Error{started.error()};
  return {};
}

}  // namespace platform
