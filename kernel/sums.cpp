// The sums of kernel/sums.h in four variants: plain C++, SSE2 (four limbs per vector, the x86-64
// baseline), AVX2 (eight limbs per vector) and AVX-512 (sixteen limbs per vector); the wider two
// are compiled for their functions only and run only where the processor offers them.
//
// The vector variants place the operands on the grid and then follow the same steps:
//   1. the sign: the top non-zero limb of the grid;
//   2. u_i, the magnitude's per-limb value (negated when the sum is negative, biased when the
//      signs are opposite), and the bit masks G (u_i >= 10000) and P (u_i == 9999);
//   3. the carries into every limb, C = ((G << 1) + P) ^ P;
//   4. u_i + c_i, less 10000 when it reaches 10000, with the sum's sign.
// Steps 2 to 4 run together, one group of kSumGroupLimbs limbs at a time from the bottom: the
// addition of step 3 goes through the groups' 16-bit masks in turn, its carry and the group's top
// G bit passed on to the next group, so that a group's u stay in registers and each grid vector is
// stored once. When the operands alone tell the sign (sign_from_operands), the groups are fed by
// the placer; otherwise the placed grid is stored first and step 1 reads it. Each variant has one
// placer, which gives the grid's vectors in turn from the operands' limbs, and one run of steps
// 2 to 4, fed either by the placer or by the stored grid.
// They run over whole groups: the grid is written up to the next multiple of the group, and the
// padded limbs, zero, take part as any zero limb above the sum (with the bias they propagate the
// carry that ends as the dropped 10000^L, and end as 0).
//
// The portable path, and every path on grids narrower than kSerialSumWidth, is the serial form in
// kernel/sums.h: the sign from step 1 too, then one carry pass.
//
// Arithmetic on limbs wraps (unsigned scalars, vector lanes), so that a grid outside the contract
// computes a wrong value but never overflows.
#include "kernel/sums.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "kernel/dispatch.h"
#include "kernel/limbs.h"
#include "kernel/sums_sse2.h"
#include "kernel/words.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define CJD_SUMS_AVX2 1
#define CJD_SUMS_AVX512 1
#endif

namespace cjd::detail {

namespace {

// The bits of one group's mask: one per limb.
constexpr std::uint32_t kGroupBits = (std::uint32_t{1} << kSumGroupLimbs) - 1u;
static_assert(kSumGroupLimbs == 16, "a group's masks are 16-bit words, as AVX-512 masks are");

// Step 3 one group at a time, from the bottom: C = ((G << 1) + P) ^ P as an addition of 16-bit
// words, G's top bit and the addition's carry handed from each group to the next. The carry out of
// the top group is dropped: it is the 10000^L of the opposite-sign bias.
class GroupCarries {
 public:
  // The carries into the next group's limbs, from its G and P bits.
  std::uint32_t next(std::uint32_t g, std::uint32_t p) {
    const std::uint32_t shifted = ((g << 1) & kGroupBits) | top_g_;
    top_g_ = g >> (kSumGroupLimbs - 1);
    const std::uint32_t sum = shifted + p + carry_;
    carry_ = sum >> kSumGroupLimbs;
    return (sum ^ p) & kGroupBits;
  }

 private:
  std::uint32_t top_g_ = 0;  // the G bit of the last group's top limb
  std::uint32_t carry_ = 0;  // the addition's carry out of the last group
};

// The width rounded up to whole groups.
inline int padded_width(int width) {
  return (width + kSumGroupLimbs - 1) / kSumGroupLimbs * kSumGroupLimbs;
}

// The index of the highest set bit of a non-zero mask of one group's limbs.
inline int highest_bit(unsigned mask) {
  return std::numeric_limits<std::uint32_t>::digits - 1 -
         leading_zeros(static_cast<std::uint32_t>(mask));
}

// ---- SSE2 ---------------------------------------------------------------------------------------

#ifdef CJD_SUMS_SSE2
// The placer: one operand's vectors on the grid (negated when it says so, and once more when
// `negate_all` is set: the sum's sign taken in as the operand is placed), the vector at 4g holding
// its limbs l[4g - offset] .. l[4g - offset + 3], 0 where that index lies outside 0 .. len - 1. A
// vector wholly inside the operand is one unaligned load; one across an end of the operand is its
// bottom or top four limbs moved by the lanes that stick out, so that nothing outside l[0] ..
// l[len-1] is read. The ends are met at most twice per operand, and out of line they leave the
// loop that places the rest in registers.
class Sse2Placer {
 public:
  Sse2Placer(const GridOperand& o, bool negate_all)
      : l_(o.l),
        len_(o.len),
        offset_(o.offset),
        flip_(_mm_set1_epi32(o.negate != negate_all ? -1 : 0)) {}

  // The grid's vector at 4g, for any g.
  __m128i at(int g) const {
    const int i = kSse2Lanes * g - offset_;
    if (i >= 0 && i + kSse2Lanes <= len_) return with_sign(load4(l_ + i), flip_);
    if (i + kSse2Lanes <= 0 || i >= len_) return _mm_setzero_si128();
    return with_sign(across_end(i), flip_);
  }

  // The grid's vectors at 4k .. 4k + 12, one group, added to v: a group wholly inside the operand
  // (most of a long one) or wholly outside it is told by one test, not one per vector.
  void add_group(int k, __m128i (&v)[kSse2GroupVectors]) const {
    const int i = kSse2Lanes * k - offset_;
    if (i >= 0 && i + kSumGroupLimbs <= len_) {
#pragma GCC unroll 4
      for (int j = 0; j < kSse2GroupVectors; ++j)
        v[j] = _mm_add_epi32(v[j], with_sign(load4(l_ + i + kSse2Lanes * j), flip_));
      return;
    }
    if (i + kSumGroupLimbs <= 0 || i >= len_) return;
#pragma GCC unroll 4
    for (int j = 0; j < kSse2GroupVectors; ++j) v[j] = _mm_add_epi32(v[j], at(k + j));
  }

 private:
  // l[i] .. l[i+3] for a vector across an end: i < 0 < i + 4 or i < len < i + 4.
  __attribute__((noinline)) __m128i across_end(int i) const {
    if (len_ >= kSse2Lanes) {
      if (i < 0) {
        const __m128i bottom = load4(l_);
        return i == -1 ? _mm_slli_si128(bottom, kLaneBytes)
                       : (i == -2 ? _mm_slli_si128(bottom, 2 * kLaneBytes)
                                  : _mm_slli_si128(bottom, 3 * kLaneBytes));
      }
      const __m128i top = load4(l_ + len_ - kSse2Lanes);
      const int out = i + kSse2Lanes - len_;  // lanes above the operand, 1 .. 3
      return out == 1 ? _mm_srli_si128(top, kLaneBytes)
                      : (out == 2 ? _mm_srli_si128(top, 2 * kLaneBytes)
                                  : _mm_srli_si128(top, 3 * kLaneBytes));
    }
    alignas(__m128i) std::int32_t part[kSse2Lanes];
    for (int j = 0; j < kSse2Lanes; ++j) part[j] = i + j >= 0 && i + j < len_ ? l_[i + j] : 0;
    return load4(part);
  }

  const std::int32_t* l_;
  int len_;
  int offset_;
  __m128i flip_;
};

// Steps 2 to 4 of a sum whose sign is known, over the grid's vectors 0 .. vectors - 1 (whole
// groups) in ascending order, group_at(k, v) giving the grid values of the group at 4k in v with
// the sum's sign taken out (v, or -v for a negative sum; read before the group's vectors are
// stored): each becomes u,
// that plus the bias of opposite signs, and u + c, less 10000 where that reaches 10000, with the
// sum's sign, is stored in place. The bias is 10000 for limb 0 and 9999 above (kernel/sums.h);
// `sticky` is a value at limb 0 that is not in the grid values given (0 when it is): negation wraps
// like addition, so it joins limb 0's bias with the sum's sign.
template <class GroupAt>
inline void magnitude_and_carries_sse2(int vectors, std::int32_t* t, bool negative,
                                       bool opposite_signs, std::int32_t sticky, GroupAt group_at) {
  const __m128i s = _mm_set1_epi32(negative ? -1 : 0);
  const __m128i max_limb = _mm_set1_epi32(kMaxLimbMagnitude);
  const __m128i base = _mm_set1_epi32(kBase);
  const __m128i bias_above = opposite_signs ? max_limb : _mm_setzero_si128();
  __m128i bias = _mm_add_epi32(
      _mm_add_epi32(bias_above, _mm_setr_epi32(static_cast<std::int32_t>(opposite_signs), 0, 0, 0)),
      with_sign(_mm_setr_epi32(sticky, 0, 0, 0), s));
  GroupCarries carries;
  for (int k = 0; k < vectors; k += kSse2GroupVectors) {
    __m128i u[kSse2GroupVectors], gt[kSse2GroupVectors], eq[kSse2GroupVectors];
    group_at(k, u);
    // Unrolled over the group's four vectors, so that u, gt and eq stay in registers.
#pragma GCC unroll 4
    for (int j = 0; j < kSse2GroupVectors; ++j) {
      u[j] = _mm_add_epi32(u[j], bias);
      bias = bias_above;
      // u lies in 0 .. 19999 for a grid within the contract, so signed comparisons serve.
      gt[j] = _mm_cmpgt_epi32(u[j], max_limb);
      eq[j] = _mm_cmpeq_epi32(u[j], max_limb);
    }
    std::uint32_t c = carries.next(mask16(gt), mask16(eq));
#pragma GCC unroll 4
    for (int j = 0; j < kSse2GroupVectors; ++j) {
      __m128i v = _mm_add_epi32(u[j], load4(kCarryLanes[c & kSse2LaneBits]));
      c >>= kSse2Lanes;
      v = _mm_sub_epi32(v, _mm_and_si128(_mm_cmpgt_epi32(v, max_limb), base));
      store4(t + kSse2Lanes * (k + j), with_sign(v, s));
    }
  }
}

// The limbs in use among the grid's vectors t[0] .. t[4 vectors - 1], searched from the top.
inline int limbs_in_use_sse2(const std::int32_t* t, int vectors) {
  for (int k = vectors - 1; k >= 0; --k) {
    const auto zero_lanes = static_cast<unsigned>(_mm_movemask_ps(
        _mm_castsi128_ps(_mm_cmpeq_epi32(load4(t + kSse2Lanes * k), _mm_setzero_si128()))));
    if (zero_lanes != kSse2LaneBits) {
      return kSse2Lanes * k + highest_bit(~zero_lanes & kSse2LaneBits) + 1;
    }
  }
  return 0;
}

bool sum_sse2(const GridOperand& a, const GridOperand& b, std::int32_t sticky, bool opposite_signs,
              int width, std::int32_t* t, int* used) {
  const int vectors = (width + kSse2Lanes - 1) / kSse2Lanes;
  // The steps run over whole groups: the vectors up to the next group are written too. Carries
  // only go up, so those limbs change nothing below them.
  const int group_vectors = padded_width(width) / kSse2Lanes;
  const int known_sign = sign_from_operands(a, b, sticky, opposite_signs);
  bool negative = known_sign == 1;
  const Sse2Placer pa(a, negative), pb(b, negative);
  if (known_sign >= 0) {
    magnitude_and_carries_sse2(group_vectors, t, negative, opposite_signs, sticky,
                               [&pa, &pb](int k, __m128i(&v)[kSse2GroupVectors]) {
                                 for (__m128i& x : v) x = _mm_setzero_si128();
                                 pa.add_group(k, v);
                                 pb.add_group(k, v);
                               });
  } else {
    // The grid decides the sign (step 1, from its top non-zero limb): placed and stored first.
    store4(t, _mm_add_epi32(_mm_add_epi32(pa.at(0), pb.at(0)), _mm_setr_epi32(sticky, 0, 0, 0)));
    for (int k = 1; k < group_vectors; ++k)
      store4(t + kSse2Lanes * k, _mm_add_epi32(pa.at(k), pb.at(k)));
    const int top = limbs_in_use_sse2(t, vectors) - 1;
    negative = top >= 0 && t[top] < 0;
    const __m128i s = _mm_set1_epi32(negative ? -1 : 0);
    magnitude_and_carries_sse2(group_vectors, t, negative, opposite_signs, 0,
                               [t, s](int k, __m128i(&v)[kSse2GroupVectors]) {
                                 for (int j = 0; j < kSse2GroupVectors; ++j)
                                   v[j] = with_sign(load4(t + kSse2Lanes * (k + j)), s);
                               });
  }
  *used = limbs_in_use_sse2(t, vectors);
  return negative;
}
#endif

// ---- AVX2 ---------------------------------------------------------------------------------------

#ifdef CJD_SUMS_AVX2
#define CJD_AVX2 __attribute__((target("avx2")))

// Limbs per AVX2 vector, and the vectors of one group.
constexpr int kAvx2Lanes = 8;
constexpr int kAvx2GroupVectors = kSumGroupLimbs / kAvx2Lanes;
static_assert(sizeof(__m256i) == kAvx2Lanes * sizeof(std::int32_t), "one limb per lane");
static_assert(kAvx2GroupVectors == 2, "the unrolled steps take two vectors a group");

CJD_AVX2 inline __m256i load8(const std::int32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
CJD_AVX2 inline void store8(std::int32_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
// v, or -v when s is all ones.
CJD_AVX2 inline __m256i with_sign8(__m256i v, __m256i s) {
  return _mm256_sub_epi32(_mm256_xor_si256(v, s), s);
}
// The lanes' bits of a comparison result, lane i for bit i.
CJD_AVX2 inline std::uint32_t lane_bits8(__m256i c) {
  return static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(c)));
}
// The lane numbers 0 .. 7.
CJD_AVX2 inline __m256i lane_numbers8() {
  return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
}

// The placer: one operand's vectors on the grid (negated when it says so, and once more when
// `negate_all` is set), the vector at 8g holding l[8g - offset] .. l[8g - offset + 7], 0 where that
// index lies outside 0 .. len - 1. A vector wholly inside the operand is one unaligned load; one
// across an end is the operand's bottom or top eight limbs, its lanes moved into place by one
// permutation and those outside the operand cleared, so that nothing outside l[0] .. l[len-1] is
// read (out of line, as the SSE2 placer's).
class Avx2Placer {
 public:
  CJD_AVX2 Avx2Placer(const GridOperand& o, bool negate_all)
      : l_(o.l),
        len_(o.len),
        offset_(o.offset),
        flip_(_mm256_set1_epi32(o.negate != negate_all ? -1 : 0)) {}

  // The grid's vector at 8g, for any g.
  CJD_AVX2 __m256i at(int g) const {
    const int i = kAvx2Lanes * g - offset_;
    if (i >= 0 && i + kAvx2Lanes <= len_) return with_sign8(load8(l_ + i), flip_);
    if (i + kAvx2Lanes <= 0 || i >= len_) return _mm256_setzero_si256();
    return with_sign8(across_end(i), flip_);
  }

 private:
  // l[i] .. l[i+7] for a vector across an end: i < 0 < i + 8 or i < len < i + 8.
  CJD_AVX2 __attribute__((noinline)) __m256i across_end(int i) const {
    if (len_ >= kAvx2Lanes) {
      // Lane j takes l[i + j] from the eight limbs at `from`, which hold every limb the vector
      // needs (l[0] .. l[i+7] below, l[i] .. l[len-1] above).
      const int from = i < 0 ? 0 : len_ - kAvx2Lanes;
      const __m256i at = _mm256_add_epi32(_mm256_set1_epi32(i), lane_numbers8());
      const __m256i moved = _mm256_permutevar8x32_epi32(
          load8(l_ + from), _mm256_sub_epi32(at, _mm256_set1_epi32(from)));
      const __m256i inside = _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), at),
                                                 _mm256_cmpgt_epi32(_mm256_set1_epi32(len_), at));
      return _mm256_and_si256(moved, inside);
    }
    alignas(__m256i) std::int32_t part[kAvx2Lanes];
    for (int j = 0; j < kAvx2Lanes; ++j) part[j] = i + j >= 0 && i + j < len_ ? l_[i + j] : 0;
    return load8(part);
  }

  const std::int32_t* l_;
  int len_;
  int offset_;
  __m256i flip_;
};

// Steps 2 to 4 as magnitude_and_carries_sse2 does them, on the grid's vectors of eight limbs
// (vector_at gives them with the sum's sign taken out).
template <class VectorAt>
CJD_AVX2 inline void magnitude_and_carries_avx2(int vectors, std::int32_t* t, bool negative,
                                                bool opposite_signs, std::int32_t sticky,
                                                VectorAt vector_at) {
  const __m256i s = _mm256_set1_epi32(negative ? -1 : 0);
  const __m256i max_limb = _mm256_set1_epi32(kMaxLimbMagnitude);
  const __m256i base = _mm256_set1_epi32(kBase);
  // Lane i of a carry vector is 1 when bit i of the vector's carry bits is set.
  const __m256i lane_bit = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  const __m256i bias_above = opposite_signs ? max_limb : _mm256_setzero_si256();
  __m256i bias = _mm256_add_epi32(
      _mm256_add_epi32(bias_above, _mm256_setr_epi32(static_cast<std::int32_t>(opposite_signs), 0,
                                                     0, 0, 0, 0, 0, 0)),
      with_sign8(_mm256_setr_epi32(sticky, 0, 0, 0, 0, 0, 0, 0), s));
  GroupCarries carries;
  for (int k = 0; k < vectors; k += kAvx2GroupVectors) {
    const __m256i u0 = _mm256_add_epi32(vector_at(k), bias);
    const __m256i u1 = _mm256_add_epi32(vector_at(k + 1), bias_above);
    bias = bias_above;
    // u lies in 0 .. 19999 for a grid within the contract, so signed comparisons serve.
    const std::uint32_t g = lane_bits8(_mm256_cmpgt_epi32(u0, max_limb)) |
                            lane_bits8(_mm256_cmpgt_epi32(u1, max_limb)) << kAvx2Lanes;
    const std::uint32_t p = lane_bits8(_mm256_cmpeq_epi32(u0, max_limb)) |
                            lane_bits8(_mm256_cmpeq_epi32(u1, max_limb)) << kAvx2Lanes;
    const std::uint32_t c = carries.next(g, p);
    const auto finish = [&](__m256i u, std::uint32_t bits, std::int32_t* at) CJD_AVX2 {
      const __m256i set =
          _mm256_and_si256(_mm256_set1_epi32(static_cast<std::int32_t>(bits)), lane_bit);
      // Subtracting the all-ones lanes of the comparison adds the carries.
      __m256i v = _mm256_sub_epi32(u, _mm256_cmpeq_epi32(set, lane_bit));
      v = _mm256_sub_epi32(v, _mm256_and_si256(_mm256_cmpgt_epi32(v, max_limb), base));
      store8(at, with_sign8(v, s));
    };
    finish(u0, c, t + kAvx2Lanes * k);
    finish(u1, c >> kAvx2Lanes, t + kAvx2Lanes * (k + 1));
  }
}

// The limbs in use among t[0] .. t[8 vectors - 1], searched from the top.
CJD_AVX2 inline int limbs_in_use_avx2(const std::int32_t* t, int vectors) {
  for (int k = vectors - 1; k >= 0; --k) {
    const std::uint32_t zero_lanes =
        lane_bits8(_mm256_cmpeq_epi32(load8(t + kAvx2Lanes * k), _mm256_setzero_si256()));
    if (zero_lanes != 0xFFu) return kAvx2Lanes * k + highest_bit(~zero_lanes & 0xFFu) + 1;
  }
  return 0;
}

CJD_AVX2 bool sum_avx2(const GridOperand& a, const GridOperand& b, std::int32_t sticky,
                       bool opposite_signs, int width, std::int32_t* t, int* used) {
  const int group_vectors = padded_width(width) / kAvx2Lanes;
  const int known_sign = sign_from_operands(a, b, sticky, opposite_signs);
  bool negative = known_sign == 1;
  const Avx2Placer pa(a, negative), pb(b, negative);
  if (known_sign >= 0) {
    magnitude_and_carries_avx2(group_vectors, t, negative, opposite_signs, sticky,
                               [&pa, &pb](int k)
                                   CJD_AVX2 { return _mm256_add_epi32(pa.at(k), pb.at(k)); });
  } else {
    // The grid decides the sign (step 1, from its top non-zero limb): placed and stored first.
    store8(t, _mm256_add_epi32(_mm256_add_epi32(pa.at(0), pb.at(0)),
                               _mm256_setr_epi32(sticky, 0, 0, 0, 0, 0, 0, 0)));
    for (int k = 1; k < group_vectors; ++k)
      store8(t + kAvx2Lanes * k, _mm256_add_epi32(pa.at(k), pb.at(k)));
    const int top = limbs_in_use_avx2(t, group_vectors) - 1;
    negative = top >= 0 && t[top] < 0;
    const __m256i s = _mm256_set1_epi32(negative ? -1 : 0);
    magnitude_and_carries_avx2(group_vectors, t, negative, opposite_signs, 0,
                               [t, s](int k)
                                   CJD_AVX2 { return with_sign8(load8(t + kAvx2Lanes * k), s); });
  }
  *used = limbs_in_use_avx2(t, group_vectors);
  return negative;
}
#undef CJD_AVX2
#endif

// ---- AVX-512 ------------------------------------------------------------------------------------

#ifdef CJD_SUMS_AVX512
#define CJD_AVX512 __attribute__((target("avx512f")))

// One AVX-512 vector is one group: sixteen 32-bit lanes, one mask bit per lane.
static_assert(sizeof(__m512i) == kSumGroupLimbs * sizeof(std::int32_t), "one limb per lane");
constexpr unsigned kAvx512AllLanes = (1u << kSumGroupLimbs) - 1u;

// The operand's limbs l[16k] .. l[16k+15] as one vector, lanes at or above len as 0 (masked lanes
// are not read).
CJD_AVX512 inline __m512i chunk16(const GridOperand& o, int k) {
  const int left = o.len - kSumGroupLimbs * k;
  if (k < 0 || left <= 0) return _mm512_setzero_si512();
  const auto m =
      static_cast<__mmask16>(left >= kSumGroupLimbs ? kAvx512AllLanes : (1u << left) - 1u);
  return _mm512_maskz_loadu_epi32(m, o.l + kSumGroupLimbs * k);
}

// The placer: the operand's (signed) vectors on the grid, the grid's vector at 16g taking lanes
// R .. 15 of chunk k and 0 .. R-1 of chunk k + 1, 16k + R = 16g - offset: one two-source
// permutation with the indices R .. R + 15, and every chunk read once, with a mask.
// The operand is negated when it says so, and once more when `negate_all` is set.
struct Avx512Placer {
  const GridOperand& o;
  __m512i flip, index, low;
  int k0;
  CJD_AVX512 Avx512Placer(const GridOperand& operand, bool negate_all) : o(operand) {
    k0 = -((o.offset + kSumGroupLimbs - 1) / kSumGroupLimbs);
    flip = _mm512_set1_epi32(o.negate != negate_all ? -1 : 0);
    index =
        _mm512_add_epi32(_mm512_set1_epi32(-o.offset - kSumGroupLimbs * k0),
                         _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    low = chunk16(o, k0);
  }
  // The vector at 16g, for g = 0, 1, 2, ... in turn.
  CJD_AVX512 __m512i next(int g) {
    const __m512i high = chunk16(o, k0 + g + 1);
    const __m512i v = _mm512_permutex2var_epi32(low, index, high);
    low = high;
    return _mm512_sub_epi32(_mm512_xor_si512(v, flip), flip);
  }
};

CJD_AVX512 bool sum_avx512(const GridOperand& a, const GridOperand& b, std::int32_t sticky,
                           bool opposite_signs, int width, std::int32_t* t, int* used) {
  const int padded = padded_width(width);
  const __m512i zero = _mm512_setzero_si512();
  const __m512i max_limb = _mm512_set1_epi32(kMaxLimbMagnitude);
  const __m512i base = _mm512_set1_epi32(kBase);
  const __m512i one = _mm512_set1_epi32(1);
  const __m512i bias = opposite_signs ? max_limb : zero;
  // Limb 0 of the bias is 10000, one more than the others.
  const __m512i bias0 =
      _mm512_mask_add_epi32(bias, static_cast<__mmask16>(opposite_signs ? 1 : 0), bias, one);
  const __m512i sticky0 = _mm512_maskz_set1_epi32(1, sticky);
  // Both operands placed in registers and each grid vector stored once: a load that spans an
  // earlier masked or narrower store waits for it.
  const int known_sign = sign_from_operands(a, b, sticky, opposite_signs);
  bool negative = known_sign == 1;
  // With the sign known the placers take it in, and step 2 has only the bias to add.
  Avx512Placer pa(a, negative), pb(b, negative);
  if (known_sign < 0) {
    // Step 1 from the grid: placed first, its top non-zero limb found on the way.
    int top = -1;
    unsigned top_mask = 0;
    for (int i = 0; i < padded; i += kSumGroupLimbs) {
      const int at = i / kSumGroupLimbs;
      __m512i v = _mm512_add_epi32(pa.next(at), pb.next(at));
      if (i == 0) v = _mm512_add_epi32(v, sticky0);
      _mm512_storeu_si512(t + i, v);
      const unsigned nonzero = _cvtmask16_u32(_mm512_test_epi32_mask(v, v));
      if (nonzero != 0) {
        top = i;
        top_mask = nonzero;
      }
    }
    if (top >= 0) top += highest_bit(top_mask);
    negative = top >= 0 && t[top] < 0;
  }
  const __m512i s = _mm512_set1_epi32(negative ? -1 : 0);
  // The sticky limb, when the grid does not hold it, joins limb 0's bias with the sum's sign.
  const __m512i limb0 =
      known_sign >= 0 ? _mm512_add_epi32(bias0, _mm512_sub_epi32(_mm512_xor_si512(sticky0, s), s))
                      : bias0;
  // Steps 2 to 4 on each group, fed by the placer or by the stored grid (whose sign is taken out
  // here).
  GroupCarries carries;
  int top_vector = -1;
  unsigned top_mask = 0;
  for (int i = 0; i < padded; i += kSumGroupLimbs) {
    __m512i v;
    if (known_sign >= 0) {
      const int at = i / kSumGroupLimbs;
      v = _mm512_add_epi32(pa.next(at), pb.next(at));
    } else {
      v = _mm512_loadu_si512(t + i);
      v = _mm512_sub_epi32(_mm512_xor_si512(v, s), s);
    }
    const __m512i u = _mm512_add_epi32(v, i == 0 ? limb0 : bias);
    const auto carry =
        static_cast<__mmask16>(carries.next(_cvtmask16_u32(_mm512_cmpgt_epi32_mask(u, max_limb)),
                                            _cvtmask16_u32(_mm512_cmpeq_epi32_mask(u, max_limb))));
    __m512i w = _mm512_mask_add_epi32(u, carry, u, one);
    w = _mm512_mask_sub_epi32(w, _mm512_cmpgt_epi32_mask(w, max_limb), w, base);
    _mm512_storeu_si512(t + i, _mm512_sub_epi32(_mm512_xor_si512(w, s), s));
    const unsigned nonzero = _cvtmask16_u32(_mm512_test_epi32_mask(w, w));
    if (nonzero != 0) {
      top_vector = i;
      top_mask = nonzero;
    }
  }
  *used = top_vector < 0 ? 0 : top_vector + highest_bit(top_mask) + 1;
  return negative;
}
#undef CJD_AVX512
#endif

}  // namespace

bool sum_on_grid_vectors(const GridOperand& a, const GridOperand& b, std::int32_t sticky,
                         bool opposite_signs, int width, std::int32_t* t, int* used) {
  CJD_EXPECT_SUM_GRID(a, b, sticky, width, t);
  CJD_KERNEL_ASSERT(opposite_signs == contributions_of_both_signs(a, b, sticky));
  switch (kernel_path()) {
#ifdef CJD_SUMS_AVX512
    case KernelPath::kAvx512:
      return sum_avx512(a, b, sticky, opposite_signs, width, t, used);
#endif
#ifdef CJD_SUMS_AVX2
    case KernelPath::kAvx2:
      return sum_avx2(a, b, sticky, opposite_signs, width, t, used);
#endif
#ifdef CJD_SUMS_SSE2
    case KernelPath::kSse2:
      return sum_sse2(a, b, sticky, opposite_signs, width, t, used);
#endif
    default:
      return sum_on_grid_serial(a, b, sticky, width, t, used);
  }
}

}  // namespace cjd::detail
