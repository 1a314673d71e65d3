#include "framework/object/Collate.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kIgnored = 200;
constexpr int kEnd = 179;  // the weight of the terminating zero

constexpr std::array<unsigned char, 256> makeWeights() {
  std::array<unsigned char, 256> w{};
  for (auto& x : w) x = kIgnored;
  for (int d = 0; d < 10; ++d) w['0' + d] = static_cast<unsigned char>(d);
  // Letters in dictionary order, accented forms beside their base letter, capital first.
  constexpr unsigned char letters[] = {
      'A', 'a', 0xC0, 0xE0, 0xC1, 0xE1, 0xC2, 0xE2, 0xC3, 0xE3, 0xC4, 0xE4, 0xC5, 0xE5, 0xC6, 0xE6,
      'B', 'b', 'C', 'c', 0xC7, 0xE7, 'D', 'd', 'E', 'e', 0xC8, 0xE8, 0xC9, 0xE9, 0xCA, 0xEA, 0xCB, 0xEB,
      'F', 'f', 'G', 'g', 'H', 'h', 'I', 'i', 0xCC, 0xEC, 0xCD, 0xED, 0xCE, 0xEE, 0xCF, 0xEF,
      'J', 'j', 'K', 'k', 'L', 'l', 'M', 'm', 'N', 'n', 0xD1, 0xF1,
      'O', 'o', 0xD2, 0xF2, 0xD3, 0xF3, 0xD4, 0xF4, 0xD5, 0xF5, 0xD6, 0xF6, 0xD8, 0xF8, 0x8C, 0x9C,
      'P', 'p', 'Q', 'q', 'R', 'r', 'S', 's', 0x8A, 0x9A, 0xDF, 'T', 't',
      'U', 'u', 0xD9, 0xF9, 0xDA, 0xFA, 0xDB, 0xFB, 0xDC, 0xFC, 'V', 'v', 'W', 'w', 'X', 'x', 'Y', 'y'};
  int weight = 10;
  for (unsigned char c : letters) w[c] = static_cast<unsigned char>(weight++);
  // weight is now 119, which stays unused.
  w[0xFF] = 120;  // y diaeresis
  w[0xDD] = 121;  // Y acute
  w[0xFD] = 122;  // y acute
  w['Z'] = 123;
  w['z'] = 124;
  w[16] = 125;
  w[0] = kEnd;
  return w;
}

constexpr std::array<unsigned char, 256> kWeights = makeWeights();
static_assert(kWeights['y'] == 118, "the letter table must end with y at 118");

}  // namespace

int collationWeight(unsigned char c) { return kWeights[c]; }

KIVINT collateText(std::string_view a, std::string_view b) {
  // Equal bytes have equal weights and are skipped alike, so the common prefix decides nothing.
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  std::size_t i = 0;
  // Eight bytes at a time while they agree and hold no zero byte (a zero ends the text).
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y || ((x - 0x0101010101010101u) & ~x & 0x8080808080808080u)) break;
  }
  while (i < n && a[i] == b[i] && a[i] != '\0') ++i;
  const auto* pa = reinterpret_cast<const unsigned char*>(a.data()) + i;
  const auto* pb = reinterpret_cast<const unsigned char*>(b.data()) + i;
  const auto* ea = reinterpret_cast<const unsigned char*>(a.data()) + a.size();
  const auto* eb = reinterpret_cast<const unsigned char*>(b.data()) + b.size();
  for (;;) {
    int wa = kEnd, wb = kEnd;
    while (pa < ea && (wa = kWeights[*pa]) > 125 && wa != kEnd) ++pa;
    if (pa == ea) wa = kEnd;
    while (pb < eb && (wb = kWeights[*pb]) > 125 && wb != kEnd) ++pb;
    if (pb == eb) wb = kEnd;
    if (wa == kEnd || wb == kEnd || wa != wb) return wa - wb;
    ++pa;
    ++pb;
  }
}

std::uint64_t collationPrefix(std::string_view text) {
  std::uint64_t key = 0;
  int shift = 56;
  for (unsigned char c : text) {
    const int w = kWeights[c];
    if (w > 125 && w != kEnd) continue;
    key |= static_cast<std::uint64_t>(w) << shift;
    if (w == kEnd || shift == 0) return key;
    shift -= 8;
  }
  // The end of the text weighs as a zero byte would; what follows it stays zero.
  return key | static_cast<std::uint64_t>(kEnd) << shift;
}
