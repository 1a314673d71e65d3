// Writes the globals file soon after the remembered state changes, so that a crash, `kill -9`
// or a power cut loses at most the last moment's change. The main thread hands over the encoded
// bytes (encoding reads the program's values, which only that thread may touch); a thread of the
// saver's own writes them through the safe file writer, off the drawing path. Bytes handed over
// while a write is under way replace each other: a burst of changes is one more write.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "guide/shell/GlobalsFile.h"

class GlobalsSaver {
 public:
  explicit GlobalsSaver(GlobalsFile file);
  // Writes what is still waiting, then stops the thread.
  ~GlobalsSaver();
  GlobalsSaver(const GlobalsSaver&) = delete;
  GlobalsSaver& operator=(const GlobalsSaver&) = delete;

  // The bytes to be on disc next; the thread writes them when it is free.
  void submit(std::string bytes);
  // Waits until everything handed over is written; the last write's problem, if any.
  host::Status flush();
  // How many writes the thread has made, for tests of the coalescing.
  int writes() const;

 private:
  void run();

  GlobalsFile file_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::optional<std::string> pending_;
  bool writing_ = false;
  bool stopping_ = false;
  int writes_ = 0;
  host::Status lastWrite_;
  std::thread thread_;
};
