// The correction sum of a block of places of the long division (number/divide.cpp): for M and L
// below 10^16,
//   eps(M, L) = sum over j = 0 .. 15 of d_j * floor(L / 10^j),  d_j the digit of M at 10^(15-j),
// what the divisor, shortened by one digit per place, takes besides 10 M H over a block of sixteen
// places. Inline, for the digit loop.
//
// Written over the digit pairs (m_p of M at 10^p, l_i of L at 10^i), eps is the sum of
// m_p l_i 10^(p+i-15) over the pairs with p + i >= 15. Split M = Mh 10^8 + Ml and L = Lh 10^8 + Ll:
// the pairs of Mh and Lh all lie above the line, those of Ml and Ll all below it, so
//   eps(M, L) = 10 Mh Lh + e(Mh, Ll) + e(Ml, Lh),
// with e(X, Y) the same sum for eight-digit numbers, over the pairs with p + i >= 7:
// e(X, Y) = sum over p of x_p * Yq_(7-p), Yq_j = floor(Y / 10^j). With x_p = Xq_p - 10 Xq_(p+1)
// this needs no digit at all:
//   e(X, Y) = sum_(p=0..7) Xq_p Yq_(7-p)  -  10 sum_(p=1..7) Xq_p Yq_(8-p),
// every product below 10^9. The two halves' sums take the same quotients by the same powers of
// ten, so they run side by side, in the two lanes of one SSE2 vector where there is one.
#ifndef CJD_KERNEL_CORRECTION_SUM_H
#define CJD_KERNEL_CORRECTION_SUM_H

#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kernel/contract.h"
#include "kernel/words.h"

namespace cjd::detail {

// The half of a decimal word: eight digits, below 2^27.
constexpr int kHalfWordDigits = kDecimalWordDigits / 2;
constexpr std::uint64_t kHalfWordBase = kTenPowers[kHalfWordDigits];
constexpr int kHalfWordBits = 27;
static_assert(kHalfWordBase <= std::uint64_t{1} << kHalfWordBits, "eight digits fit 27 bits");

// floor(x / 10^j) = (x * c) >> s for every x below 2^27 and 1 <= j <= 7, with s = 27 +
// ceil(log2 10^j) and c = ceil(2^s / 10^j): c 10^j - 2^s < 10^j <= 2^(s-27) is small enough, c
// stays below 2^28 (a 32-bit factor) and x * c below 2^55.
struct HalfTenDivisor {
  std::uint32_t c;
  int s;
};

constexpr HalfTenDivisor half_ten_divisor(int j) {
  int bits = 0;
  while ((std::uint64_t{1} << bits) < kTenPowers[j]) ++bits;
  const int s = kHalfWordBits + bits;
  return {static_cast<std::uint32_t>(((std::uint64_t{1} << s) + kTenPowers[j] - 1) / kTenPowers[j]),
          s};
}

template <int J>
inline std::uint64_t half_quotient(std::uint64_t x) {
  constexpr HalfTenDivisor d = half_ten_divisor(J);
  return (x * d.c) >> d.s;
}

// e(X, Y) of the note above for X, Y below 10^8, on scalars.
template <std::size_t... J>
inline std::uint64_t half_correction_sum(std::uint64_t x, std::uint64_t y,
                                         std::index_sequence<J...>) {
  // xq[p] = floor(X / 10^p), yq[p] likewise, for p = 0 .. 7.
  const std::uint64_t xq[] = {x, half_quotient<static_cast<int>(J) + 1>(x)...};
  const std::uint64_t yq[] = {y, half_quotient<static_cast<int>(J) + 1>(y)...};
  std::uint64_t first = xq[0] * yq[kHalfWordDigits - 1], second = 0;
  for (int p = 1; p < kHalfWordDigits; ++p) {
    first += xq[p] * yq[kHalfWordDigits - 1 - p];
    second += xq[p] * yq[kHalfWordDigits - p];
  }
  return first - 10 * second;
}

// eps(M, L) in plain C++, for any processor.
inline std::uint64_t correction_sum_portable(std::uint64_t m, std::uint64_t l) {
  CJD_KERNEL_ASSERT(m < kDecimalWordBase && l < kDecimalWordBase);
  const std::uint64_t mh = m / kHalfWordBase, ml = m - mh * kHalfWordBase;
  const std::uint64_t lh = l / kHalfWordBase, ll = l - lh * kHalfWordBase;
  using Quotients = std::make_index_sequence<kHalfWordDigits - 1>;
  return 10 * mh * lh + half_correction_sum(mh, ll, Quotients()) +
         half_correction_sum(ml, lh, Quotients());
}

#if defined(__SSE2__)
// Lane 0 holds (X, Y) = (Mh, Ll), lane 1 (Ml, Lh), each a 64-bit lane with the number in its low
// 32 bits, which are all _mm_mul_epu32 reads.
template <int J>
inline __m128i half_quotients_sse2(__m128i x) {
  constexpr HalfTenDivisor d = half_ten_divisor(J);
  return _mm_srli_epi64(_mm_mul_epu32(x, _mm_set1_epi32(static_cast<int>(d.c))), d.s);
}

template <std::size_t... J>
inline std::uint64_t correction_sum_sse2(__m128i x, __m128i y, std::index_sequence<J...>) {
  const __m128i xq[] = {x, half_quotients_sse2<static_cast<int>(J) + 1>(x)...};
  const __m128i yq[] = {y, half_quotients_sse2<static_cast<int>(J) + 1>(y)...};
  __m128i first = _mm_mul_epu32(xq[0], yq[kHalfWordDigits - 1]), second = _mm_setzero_si128();
  for (int p = 1; p < kHalfWordDigits; ++p) {
    first = _mm_add_epi64(first, _mm_mul_epu32(xq[p], yq[kHalfWordDigits - 1 - p]));
    second = _mm_add_epi64(second, _mm_mul_epu32(xq[p], yq[kHalfWordDigits - p]));
  }
  // first - 10 * second, then the two lanes added.
  const __m128i e =
      _mm_sub_epi64(first, _mm_add_epi64(_mm_slli_epi64(second, 3), _mm_slli_epi64(second, 1)));
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(e)) +
         static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(e, e)));
}
#endif

// eps(M, L), on SSE2 where the build has it.
inline std::uint64_t correction_sum(std::uint64_t m, std::uint64_t l) {
#if defined(__SSE2__) && defined(__x86_64__)
  CJD_KERNEL_ASSERT(m < kDecimalWordBase && l < kDecimalWordBase);
  const std::uint64_t mh = m / kHalfWordBase, ml = m - mh * kHalfWordBase;
  const std::uint64_t lh = l / kHalfWordBase, ll = l - lh * kHalfWordBase;
  const __m128i x = _mm_set_epi64x(static_cast<long long>(ml), static_cast<long long>(mh));
  const __m128i y = _mm_set_epi64x(static_cast<long long>(lh), static_cast<long long>(ll));
  return 10 * mh * lh + correction_sum_sse2(x, y, std::make_index_sequence<kHalfWordDigits - 1>());
#else
  return correction_sum_portable(m, l);
#endif
}

}  // namespace cjd::detail

#endif  // CJD_KERNEL_CORRECTION_SUM_H
