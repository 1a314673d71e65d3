/*
 * Runs one background thread that writes the newest submitted bytes through GlobalsFile::write,
 * with every field shared under mutex_. submit replaces any bytes still waiting, and flush waits
 * until nothing is pending or being written.
 */
#include "guide/shell/GlobalsSaver.h"

GlobalsSaver::GlobalsSaver(GlobalsFile file) : file_(std::move(file)) {
  thread_ = std::thread([this] { run(); });
}

GlobalsSaver::~GlobalsSaver() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void GlobalsSaver::submit(std::string bytes) {
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(bytes);
  }
  wake_.notify_all();
}

host::Status GlobalsSaver::flush() {
  std::unique_lock lock(mutex_);
  // Both conditions are needed: a write can be under way after pending_ has emptied.
  idle_.wait(lock, [this] { return !pending_ && !writing_; });
  return lastWrite_;
}

int GlobalsSaver::writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

void GlobalsSaver::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || stopping_; });
    if (!pending_) return;  // stopping with nothing left to write
    std::string bytes = std::move(*pending_);
    pending_.reset();
    writing_ = true;
    // Unlocked during the write so submit never waits for the disc.
    lock.unlock();
    host::Status written = file_.write(bytes);
    lock.lock();
    writing_ = false;
    ++writes_;
    lastWrite_ = std::move(written);
    idle_.notify_all();
  }
}
