// The kept-sum kernel in AVX2 (eight limbs per vector), the record sums' fast path on processors
// with AVX2 but not AVX-512: sum_avx512_keeping_top (kernel/sums_avx512.h) done as the SSE2 one
// (kernel/sums_sse2.h) does it without masked loads, an operand's vector one unaligned load with
// the lanes past its end cleared, so the operands' arrays must be readable up to
// l[kKeptLimbs - 1]. The kept limbs are moved into place by lane permutations of the two aligned
// vectors that hold them, each load matching one earlier store. Compiled for AVX2 only, to run
// only where kernel_path() is the AVX2 path; callers inline it into a function of that target.
#ifndef CJD_KERNEL_SUMS_AVX2_H
#define CJD_KERNEL_SUMS_AVX2_H

#include <algorithm>
#include <cstdint>

#include "kernel/contract.h"
#include "kernel/sums.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define CJD_SUMS_KEPT_AVX2 1
#define CJD_TARGET_AVX2 __attribute__((target("avx2")))

namespace cjd::detail {

// Limbs per AVX2 vector (32-bit lanes of 256 bits), and the vectors of one group.
constexpr int kAvx2KeptLanes = 8;
constexpr int kAvx2KeptGroupVectors = kSumGroupLimbs / kAvx2KeptLanes;
constexpr unsigned kAvx2KeptLaneBits = (1u << kAvx2KeptLanes) - 1u;

CJD_TARGET_AVX2 inline __m256i kept_load8(const std::int32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
CJD_TARGET_AVX2 inline __m256i kept_lanes8() {
  return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
}
// The lanes' bits of a comparison result, lane i for bit i.
CJD_TARGET_AVX2 inline unsigned kept_bits8(__m256i c) {
  return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(c)));
}

// The operand's vector at grid position 8v, its limbs l[8v - offset] .. l[8v - offset + 7], 0
// for those outside l[0] .. l[len-1]: one unaligned load where 8v >= offset, the operand's bottom
// vector moved up by a permutation where it straddles its start; the lanes at or above its end
// (grid position `end` = offset + len, as a vector) cleared. Reads l[0] .. l[8v - offset + 7] at
// most, which must be readable.
CJD_TARGET_AVX2 inline __m256i kept_vector_avx2(const GridOperand& o, int v, __m256i end) {
  const int i = kAvx2KeptLanes * v - o.offset;
  const __m256i lanes = kept_lanes8();
  __m256i x;
  if (i >= 0) {
    x = kept_load8(o.l + i);
  } else if (i > -kAvx2KeptLanes && o.len > 0) {
    // Lane j takes l[i + j], 0 where i + j < 0.
    const __m256i from = _mm256_add_epi32(lanes, _mm256_set1_epi32(i));
    x = _mm256_and_si256(_mm256_permutevar8x32_epi32(kept_load8(o.l), from),
                         _mm256_cmpgt_epi32(from, _mm256_set1_epi32(-1)));
  } else {
    return _mm256_setzero_si256();
  }
  if (i + kAvx2KeptLanes <= o.len) return x;
  const __m256i position = _mm256_add_epi32(_mm256_set1_epi32(kAvx2KeptLanes * v), lanes);
  return _mm256_and_si256(x, _mm256_cmpgt_epi32(end, position));
}

// The eight limbs t[first] .. t[first + 7] of a 32-byte aligned array, from the two aligned
// vectors that hold them (the second may be the zero vector above the limbs).
CJD_TARGET_AVX2 inline __m256i kept_limbs_at8(const std::int32_t* t, int first) {
  const int r = first % kAvx2KeptLanes;
  const std::int32_t* aligned = t + (first - r);
  const __m256i low = _mm256_load_si256(reinterpret_cast<const __m256i*>(aligned));
  const __m256i high =
      _mm256_load_si256(reinterpret_cast<const __m256i*>(aligned + kAvx2KeptLanes));
  const __m256i from = _mm256_add_epi32(kept_lanes8(), _mm256_set1_epi32(r));
  // Lane j takes lane j + r of low, or lane j + r - 8 of high (the permutation reads the index's
  // low three bits).
  const __m256i in_high = _mm256_cmpgt_epi32(from, _mm256_set1_epi32(kAvx2KeptLanes - 1));
  return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, from),
                            _mm256_permutevar8x32_epi32(high, from), in_high);
}

// sum_avx512_keeping_top in AVX2, its sign a template argument, for n >= 8, with the operands'
// arrays readable up to l[kKeptLimbs - 1]. On the contract the sum has no limb above `used` + 1,
// so the two limbs at used - 1 and used tell whether `used` is right.
template <int Groups, bool Negative>
CJD_TARGET_AVX2 inline KeptSum sum_avx2_keeping_top(const GridOperand& a, const GridOperand& b,
                                                    std::int32_t sticky, bool opposite_signs,
                                                    int used, int n, std::int32_t* out) {
  static_assert(Groups >= 2 && Groups <= kKeptGroups, "the grid's masks fill one word");
  constexpr int kVectors = Groups * kAvx2KeptGroupVectors;
  constexpr int kLimbs = Groups * kSumGroupLimbs;
  CJD_KERNEL_ASSERT(n >= kAvx2KeptLanes && used >= 1 && used <= kLimbs);
  CJD_KERNEL_ASSERT(used - std::max(a.offset + a.len, b.offset + b.len) == 0 ||
                    used - std::max(a.offset + a.len, b.offset + b.len) == 1);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i max_limb = _mm256_set1_epi32(kMaxLimbMagnitude);
  const __m256i base = _mm256_set1_epi32(kBase);
  // Lane i of a carry vector is 1 when bit i of the vector's carry bits is set.
  const __m256i lane_bit = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  // The sum's sign and the operands' flips, as in sum_sse2_keeping_top.
  const __m256i s = _mm256_set1_epi32(Negative ? -1 : 0);
  const __m256i flip_b = _mm256_set1_epi32(b.negate != Negative ? -1 : 0);
  // The bias of opposite signs: 10000 on limb 0, 9999 above (kernel/sums.h); limb 0 also takes
  // the sticky limb with the sum's sign taken out.
  const __m256i bias = opposite_signs ? max_limb : zero;
  const __m256i bias0 = _mm256_add_epi32(
      bias, _mm256_setr_epi32((opposite_signs ? 1 : 0) + (Negative ? -sticky : sticky), 0, 0, 0, 0,
                              0, 0, 0));
  const __m256i end_a = _mm256_set1_epi32(a.offset + a.len);
  const __m256i end_b = _mm256_set1_epi32(b.offset + b.len);
  __m256i u[kVectors];
  std::uint64_t g = 0, p = 0;
#pragma GCC unroll 8
  for (int v = 0; v < kVectors; ++v) {
    const __m256i x_placed = kept_vector_avx2(a, v, end_a);
    const __m256i x =
        a.negate == Negative ? x_placed : _mm256_sub_epi32(_mm256_setzero_si256(), x_placed);
    const __m256i y = kept_vector_avx2(b, v, end_b);
    u[v] =
        _mm256_add_epi32(_mm256_add_epi32(x, _mm256_sub_epi32(_mm256_xor_si256(y, flip_b), flip_b)),
                         v == 0 ? bias0 : bias);
    // u lies in 0 .. 19999 on the contract, so signed comparisons serve.
    g |= std::uint64_t{kept_bits8(_mm256_cmpgt_epi32(u[v], max_limb))} << (kAvx2KeptLanes * v);
    p |= std::uint64_t{kept_bits8(_mm256_cmpeq_epi32(u[v], max_limb))} << (kAvx2KeptLanes * v);
  }
  // The carry out of the top limb of the grid is the bias's 10000^L when there is one: dropped.
  const std::uint64_t c = ((g << 1) + p) ^ p;
  // The sum's limbs with its sign, in a 32-byte aligned array with a zero vector above them.
  alignas(__m256i) std::int32_t t[kLimbs + kAvx2KeptLanes];
#pragma GCC unroll 8
  for (int v = 0; v < kVectors; ++v) {
    const auto bits = static_cast<std::int32_t>((c >> (kAvx2KeptLanes * v)) & kAvx2KeptLaneBits);
    const __m256i set = _mm256_and_si256(_mm256_set1_epi32(bits), lane_bit);
    // Subtracting the all-ones lanes of the comparison adds the carries.
    __m256i w = _mm256_sub_epi32(u[v], _mm256_cmpeq_epi32(set, lane_bit));
    w = _mm256_sub_epi32(w, _mm256_and_si256(_mm256_cmpgt_epi32(w, max_limb), base));
    if (Negative) w = _mm256_sub_epi32(_mm256_xor_si256(w, s), s);
    _mm256_store_si256(reinterpret_cast<__m256i*>(t + kAvx2KeptLanes * v), w);
  }
  if (t[used - 1] == 0 || t[used] != 0) return {Negative, -1, 0, 0};
  _mm256_store_si256(reinterpret_cast<__m256i*>(t + kLimbs), zero);
  // Limb i of the sum lands on out[i - drop]; out's limbs past the grid are 0. The last vector
  // ends at out[n - 1], overlapping the one before with the same limbs.
  const int drop = used > n ? used - n : 0;
  const auto kept_at = [&t, zero](int first) CJD_TARGET_AVX2 {
    return first < kLimbs ? kept_limbs_at8(t, first) : zero;
  };
  int i = 0;
  for (; i + kAvx2KeptLanes <= n; i += kAvx2KeptLanes) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), kept_at(drop + i));
  }
  if (i < n) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n - kAvx2KeptLanes),
                        kept_at(drop + n - kAvx2KeptLanes));
  }
  return {Negative, used, drop, t[used - 1]};
}

// sum_avx2_keeping_top on the fewest groups that hold a grid of `width` limbs
// (kSumGroupLimbs < width <= kKeptLimbs).
CJD_TARGET_AVX2 inline KeptSum sum_avx2_keeping_top(const GridOperand& a, const GridOperand& b,
                                                    std::int32_t sticky, bool opposite_signs,
                                                    bool negative, int used, int width, int n,
                                                    std::int32_t* out) {
  CJD_KERNEL_ASSERT(width > kSumGroupLimbs && width <= kKeptLimbs);
  const int groups = (width + kSumGroupLimbs - 1) / kSumGroupLimbs;
  if (negative) {
    return groups == 2 ? sum_avx2_keeping_top<2, true>(a, b, sticky, opposite_signs, used, n, out)
           : groups == 3
               ? sum_avx2_keeping_top<3, true>(a, b, sticky, opposite_signs, used, n, out)
               : sum_avx2_keeping_top<4, true>(a, b, sticky, opposite_signs, used, n, out);
  }
  return groups == 2   ? sum_avx2_keeping_top<2, false>(a, b, sticky, opposite_signs, used, n, out)
         : groups == 3 ? sum_avx2_keeping_top<3, false>(a, b, sticky, opposite_signs, used, n, out)
                       : sum_avx2_keeping_top<4, false>(a, b, sticky, opposite_signs, used, n, out);
}

}  // namespace cjd::detail

#endif
#endif  // CJD_KERNEL_SUMS_AVX2_H
