// What the object-system fuzz targets share: a handler that lets every reported error go on (so
// the paths after a report run too), value factories that never touch the file system, and a
// stream that hands out its bytes a few at a time so that decoders meet every chunk boundary.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/object/Buffer.h"
#include "framework/object/Error.h"
#include "framework/object/Stream.h"
#include "framework/object/String.h"
#include "framework/object/ValueFactories.h"

namespace fuzzing {

// Counts the reports since the last reset.
inline int& reports() {
  static int n = 0;
  return n;
}

inline void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  // The fuzzer's layers live as long as the process: an error layer that counts the reports and
  // factories whose file forms read no files.
  static ErrorLayer errors(
      [](const char*) {
        ++reports();
        return 0;
      },
      nullptr);
  static ValueFactoriesLayer factories;
  // Named files are not read: a file form gives the name's bytes.
  ValueFactories& f = factories;
  f.readFile = [](const Value& name, bool) {
    std::string_view bytes = stringView(name);
    return bytes.empty() ? kivNil : bufferFromBytes(bytes.data(), bytes.size());
  };
  f.image.fromName = [](const Value& name) { return valueFactories().image.fromData(makeString("dib"), name); };
  f.sound.fromName = f.sound.fromFile = [](const Value& name) {
    return valueFactories().sound.fromData(makeString("wav"), false, name);
  };
}

// Fails the run loudly: an invariant of the code under test does not hold.
[[noreturn]] inline void broken() { std::abort(); }

// A read-only stream over bytes that reads at most a few bytes per call.
class TricklingStream final : public kivStreamObject {
 public:
  TricklingStream(const unsigned char* bytes, KIVINT size) : bytes_(bytes), size_(size) {}
  bool isWritable() const override { return false; }
  bool isOpen() const override { return true; }
  KIVINT size() override { return size_; }
  KIVINT position() override { return position_; }
  bool seek(KIVINT position) override {
    if (position < 0 || position > size_) return false;
    position_ = position;
    return true;
  }
  KIVINT read(void* destination, KIVINT n) override {
    const KIVINT take = std::clamp<KIVINT>(std::min<KIVINT>(n, 7), 0, size_ - position_);
    std::memcpy(destination, bytes_ + position_, static_cast<std::size_t>(take));
    position_ += take;
    return take;
  }
  KIVINT write(const void*, KIVINT) override { return 0; }

 private:
  const unsigned char* bytes_;
  KIVINT size_;
  KIVINT position_ = 0;
};

}  // namespace fuzzing
