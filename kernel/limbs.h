// The limb kernels: every loop shape over base-10000 limbs that the record operations and the
// plain limb arrays share lives here once, under a name that says what it does (counting limbs
// and digits, carrying, keeping the top limbs, splitting an integer, clearing, negating,
// shifting). Each caller passes its own bounds; none of them reads or writes outside them.
#ifndef CJD_KERNEL_LIMBS_H
#define CJD_KERNEL_LIMBS_H

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cjd/cjd.h>
#include "kernel/contract.h"

namespace cjd::detail {

// ---- Working lengths and stored counts ----------------------------------------------------------

// GM as the record operations use it: checked in builds with contracts, clamped into
// 1 .. kMaxRecordWorkingLength otherwise, so that no loop bound derived from it can leave the
// 100-limb record.
inline int record_length(const char* function) {
  CJD_EXPECT_RECORD_LENGTH(function);
  static_cast<void>(function);
  return GM < 1 ? 1 : (GM > kMaxRecordWorkingLength ? kMaxRecordWorkingLength : GM);
}

// GM as the plain limb arrays use it: never negative, never above the largest supported length
// (the arrays themselves belong to the caller and hold at least GM limbs).
inline int plain_length(const char* function) {
  CJD_EXPECT_PLAIN_LENGTH(function);
  static_cast<void>(function);
  return GM < 0 ? 0 : (GM > kMaxPlainWorkingLength ? kMaxPlainWorkingLength : GM);
}

// A stored limb count clamped into 0 .. n, for indexing: the operations trust the stored counts,
// but a count that a shift has pushed outside the working length must not address outside it.
inline int clamp_count(std::int32_t count, int n) {
  return count < 0 ? 0 : (count > n ? n : static_cast<int>(count));
}

// Narrows a field computed in 64 bits from stored fields back to 32 bits, wrapping like 32-bit
// arithmetic. Fields derived from the counts of valid records never come near the limit.
inline std::int32_t wrap32(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

// ---- Digits -----------------------------------------------------------------------------------

// Decimal digits of |v|, counted by dividing by 10 with truncation; 0 for 0.
inline int digit_count(std::int64_t v) {
  // A normalised limb has at most four digits: counted by comparisons, without dividing.
  if (v > -kBase && v < kBase) {
    const std::int64_t a = v < 0 ? -v : v;
    return static_cast<int>(a >= 1000) + static_cast<int>(a >= 100) + static_cast<int>(a >= 10) +
           static_cast<int>(a >= 1);
  }
  int d = 0;
  while (v != 0) {
    v /= 10;
    ++d;
  }
  return d;
}

// Decimal digits of a limb string with lew limbs in use and the given top limb:
// 4 * (lew - 1) + the digits of the top limb, which is -4 for the value zero.
inline std::int32_t digit_string_length(int lew, std::int64_t top) {
  return lew > 0 ? 4 * (lew - 1) + digit_count(top) : -4;
}

// Trailing zero decimal digits of a limb, at most four (only 0 has four).
inline int trailing_zero_digits(std::int32_t v) {
  int b = 0;
  for (; v % 10 == 0 && b < kLimbDigits; v /= 10) ++b;
  return b;
}

// ---- Limbs in use -----------------------------------------------------------------------------

// Limbs in use among l[0] .. l[n-1]: index of the highest non-zero limb plus one, 0 when none.
template <class Limb>
inline int limbs_in_use(const Limb* l, int n) {
  int i = n - 1;
  while (i >= 0 && l[i] == 0) --i;
  return i + 1;
}

// The same for 32-bit limbs, four at a time from the top with SSE2 (part of every x86-64): the
// plain arrays are scanned from GM - 1 down over every unused limb.
inline int limbs_in_use(const std::int32_t* l, int n) {
  int i = n;
#ifdef __SSE2__
  for (; i >= 4; i -= 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l + i - 4));
    const auto zero =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())));
    if (zero != 0xFFFFu) break;
  }
#endif
  while (i > 0 && l[i - 1] == 0) --i;
  return i;
}

// Index of the lowest non-zero limb among l[0] .. l[n-1], n when none.
inline int lowest_limb_in_use(const std::int32_t* l, int n) {
  int i = 0;
  while (i < n && l[i] == 0) ++i;
  return i;
}

// True when some limb of l[0] .. l[len-1] has more than four digits. |v| <= 9999 exactly when
// v + 9999, wrapped to unsigned, is at most 2 * 9999; the loop has no early exit so that it runs
// branch-free over whole vectors.
inline bool any_wide_limb(const std::int32_t* l, int len) {
  constexpr std::uint32_t kMaxLimb = kBase - 1;
  std::uint32_t wide = 0;
  for (int i = 0; i < len; ++i)
    wide |= static_cast<std::uint32_t>(static_cast<std::uint32_t>(l[i]) + kMaxLimb > 2 * kMaxLimb);
  return wide != 0;
}

// ---- Words of four limbs ----------------------------------------------------------------------

// Four limbs make one base-10^16 word, below 2^54: the products of two such words take one
// 64 x 64 -> 128-bit multiplication.
constexpr std::uint64_t kQuadBase = std::uint64_t{kBase} * kBase * kBase * kBase;
constexpr int kLimbsPerQuad = 4;
constexpr int kMaxQuads = (kRecordLimbs + kLimbsPerQuad - 1) / kLimbsPerQuad;

// Checks and packs in one pass: the magnitudes of l[0] .. l[len-1] as base-10^16 words
// w[0] .. w[(len + 3) / 4 - 1], least significant first, when every limb has at most four digits
// and none has the sign opposite to `negative` (zeros fit either). Returns false otherwise, w then
// holding words of no use. Each limb is read once, its magnitude taken in wrapping 32-bit
// arithmetic (so that even INT32_MIN is harmless) and compared once: a limb of the wrong sign
// becomes a magnitude of 2^31 or more, one of more than four digits stays above 9999. No early
// exit: valid factors, the common case, are read straight through. With SSE2 (every x86-64) eight
// limbs go at once (then four): narrowed to 16 bits (where every valid one fits), checked there,
// and paired as m0 + 10^4 m1 by one multiply-add, two such pairs then joined in 64-bit lanes; the
// last limbs of a partial word, and every limb elsewhere, take the scalar loop.
inline bool pack_magnitude_quads(const std::int32_t* l, int len, bool negative, std::uint64_t* w) {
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
    for (; i + 2 * kLimbsPerQuad <= len; i += 2 * kLimbsPerQuad) {
      const __m128i words =
          pack8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(l + i)),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(l + i + kLimbsPerQuad)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w + i / kLimbsPerQuad), words);
    }
    if (i + kLimbsPerQuad <= len) {  // one more word: its four limbs beside four zeros
      const __m128i words =
          pack8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(l + i)), _mm_setzero_si128());
      _mm_storel_epi64(reinterpret_cast<__m128i*>(w + i / kLimbsPerQuad), words);
      i += kLimbsPerQuad;
    }
    wide = static_cast<std::uint32_t>(_mm_movemask_epi8(wide8));
  }
#endif
  for (; i < len; i += kLimbsPerQuad) {
    std::uint64_t word = 0;
    for (int j = (i + kLimbsPerQuad < len ? i + kLimbsPerQuad : len) - 1; j >= i; --j) {
      const std::uint32_t m = (static_cast<std::uint32_t>(l[j]) ^ flip) - flip;
      wide |= static_cast<std::uint32_t>(m > kMaxLimb);
      word = word * kBase + m;
    }
    w[i / kLimbsPerQuad] = word;
  }
  return wide == 0;
}

// ---- Comparing limb strings ---------------------------------------------------------------------

// The highest index k in 0 .. count-1 with a[k] != b[k], or -1 when the ranges are equal: where
// two limb strings read from the top first differ. Four limbs are compared at once with SSE2 (part
// of every x86-64), the rest one at a time.
inline int highest_mismatch(const std::int32_t* a, const std::int32_t* b, int count) {
  int k = count;
#if defined(__SSE2__) && defined(__GNUC__)
  // Eight limbs per step while they last: two comparisons, one mask.
  for (; k >= 8; k -= 8) {
    const __m128i hi =
        _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k - 4)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k - 4)));
    const __m128i lo =
        _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k - 8)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k - 8)));
    if (_mm_movemask_epi8(_mm_and_si128(hi, lo)) != 0xFFFF) break;
  }
  for (; k >= 4; k -= 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k - 4));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k - 4));
    const auto equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi32(x, y)));
    if (equal != 0xFFFFu) {
      // Four mask bits per limb: the highest clear bit names the highest differing limb.
      const unsigned differ = ~equal & 0xFFFFu;
      return k - 4 + (31 - __builtin_clz(differ)) / 4;
    }
  }
#endif
  while (--k >= 0) {
    if (a[k] != b[k]) return k;
  }
  return -1;
}

// ---- Carries ----------------------------------------------------------------------------------

// Truncating carry pass over l[from] .. l[to-1] in the base Base (10000 unless said): each limb
// keeps its remainder (truncating, with the dividend's sign) and passes the quotient up into the
// next limb; l[to] receives the last carry and is not reduced. Limbs of one sign stay of that
// sign, each below the base in magnitude. The base is a constant, so that the divisions become
// multiplications.
template <std::int64_t Base = kBase, class Limb>
inline void carry_pass(Limb* l, int from, int to) {
  constexpr Limb base = static_cast<Limb>(Base);
  for (int i = from; i < to; ++i) {
    l[i + 1] += l[i] / base;
    l[i] %= base;
  }
}

// ---- Whole ranges -----------------------------------------------------------------------------

// Sets l[from] .. l[to-1] to 0.
template <class Limb>
inline void clear_limbs(Limb* l, int from, int to) {
  for (int i = from; i < to; ++i) l[i] = 0;
}

// Negates l[from] .. l[to-1]. Computed in unsigned arithmetic so that even a limb of INT32_MIN in a
// record a caller wrote by hand wraps instead of overflowing.
inline void negate_limbs(std::int32_t* l, int from, int to) {
  for (int i = from; i < to; ++i)
    l[i] = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(l[i]));
}

// Keeps the top n of the used limbs t[0] .. t[used-1]: out[0] .. out[n-1] receive
// t[drop] .. t[used-1] and zeros above, drop = max(used - n, 0) limbs at the bottom being cut off
// (a truncation toward zero of a value with limbs of one sign). Returns drop. The values kept
// must fit 32 bits; out may be t only when t holds 32-bit limbs.
template <class Limb>
inline int keep_top_limbs(const Limb* t, int used, int n, std::int32_t* out) {
  const int drop = used > n ? used - n : 0;
  const int kept = used - drop;
  for (int i = 0; i < kept; ++i) out[i] = static_cast<std::int32_t>(t[i + drop]);
  for (int i = kept < 0 ? 0 : kept; i < n; ++i) out[i] = 0;
  return drop;
}

// dst[0] .. dst[n-1] := src[0] .. src[n-1] moved by shift whole limbs (towards the top for a
// positive shift); limbs pushed past either end are lost and vacated ones become 0. src may be
// dst: every limb is read before the one it lands on is written.
inline void shift_limbs(const std::int32_t* src, int shift, int n, std::int32_t* dst) {
  shift = shift > n ? n : (shift < -n ? -n : shift);
  if (shift >= 0) {
    for (int i = n - 1; i >= 0; --i) dst[i] = i - shift >= 0 ? src[i - shift] : 0;
  } else {
    for (int i = 0; i < n; ++i) dst[i] = i - shift < n ? src[i - shift] : 0;
  }
}

// ---- Alignment for operations that need the exact value ----------------------------------------

// True when the lowest digit of e, read from its top stored limb and mi alone, lies on a limb
// boundary. On the contract the lowest digit of e has the exponent mi + 1 - a - 4 * (lew - 1),
// a the digit count of the top limb, so e is aligned exactly when a = mi + 1 modulo 4: the top
// limb's magnitude lies in the one digit range that residue names (1000..9999 for 0, 1..9 for 1,
// 10..99 for 2, 100..999 for 3). Residues mod 4 survive 32-bit wrapping. A zero top limb, one of
// more than four digits, or a count outside 1 .. n answers false and takes the full path.
inline bool aligned_by_top_limb(const CJD* e, int n) {
  static constexpr std::uint32_t kLowest[4] = {1000, 1, 10, 100};
  static constexpr std::uint32_t kSpan[4] = {8999, 8, 89, 899};
  const std::uint32_t top_index = static_cast<std::uint32_t>(e->lew) - 1u;
  if (top_index >= static_cast<std::uint32_t>(n)) return false;
  const std::int32_t top = e->l[top_index];
  const std::uint32_t magnitude =
      top < 0 ? 0u - static_cast<std::uint32_t>(top) : static_cast<std::uint32_t>(top);
  const std::uint32_t residue = (static_cast<std::uint32_t>(e->mi) + 1u) & 3u;
  return magnitude - kLowest[residue] <= kSpan[residue];
}

// The full alignment behind align_operand: trusts nothing but the limbs below n (limbs of more
// than four digits are carried, the limbs in use counted afresh). Same contract and result as
// align_operand.
const CJD* align_exactly(CJD* e, int n, CJD* scratch);

// Aligns e for an operation that needs its exact value, e within the operations' contract (limbs
// of at most four digits and one sign, lew the limbs in use). When the aligned form fits the
// working length n, e is aligned in place (as zhengli does) and returned. A full-length record
// whose point is not on a limb boundary needs n + 1 limbs: e is then left exactly as it was, and
// its aligned form goes to scratch, which is returned. Either way the returned record's lew counts
// the limbs of the aligned form (at most n + 1) and its le10 their digits. A record already
// aligned (the common case for every operand seen twice) is recognised in O(1), inline.
inline const CJD* align_operand(CJD* e, int n, CJD* scratch) {
  return aligned_by_top_limb(e, n) ? e : align_exactly(e, n, scratch);
}

}  // namespace cjd::detail

#endif  // CJD_KERNEL_LIMBS_H
