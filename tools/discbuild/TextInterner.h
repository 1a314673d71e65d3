// Numbers distinct texts: the first time a text is seen it gets the next number, and every later
// time the same one. Open addressing over one array of (hash, number) slots, so that a look-up
// of one of the hundreds of thousands of keys a large catalogue has costs one cache miss
// instead of a walk through allocated nodes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class TextInterner {
 public:
  using Id = std::uint32_t;

  TextInterner() : slots_(1024) {}

  Id intern(std::string_view text) {
    const std::uint64_t h = hash(text);
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.id == kEmpty) {
        Id id = static_cast<Id>(texts_.size());
        texts_.emplace_back(text);
        s = Slot{h, id};
        if (texts_.size() * 2 > slots_.size()) grow();
        return id;
      }
      if (s.hash == h && texts_[s.id] == text) return s.id;
    }
  }

  std::size_t size() const { return texts_.size(); }
  const std::string& text(Id id) const { return texts_[id]; }

 private:
  static constexpr Id kEmpty = 0xFFFFFFFFu;
  struct Slot {
    std::uint64_t hash = 0;
    Id id = kEmpty;
  };

  // FNV-1a, finished with a multiply-shift mix so that the low bits used for the slot are good.
  static std::uint64_t hash(std::string_view text) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001B3ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.id == kEmpty) continue;
      std::size_t i = s.hash & mask;
      while (slots_[i].id != kEmpty) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_;
  std::deque<std::string> texts_;
};
