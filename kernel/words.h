// Decimal words, powers of ten and bit scans: what the word-sized kernels of the product
// (number/multiply.cpp) and of the long division (kernel/binary_words.h, number/images.h,
// number/divide.cpp) share, each in one place and under one name.
//
// A decimal word is four limbs read as one number below 10^16 < 2^54, the least significant limb
// first: w = l[0] + l[1] 10^4 + l[2] 10^8 + l[3] 10^12. Two of them multiply within one
// 64 x 64 -> 128-bit product, and sixteen decimal places of a digit string make one of them. Runs
// of decimal words are stored least significant word first, as the limbs are. Inline, for the
// product's and the division's inner loops.
#ifndef CJD_KERNEL_WORDS_H
#define CJD_KERNEL_WORDS_H

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cjd/base.h>
#include "kernel/contract.h"

// The compiler's 128-bit integers where it has them, unless the build asks for the portable code
// that replaces them (CJD_WITHOUT_INT128, to test that code on such a compiler). The kernels of
// kernel/binary_words.h and number/multiply.cpp choose their code by it.
#if defined(__SIZEOF_INT128__) && !defined(CJD_WITHOUT_INT128)
#define CJD_HAVE_INT128 1
#endif

namespace cjd::detail {

// ---- Bit scans ----------------------------------------------------------------------------------

// Leading zero bits of a non-zero 32-bit word.
inline int leading_zeros(std::uint32_t x) {
  CJD_KERNEL_ASSERT(x != 0);
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_clz(x);
#else
  int n = 0;
  for (std::uint32_t bit = std::uint32_t{1} << 31; (x & bit) == 0; bit >>= 1) ++n;
  return n;
#endif
}

// Leading zero bits of a non-zero 64-bit word.
inline int leading_zeros(std::uint64_t x) {
  CJD_KERNEL_ASSERT(x != 0);
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_clzll(x);
#else
  int n = 0;
  for (std::uint64_t bit = std::uint64_t{1} << 63; (x & bit) == 0; bit >>= 1) ++n;
  return n;
#endif
}

// ---- Powers of ten ------------------------------------------------------------------------------

// 10^19 < 2^64 < 10^20: the largest power of ten in a 64-bit word.
constexpr int kMaxTenPower64 = 19;

// kTenPowers[k] = 10^k for 0 <= k <= 19, the library's one table of them: the scalings by
// 10^0 .. 10^3 that move a digit string across a limb, the blocks of places of the long division
// and the constants of the word kernels all read it.
inline constexpr std::array<std::uint64_t, kMaxTenPower64 + 1> kTenPowers = [] {
  std::array<std::uint64_t, kMaxTenPower64 + 1> t{};
  t[0] = 1;
  for (int k = 1; k <= kMaxTenPower64; ++k) t[k] = t[k - 1] * 10;
  return t;
}();

// ---- Decimal words ------------------------------------------------------------------------------

constexpr int kLimbsPerDecimalWord = 4;
constexpr int kDecimalWordDigits = kLimbsPerDecimalWord * kLimbDigits;      // 16
constexpr std::uint64_t kDecimalWordBase = kTenPowers[kDecimalWordDigits];  // 10^16 < 2^54
// The decimal words of a whole record.
constexpr int kMaxDecimalWords = (kRecordLimbs + kLimbsPerDecimalWord - 1) / kLimbsPerDecimalWord;
static_assert(kDecimalWordBase == std::uint64_t{kBase} * kBase * kBase * kBase,
              "a decimal word holds four limbs");

// The decimal word of the limbs l[first] .. l[end-1], 1 <= end - first <= 4 (missing top limbs
// count as 0), by Horner's rule from the top limb: the one packing of limbs into a word. Each limb
// enters as value(limb) (its magnitude, for the checked packing below); without `value`, as its
// 64-bit unsigned value, so that limbs outside 0 .. 9999 (which only the division's images of
// records outside the contract pass) give what that wrapping arithmetic gives.
template <class Limb, class Value>
inline std::uint64_t pack_decimal_word(const Limb* l, int first, int end, Value value) {
  CJD_KERNEL_ASSERT(end - first >= 1 && end - first <= kLimbsPerDecimalWord);
  std::uint64_t w = 0;
  for (int j = end - 1; j >= first; --j) w = w * kBase + value(l[j]);
  return w;
}

template <class Limb>
inline std::uint64_t pack_decimal_word(const Limb* l, int first, int end) {
  return pack_decimal_word(l, first, end, [](Limb v) { return static_cast<std::uint64_t>(v); });
}

// The limbs l[0] .. l[len-1] as decimal words w[0] .. w[(len + 3) / 4 - 1], the top word filled
// up with zero limbs; returns the number of words. Limbs as in pack_decimal_word.
template <class Limb>
inline int pack_decimal_words(const Limb* l, int len, std::uint64_t* w) {
  CJD_KERNEL_ASSERT(len >= 0);
  int g = 0;
  for (int i = 0; i < len; i += kLimbsPerDecimalWord, ++g)
    w[g] = pack_decimal_word(l, i, i + kLimbsPerDecimalWord < len ? i + kLimbsPerDecimalWord : len);
  return g;
}

// Checks and packs in one pass: the magnitudes of l[0] .. l[len-1] as decimal words
// w[0] .. w[(len + 3) / 4 - 1], when every limb has at most four digits and none has the sign
// opposite to `negative` (zeros fit either). Returns false otherwise, w then holding words of no
// use. Each limb is read once, its magnitude taken in wrapping 32-bit arithmetic (so that even
// INT32_MIN is harmless) and compared once: a limb of the wrong sign becomes a magnitude of 2^31 or
// more, one of more than four digits stays above 9999. No early exit: valid factors, the common
// case, are read straight through. With SSE2 (every x86-64) eight limbs go at once (then four):
// narrowed to 16 bits (where every valid one fits), checked there, and paired as m0 + 10^4 m1 by
// one multiply-add, two such pairs then joined in 64-bit lanes; the last limbs of a partial word,
// and every limb elsewhere, are packed one word at a time by pack_decimal_word.
inline bool pack_magnitude_decimal_words(const std::int32_t* l, int len, bool negative,
                                         std::uint64_t* w) {
  CJD_KERNEL_ASSERT(len >= 0);
  constexpr std::uint32_t kMaxLimb = kBase - 1;
  const std::uint32_t flip = negative ? ~std::uint32_t{0} : 0;  // (v ^ flip) - flip is -v
  std::uint32_t wide = 0;
  int i = 0;
#if defined(__SSE2__)
  {
    // Eight limbs narrowed to 16 bits with saturation (a limb outside 16 bits becomes one of
    // -32768, 32767, whose magnitudes are no limb's), their magnitudes taken in wrapping 16-bit
    // arithmetic and checked as unsigned: m > 9999 as a signed comparison of both sides with the
    // top bit flipped.
    const __m128i flips = _mm_set1_epi16(static_cast<short>(flip));
    const __m128i top_bit = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i limit = _mm_set1_epi16(static_cast<short>(kMaxLimb ^ 0x8000u));
    const __m128i weights = _mm_set_epi16(kBase, 1, kBase, 1, kBase, 1, kBase, 1);
    const __m128i low_halves = _mm_set_epi32(0, -1, 0, -1);
    const __m128i pair_base = _mm_set1_epi32(kBase * kBase);
    __m128i wide8 = _mm_setzero_si128();
    // The magnitudes' pairs m0 + 10^4 m1, .. (each below 10^8 < 2^31) joined into two words.
    const auto pack8 = [&](__m128i a, __m128i b) {
      const __m128i m = _mm_sub_epi16(_mm_xor_si128(_mm_packs_epi32(a, b), flips), flips);
      wide8 = _mm_or_si128(wide8, _mm_cmpgt_epi16(_mm_xor_si128(m, top_bit), limit));
      const __m128i pairs = _mm_madd_epi16(m, weights);
      return _mm_add_epi64(_mm_and_si128(pairs, low_halves),
                           _mm_mul_epu32(_mm_srli_epi64(pairs, 32), pair_base));
    };
    for (; i + 2 * kLimbsPerDecimalWord <= len; i += 2 * kLimbsPerDecimalWord) {
      const __m128i words =
          pack8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(l + i)),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(l + i + kLimbsPerDecimalWord)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w + i / kLimbsPerDecimalWord), words);
    }
    if (i + kLimbsPerDecimalWord <= len) {  // one more word: its four limbs beside four zeros
      const __m128i words =
          pack8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(l + i)), _mm_setzero_si128());
      _mm_storel_epi64(reinterpret_cast<__m128i*>(w + i / kLimbsPerDecimalWord), words);
      i += kLimbsPerDecimalWord;
    }
    wide = static_cast<std::uint32_t>(_mm_movemask_epi8(wide8));
  }
#endif
  const auto magnitude = [flip, &wide](std::int32_t v) {
    const std::uint32_t m = (static_cast<std::uint32_t>(v) ^ flip) - flip;
    wide |= static_cast<std::uint32_t>(m > kMaxLimb);
    return m;
  };
  for (; i < len; i += kLimbsPerDecimalWord) {
    const int end = i + kLimbsPerDecimalWord < len ? i + kLimbsPerDecimalWord : len;
    // The word first, then its place: computing the place first kept a register from the loop.
    const std::uint64_t word = pack_decimal_word(l, i, end, magnitude);
    w[i / kLimbsPerDecimalWord] = word;
  }
  return wide == 0;
}

// Limbs in use in a decimal word.
inline int decimal_word_limbs(std::uint64_t w) {
  CJD_KERNEL_ASSERT(w < kDecimalWordBase);
  return static_cast<int>(w != 0) + static_cast<int>(w >= kTenPowers[4]) +
         static_cast<int>(w >= kTenPowers[8]) + static_cast<int>(w >= kTenPowers[12]);
}

// The four limbs out[0] .. out[3] of a decimal word, the one unpacking of a word into limbs: its
// two halves below 10^8 first, each then split by 10^4 in 32-bit arithmetic. With kNegate, the
// limbs come out negated (those of a negative record).
template <bool kNegate = false>
inline void unpack_decimal_word(std::uint64_t w, std::int32_t* out) {
  CJD_KERNEL_ASSERT(w < kDecimalWordBase);
  constexpr std::uint64_t kHalfBase = kTenPowers[8];
  const std::uint64_t high = w / kHalfBase;
  const auto low32 = static_cast<std::uint32_t>(w - high * kHalfBase);
  const auto high32 = static_cast<std::uint32_t>(high);
  const std::uint32_t q0 = low32 / kBase, q1 = high32 / kBase;
  const std::int32_t sign = kNegate ? -1 : 1;
  out[0] = sign * static_cast<std::int32_t>(low32 - q0 * kBase);
  out[1] = sign * static_cast<std::int32_t>(q0);
  out[2] = sign * static_cast<std::int32_t>(high32 - q1 * kBase);
  out[3] = sign * static_cast<std::int32_t>(q1);
}

// floor(v / 10^4) for every v below 10^8 is floor(v kLimbReciprocal / 2^40): kLimbReciprocal =
// ceil(2^40 / 10^4) exceeds 2^40 / 10^4 by less than 0.22, so v kLimbReciprocal / 2^40 exceeds
// v / 10^4 by less than 2 10^-5, never enough to reach the next integer.
constexpr std::uint32_t kLimbReciprocal = 109951163;
constexpr int kLimbReciprocalShift = 40;
static_assert(kLimbReciprocal ==
                  ((std::uint64_t{1} << kLimbReciprocalShift) + kBase - 1) / std::uint64_t{kBase},
              "kLimbReciprocal is ceil(2^40 / 10^4)");

// The limbs of the decimal words w[first] .. w[last] into limbs[4 first] .. limbs[4 last + 3],
// each word as unpack_decimal_word splits it (negated with kNegate). With SSE2, two words at a
// time: their four halves below 10^8 split by 10^4 in 64-bit lanes through kLimbReciprocal.
template <bool kNegate = false>
inline void unpack_decimal_words(const std::uint64_t* w, int first, int last, std::int32_t* limbs) {
  int g = first;
#if defined(__SSE2__)
  constexpr std::uint64_t kHalfBase = kTenPowers[8];
  const __m128i reciprocal = _mm_set1_epi32(static_cast<int>(kLimbReciprocal));
  const __m128i base = _mm_set1_epi32(kBase);
  const __m128i low_halves = _mm_set_epi32(0, -1, 0, -1);
  for (; g < last; g += 2) {
    const std::uint64_t a = w[g], b = w[g + 1];
    const std::uint64_t a_high = a / kHalfBase, b_high = b / kHalfBase;
    // Each word as low half | high half << 32 in one 64-bit lane.
    const __m128i v =
        _mm_set_epi64x(static_cast<long long>(b_high << 32 | (b - b_high * kHalfBase)),
                       static_cast<long long>(a_high << 32 | (a - a_high * kHalfBase)));
    const __m128i low = _mm_and_si128(v, low_halves);
    const __m128i high = _mm_srli_epi64(v, 32);
    const __m128i q_low = _mm_srli_epi64(_mm_mul_epu32(low, reciprocal), kLimbReciprocalShift);
    const __m128i q_high = _mm_srli_epi64(_mm_mul_epu32(high, reciprocal), kLimbReciprocalShift);
    // Limbs 0, 1 and limbs 2, 3 of each word, as pairs of 32-bit lanes.
    const __m128i limbs01 =
        _mm_or_si128(_mm_sub_epi64(low, _mm_mul_epu32(q_low, base)), _mm_slli_epi64(q_low, 32));
    const __m128i limbs23 =
        _mm_or_si128(_mm_sub_epi64(high, _mm_mul_epu32(q_high, base)), _mm_slli_epi64(q_high, 32));
    __m128i first4 = _mm_unpacklo_epi64(limbs01, limbs23);
    __m128i second4 = _mm_unpackhi_epi64(limbs01, limbs23);
    if constexpr (kNegate) {
      first4 = _mm_sub_epi32(_mm_setzero_si128(), first4);
      second4 = _mm_sub_epi32(_mm_setzero_si128(), second4);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(limbs + kLimbsPerDecimalWord * g), first4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(limbs + kLimbsPerDecimalWord * (g + 1)), second4);
  }
#endif
  for (; g <= last; ++g) unpack_decimal_word<kNegate>(w[g], limbs + kLimbsPerDecimalWord * g);
}

}  // namespace cjd::detail

#endif  // CJD_KERNEL_WORDS_H
