// A sum of two operands of a short grid done wholly in AVX-512 registers, its top n limbs stored
// straight to the result: the record sums' fast path on processors with AVX-512.
//
// It follows the steps of kernel/sums.cpp (the magnitude's limbs u, the bit masks G and P, the
// carries C = ((G << 1) + P) ^ P, u + c less 10000 where that reaches it), with three changes
// that take the grid array and the copy of the kept limbs off the sum's path:
//   - the grid is at most kKeptLimbs limbs, four vectors, so that it stays in registers and the
//     masks of all its limbs fit one 64-bit word: the carries are one addition;
//   - the limbs in use are predicted from the operands' top limbs (predicted_limbs_in_use), so
//     that where the kept limbs go is known before they are; the limbs in use the sum really has
//     are checked, and a sum they do not match is declined, nothing stored;
//   - each kept vector is picked out of the registers by a two-source permutation and stored
//     whole: the last one ends at out[n - 1] and overlaps the one before with the same limbs. A
//     masked store costs several times a whole one here.
// The functions are compiled for AVX-512 only, and must run only where kernel_path() is the
// AVX-512 path. Callers inline them into a function of the same target, so that the operands'
// description stays in registers.
#ifndef CJD_KERNEL_SUMS_AVX512_H
#define CJD_KERNEL_SUMS_AVX512_H

#include <cstdint>

#include "kernel/sums.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define CJD_SUMS_KEPT_AVX512 1
#define CJD_TARGET_AVX512 __attribute__((target("avx512f")))

namespace cjd::detail {

// Bits first .. first + count - 1 of a word, those past bit 63 dropped (first, count >= 0).
inline std::uint64_t bit_run(int first, int count) {
  if (count <= 0 || first >= kKeptLimbs) return 0;
  const std::uint64_t ones =
      count >= kKeptLimbs ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1u;
  return ones << first;
}

// Lanes 16k .. 16k + 15 of a mask of the kept grid, as one vector's mask.
inline __mmask16 group_lanes(std::uint64_t lanes, int k) {
  return static_cast<__mmask16>(lanes >> (kSumGroupLimbs * k));
}

// The address of l[i] for any i, also below the array: a masked load touches its set lanes only,
// and those lie inside the array.
inline const void* limb_address(const std::int32_t* l, int i) {
  return reinterpret_cast<const void*>(
      reinterpret_cast<std::uintptr_t>(l) +
      static_cast<std::uintptr_t>(static_cast<std::intptr_t>(i) *
                                  static_cast<std::intptr_t>(sizeof(std::int32_t))));
}

// The sixteen limbs of the grid u[0 .. Groups-1] from position `first` on (0 past the grid): one
// two-source permutation of the two vectors that hold them.
template <int Groups>
CJD_TARGET_AVX512 inline __m512i kept_limbs_from(const __m512i (&u)[Groups], int first) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i index =
      _mm512_add_epi32(_mm512_set1_epi32(first % kSumGroupLimbs),
                       _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  const auto at = [&u, zero](int k) CJD_TARGET_AVX512 { return k < Groups ? u[k] : zero; };
  switch (first / kSumGroupLimbs) {
    case 0:
      return _mm512_permutex2var_epi32(at(0), index, at(1));
    case 1:
      return _mm512_permutex2var_epi32(at(1), index, at(2));
    case 2:
      return _mm512_permutex2var_epi32(at(2), index, at(3));
    case 3:
      return _mm512_permutex2var_epi32(at(3), index, zero);
    default:
      return zero;
  }
}

// The sum of a and b and of the sticky limb (as sum_on_grid takes them) on a grid of Groups
// vectors (width <= 16 Groups), its sign `negative` and its limbs in use `used` as the caller
// predicts them, with its top n limbs (n >= kSumGroupLimbs) written to out[0] .. out[n-1].
// Returns used = -1, nothing written, when the sum's limbs in use are not `used`, which is the
// grid's top position (the higher operand's offset + len) or one more. Every operand limb is read
// before out is written, so out may be an operand's limbs. The operands are within the contract of
// sum_on_grid, with opposite signs exactly when opposite_signs says so and the sign `negative`.
// Arithmetic on limbs wraps, so that operands outside the contract give a wrong sum but never
// overflow.
template <int Groups>
CJD_TARGET_AVX512 inline KeptSum sum_avx512_keeping_top(const GridOperand& a, const GridOperand& b,
                                                        std::int32_t sticky, bool opposite_signs,
                                                        bool negative, int used, int n,
                                                        std::int32_t* out) {
  static_assert(Groups >= 2 && Groups <= kKeptGroups, "the grid's masks fill one word");
  CJD_KERNEL_ASSERT(n >= kSumGroupLimbs && used >= 1 && used <= kSumGroupLimbs * Groups);
  CJD_KERNEL_ASSERT(used - std::max(a.offset + a.len, b.offset + b.len) == 0 ||
                    used - std::max(a.offset + a.len, b.offset + b.len) == 1);
  const __m512i zero = _mm512_setzero_si512();
  const __m512i max_limb = _mm512_set1_epi32(kMaxLimbMagnitude);
  const __m512i base = _mm512_set1_epi32(kBase);
  const __m512i one = _mm512_set1_epi32(1);
  // s takes the sum's sign out of the grid's values (v ^ s) - s and puts it back into the limbs.
  const __m512i s = _mm512_set1_epi32(negative ? -1 : 0);
  const __m512i flip_a = _mm512_set1_epi32(a.negate != negative ? -1 : 0);
  const __m512i flip_b = _mm512_set1_epi32(b.negate != negative ? -1 : 0);
  const std::uint64_t at_a = bit_run(a.offset, a.len), at_b = bit_run(b.offset, b.len);
  // The bias of opposite signs: 10000 on limb 0, 9999 above (kernel/sums.h).
  const __m512i bias = opposite_signs ? max_limb : zero;
  // Limb 0 takes one more for the bias, and the sticky limb with the sum's sign taken out.
  const __m512i bias0 = _mm512_add_epi32(
      bias, _mm512_maskz_set1_epi32(1, (opposite_signs ? 1 : 0) + (negative ? -sticky : sticky)));
  __m512i u[Groups];
  std::uint64_t g = 0, p = 0;
  for (int k = 0; k < Groups; ++k) {
    // Each operand's limbs that land on this vector: one masked load, nothing outside l[0] ..
    // l[len-1] read.
    __m512i va = _mm512_maskz_loadu_epi32(group_lanes(at_a, k),
                                          limb_address(a.l, kSumGroupLimbs * k - a.offset));
    __m512i vb = _mm512_maskz_loadu_epi32(group_lanes(at_b, k),
                                          limb_address(b.l, kSumGroupLimbs * k - b.offset));
    va = _mm512_sub_epi32(_mm512_xor_si512(va, flip_a), flip_a);
    vb = _mm512_sub_epi32(_mm512_xor_si512(vb, flip_b), flip_b);
    u[k] = _mm512_add_epi32(_mm512_add_epi32(va, vb), k == 0 ? bias0 : bias);
    // u lies in 0 .. 19999 on the contract, so signed comparisons serve.
    g |= std::uint64_t{_cvtmask16_u32(_mm512_cmpgt_epi32_mask(u[k], max_limb))}
         << (kSumGroupLimbs * k);
    p |= std::uint64_t{_cvtmask16_u32(_mm512_cmpeq_epi32_mask(u[k], max_limb))}
         << (kSumGroupLimbs * k);
  }
  // The carry out of the top limb of the grid is the bias's 10000^L when there is one: dropped.
  const std::uint64_t c = ((g << 1) + p) ^ p;
  std::uint64_t nonzero = 0;
  for (int k = 0; k < Groups; ++k) {
    __m512i w = _mm512_mask_add_epi32(u[k], group_lanes(c, k), u[k], one);
    w = _mm512_mask_sub_epi32(w, _mm512_cmpgt_epi32_mask(w, max_limb), w, base);
    nonzero |= std::uint64_t{_cvtmask16_u32(_mm512_test_epi32_mask(w, w))} << (kSumGroupLimbs * k);
    u[k] = _mm512_sub_epi32(_mm512_xor_si512(w, s), s);
  }
  if ((nonzero >> (used - 1)) != 1u) return {negative, -1, 0, 0};
  // Limb i of the sum lands on out[i - drop].
  const int drop = used > n ? used - n : 0;
  int i = 0;
  for (; i + kSumGroupLimbs <= n; i += kSumGroupLimbs)
    _mm512_storeu_si512(out + i, kept_limbs_from(u, drop + i));
  if (i < n) {
    _mm512_storeu_si512(out + n - kSumGroupLimbs, kept_limbs_from(u, drop + n - kSumGroupLimbs));
  }
  return {negative, used, drop, _mm512_cvtsi512_si32(kept_limbs_from(u, used - 1))};
}

// sum_avx512_keeping_top on the fewest vectors that hold a grid of `width` limbs
// (kSumGroupLimbs < width <= kKeptLimbs).
CJD_TARGET_AVX512 inline KeptSum sum_avx512_keeping_top(const GridOperand& a, const GridOperand& b,
                                                        std::int32_t sticky, bool opposite_signs,
                                                        bool negative, int used, int width, int n,
                                                        std::int32_t* out) {
  CJD_KERNEL_ASSERT(width > kSumGroupLimbs && width <= kKeptLimbs);
  switch ((width + kSumGroupLimbs - 1) / kSumGroupLimbs) {
    case 2:
      return sum_avx512_keeping_top<2>(a, b, sticky, opposite_signs, negative, used, n, out);
    case 3:
      return sum_avx512_keeping_top<3>(a, b, sticky, opposite_signs, negative, used, n, out);
    default:
      return sum_avx512_keeping_top<4>(a, b, sticky, opposite_signs, negative, used, n, out);
  }
}

}  // namespace cjd::detail

#endif
#endif  // CJD_KERNEL_SUMS_AVX512_H
