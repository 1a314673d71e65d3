// A small random source for generated media, seeded by a record's key: the same key gives the
// same choices on every machine, which the standard library's distributions do not promise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

class SeededRandom {
 public:
  // `salt` keeps the streams of different uses of one key apart (a cover and an excerpt of
  // album 7 are not made from the same numbers).
  explicit SeededRandom(std::uint64_t key, std::string_view salt = {}) : state_(key * 0x9E3779B97F4A7C15ull) {
    for (char c : salt) state_ = (state_ ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    next();
  }

  // SplitMix64: small, fast and well mixed even from consecutive keys.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 to n - 1; 0 when n is 0.
  std::size_t below(std::size_t n) { return n ? static_cast<std::size_t>(next() % n) : 0; }
  // [0, 1)
  double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double between(double low, double high) { return low + (high - low) * unit(); }
  int between(int low, int high) { return low + static_cast<int>(below(static_cast<std::size_t>(high - low + 1))); }
  bool chance(double p) { return unit() < p; }
  // A sample of white noise in [-1, 1).
  float noise() { return static_cast<float>(unit() * 2.0 - 1.0); }
  template <typename T>
  T pick(std::initializer_list<T> options) {
    return options.begin()[below(options.size())];
  }
  template <typename Container>
  const auto& pickFrom(const Container& options) {
    return options[below(options.size())];
  }

 private:
  std::uint64_t state_;
};
