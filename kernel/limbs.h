// The limb kernels: every loop shape over base-10000 limbs that the record operations and the
// plain limb arrays share lives here once, under a name that says what it does (counting limbs
// and digits, carrying, keeping the top limbs, splitting an integer, clearing, negating,
// shifting). They see limb arrays, lengths and words only, never a record nor the working length:
// each caller passes its own bounds (number/operands.h works them out from GM for the record and
// plain-array operations), and none of them reads or writes outside them. Each kernel states its
// contract above its definition (what it computes, how far it reads and writes, which arrays may
// alias, its limits) and checks its preconditions with CJD_KERNEL_ASSERT (kernel/contract.h) as its
// first statement: in builds with CJD_CHECK_CONTRACTS only, so that release builds run the same
// code as without them.
#ifndef CJD_KERNEL_LIMBS_H
#define CJD_KERNEL_LIMBS_H

#include <cstdint>
#include <functional>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cjd/base.h>
#include "kernel/contract.h"
#include "kernel/words.h"

namespace cjd::detail {

// ---- Aliasing -----------------------------------------------------------------------------------

// True when the a_count limbs at a and the b_count limbs at b start at the same place with the same
// limb type, or do not overlap at all: what a kernel that reads one range and writes the other in
// one ascending or descending pass can take (a part of the same array moved by some limbs it
// cannot). std::less orders any two pointers, those into different arrays too. Counts >= 0; for
// the kernels' asserts only.
template <class A, class B>
inline bool same_or_apart(const A* a, int a_count, const B* b, int b_count) {
  const void* const a_begin = a;
  const void* const b_begin = b;
  if (std::is_same_v<A, B> && a_begin == b_begin) return true;
  const std::less<const void*> before;
  return !before(b_begin, static_cast<const void*>(a + a_count)) ||
         !before(a_begin, static_cast<const void*>(b + b_count));
}

// ---- Stored counts ------------------------------------------------------------------------------

// A stored limb count clamped into 0 .. n (n >= 0), for indexing: the operations trust the stored
// counts, but a count that a shift has pushed outside the working length must not address outside
// it. Any count is taken, negative or beyond n.
inline int clamp_count(std::int32_t count, int n) {
  CJD_KERNEL_ASSERT(n >= 0);
  return count < 0 ? 0 : (count > n ? n : static_cast<int>(count));
}

// Narrows a field computed in 64 bits from stored fields back to 32 bits, wrapping like 32-bit
// arithmetic; any v. Fields derived from the counts of valid records never come near the limit.
inline std::int32_t wrap32(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

// ---- Digits -----------------------------------------------------------------------------------

// Decimal digits of |v|, counted by dividing by 10 with truncation; 0 for 0. Any v, INT64_MIN
// included: only a value of at most four digits is negated.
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
// 4 * (lew - 1) + the digits of the top limb, which is -4 for the value zero. top is the limb at
// lew - 1 (a zero top counts no digits; the callers pass 0 when lew is 0). lew >= 0, and few
// enough limbs that their 4 * lew digits fit 32 bits.
inline std::int32_t digit_string_length(int lew, std::int64_t top) {
  CJD_KERNEL_ASSERT(lew >= 0 && lew <= INT32_MAX / 4);
  return lew > 0 ? 4 * (lew - 1) + digit_count(top) : -4;
}

// Trailing zero decimal digits of a limb, at most four (only 0 has four). Any v: a limb of more
// than four digits counts at most four too.
inline int trailing_zero_digits(std::int32_t v) {
  int b = 0;
  for (; v % 10 == 0 && b < kLimbDigits; v /= 10) ++b;
  return b;
}

// ---- Limbs in use -----------------------------------------------------------------------------

// Limbs in use among l[0] .. l[n-1]: index of the highest non-zero limb plus one, 0 when none.
// Reads l[0] .. l[n-1] from the top down, writes nothing. n >= 0.
template <class Limb>
inline int limbs_in_use(const Limb* l, int n) {
  CJD_KERNEL_ASSERT(n >= 0);
  int i = n - 1;
  while (i >= 0 && l[i] == 0) --i;
  return i + 1;
}

// The same for 32-bit limbs, four at a time from the top with SSE2 (part of every x86-64): the
// plain arrays are scanned from GM - 1 down over every unused limb. Same contract: n >= 0, l[0] ..
// l[n-1] read (each vector lies within them), nothing written.
inline int limbs_in_use(const std::int32_t* l, int n) {
  CJD_KERNEL_ASSERT(n >= 0);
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

// Index of the lowest non-zero limb among l[0] .. l[n-1], n when none. Reads from the bottom up,
// writes nothing. n >= 0.
inline int lowest_limb_in_use(const std::int32_t* l, int n) {
  CJD_KERNEL_ASSERT(n >= 0);
  int i = 0;
  while (i < n && l[i] == 0) ++i;
  return i;
}

// True when some limb of l[0] .. l[len-1] has more than four digits. |v| <= 9999 exactly when
// v + 9999, wrapped to unsigned, is at most 2 * 9999; the loop has no early exit so that it runs
// branch-free over whole vectors. Reads every limb of l[0] .. l[len-1], any value; len >= 0.
inline bool any_wide_limb(const std::int32_t* l, int len) {
  CJD_KERNEL_ASSERT(len >= 0);
  constexpr std::uint32_t kMaxLimb = kBase - 1;
  std::uint32_t wide = 0;
  for (int i = 0; i < len; ++i)
    wide |= static_cast<std::uint32_t>(static_cast<std::uint32_t>(l[i]) + kMaxLimb > 2 * kMaxLimb);
  return wide != 0;
}

// ---- Comparing limb strings ---------------------------------------------------------------------

// The highest index k in 0 .. count-1 with a[k] != b[k], or -1 when the ranges are equal: where
// two limb strings read from the top first differ. Four limbs are compared at once with SSE2 (part
// of every x86-64), the rest one at a time. Reads a[0] .. a[count-1] and b[0] .. b[count-1] only
// (each vector lies within them), from the top down; writes nothing, so a may be b. count >= 0.
inline int highest_mismatch(const std::int32_t* a, const std::int32_t* b, int count) {
  CJD_KERNEL_ASSERT(count >= 0);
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
      return k - 4 + (31 - leading_zeros(differ)) / 4;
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
// multiplications. Reads and writes l[from] .. l[to], so l holds limbs there (from may be negative
// where l points inside an array); the limbs must not overflow Limb once their carries arrive.
// from <= to, or the empty pass to = from - 1, which reads and writes nothing: a working length of
// 0 carries over its n - 1 = -1 limbs (the plain short division at GM 0).
template <std::int64_t Base = kBase, class Limb>
inline void carry_pass(Limb* l, int from, int to) {
  CJD_KERNEL_ASSERT(from <= to + 1);
  constexpr Limb base = static_cast<Limb>(Base);
  for (int i = from; i < to; ++i) {
    l[i + 1] += l[i] / base;
    l[i] %= base;
  }
}

// ---- Whole ranges -----------------------------------------------------------------------------

// Sets l[from] .. l[to-1] to 0 and touches nothing else. from <= to (from == to clears nothing);
// from may be negative where l points inside an array (the division clears below its magnitudes'
// first limb).
template <class Limb>
inline void clear_limbs(Limb* l, int from, int to) {
  CJD_KERNEL_ASSERT(from <= to);
  for (int i = from; i < to; ++i) l[i] = 0;
}

// Negates l[from] .. l[to-1]. Computed in unsigned arithmetic so that even a limb of INT32_MIN in a
// record a caller wrote by hand wraps instead of overflowing. Reads and writes l[from] .. l[to-1]
// only; from <= to.
inline void negate_limbs(std::int32_t* l, int from, int to) {
  CJD_KERNEL_ASSERT(from <= to);
  for (int i = from; i < to; ++i)
    l[i] = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(l[i]));
}

// Keeps the top n of the used limbs t[0] .. t[used-1]: out[0] .. out[n-1] receive
// t[drop] .. t[used-1] and zeros above, drop = max(used - n, 0) limbs at the bottom being cut off
// (a truncation toward zero of a value with limbs of one sign). Returns drop. The values kept
// must fit 32 bits. Reads t[0] .. t[used-1], writes exactly out[0] .. out[n-1] (never out[n]),
// in one ascending pass: out may be t itself when t holds 32-bit limbs, and must otherwise lie
// apart from it. used >= 0, n >= 0.
template <class Limb>
inline int keep_top_limbs(const Limb* t, int used, int n, std::int32_t* out) {
  CJD_KERNEL_ASSERT(used >= 0 && n >= 0 && same_or_apart(t, used, out, n));
  const int drop = used > n ? used - n : 0;
  const int kept = used - drop;
  for (int i = 0; i < kept; ++i) out[i] = static_cast<std::int32_t>(t[i + drop]);
  for (int i = kept < 0 ? 0 : kept; i < n; ++i) out[i] = 0;
  return drop;
}

// The same for 32-bit limbs, four at a time with SSE2 (part of every x86-64). Written as a loop of
// limbs, or of vectors, the copy becomes a block move (rep movs) whose start-up costs more than
// the sum of a record that calls it: an empty asm on each vector, which emits nothing, keeps the
// compiler from seeing the copy. Same contract; each vector read lies within t[0] .. t[used-1] and
// each written within out[0] .. out[n-1], and with out = t every vector is read before the one that
// lands on it is written (drop >= 0).
inline int keep_top_limbs(const std::int32_t* t, int used, int n, std::int32_t* out) {
  CJD_KERNEL_ASSERT(used >= 0 && n >= 0 && same_or_apart(t, used, out, n));
  const int drop = used > n ? used - n : 0;
  const int kept = used - drop;
  int i = 0;
#if defined(__SSE2__) && defined(__GNUC__)
  for (; i + 4 <= kept; i += 4) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + drop));
    __asm__("" : "+x"(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
  }
#endif
  for (; i < kept; ++i) out[i] = t[i + drop];
#if defined(__SSE2__) && defined(__GNUC__)
  __m128i zero = _mm_setzero_si128();
  __asm__("" : "+x"(zero));
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), zero);
#endif
  for (; i < n; ++i) out[i] = 0;
  return drop;
}

// dst[0] .. dst[n-1] := src[0] .. src[n-1] moved by shift whole limbs (towards the top for a
// positive shift); limbs pushed past either end are lost and vacated ones become 0. Any shift: one
// of n limbs or more either way clears dst (lewmove passes its caller's shift as it is). Reads
// src[0] .. src[n-1], writes dst[0] .. dst[n-1]. src may be dst: every limb is read before the one
// it lands on is written; a part of the same array moved by some limbs it may not be. n >= 0.
inline void shift_limbs(const std::int32_t* src, int shift, int n, std::int32_t* dst) {
  CJD_KERNEL_ASSERT(n >= 0 && same_or_apart(src, n, dst, n));
  shift = shift > n ? n : (shift < -n ? -n : shift);
  if (shift >= 0) {
    for (int i = n - 1; i >= 0; --i) dst[i] = i - shift >= 0 ? src[i - shift] : 0;
  } else {
    for (int i = 0; i < n; ++i) dst[i] = i - shift < n ? src[i - shift] : 0;
  }
}

}  // namespace cjd::detail

#endif  // CJD_KERNEL_LIMBS_H
