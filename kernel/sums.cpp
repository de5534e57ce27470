// The carry resolution of kernel/sums.h in three variants: plain C++, SSE2 (four limbs per vector,
// the x86-64 baseline) and AVX-512 (sixteen limbs per vector, compiled for that function only and
// run only where the processor offers it). All three follow the same steps:
//   1. the sign: the top non-zero limb of the grid;
//   2. one pass: u_i = |value|'s per-limb value (negated when negative, biased when the signs are
//      opposite), stored back, and the bit masks G (u_i >= 10000) and P (u_i == 9999);
//   3. the carries into every limb, C = ((G << 1) + P) ^ P over the mask words;
//   4. one pass: u_i + c_i, less 10000 when it reaches 10000, with the value's sign.
// Arithmetic on limbs wraps (unsigned scalars, vector lanes), so that a grid outside the contract
// computes a wrong value but never overflows.
#include "kernel/sums.h"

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

// Step 1: whether the value is negative, from the top non-zero limb.
inline bool grid_is_negative(const std::int32_t* t, int width) {
  const int used = limbs_in_use(t, width);
  return used > 0 && t[used - 1] < 0;
}

bool resolve_portable(std::int32_t* t, int width, bool opposite_signs) {
  const bool negative = grid_is_negative(t, width);
  // (v ^ s) - s is v when s is 0 and -v when s is all ones.
  const std::uint32_t s = negative ? ~0u : 0u;
  const std::uint32_t bias = opposite_signs ? static_cast<std::uint32_t>(kMaxLimb) : 0u;
  std::uint64_t g[kMaskWords] = {}, p[kMaskWords] = {}, c[kMaskWords];
  for (int i = 0; i < width; ++i) {
    const std::uint32_t u =
        ((static_cast<std::uint32_t>(t[i]) ^ s) - s) + bias + (i == 0 ? bias != 0 : 0u);
    g[i >> 6] |= std::uint64_t{u >= static_cast<std::uint32_t>(kBase)} << (i & 63);
    p[i >> 6] |= std::uint64_t{u == static_cast<std::uint32_t>(kMaxLimb)} << (i & 63);
    t[i] = static_cast<std::int32_t>(u);
  }
  const int words = (width + 63) / 64;
  carries_from_masks(g, p, c, words);
  for (int i = 0; i < width; ++i) {
    std::uint32_t v =
        static_cast<std::uint32_t>(t[i]) + static_cast<std::uint32_t>((c[i >> 6] >> (i & 63)) & 1u);
    v -= v >= static_cast<std::uint32_t>(kBase) ? static_cast<std::uint32_t>(kBase) : 0u;
    t[i] = static_cast<std::int32_t>((v ^ s) - s);
  }
  return negative;
}

#ifdef CJD_SUMS_SSE2
bool resolve_sse2(std::int32_t* t, int width, bool opposite_signs) {
  const bool negative = grid_is_negative(t, width);
  const __m128i s = _mm_set1_epi32(negative ? -1 : 0);
  const __m128i max_limb = _mm_set1_epi32(kMaxLimb);
  const __m128i base = _mm_set1_epi32(kBase);
  // The bias of opposite signs: 10000 for limb 0, 9999 above (kernel/sums.h).
  const __m128i bias = opposite_signs ? max_limb : _mm_setzero_si128();
  const __m128i bias0 =
      opposite_signs ? _mm_setr_epi32(kBase, kMaxLimb, kMaxLimb, kMaxLimb) : _mm_setzero_si128();
  const int vectors = (width + 3) / 4;
  std::uint64_t g[kMaskWords] = {}, p[kMaskWords] = {}, c[kMaskWords];
  for (int k = 0; k < vectors; ++k) {
    __m128i* at = reinterpret_cast<__m128i*>(t + 4 * k);
    __m128i u = _mm_sub_epi32(_mm_xor_si128(_mm_loadu_si128(at), s), s);
    u = _mm_add_epi32(u, k == 0 ? bias0 : bias);
    _mm_storeu_si128(at, u);
    // u lies in 0 .. 19999 for a grid within the contract, so signed comparisons serve.
    const auto gk =
        static_cast<std::uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(u, max_limb))));
    const auto pk =
        static_cast<std::uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(u, max_limb))));
    g[k >> 4] |= gk << (4 * (k & 15));
    p[k >> 4] |= pk << (4 * (k & 15));
  }
  carries_from_masks(g, p, c, (vectors + 15) / 16);
  const __m128i lane_bits = _mm_setr_epi32(1, 2, 4, 8);
  for (int k = 0; k < vectors; ++k) {
    __m128i* at = reinterpret_cast<__m128i*>(t + 4 * k);
    const auto nibble = static_cast<int>((c[k >> 4] >> (4 * (k & 15))) & 15u);
    // All ones in the lanes that receive a carry: subtracting it adds 1.
    const __m128i carry =
        _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(nibble), lane_bits), lane_bits);
    __m128i v = _mm_sub_epi32(_mm_loadu_si128(at), carry);
    v = _mm_sub_epi32(v, _mm_and_si128(_mm_cmpgt_epi32(v, max_limb), base));
    _mm_storeu_si128(at, _mm_sub_epi32(_mm_xor_si128(v, s), s));
  }
  return negative;
}
#endif

#ifdef CJD_SUMS_AVX512
__attribute__((target("avx512f"))) bool resolve_avx512(std::int32_t* t, int width,
                                                       bool opposite_signs) {
  const bool negative = grid_is_negative(t, width);
  const __m512i s = _mm512_set1_epi32(negative ? -1 : 0);
  const __m512i max_limb = _mm512_set1_epi32(kMaxLimb);
  const __m512i base = _mm512_set1_epi32(kBase);
  const __m512i one = _mm512_set1_epi32(1);
  const __m512i bias = opposite_signs ? max_limb : _mm512_setzero_si512();
  // Limb 0 of the bias is 10000: one more than the others.
  const __m512i bias0 = opposite_signs ? _mm512_mask_add_epi32(bias, 1, bias, one) : bias;
  const int vectors = (width + 15) / 16;
  std::uint64_t g[kMaskWords] = {}, p[kMaskWords] = {}, c[kMaskWords];
  for (int k = 0; k < vectors; ++k) {
    std::int32_t* at = t + 16 * k;
    __m512i u = _mm512_sub_epi32(_mm512_xor_si512(_mm512_loadu_si512(at), s), s);
    u = _mm512_add_epi32(u, k == 0 ? bias0 : bias);
    _mm512_storeu_si512(at, u);
    const __mmask16 gk = _mm512_cmpgt_epi32_mask(u, max_limb);
    const __mmask16 pk = _mm512_cmpeq_epi32_mask(u, max_limb);
    g[k >> 2] |= std::uint64_t{_cvtmask16_u32(gk)} << (16 * (k & 3));
    p[k >> 2] |= std::uint64_t{_cvtmask16_u32(pk)} << (16 * (k & 3));
  }
  carries_from_masks(g, p, c, (vectors + 3) / 4);
  for (int k = 0; k < vectors; ++k) {
    std::int32_t* at = t + 16 * k;
    const auto carry = static_cast<__mmask16>(c[k >> 2] >> (16 * (k & 3)));
    __m512i v = _mm512_mask_add_epi32(_mm512_loadu_si512(at), carry, _mm512_loadu_si512(at), one);
    v = _mm512_mask_sub_epi32(v, _mm512_cmpgt_epi32_mask(v, max_limb), v, base);
    _mm512_storeu_si512(at, _mm512_sub_epi32(_mm512_xor_si512(v, s), s));
  }
  return negative;
}
#endif

}  // namespace

bool resolve_sum_carries(std::int32_t* t, int width, bool opposite_signs) {
  switch (kernel_path()) {
#ifdef CJD_SUMS_AVX512
    case KernelPath::kAvx512:
      return resolve_avx512(t, width, opposite_signs);
#endif
#ifdef CJD_SUMS_SSE2
    case KernelPath::kSse2:
      return resolve_sse2(t, width, opposite_signs);
#endif
    default:
      return resolve_portable(t, width, opposite_signs);
  }
}

}  // namespace cjd::detail
