// Pseudo-random numbers whose sequence is fixed by the seed on every platform and standard
// library: the synthetic catalogue must come out byte for byte the same for the same seed, so
// neither the engine nor the distributions come from <random>.
#pragma once

#include <cstdint>
#include <vector>

class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

  // SplitMix64.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number in [0, n); n above 0.
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(((next() >> 32) * n) >> 32); }
  // A number in [low, high].
  int between(int low, int high) { return low + static_cast<int>(below(static_cast<std::uint32_t>(high - low + 1))); }
  // True with the given chance in percent.
  bool percent(int chance) { return below(100) < static_cast<std::uint32_t>(chance); }

 private:
  std::uint64_t state_;
};

// Ranks 0 to n - 1 drawn with probability proportional to 1 / (rank + 1), as word frequencies
// in text fall off (Zipf's law). Only exact IEEE operations are used, so the table is the same
// everywhere.
class ZipfSampler {
 public:
  explicit ZipfSampler(std::uint32_t n) : cumulative_(n) {
    double total = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      total += 1.0 / static_cast<double>(i + 1);
      cumulative_[i] = total;
    }
    for (double& c : cumulative_) c /= total;
  }

  std::uint32_t draw(SeededRandom& random) const {
    // 53 bits of the draw make a double in [0, 1) exactly, whatever the platform.
    double u = static_cast<double>(random.next() >> 11) * (1.0 / 9007199254740992.0);
    std::uint32_t low = 0;
    std::uint32_t high = static_cast<std::uint32_t>(cumulative_.size()) - 1;
    while (low < high) {
      std::uint32_t mid = (low + high) / 2;
      if (cumulative_[mid] > u) high = mid;
      else low = mid + 1;
    }
    return low;
  }

 private:
  std::vector<double> cumulative_;
};
