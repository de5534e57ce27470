// The sums of kernel/sums.h in three variants: plain C++, SSE2 (four limbs per vector, the x86-64
// baseline) and AVX-512 (sixteen limbs per vector, compiled for that function only and run only
// where the processor offers it).
//
// The vector variants place the operands on the grid and then follow the same steps:
//   1. the sign: the top non-zero limb of the grid;
//   2. one pass: u_i, the magnitude's per-limb value (negated when the sum is negative, biased
//      when the signs are opposite), stored back, and the bit masks G (u_i >= 10000) and
//      P (u_i == 9999);
//   3. the carries into every limb, C = ((G << 1) + P) ^ P over the mask words;
//   4. one pass: u_i + c_i, less 10000 when it reaches 10000, with the sum's sign.
// When the operands alone tell the sign (sign_from_operands), step 2 runs as the operands are
// placed, and each grid vector is stored once; otherwise the placed grid is stored first and
// step 1 reads it. Each variant has one placer, which gives the grid's vectors in turn from the
// operands' limbs, and one step 2, fed either by the placer or by the stored grid.
// They run over whole groups of kSumGroupLimbs limbs: the grid is cleared up to the next multiple
// of the group, and the padded limbs, zero, take part as any zero limb above the sum (with the
// bias they propagate the carry that ends as the dropped 10000^L).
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
#include "kernel/words.h"

#if defined(__x86_64__) && defined(__SSE2__)
#include <emmintrin.h>
#define CJD_SUMS_SSE2 1
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define CJD_SUMS_AVX512 1
#endif

namespace cjd::detail {

namespace {

// Limbs per mask word: bit i of word w stands for limb kMaskWordBits * w + i.
constexpr int kMaskWordBits = 64;
constexpr int kMaskWordShift = 6;
static_assert(1 << kMaskWordShift == kMaskWordBits, "the mask word of a limb is a shift away");
constexpr int kMaskWords = (kSumGridLimbs + kMaskWordBits - 1) / kMaskWordBits;
static_assert(kMaskWordBits % kSumGroupLimbs == 0, "a group's mask bits lie in one word");

// The mask word of limb i >= 0, and its bit there.
inline int mask_word(int i) {
  return i >> kMaskWordShift;
}
inline int mask_bit(int i) {
  return i & (kMaskWordBits - 1);
}

// The width rounded up to whole groups, and the mask words that cover them.
inline int padded_width(int width) {
  return (width + kSumGroupLimbs - 1) / kSumGroupLimbs * kSumGroupLimbs;
}
inline int mask_words(int padded) {
  return (padded + kMaskWordBits - 1) / kMaskWordBits;
}

// The carries into the limbs from the generate and propagate masks of `words` mask words (step 3):
// ((G << 1) + P) ^ P as one multi-word addition. A carry out of the top word is dropped: it is the
// 10000^L of the opposite-sign bias.
inline void carries_from_masks(const std::uint64_t* g, const std::uint64_t* p, std::uint64_t* c,
                               int words) {
  CJD_KERNEL_ASSERT(words >= 0 && words <= kMaskWords);
  std::uint64_t shifted_in = 0;
  std::uint64_t add_carry = 0;
  for (int w = 0; w < words; ++w) {
    const std::uint64_t gs = (g[w] << 1) | shifted_in;
    shifted_in = g[w] >> (kMaskWordBits - 1);  // the top limb's G bit, shifted into the next word
    const std::uint64_t s1 = gs + p[w];
    const std::uint64_t s2 = s1 + add_carry;
    add_carry = static_cast<std::uint64_t>(s1 < gs) | static_cast<std::uint64_t>(s2 < s1);
    c[w] = s2 ^ p[w];
  }
}

// The index of the highest set bit of a non-zero mask of one group's limbs.
inline int highest_bit(unsigned mask) {
  return std::numeric_limits<std::uint32_t>::digits - 1 -
         leading_zeros(static_cast<std::uint32_t>(mask));
}

// The sum's sign read from the operands instead of the grid, so that the placing pass can also
// be step 2: 1 when negative, 0 when not, -1 when the operands alone do not settle it cheaply
// (then the grid's top limb does). On the contract every operand's top limb is non-zero and of
// its contribution's sign:
//   - contributions of one sign: that sign;
//   - a sticky limb: the operand kept above it (at offset >= 1) outweighs it;
//   - opposite signs, tops at different positions: the higher top outweighs everything below it
//     (sum(9999 * 10000^i, i < k) < 10000^k);
//   - tops at one position: the highest position where the two contributions do not cancel,
//     read from the top over the shorter operand's limbs; when they cancel there and the operands
//     have one length the sum is zero, otherwise the longer one's lower limbs decide (left to
//     the grid).
inline int sign_from_operands(const GridOperand& a, const GridOperand& b, std::int32_t sticky,
                              bool opposite_signs) {
  if (a.len == 0 && b.len == 0) return sticky == 0 ? 0 : -1;
  if ((a.len > 0 && a.l[a.len - 1] == 0) || (b.len > 0 && b.l[b.len - 1] == 0)) return -1;
  const bool negative_a = a.len > 0 && (a.l[a.len - 1] < 0) != a.negate;
  const bool negative_b = b.len > 0 && (b.l[b.len - 1] < 0) != b.negate;
  if (b.len == 0) return negative_a ? 1 : 0;
  if (a.len == 0) return negative_b ? 1 : 0;
  if (!opposite_signs) return negative_a ? 1 : 0;
  if (sticky != 0) return -1;  // both operands kept: not a sticky limb's sum
  const int top_a = a.offset + a.len, top_b = b.offset + b.len;
  if (top_a != top_b) return (top_a > top_b ? negative_a : negative_b) ? 1 : 0;
  const int common = std::min(a.len, b.len);
  const std::int32_t* x = a.l + (a.len - common);
  const std::int32_t* y = b.l + (b.len - common);
  const std::uint32_t flip_x = a.negate ? ~0u : 0u, flip_y = b.negate ? ~0u : 0u;
  for (int k = common - 1; k >= 0; --k) {
    const std::uint32_t sum = ((static_cast<std::uint32_t>(x[k]) ^ flip_x) - flip_x) +
                              ((static_cast<std::uint32_t>(y[k]) ^ flip_y) - flip_y);
    if (sum != 0) return static_cast<std::int32_t>(sum) < 0 ? 1 : 0;
  }
  return a.len == b.len ? 0 : -1;
}

// ---- SSE2 ---------------------------------------------------------------------------------------

#ifdef CJD_SUMS_SSE2
// Limbs per SSE2 vector (32-bit lanes of 128 bits), and the vectors of one group.
constexpr int kSse2Lanes = 4;
constexpr int kLaneBytes = sizeof(std::int32_t);  // the byte shifts move whole lanes
constexpr int kSse2GroupVectors = kSumGroupLimbs / kSse2Lanes;
static_assert(sizeof(__m128i) == kSse2Lanes * kLaneBytes, "one limb per lane");
// One bit per lane: the carry bits of one vector, or its lanes that compare equal.
constexpr unsigned kSse2LaneBits = (1u << kSse2Lanes) - 1u;

// Lanes of 1 for the bits of a carry mask of one vector, lane i for bit i.
alignas(__m128i) const std::int32_t kCarryLanes[kSse2LaneBits + 1][kSse2Lanes] = {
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
static_assert(kSse2GroupVectors == 4, "mask16 and the unrolled step 2 take four vectors a group");
inline std::uint64_t mask16(const __m128i (&c)[kSse2GroupVectors]) {
  const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(c[0], c[1]), _mm_packs_epi32(c[2], c[3]));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
}

// The placer: one operand's vectors on the grid (negated when it says so), the vector at 4g
// holding its limbs l[4g - offset] .. l[4g - offset + 3], 0 where that index lies outside
// 0 .. len - 1. A vector wholly inside the operand is one unaligned load; one across an end of
// the operand is its bottom or top four limbs moved by the lanes that stick out, so that nothing
// outside l[0] .. l[len-1] is read.
class Sse2Placer {
 public:
  explicit Sse2Placer(const GridOperand& o)
      : l_(o.l), len_(o.len), offset_(o.offset), flip_(_mm_set1_epi32(o.negate ? -1 : 0)) {}

  // The grid's vector at 4g, for any g.
  __m128i at(int g) const {
    const int i = kSse2Lanes * g - offset_;
    if (i >= 0 && i + kSse2Lanes <= len_) return with_sign(load4(l_ + i), flip_);
    if (i + kSse2Lanes <= 0 || i >= len_) return _mm_setzero_si128();
    return with_sign(across_end(i), flip_);
  }

 private:
  // l[i] .. l[i+3] for a vector across an end: i < 0 < i + 4 or i < len < i + 4.
  __m128i across_end(int i) const {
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

// Step 2 of a sum whose sign is known, over the grid's groups in ascending order: each grid value
// v becomes u = v (or -v for a negative sum) plus the bias of opposite signs, stored in place, and
// its G bit (u >= 10000) and P bit (u == 9999) are set in the masks. The bias is 10000 for limb 0
// and 9999 above (kernel/sums.h); the carry out of the top is the dropped 10000^L. `sticky` is a
// value at limb 0 that is not in the grid values given (0 when it is): negation wraps like
// addition, so it joins limb 0's bias with the sum's sign.
class Sse2Magnitude {
 public:
  Sse2Magnitude(bool negative, bool opposite_signs, std::int32_t sticky)
      : s_(_mm_set1_epi32(negative ? -1 : 0)),
        bias_(opposite_signs ? _mm_set1_epi32(kMaxLimbMagnitude) : _mm_setzero_si128()) {
    const __m128i bias0 =
        _mm_add_epi32(bias_, _mm_setr_epi32(static_cast<std::int32_t>(opposite_signs), 0, 0, 0));
    limb0_bias_ = _mm_add_epi32(bias0, with_sign(_mm_setr_epi32(sticky, 0, 0, 0), s_));
  }

  // The grid's vectors 0 .. vectors - 1 (whole groups), vector_at(k) giving the grid values at
  // 4k; g and p zero on entry.
  template <class VectorAt>
  void run(int vectors, std::int32_t* t, std::uint64_t* g, std::uint64_t* p,
           VectorAt vector_at) const {
    // Locals, not members: the stores to t may alias anything, a member would be read again.
    const __m128i s = s_, bias_above = bias_, max_limb = _mm_set1_epi32(kMaxLimbMagnitude);
    __m128i bias = limb0_bias_;
    for (int k = 0; k < vectors; k += kSse2GroupVectors) {
      __m128i gt[kSse2GroupVectors], eq[kSse2GroupVectors];
      // Unrolled over the group's four vectors, so that gt and eq stay in registers (without it
      // GCC keeps them in memory, and the loop costs more than the placing pass it replaces).
#pragma GCC unroll 4
      for (int j = 0; j < kSse2GroupVectors; ++j) {
        const __m128i u = _mm_add_epi32(with_sign(vector_at(k + j), s), bias);
        bias = bias_above;
        store4(t + kSse2Lanes * (k + j), u);
        // u lies in 0 .. 19999 for a grid within the contract, so signed comparisons serve.
        gt[j] = _mm_cmpgt_epi32(u, max_limb);
        eq[j] = _mm_cmpeq_epi32(u, max_limb);
      }
      const int first = kSse2Lanes * k;  // the group's first limb
      g[mask_word(first)] |= mask16(gt) << mask_bit(first);
      p[mask_word(first)] |= mask16(eq) << mask_bit(first);
    }
  }

 private:
  __m128i s_, bias_, limb0_bias_;
};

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

// Both operands and the sticky limb placed on the grid's vectors 0 .. vectors - 1 and stored.
inline void place_sse2(const Sse2Placer& a, const Sse2Placer& b, std::int32_t sticky,
                       std::int32_t* t, int vectors) {
  store4(t, _mm_add_epi32(_mm_add_epi32(a.at(0), b.at(0)), _mm_setr_epi32(sticky, 0, 0, 0)));
  for (int k = 1; k < vectors; ++k) store4(t + kSse2Lanes * k, _mm_add_epi32(a.at(k), b.at(k)));
}

// Step 4 over the vectors in use: u_i + c_i, less 10000 where that reaches 10000, with the sum's
// sign; each vector's carry bits are taken from the bottom of the mask word.
inline void add_carries_sse2(std::int32_t* t, int vectors, const std::uint64_t* c, bool negative) {
  constexpr int kVectorsPerWord = kMaskWordBits / kSse2Lanes;
  const __m128i s = _mm_set1_epi32(negative ? -1 : 0);
  const __m128i max_limb = _mm_set1_epi32(kMaxLimbMagnitude);
  const __m128i base = _mm_set1_epi32(kBase);
  std::uint64_t bits = 0;
  for (int k = 0; k < vectors; ++k) {
    if (k % kVectorsPerWord == 0) bits = c[mask_word(kSse2Lanes * k)];
    std::int32_t* at = t + kSse2Lanes * k;
    __m128i v = _mm_add_epi32(load4(at), load4(kCarryLanes[bits & kSse2LaneBits]));
    bits >>= kSse2Lanes;
    v = _mm_sub_epi32(v, _mm_and_si128(_mm_cmpgt_epi32(v, max_limb), base));
    store4(at, with_sign(v, s));
  }
}

bool sum_sse2(const GridOperand& a, const GridOperand& b, std::int32_t sticky, bool opposite_signs,
              int width, std::int32_t* t, int* used) {
  const int vectors = (width + kSse2Lanes - 1) / kSse2Lanes;
  // Step 2 runs over whole groups: the vectors up to the next group are written too. Carries only
  // go up, so those limbs change nothing below them.
  const int padded = padded_width(width);
  const int group_vectors = padded / kSse2Lanes;
  const Sse2Placer pa(a), pb(b);
  std::uint64_t g[kMaskWords] = {}, p[kMaskWords] = {}, c[kMaskWords];
  const int known_sign = sign_from_operands(a, b, sticky, opposite_signs);
  bool negative = known_sign == 1;
  if (known_sign >= 0) {
    // Whole vectors only, each stored once: a load that spans two earlier stores, or a narrower
    // one, waits for them.
    Sse2Magnitude(negative, opposite_signs, sticky).run(group_vectors, t, g, p, [pa, pb](int k) {
      return _mm_add_epi32(pa.at(k), pb.at(k));
    });
  } else {
    // The grid decides the sign (step 1, from its top non-zero limb): placed and stored first.
    place_sse2(pa, pb, sticky, t, group_vectors);
    const int top = limbs_in_use_sse2(t, vectors) - 1;
    negative = top >= 0 && t[top] < 0;
    Sse2Magnitude(negative, opposite_signs, 0).run(group_vectors, t, g, p, [t](int k) {
      return load4(t + kSse2Lanes * k);
    });
  }
  carries_from_masks(g, p, c, mask_words(padded));
  add_carries_sse2(t, vectors, c, negative);
  *used = limbs_in_use_sse2(t, vectors);
  return negative;
}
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
struct Avx512Placer {
  const GridOperand& o;
  __m512i flip, index, low;
  int k0;
  CJD_AVX512 explicit Avx512Placer(const GridOperand& operand) : o(operand) {
    k0 = -((o.offset + kSumGroupLimbs - 1) / kSumGroupLimbs);
    flip = _mm512_set1_epi32(o.negate ? -1 : 0);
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
  std::uint64_t g[kMaskWords] = {}, p[kMaskWords] = {}, c[kMaskWords];
  // Both operands placed in registers and each grid vector stored once: a load that spans an
  // earlier masked or narrower store waits for it.
  Avx512Placer pa(a), pb(b);
  const int known_sign = sign_from_operands(a, b, sticky, opposite_signs);
  bool negative = known_sign == 1;
  __m512i s = _mm512_set1_epi32(negative ? -1 : 0);
  // Step 2 on each grid vector as it is placed, and stored once.
  const auto step2 = [&](int i, __m512i v) CJD_AVX512 {
    const __m512i u =
        _mm512_add_epi32(_mm512_sub_epi32(_mm512_xor_si512(v, s), s), i == 0 ? bias0 : bias);
    _mm512_storeu_si512(t + i, u);
    g[mask_word(i)] |= std::uint64_t{_cvtmask16_u32(_mm512_cmpgt_epi32_mask(u, max_limb))}
                       << mask_bit(i);
    p[mask_word(i)] |= std::uint64_t{_cvtmask16_u32(_mm512_cmpeq_epi32_mask(u, max_limb))}
                       << mask_bit(i);
  };
  if (known_sign >= 0) {
    for (int i = 0; i < padded; i += kSumGroupLimbs) {
      const int at = i / kSumGroupLimbs;
      __m512i v = _mm512_add_epi32(pa.next(at), pb.next(at));
      if (i == 0) v = _mm512_add_epi32(v, sticky0);
      step2(i, v);
    }
  } else {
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
    s = _mm512_set1_epi32(negative ? -1 : 0);
    for (int i = 0; i < padded; i += kSumGroupLimbs) step2(i, _mm512_loadu_si512(t + i));
  }
  carries_from_masks(g, p, c, mask_words(padded));
  int top_vector = -1;
  unsigned top_mask = 0;
  for (int i = 0; i < padded; i += kSumGroupLimbs) {
    const auto carry = static_cast<__mmask16>(c[mask_word(i)] >> mask_bit(i));
    const __m512i u = _mm512_loadu_si512(t + i);
    __m512i v = _mm512_mask_add_epi32(u, carry, u, one);
    v = _mm512_mask_sub_epi32(v, _mm512_cmpgt_epi32_mask(v, max_limb), v, base);
    _mm512_storeu_si512(t + i, _mm512_sub_epi32(_mm512_xor_si512(v, s), s));
    const unsigned nonzero = _cvtmask16_u32(_mm512_test_epi32_mask(v, v));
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
#ifdef CJD_SUMS_SSE2
    case KernelPath::kSse2:
      return sum_sse2(a, b, sticky, opposite_signs, width, t, used);
#endif
    default:
      return sum_on_grid_serial(a, b, sticky, width, t, used);
  }
}

}  // namespace cjd::detail
