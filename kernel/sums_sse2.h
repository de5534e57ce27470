// The sums' SSE2 pieces (four limbs per vector, part of every x86-64): the vector helpers that
// the grid kernel of kernel/sums.cpp shares, and the kept-sum kernel, the record sums' fast path
// where no wider vectors run.
//
// The kept-sum kernel does what sum_avx512_keeping_top (kernel/sums_avx512.h) does, in SSE2: a
// grid of at most kKeptLimbs limbs summed in registers, the carries of all its limbs from one
// 64-bit addition of masks, the limbs in use predicted by the caller and checked, the kept limbs
// written straight to the result. SSE2 has no masked loads: an operand's vector is one unaligned
// load of the limbs it covers, those at or above the operand's end cleared after the load. So
// the operands' arrays must be readable up to l[kKeptLimbs - 1], as a record's limbs are; the
// limbs beyond an operand's end are read but never used.
#ifndef CJD_KERNEL_SUMS_SSE2_H
#define CJD_KERNEL_SUMS_SSE2_H

#include <cstdint>

#include "kernel/contract.h"
#include "kernel/sums.h"

#if defined(__x86_64__) && defined(__SSE2__)
#include <emmintrin.h>
#define CJD_SUMS_SSE2 1

namespace cjd::detail {

// Limbs per SSE2 vector (32-bit lanes of 128 bits), and the vectors of one group.
constexpr int kSse2Lanes = 4;
constexpr int kLaneBytes = sizeof(std::int32_t);  // the byte shifts move whole lanes
constexpr int kSse2GroupVectors = kSumGroupLimbs / kSse2Lanes;
static_assert(sizeof(__m128i) == kSse2Lanes * kLaneBytes, "one limb per lane");
// One bit per lane: the carry bits of one vector, or its lanes that compare equal.
constexpr unsigned kSse2LaneBits = (1u << kSse2Lanes) - 1u;

// Lanes of 1 for the bits of a carry mask of one vector, lane i for bit i.
alignas(__m128i) inline constexpr std::int32_t kCarryLanes[kSse2LaneBits + 1][kSse2Lanes] = {
    {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, 0},
    {0, 1, 1, 0}, {1, 1, 1, 0}, {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1},
    {0, 0, 1, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}};

inline __m128i load4(const std::int32_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store4(std::int32_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
// v, or -v when s is all ones.
inline __m128i with_sign(__m128i v, __m128i s) {
  return _mm_sub_epi32(_mm_xor_si128(v, s), s);
}
// One group's bits, one per limb, from the comparison results of its four vectors.
static_assert(kSse2GroupVectors == 4, "mask16 and the unrolled steps take four vectors a group");
inline std::uint32_t mask16(const __m128i (&c)[kSse2GroupVectors]) {
  const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(c[0], c[1]), _mm_packs_epi32(c[2], c[3]));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
}

// The operand's vector at grid position 4v, its limbs l[4v - offset] .. l[4v - offset + 3], 0
// for those outside l[0] .. l[len-1]: one unaligned load where 4v >= offset, the operand's
// bottom vector moved up where it straddles its start; the lanes at or above its end (grid
// position `end` = offset + len, as a vector) cleared. Reads l[0] .. l[4v - offset + 3] at most,
// which must be readable.
inline __m128i kept_vector_sse2(const GridOperand& o, int v, __m128i end) {
  const int i = kSse2Lanes * v - o.offset;
  __m128i x;
  if (i >= 0) {
    x = load4(o.l + i);
  } else if (i > -kSse2Lanes && o.len > 0) {
    const __m128i bottom = load4(o.l);
    x = i == -1   ? _mm_slli_si128(bottom, kLaneBytes)
        : i == -2 ? _mm_slli_si128(bottom, 2 * kLaneBytes)
                  : _mm_slli_si128(bottom, 3 * kLaneBytes);
  } else {
    return _mm_setzero_si128();
  }
  if (i + kSse2Lanes <= o.len) return x;
  const __m128i position =
      _mm_add_epi32(_mm_set1_epi32(kSse2Lanes * v), _mm_setr_epi32(0, 1, 2, 3));
  return _mm_and_si128(x, _mm_cmpgt_epi32(end, position));
}

// out[0] .. out[n-1] := t[drop] .. t[drop + n - 1], 0 from t[limbs] on, for a 16-byte aligned
// array t with a zero vector at t[limbs] (limbs a multiple of 4, n >= 4). Each vector is made of
// the two aligned vectors that hold its limbs, moved by R = drop % 4 lanes, so that every load
// matches one earlier store of t; the last one ends at out[n - 1], overlapping the one before
// with the same limbs.
template <int R>
inline void copy_kept_limbs(const std::int32_t* t, int limbs, int drop, int n, std::int32_t* out) {
  const auto at = [t, limbs](int first) {
    if (first >= limbs) return _mm_setzero_si128();
    const std::int32_t* aligned = t + (first - R);
    const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(aligned));
    if (R == 0) return low;
    const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(aligned + kSse2Lanes));
    return _mm_or_si128(_mm_srli_si128(low, R * kLaneBytes),
                        _mm_slli_si128(high, (kSse2Lanes - R) * kLaneBytes));
  };
  int i = 0;
  for (; i + kSse2Lanes <= n; i += kSse2Lanes) store4(out + i, at(drop + i));
  if (i == n) return;
  // The last vector, (drop + n) % 4 lanes off the aligned ones.
  const int last = drop + n - kSse2Lanes;
  __m128i v = _mm_setzero_si128();
  if (last < limbs) {
    const std::int32_t* aligned = t + last / kSse2Lanes * kSse2Lanes;
    const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(aligned));
    const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(aligned + kSse2Lanes));
    switch (last % kSse2Lanes) {
      case 0:
        v = low;
        break;
      case 1:
        v = _mm_or_si128(_mm_srli_si128(low, kLaneBytes), _mm_slli_si128(high, 3 * kLaneBytes));
        break;
      case 2:
        v = _mm_or_si128(_mm_srli_si128(low, 2 * kLaneBytes), _mm_slli_si128(high, 2 * kLaneBytes));
        break;
      default:
        v = _mm_or_si128(_mm_srli_si128(low, 3 * kLaneBytes), _mm_slli_si128(high, kLaneBytes));
        break;
    }
  }
  store4(out + n - kSse2Lanes, v);
}

// The kept-sum kernel: sum_avx512_keeping_top (kernel/sums_avx512.h) in SSE2, its sign a
// template argument, for n >= 4, with the operands' arrays readable up to l[kKeptLimbs - 1]. On
// the contract the sum has no limb above `used` + 1 (it is below 2 * 10000^top), so the two limbs
// at used - 1 and used tell whether `used` is right.
template <int Groups, bool Negative>
inline KeptSum sum_sse2_keeping_top(const GridOperand& a, const GridOperand& b, std::int32_t sticky,
                                    bool opposite_signs, int used, int n, std::int32_t* out) {
  constexpr bool negative = Negative;
  static_assert(Groups >= 2 && Groups <= kKeptGroups, "the grid's masks fill one word");
  constexpr int kVectors = Groups * kSse2GroupVectors;
  constexpr int kLimbs = Groups * kSumGroupLimbs;
  CJD_KERNEL_ASSERT(n >= kSse2Lanes && used >= 1 && used <= kLimbs);
  CJD_KERNEL_ASSERT(used - std::max(a.offset + a.len, b.offset + b.len) == 0 ||
                    used - std::max(a.offset + a.len, b.offset + b.len) == 1);
  const __m128i zero = _mm_setzero_si128();
  const __m128i max_limb = _mm_set1_epi32(kMaxLimbMagnitude);
  const __m128i base = _mm_set1_epi32(kBase);
  // s takes the sum's sign out of the grid's values and puts it back into the limbs.
  // The sum's sign and each operand's flip, known when compiling where they can be: a positive
  // sum of an operand that is not negated needs no sign work (the record sums never negate the
  // first one).
  const __m128i s = _mm_set1_epi32(Negative ? -1 : 0);
  const __m128i flip_b = _mm_set1_epi32(b.negate != Negative ? -1 : 0);
  // The bias of opposite signs: 10000 on limb 0, 9999 above (kernel/sums.h).
  const __m128i bias = opposite_signs ? max_limb : zero;
  // Limb 0 takes one more for the bias, and the sticky limb with the sum's sign taken out.
  const __m128i bias0 = _mm_add_epi32(
      bias, _mm_setr_epi32((opposite_signs ? 1 : 0) + (Negative ? -sticky : sticky), 0, 0, 0));
  const __m128i end_a = _mm_set1_epi32(a.offset + a.len);
  const __m128i end_b = _mm_set1_epi32(b.offset + b.len);
  __m128i u[kVectors];
  std::uint64_t g = 0, p = 0;
#pragma GCC unroll 4
  for (int k = 0; k < Groups; ++k) {
    __m128i gt[kSse2GroupVectors], eq[kSse2GroupVectors];
#pragma GCC unroll 4
    for (int j = 0; j < kSse2GroupVectors; ++j) {
      const int v = k * kSse2GroupVectors + j;
      const __m128i x_placed = kept_vector_sse2(a, v, end_a);
      const __m128i x =
          a.negate == Negative ? x_placed : _mm_sub_epi32(_mm_setzero_si128(), x_placed);
      const __m128i y = with_sign(kept_vector_sse2(b, v, end_b), flip_b);
      u[v] = _mm_add_epi32(_mm_add_epi32(x, y), v == 0 ? bias0 : bias);
      // u lies in 0 .. 19999 on the contract, so signed comparisons serve.
      gt[j] = _mm_cmpgt_epi32(u[v], max_limb);
      eq[j] = _mm_cmpeq_epi32(u[v], max_limb);
    }
    g |= std::uint64_t{mask16(gt)} << (kSumGroupLimbs * k);
    p |= std::uint64_t{mask16(eq)} << (kSumGroupLimbs * k);
  }
  // The carry out of the top limb of the grid is the bias's 10000^L when there is one: dropped.
  const std::uint64_t c = ((g << 1) + p) ^ p;
  // The sum's limbs with its sign, in a 16-byte aligned array with a zero vector above them.
  alignas(__m128i) std::int32_t t[kLimbs + kSse2Lanes];
#pragma GCC unroll 16
  for (int v = 0; v < kVectors; ++v) {
    const auto bits = static_cast<unsigned>(c >> (kSse2Lanes * v)) & kSse2LaneBits;
    __m128i w = _mm_add_epi32(u[v], load4(kCarryLanes[bits]));
    w = _mm_sub_epi32(w, _mm_and_si128(_mm_cmpgt_epi32(w, max_limb), base));
    if (Negative) w = with_sign(w, s);
    _mm_store_si128(reinterpret_cast<__m128i*>(t + kSse2Lanes * v), w);
  }
  // The limbs in use: `used` is the grid's top position or one above it, and no limb above that
  // can be non-zero, so two limbs tell.
  if (t[used - 1] == 0 || t[used] != 0) return {negative, -1, 0, 0};
  _mm_store_si128(reinterpret_cast<__m128i*>(t + kLimbs), zero);
  // Limb i of the sum lands on out[i - drop]; out's limbs past the grid are 0. The last vector
  // ends at out[n - 1], overlapping the one before with the same limbs.
  const int drop = used > n ? used - n : 0;
  switch (drop % kSse2Lanes) {
    case 0:
      copy_kept_limbs<0>(t, kLimbs, drop, n, out);
      break;
    case 1:
      copy_kept_limbs<1>(t, kLimbs, drop, n, out);
      break;
    case 2:
      copy_kept_limbs<2>(t, kLimbs, drop, n, out);
      break;
    default:
      copy_kept_limbs<3>(t, kLimbs, drop, n, out);
      break;
  }
  return {negative, used, drop, t[used - 1]};
}

// sum_sse2_keeping_top on the fewest groups that hold a grid of `width` limbs
// (kSumGroupLimbs < width <= kKeptLimbs).
inline KeptSum sum_sse2_keeping_top(const GridOperand& a, const GridOperand& b, std::int32_t sticky,
                                    bool opposite_signs, bool negative, int used, int width, int n,
                                    std::int32_t* out) {
  CJD_KERNEL_ASSERT(width > kSumGroupLimbs && width <= kKeptLimbs);
  const int groups = (width + kSumGroupLimbs - 1) / kSumGroupLimbs;
  if (negative) {
    return groups == 2 ? sum_sse2_keeping_top<2, true>(a, b, sticky, opposite_signs, used, n, out)
           : groups == 3
               ? sum_sse2_keeping_top<3, true>(a, b, sticky, opposite_signs, used, n, out)
               : sum_sse2_keeping_top<4, true>(a, b, sticky, opposite_signs, used, n, out);
  }
  return groups == 2   ? sum_sse2_keeping_top<2, false>(a, b, sticky, opposite_signs, used, n, out)
         : groups == 3 ? sum_sse2_keeping_top<3, false>(a, b, sticky, opposite_signs, used, n, out)
                       : sum_sse2_keeping_top<4, false>(a, b, sticky, opposite_signs, used, n, out);
}

}  // namespace cjd::detail

#endif
#endif  // CJD_KERNEL_SUMS_SSE2_H
