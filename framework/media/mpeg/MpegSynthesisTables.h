// Constant tables of the polyphase synthesis filter bank, computed at compile time.
//
// The window is the standard's 512-coefficient table D. It is stored as its first 257 values in
// units of 2^-16 (every coefficient of the standard is a multiple of 2^-16, so this is exact);
// the rest follows from the prototype filter's symmetry, with the sign of every odd block of 64
// turned over as in the standard's table.
#pragma once

#include <array>
#include <cstdint>

namespace media::synthesis {

inline constexpr double kPi = 3.14159265358979323846;

// cos() that the compiler can evaluate: a Taylor series after reduction to [-pi, pi].
constexpr double cosine(double x) {
  while (x > kPi) x -= 2 * kPi;
  while (x < -kPi) x += 2 * kPi;
  double term = 1.0;
  double sum = 1.0;
  for (int n = 1; n < 40; ++n) {
    term *= -x * x / ((2.0 * n - 1.0) * (2.0 * n));
    sum += term;
  }
  return sum;
}

// The first half of the window (prototype h[0..256]) in units of 2^-16.
inline constexpr std::int32_t kWindowHalf[257] = {
    0, -1, -1, -1, -1, -1, -1, -2, -2, -2, -2, -3,
    -3, -4, -4, -5, -5, -6, -7, -7, -8, -9, -10, -11,
    -13, -14, -16, -17, -19, -21, -24, -26, -29, -31, -35, -38,
    -41, -45, -49, -53, -58, -63, -68, -73, -79, -85, -91, -97,
    -104, -111, -117, -125, -132, -139, -147, -154, -161, -169, -176, -183,
    -190, -196, -202, -208, -213, -218, -222, -225, -227, -228, -228, -227,
    -224, -221, -215, -208, -200, -189, -177, -163, -146, -127, -106, -83,
    -57, -29, 2, 36, 72, 111, 153, 197, 244, 294, 347, 401,
    459, 519, 581, 645, 711, 779, 848, 919, 991, 1064, 1137, 1210,
    1283, 1356, 1428, 1498, 1567, 1634, 1698, 1759, 1817, 1870, 1919, 1962,
    2001, 2032, 2057, 2075, 2085, 2087, 2080, 2063, 2037, 2000, 1952, 1893,
    1822, 1739, 1644, 1535, 1414, 1280, 1131, 970, 794, 605, 402, 185,
    -45, -288, -545, -814, -1095, -1388, -1692, -2006, -2330, -2663, -3004, -3351,
    -3705, -4063, -4425, -4788, -5153, -5517, -5879, -6237, -6589, -6935, -7271, -7597,
    -7910, -8209, -8491, -8755, -8998, -9219, -9416, -9585, -9727, -9838, -9916, -9959,
    -9966, -9935, -9863, -9750, -9592, -9389, -9139, -8840, -8492, -8092, -7640, -7134,
    -6574, -5959, -5288, -4561, -3776, -2935, -2037, -1082, -70, 998, 2122, 3300,
    4533, 5818, 7154, 8540, 9975, 11455, 12980, 14548, 16155, 17799, 19478, 21189,
    22929, 24694, 26482, 28289, 30112, 31947, 33791, 35640, 37489, 39336, 41176, 43006,
    44821, 46617, 48390, 50137, 51853, 53534, 55178, 56778, 58333, 59838, 61289, 62684,
    64019, 65290, 66494, 67629, 68692, 69679, 70590, 71420, 72169, 72835, 73415, 73908,
    74313, 74630, 74856, 74992, 75038,
};

// The standard's D[i], i = 0..511, in units of 2^-16.
constexpr std::int32_t windowCoefficient(int i) {
  const std::int32_t h = i <= 256 ? kWindowHalf[i] : kWindowHalf[512 - i];
  return ((i / 64) & 1) ? -h : h;
}

// The window of the `bands`-band bank laid out as 16 rows of `bands` coefficients: row b holds
// the taps applied to the V block of age b. Reduced banks take every (32 / bands)-th coefficient.
template <int Bands>
constexpr std::array<float, 16 * Bands> makeWindow(double scale) {
  std::array<float, 16 * Bands> w{};
  for (int i = 0; i < 16 * Bands; ++i) {
    w[i] = static_cast<float>(windowCoefficient(i * (32 / Bands)) * scale / 65536.0);
  }
  return w;
}

// 1 / (2 cos((2k + 1) pi / 2N)): the butterfly factors of an N-point DCT-II split into halves.
template <int N>
constexpr std::array<float, N / 2> makeDctTwiddles() {
  std::array<float, N / 2> t{};
  for (int k = 0; k < N / 2; ++k) t[k] = static_cast<float>(1.0 / (2.0 * cosine(kPi * (2 * k + 1) / (2.0 * N))));
  return t;
}

// The output scale is folded into the window: sub-band samples of full scale 1.0 give PCM of
// full scale 32768.
alignas(32) inline constexpr auto kWindow32 = makeWindow<32>(32768.0);
alignas(32) inline constexpr auto kWindow16 = makeWindow<16>(32768.0);
alignas(32) inline constexpr auto kWindow8 = makeWindow<8>(32768.0);

inline constexpr auto kTwiddles32 = makeDctTwiddles<32>();
inline constexpr auto kTwiddles16 = makeDctTwiddles<16>();
inline constexpr auto kTwiddles8 = makeDctTwiddles<8>();
inline constexpr auto kTwiddles4 = makeDctTwiddles<4>();
inline constexpr auto kTwiddles2 = makeDctTwiddles<2>();

// The integer path of the quarter bank: the window scaled by 16384 and the 8-point matrixing
// (DCT-II) coefficients cos(m (2k + 1) pi / 16) scaled by 32768.
constexpr std::array<std::int32_t, 128> makeIntegerWindow() {
  std::array<std::int32_t, 128> w{};
  for (int i = 0; i < 128; ++i) {
    const std::int32_t d = windowCoefficient(i * 4);  // units of 2^-16; want units of 2^-14
    w[i] = d >= 0 ? (d + 2) / 4 : -((-d + 2) / 4);
  }
  return w;
}

constexpr std::array<std::int32_t, 64> makeIntegerMatrix() {
  std::array<std::int32_t, 64> c{};
  for (int m = 0; m < 8; ++m) {
    for (int k = 0; k < 8; ++k) {
      const double value = cosine(kPi * m * (2 * k + 1) / 16.0) * 32768.0;
      c[m * 8 + k] = static_cast<std::int32_t>(value >= 0 ? value + 0.5 : value - 0.5);
    }
  }
  return c;
}

inline constexpr auto kIntegerWindow8 = makeIntegerWindow();
inline constexpr auto kIntegerMatrix8 = makeIntegerMatrix();

}  // namespace media::synthesis
