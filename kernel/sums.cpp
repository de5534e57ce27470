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
// They run over whole groups of sixteen limbs: the grid is cleared up to the next multiple of
// sixteen, and the padded limbs, zero, take part as any zero limb above the sum (with the bias
// they propagate the carry that ends as the dropped 10000^L).
//
// The portable path, and every path on grids narrower than kSerialSumWidth, is the serial form in
// kernel/sums.h: the sign from step 1 too, then one carry pass.
//
// Arithmetic on limbs wraps (unsigned scalars, vector lanes), so that a grid outside the contract
// computes a wrong value but never overflows.
#include "kernel/sums.h"

#include <algorithm>
#include <cstdint>

#include "kernel/dispatch.h"
#include "kernel/limbs.h"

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

constexpr int kMaskWords = kSumGridLimbs / 64 + 1;
constexpr std::int32_t kMaxLimb = kBase - 1;

inline int padded_width(int width) {
  return (width + 15) / 16 * 16;
}

// The carries into the limbs from the generate and propagate masks of `words` 64-bit words (bit i
// of word w stands for limb 64 w + i): ((G << 1) + P) ^ P as one multi-word addition. A carry
// out of the top word is dropped: it is the 10000^L of the opposite-sign bias.
inline void carries_from_masks(const std::uint64_t* g, const std::uint64_t* p, std::uint64_t* c,
                               int words) {
  std::uint64_t shifted_in = 0;
  std::uint64_t add_carry = 0;
  for (int w = 0; w < words; ++w) {
    const std::uint64_t gs = (g[w] << 1) | shifted_in;
    shifted_in = g[w] >> 63;
    const std::uint64_t s1 = gs + p[w];
    const std::uint64_t s2 = s1 + add_carry;
    add_carry = static_cast<std::uint64_t>(s1 < gs) | static_cast<std::uint64_t>(s2 < s1);
    c[w] = s2 ^ p[w];
  }
}

// The index of the highest set bit of a non-zero mask of at most sixteen bits.
inline int highest_bit(unsigned mask) {
#if defined(__GNUC__)
  return 31 - __builtin_clz(mask);
#else
  int k = 15;
  while ((mask >> k) == 0) --k;
  return k;
#endif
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
// Lanes of 1 for the bits of a four-bit carry mask, lane i for bit i.
alignas(16) const std::int32_t kCarryLanes[16][4] = {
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
// Sixteen bits, one per limb, from the comparison results of four vectors.
inline std::uint64_t mask16(__m128i c0, __m128i c1, __m128i c2, __m128i c3) {
  const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(c0, c1), _mm_packs_epi32(c2, c3));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
}

// The operand's limbs l[4k] .. l[4k+3] as one vector, lanes at or above len as 0 (they are read:
// the operand's limb array holds whole groups of four up to len, as a record's 100 limbs do).
inline __m128i chunk4(const GridOperand& o, int k) {
  const int left = o.len - 4 * k;
  if (k < 0 || left <= 0) return _mm_setzero_si128();
  if (left >= 4) return load4(o.l + 4 * k);
  const __m128i keep = _mm_cmpgt_epi32(_mm_set1_epi32(left), _mm_setr_epi32(0, 1, 2, 3));
  return _mm_and_si128(load4(o.l + 4 * k), keep);
}

// Lays the operand (negated when it says so) on the grid's whole vectors t[0] .. t[4 vectors - 1],
// storing (add false: the vectors it does not reach become 0) or adding (add true: only the
// vectors it reaches) each vector once: the grid's vector at 4g takes lanes R .. 3 of the
// operand's chunk k and lanes 0 .. R-1 of chunk k + 1, where 4k + R = 4g - offset. The shift is a
// constant of the loop, so that SSE2's byte shifts serve.
template <int R>
void place_sse2(const GridOperand& o, std::int32_t* t, int vectors, bool add) {
  const __m128i flip = _mm_set1_epi32(o.negate ? -1 : 0);
  const int k0 = -((o.offset + 3) / 4);  // 4 k0 + R = -offset
  // The vectors that hold any of the operand's limbs: first .. last - 1.
  const int first = o.len > 0 ? o.offset / 4 : 0;
  const int last = o.len > 0 ? (o.offset + o.len + 3) / 4 : 0;
  if (!add) {
    for (int g = 0; g < first; ++g) store4(t + 4 * g, _mm_setzero_si128());
    for (int g = last; g < vectors; ++g) store4(t + 4 * g, _mm_setzero_si128());
  }
  __m128i low = chunk4(o, k0 + first);
  const auto put = [&](int g, __m128i high) {
    __m128i v = low;
    if (R != 0) {
      v = _mm_or_si128(_mm_srli_si128(low, 4 * (R % 4)), _mm_slli_si128(high, 4 * ((4 - R) % 4)));
    }
    v = with_sign(v, flip);
    if (add) v = _mm_add_epi32(v, load4(t + 4 * g));
    store4(t + 4 * g, v);
    low = high;
  };
  // Chunk k0 + g + 1 is a whole one, read without a mask, for g in full_from .. full_to - 1.
  const int full_from = std::max(first, -k0 - 1);
  const int full_to = std::max(full_from, std::min(last, o.len / 4 - k0 - 1));
  int g = first;
  for (; g < full_from; ++g) put(g, chunk4(o, k0 + g + 1));
  for (; g < full_to; ++g) put(g, load4(o.l + 4 * (k0 + g + 1)));
  for (; g < last; ++g) put(g, chunk4(o, k0 + g + 1));
}

inline void place_sse2(const GridOperand& o, std::int32_t* t, int vectors, bool add) {
  switch ((4 - o.offset % 4) % 4) {
    case 0:
      return place_sse2<0>(o, t, vectors, add);
    case 1:
      return place_sse2<1>(o, t, vectors, add);
    case 2:
      return place_sse2<2>(o, t, vectors, add);
    default:
      return place_sse2<3>(o, t, vectors, add);
  }
}

// The limbs l[i] .. l[i+3] of an operand as one vector, 0 where the index lies outside
// 0 .. len - 1, for a vector across an end of the operand (i < 0 < i + 4 or i < len < i + 4):
// the operand's bottom or top four limbs moved by the lanes that stick out, so that nothing
// outside l[0] .. l[len-1] is read.
inline __m128i across_end4(const GridOperand& o, int i) {
  if (o.len >= 4) {
    if (i < 0) {
      const __m128i bottom = load4(o.l);
      return i == -1 ? _mm_slli_si128(bottom, 4)
                     : (i == -2 ? _mm_slli_si128(bottom, 8) : _mm_slli_si128(bottom, 12));
    }
    const __m128i top = load4(o.l + o.len - 4);
    const int out = i + 4 - o.len;
    return out == 1 ? _mm_srli_si128(top, 4)
                    : (out == 2 ? _mm_srli_si128(top, 8) : _mm_srli_si128(top, 12));
  }
  alignas(16) std::int32_t part[4];
  for (int j = 0; j < 4; ++j) part[j] = i + j >= 0 && i + j < o.len ? o.l[i + j] : 0;
  return load4(part);
}

// The grid's vector at 4g of one operand (negated when it says so): its limbs
// l[4g - offset] .. l[4g - offset + 3], 0 where that index lies outside 0 .. len - 1.
inline __m128i placed4(const GridOperand& o, __m128i flip, int g) {
  const int i = 4 * g - o.offset;
  if (i >= 0 && i + 4 <= o.len) return with_sign(load4(o.l + i), flip);
  if (i + 4 <= 0 || i >= o.len) return _mm_setzero_si128();
  return with_sign(across_end4(o, i), flip);
}

// The limbs in use among the grid's vectors t[0] .. t[4 vectors - 1], searched from the top.
inline int limbs_in_use_sse2(const std::int32_t* t, int vectors) {
  for (int k = vectors - 1; k >= 0; --k) {
    const auto zero_lanes = static_cast<unsigned>(
        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(load4(t + 4 * k), _mm_setzero_si128()))));
    if (zero_lanes != 15u) return 4 * k + highest_bit(~zero_lanes & 15u) + 1;
  }
  return 0;
}

bool sum_sse2(const GridOperand& a, const GridOperand& b, std::int32_t sticky, bool opposite_signs,
              int width, std::int32_t* t, int* used) {
  const int vectors = (width + 3) / 4;
  const __m128i zero = _mm_setzero_si128();
  // Whole vectors only: a load that spans two earlier stores, or a narrower one, waits for them.
  // The vectors up to the next multiple of four are cleared too, so that step 2 runs over whole
  // groups of sixteen limbs; carries only go up, so those limbs change nothing below them.
  const int groups = (vectors + 3) / 4;
  const __m128i sticky0 = _mm_setr_epi32(sticky, 0, 0, 0);
  const __m128i max_limb = _mm_set1_epi32(kMaxLimb);
  const __m128i base = _mm_set1_epi32(kBase);
  // The bias of opposite signs: 10000 for limb 0, 9999 above (kernel/sums.h), over the vectors
  // in use; the carry out of the top one is the dropped 10000^L.
  const __m128i bias = opposite_signs ? max_limb : zero;
  const __m128i bias0 =
      _mm_add_epi32(bias, _mm_setr_epi32(static_cast<std::int32_t>(opposite_signs), 0, 0, 0));
  std::uint64_t g[kMaskWords] = {}, p[kMaskWords] = {}, c[kMaskWords];

  const int known_sign = sign_from_operands(a, b, sticky, opposite_signs);
  bool negative = known_sign == 1;
  if (known_sign >= 0) {
    // The sign known beforehand: step 2 read straight from the operands, each grid vector stored
    // once. Negation wraps like addition, so the sticky limb joins limb 0's bias with the sum's
    // sign.
    const __m128i s = _mm_set1_epi32(negative ? -1 : 0);
    const __m128i flip_a = _mm_set1_epi32(a.negate ? -1 : 0);
    const __m128i flip_b = _mm_set1_epi32(b.negate ? -1 : 0);
    __m128i limb_bias = _mm_add_epi32(bias0, with_sign(sticky0, s));
    for (int k = 0; k < 4 * groups; k += 4) {
      __m128i gt[4], eq[4];
      for (int j = 0; j < 4; ++j) {
        const __m128i v = _mm_add_epi32(placed4(a, flip_a, k + j), placed4(b, flip_b, k + j));
        const __m128i u = _mm_add_epi32(with_sign(v, s), limb_bias);
        limb_bias = bias;
        store4(t + 4 * (k + j), u);
        gt[j] = _mm_cmpgt_epi32(u, max_limb);
        eq[j] = _mm_cmpeq_epi32(u, max_limb);
      }
      g[k >> 4] |= mask16(gt[0], gt[1], gt[2], gt[3]) << (4 * (k & 15));
      p[k >> 4] |= mask16(eq[0], eq[1], eq[2], eq[3]) << (4 * (k & 15));
    }
  } else {
    // The grid decides the sign: both operands placed on it first.
    place_sse2(a, t, 4 * groups, false);
    place_sse2(b, t, vectors, true);
    store4(t, _mm_add_epi32(load4(t), sticky0));
    // Step 1, from the top limb that is not zero.
    const int top = limbs_in_use_sse2(t, vectors) - 1;
    negative = top >= 0 && t[top] < 0;
    const __m128i s = _mm_set1_epi32(negative ? -1 : 0);
    // Step 2: the magnitude's per-limb values, and their G and P bits, sixteen limbs at a time.
    for (int k = 0; k < 4 * groups; k += 4) {
      __m128i gt[4], eq[4];
      for (int j = 0; j < 4; ++j) {
        std::int32_t* at = t + 4 * (k + j);
        const __m128i u = _mm_add_epi32(with_sign(load4(at), s), k + j == 0 ? bias0 : bias);
        store4(at, u);
        // u lies in 0 .. 19999 for a grid within the contract, so signed comparisons serve.
        gt[j] = _mm_cmpgt_epi32(u, max_limb);
        eq[j] = _mm_cmpeq_epi32(u, max_limb);
      }
      g[k >> 4] |= mask16(gt[0], gt[1], gt[2], gt[3]) << (4 * (k & 15));
      p[k >> 4] |= mask16(eq[0], eq[1], eq[2], eq[3]) << (4 * (k & 15));
    }
  }
  carries_from_masks(g, p, c, (groups + 3) / 4);
  const __m128i s = _mm_set1_epi32(negative ? -1 : 0);
  // Step 4, four carry bits per vector taken from the bottom of the mask word.
  std::uint64_t bits = 0;
  for (int k = 0; k < vectors; ++k) {
    if ((k & 15) == 0) bits = c[k >> 4];
    std::int32_t* at = t + 4 * k;
    __m128i v = _mm_add_epi32(load4(at), load4(kCarryLanes[bits & 15u]));
    bits >>= 4;
    v = _mm_sub_epi32(v, _mm_and_si128(_mm_cmpgt_epi32(v, max_limb), base));
    store4(at, with_sign(v, s));
  }
  *used = limbs_in_use_sse2(t, vectors);
  return negative;
}
#endif

// ---- AVX-512 ------------------------------------------------------------------------------------

#ifdef CJD_SUMS_AVX512
#define CJD_AVX512 __attribute__((target("avx512f")))

// The operand's limbs l[16k] .. l[16k+15] as one vector, lanes at or above len as 0 (masked lanes
// are not read).
CJD_AVX512 inline __m512i chunk16(const GridOperand& o, int k) {
  const int left = o.len - 16 * k;
  if (k < 0 || left <= 0) return _mm512_setzero_si512();
  const auto m = static_cast<__mmask16>(left >= 16 ? 0xFFFFu : (1u << left) - 1u);
  return _mm512_maskz_loadu_epi32(m, o.l + 16 * k);
}

// The operand's (signed) vectors on the grid, as place_sse2 with sixteen lanes: the grid's vector
// at 16g takes lanes R .. 15 of chunk k and 0 .. R-1 of chunk k + 1, 16k + R = 16g - offset, one
// two-source permutation with the indices R .. R + 15.
struct Avx512Placer {
  const GridOperand& o;
  __m512i flip, index, low;
  int k0;
  CJD_AVX512 explicit Avx512Placer(const GridOperand& operand) : o(operand) {
    k0 = -((o.offset + 15) / 16);
    flip = _mm512_set1_epi32(o.negate ? -1 : 0);
    index =
        _mm512_add_epi32(_mm512_set1_epi32(-o.offset - 16 * k0),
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
  const __m512i max_limb = _mm512_set1_epi32(kMaxLimb);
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
    g[i >> 6] |= std::uint64_t{_cvtmask16_u32(_mm512_cmpgt_epi32_mask(u, max_limb))} << (i & 63);
    p[i >> 6] |= std::uint64_t{_cvtmask16_u32(_mm512_cmpeq_epi32_mask(u, max_limb))} << (i & 63);
  };
  if (known_sign >= 0) {
    for (int i = 0; i < padded; i += 16) {
      __m512i v = _mm512_add_epi32(pa.next(i / 16), pb.next(i / 16));
      if (i == 0) v = _mm512_add_epi32(v, sticky0);
      step2(i, v);
    }
  } else {
    // Step 1 from the grid: placed first, its top non-zero limb found on the way.
    int top = -1;
    unsigned top_mask = 0;
    for (int i = 0; i < padded; i += 16) {
      __m512i v = _mm512_add_epi32(pa.next(i / 16), pb.next(i / 16));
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
    for (int i = 0; i < padded; i += 16) step2(i, _mm512_loadu_si512(t + i));
  }
  carries_from_masks(g, p, c, (padded + 63) / 64);
  int top_vector = -1;
  unsigned top_mask = 0;
  for (int i = 0; i < padded; i += 16) {
    const auto carry = static_cast<__mmask16>(c[i >> 6] >> (i & 63));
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
