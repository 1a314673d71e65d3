#include "framework/media/mpeg/MpegSynthesis.h"

#include "framework/media/mpeg/MpegSynthesisTables.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace media {

namespace {

using namespace synthesis;

// Four floats in the lanes of one vector (SSE on x86, NEON elsewhere): four blocks at once.
using F4 = float __attribute__((vector_size(16)));

std::atomic<bool> gAvx2Allowed{true};

template <int N>
constexpr const float* dctTwiddles() {
  if constexpr (N == 32) return kTwiddles32.data();
  else if constexpr (N == 16) return kTwiddles16.data();
  else if constexpr (N == 8) return kTwiddles8.data();
  else if constexpr (N == 4) return kTwiddles4.data();
  else return kTwiddles2.data();
}

// X[m] = sum_k x[k] cos(m (2k + 1) pi / 2N). The sums and differences of mirrored inputs give
// two half-size transforms: the even outputs directly, the odd ones as neighbouring sums.
template <int N>
inline void dct2(const F4* x, F4* X) {
  if constexpr (N == 1) {
    X[0] = x[0];
  } else {
    constexpr int H = N / 2;
    const float* twiddle = dctTwiddles<N>();
    F4 sums[H], differences[H], even[H], odd[H];
    for (int k = 0; k < H; ++k) {
      sums[k] = x[k] + x[N - 1 - k];
      differences[k] = (x[k] - x[N - 1 - k]) * twiddle[k];
    }
    dct2<H>(sums, even);
    dct2<H>(differences, odd);
    for (int m = 0; m < H - 1; ++m) {
      X[2 * m] = even[m];
      X[2 * m + 1] = odd[m] + odd[m + 1];
    }
    X[N - 2] = even[H - 1];
    X[N - 1] = odd[H - 1];
  }
}

// Fills the 2M values of a V block from the block's DCT c[0..M-1], with c[M] = 0:
//   V[i] = c[M/2 + i], V[M/2 + i] = -c[M - i], V[M + j] = -c[M/2 - j], V[3M/2 + j] = -c[j].
template <int M>
inline void expandV(const float* c, float* v) {
  constexpr int half = M / 2;
#if defined(__SSE2__)
  const __m128 sign = _mm_set1_ps(-0.0f);
  auto reversedNegated = [&](const float* from) {
    const __m128 x = _mm_loadu_ps(from);
    return _mm_xor_ps(_mm_shuffle_ps(x, x, _MM_SHUFFLE(0, 1, 2, 3)), sign);
  };
  for (int i = 0; i < half; i += 4) {
    _mm_store_ps(v + i, _mm_loadu_ps(c + half + i));
    _mm_store_ps(v + half + i, reversedNegated(c + M - i - 3));
    _mm_store_ps(v + M + i, reversedNegated(c + half - i - 3));
    _mm_store_ps(v + M + half + i, _mm_xor_ps(_mm_loadu_ps(c + i), sign));
  }
#else
  for (int i = 0; i < half; ++i) {
    v[i] = c[half + i];
    v[half + i] = -c[M - i];
    v[M + i] = -c[half - i];
    v[M + half + i] = -c[i];
  }
#endif
}

template <int M>
constexpr const float* windowTable() {
  if constexpr (M == 32) return kWindow32.data();
  else if constexpr (M == 16) return kWindow16.data();
  else return kWindow8.data();
}

// out[j] = sum over the 16 latest blocks b (age 0 = `newest`) of V_b[j + (b odd ? M : 0)] *
// D_M[b M + j]: the standard's U vector read straight from the V blocks.
template <int M>
void windowPortable(const float* newest, std::int16_t* pcm) {
  const float* window = windowTable<M>();
#if defined(__SSE2__)
  constexpr int kVectors = M / 4;
  __m128 acc[kVectors];
  for (int i = 0; i < kVectors; ++i) acc[i] = _mm_setzero_ps();
  for (int b = 0; b < 16; ++b) {
    const float* v = newest - 64 * b + ((b & 1) ? M : 0);
    const float* w = window + b * M;
#pragma GCC unroll 8
    for (int i = 0; i < kVectors; ++i) {
      acc[i] = _mm_add_ps(acc[i], _mm_mul_ps(_mm_load_ps(v + 4 * i), _mm_loadu_ps(w + 4 * i)));
    }
  }
  // Round to nearest and saturate to 16 bits.
  for (int i = 0; i < kVectors; i += 2) {
    const __m128i packed = _mm_packs_epi32(_mm_cvtps_epi32(acc[i]), _mm_cvtps_epi32(acc[i + 1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pcm + 4 * i), packed);
  }
#else
  float acc[M] = {};
  for (int b = 0; b < 16; ++b) {
    const float* v = newest - 64 * b + ((b & 1) ? M : 0);
    const float* w = window + b * M;
    for (int j = 0; j < M; ++j) acc[j] += v[j] * w[j];
  }
  for (int j = 0; j < M; ++j) {
    const float clipped = std::clamp(acc[j], -32768.0f, 32767.0f);
    pcm[j] = static_cast<std::int16_t>(clipped >= 0 ? clipped + 0.5f : clipped - 0.5f);
  }
#endif
}

#if defined(__x86_64__) || defined(__i386__)
template <int M>
__attribute__((target("avx2,fma"))) void windowAvx2(const float* newest, std::int16_t* pcm) {
  const float* window = windowTable<M>();
  constexpr int kVectors = M / 8;
  __m256 acc[kVectors];
  for (int i = 0; i < kVectors; ++i) acc[i] = _mm256_setzero_ps();
  for (int b = 0; b < 16; ++b) {
    const float* v = newest - 64 * b + ((b & 1) ? M : 0);
    const float* w = window + b * M;
#pragma GCC unroll 4
    for (int i = 0; i < kVectors; ++i) {
      acc[i] = _mm256_fmadd_ps(_mm256_load_ps(v + 8 * i), _mm256_loadu_ps(w + 8 * i), acc[i]);
    }
  }
  for (int i = 0; i < kVectors; ++i) {
    const __m256i rounded = _mm256_cvtps_epi32(acc[i]);
    const __m128i packed = _mm_packs_epi32(_mm256_castsi256_si128(rounded), _mm256_extracti128_si256(rounded, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pcm + 8 * i), packed);
  }
}

bool haveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return have;
}
#endif

template <int M>
MpegSynthesis::WindowFunction pickWindow() {
#if defined(__x86_64__) || defined(__i386__)
  if (gAvx2Allowed.load(std::memory_order_relaxed) && haveAvx2()) return &windowAvx2<M>;
#endif
  return &windowPortable<M>;
}

// Matrixing of four blocks at a time, then the V blocks of each.
template <int M>
void matrixFloat(const MpegSynthesis::FloatBlocks& subbands, int blocks, float (*v)[64]) {
  for (int group = 0; group < blocks; group += 4) {
    F4 x[M];
    for (int k = 0; k < M; ++k) std::memcpy(&x[k], &subbands[k][group], sizeof(F4));
    F4 c[M];
    dct2<M>(x, c);
    // Lanes to blocks: c[m][lane] -> perBlock[lane][m], with the zero beyond the end that
    // expandV reads.
    alignas(16) float perBlock[4][M + 4];
#if defined(__SSE2__)
    for (int m = 0; m < M; m += 4) {
      __m128 r0, r1, r2, r3;
      std::memcpy(&r0, &c[m], 16);
      std::memcpy(&r1, &c[m + 1], 16);
      std::memcpy(&r2, &c[m + 2], 16);
      std::memcpy(&r3, &c[m + 3], 16);
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      _mm_store_ps(&perBlock[0][m], r0);
      _mm_store_ps(&perBlock[1][m], r1);
      _mm_store_ps(&perBlock[2][m], r2);
      _mm_store_ps(&perBlock[3][m], r3);
    }
#else
    for (int m = 0; m < M; ++m) {
      for (int lane = 0; lane < 4; ++lane) perBlock[lane][m] = c[m][lane];
    }
#endif
    for (int lane = 0; lane < 4; ++lane) {
      perBlock[lane][M] = 0.0f;
      expandV<M>(perBlock[lane], v[group + lane]);
    }
  }
}

template <int M>
void synthesizeFloat(const MpegSynthesis::FloatBlocks& subbands, int blocks, float (*v)[64], int history,
                     MpegSynthesis::WindowFunction window, std::int16_t* pcm) {
  matrixFloat<M>(subbands, blocks, v + history);
  for (int t = 0; t < blocks; ++t) window(v[history + t], pcm + t * M);
}

// The integer path of the quarter bank. Matrixing with coefficients in 15 fraction bits keeps V
// at the sub-bands' 15 bits; the window's 14 bits come off 64-bit sums. Integer sums are exact,
// so the AVX2 forms give the same samples as the portable ones.

std::int32_t roundShift(std::int64_t value, int bits) {
  return static_cast<std::int32_t>((value + (std::int64_t{1} << (bits - 1))) >> bits);
}

void integerMatrixPortable(const std::int32_t* x, std::int32_t* c) {
  for (int m = 0; m < 8; ++m) {
    std::int64_t sum = 0;
    for (int k = 0; k < 8; ++k) sum += std::int64_t{kIntegerMatrix8[m * 8 + k]} * x[k];
    c[m] = roundShift(sum, 15);
  }
}

void storeIntegerSamples(const std::int64_t* acc, std::int16_t* pcm) {
  for (int j = 0; j < 8; ++j) {
    pcm[j] = static_cast<std::int16_t>(std::clamp<std::int64_t>(roundShift(acc[j], 14), -32768, 32767));
  }
}

void integerWindowPortable(const std::int32_t* newest, std::int16_t* pcm) {
  std::int64_t acc[8] = {};
  for (int b = 0; b < 16; ++b) {
    const std::int32_t* row = newest - 16 * b + ((b & 1) ? 8 : 0);
    const std::int32_t* w = kIntegerWindow8.data() + b * 8;
    for (int j = 0; j < 8; ++j) acc[j] += std::int64_t{row[j]} * w[j];
  }
  storeIntegerSamples(acc, pcm);
}

#if defined(__x86_64__) || defined(__i386__)
// The matrix by columns, for the vector form: column k holds the coefficients of x[k].
constexpr std::array<std::int32_t, 64> makeMatrixColumns() {
  std::array<std::int32_t, 64> columns{};
  for (int m = 0; m < 8; ++m) {
    for (int k = 0; k < 8; ++k) columns[k * 8 + m] = kIntegerMatrix8[m * 8 + k];
  }
  return columns;
}
constexpr auto kIntegerMatrixColumns = makeMatrixColumns();

// 32 x 32 -> 64-bit products of eight lanes: the even lanes directly, the odd ones after moving
// them down, each into four 64-bit sums.
__attribute__((target("avx2"))) void integerMatrixAvx2(const std::int32_t* x, std::int32_t* c) {
  __m256i even = _mm256_setzero_si256();
  __m256i odd = _mm256_setzero_si256();
  for (int k = 0; k < 8; ++k) {
    const __m256i column = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kIntegerMatrixColumns.data() + 8 * k));
    const __m256i value = _mm256_set1_epi32(x[k]);
    even = _mm256_add_epi64(even, _mm256_mul_epi32(column, value));
    odd = _mm256_add_epi64(odd, _mm256_mul_epi32(_mm256_srli_epi64(column, 32), value));
  }
  alignas(32) std::int64_t sums[2][4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(sums[0]), even);
  _mm256_store_si256(reinterpret_cast<__m256i*>(sums[1]), odd);
  for (int m = 0; m < 8; ++m) c[m] = roundShift(sums[m & 1][m >> 1], 15);
}

__attribute__((target("avx2"))) void integerWindowAvx2(const std::int32_t* newest, std::int16_t* pcm) {
  __m256i even = _mm256_setzero_si256();
  __m256i odd = _mm256_setzero_si256();
  for (int b = 0; b < 16; ++b) {
    const __m256i row = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(newest - 16 * b + ((b & 1) ? 8 : 0)));
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kIntegerWindow8.data() + b * 8));
    even = _mm256_add_epi64(even, _mm256_mul_epi32(row, w));
    odd = _mm256_add_epi64(odd, _mm256_mul_epi32(_mm256_srli_epi64(row, 32), _mm256_srli_epi64(w, 32)));
  }
  alignas(32) std::int64_t sums[2][4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(sums[0]), even);
  _mm256_store_si256(reinterpret_cast<__m256i*>(sums[1]), odd);
  std::int64_t acc[8];
  for (int j = 0; j < 8; ++j) acc[j] = sums[j & 1][j >> 1];
  storeIntegerSamples(acc, pcm);
}
#endif

}  // namespace

bool MpegSynthesis::configure(int bands, bool integer) {
  if (bands != 32 && bands != 16 && bands != 8) return false;
  if (integer && bands != 8) return false;
  bands_ = bands;
  integer_ = integer;
  switch (bands) {
    case 32: window_ = pickWindow<32>(); break;
    case 16: window_ = pickWindow<16>(); break;
    default: window_ = pickWindow<8>(); break;
  }
  integerMatrix_ = &integerMatrixPortable;
  integerWindow_ = &integerWindowPortable;
#if defined(__x86_64__) || defined(__i386__)
  if (gAvx2Allowed.load(std::memory_order_relaxed) && haveAvx2()) {
    integerMatrix_ = &integerMatrixAvx2;
    integerWindow_ = &integerWindowAvx2;
  }
#endif
  reset();
  return true;
}

void MpegSynthesis::allowAvx2(bool allowed) { gAvx2Allowed.store(allowed, std::memory_order_relaxed); }

void MpegSynthesis::reset() {
  std::memset(v_, 0, sizeof v_);
  std::memset(integerV_, 0, sizeof integerV_);
}

void MpegSynthesis::synthesize(int channel, const FloatBlocks& subbands, int blocks, std::int16_t* pcm) {
  float(*v)[64] = v_[channel];
  switch (bands_) {
    case 32: synthesizeFloat<32>(subbands, blocks, v, kHistory, window_, pcm); break;
    case 16: synthesizeFloat<16>(subbands, blocks, v, kHistory, window_, pcm); break;
    default: synthesizeFloat<8>(subbands, blocks, v, kHistory, window_, pcm); break;
  }
  std::memmove(v[0], v[blocks], sizeof(float) * 64 * kHistory);
}

void MpegSynthesis::synthesize(int channel, const IntegerBlocks& subbands, int blocks, std::int16_t* pcm) {
  std::int32_t(*v)[16] = integerV_[channel];
  for (int t = 0; t < blocks; ++t) {
    std::int32_t x[8];
    for (int k = 0; k < 8; ++k) x[k] = subbands[k][t];
    alignas(16) std::int32_t c[12];
    integerMatrix_(x, c);
    c[8] = 0;
    std::int32_t* block = v[kHistory + t];
    for (int i = 0; i < 4; ++i) {
      block[i] = c[4 + i];
      block[4 + i] = -c[8 - i];
      block[8 + i] = -c[4 - i];
      block[12 + i] = -c[i];
    }
  }
  // The window runs over the whole frame afterwards, so that it does not read a block while its
  // stores are still in flight.
  for (int t = 0; t < blocks; ++t) integerWindow_(v[kHistory + t], pcm + t * 8);
  std::memmove(v[0], v[blocks], sizeof(std::int32_t) * 16 * kHistory);
}

}  // namespace media
