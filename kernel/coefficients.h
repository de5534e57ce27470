// Coefficients: non-negative integers in decimal words (base 10^16, kernel/words.h), least
// significant word first, with a count of words in use (the top one non-zero, 0 words for zero).
// These are the digit strings of cjd::Decimal; every function here is exact integer arithmetic on
// them, and the value type does the rounding, signs and exponents (number/decimal.cpp). Inline,
// for the value type's short operands.
//
// Lengths: a stored coefficient has at most kMaxCoefficientWords words; the intermediate results
// of an operation (an aligned sum, a product, a dividend moved up for its quotient) at most
// kMaxWorkWords. Each function says how far it writes and which arguments may alias.
#ifndef CJD_KERNEL_COEFFICIENTS_H
#define CJD_KERNEL_COEFFICIENTS_H

#include <algorithm>
#include <cstdint>

#include <cjd/base.h>
#include "kernel/binary_words.h"
#include "kernel/contract.h"
#include "kernel/words.h"

namespace cjd::detail {

// The words of the longest coefficient: 400 digits, the whole 100-limb record's worth.
constexpr int kMaxCoefficientWords = kMaxDecimalWords;
constexpr int kMaxCoefficientDigits = kMaxCoefficientWords * kDecimalWordDigits;
// An intermediate result: two coefficients' digits side by side and a few more (the aligned
// sum spans at most 2 * 400 + 3 digits, a product 800).
constexpr int kMaxWorkWords = 2 * kMaxCoefficientWords + 2;
// The longest factor of a product: a stored coefficient, or a working value of the functions
// (kernel/working.h), which carries guard digits beyond the longest precision.
constexpr int kMaxFactorWords = 48;

// ---- Digits ----------------------------------------------------------------------------------

// Decimal digits of a word, 0 for 0: floor(bits * log10(2)) from the bit length, with 1233 / 4096
// just above log10(2), is the count or one less, and one comparison decides.
inline int word_digits(std::uint64_t w) {
  if (w == 0) return 0;
  const int bits = 64 - leading_zeros(w);
  const int d = (bits * 1233) >> 12;
  return d + (w >= kTenPowers[d] ? 1 : 0);
}

// Words in use among w[0 .. n-1].
inline int words_in_use(const std::uint64_t* w, int n) {
  while (n > 0 && w[n - 1] == 0) --n;
  return n;
}

// Digits of the coefficient w[0 .. n-1] (n words in use), 0 for zero.
inline int coefficient_digits(const std::uint64_t* w, int n) {
  CJD_KERNEL_ASSERT(n >= 0 && (n == 0 || w[n - 1] != 0));
  return n == 0 ? 0 : kDecimalWordDigits * (n - 1) + word_digits(w[n - 1]);
}

// Zero digits at the low end of a non-zero coefficient.
inline int trailing_zero_digits(const std::uint64_t* w, int n) {
  CJD_KERNEL_ASSERT(n >= 1 && w[n - 1] != 0);
  static_cast<void>(n);
  int i = 0;
  while (w[i] == 0) ++i;
  int z = 0;
  for (std::uint64_t v = w[i]; v % 10 == 0; v /= 10) ++z;
  return kDecimalWordDigits * i + z;
}

// The digits of w at 10^from .. 10^(from + count - 1) as one number, 1 <= count <= 19 (digits
// beyond w's words are 0).
inline std::uint64_t digit_window(const std::uint64_t* w, int n, int from, int count) {
  CJD_KERNEL_ASSERT(from >= 0 && count >= 1 && count <= kMaxTenPower64);
  std::uint64_t v = 0;
  for (int have = 0; have < count;) {
    const int i = from / kDecimalWordDigits, j = from % kDecimalWordDigits;
    const int t = std::min(kDecimalWordDigits - j, count - have);
    const std::uint64_t above = i < n ? divide_by_ten_to(w[i], j) : 0;
    v += (above - divide_by_ten_to(above, t) * kTenPowers[t]) * kTenPowers[have];
    have += t;
    from += t;
  }
  return v;
}

// ---- Moving digits ----------------------------------------------------------------------------

// out = w * 10^s for s >= 0: n words in, the count of words in use out (at most n + s / 16 + 1).
// out may be w itself (the words are moved from the top down) but no other overlap.
inline int shift_up(const std::uint64_t* w, int n, int s, std::uint64_t* out) {
  CJD_KERNEL_ASSERT(n >= 0 && s >= 0);
  if (n == 0) return 0;
  const int q = s / kDecimalWordDigits, d = s % kDecimalWordDigits;
  int top = n + q;
  if (d == 0) {
    if (q == 0 && out == w) return n;
    std::copy_backward(w, w + n, out + n + q);
  } else {
    // Each word splits at 10^(16 - d): its high digits move into the word above.
    const int keep = kDecimalWordDigits - d;
    const std::uint64_t up = kTenPowers[d], cut = kTenPowers[keep];
    std::uint64_t high = divide_by_ten_to(w[n - 1], keep);
    out[n + q] = high;
    for (int i = n - 1; i >= 0; --i) {
      const std::uint64_t low = w[i] - high * cut;
      high = i > 0 ? divide_by_ten_to(w[i - 1], keep) : 0;
      out[i + q] = low * up + high;
    }
    ++top;
  }
  std::fill(out, out + q, std::uint64_t{0});
  return words_in_use(out, top);
}

// What cut_digits discarded: its first (highest) digit and whether anything below it is non-zero.
// Together with any part of the value below the words, these decide every rounding mode.
struct Discarded {
  int first;
  bool rest;
};

// out = floor(w / 10^k) for k >= 1, returning its words in use in *count, and what was dropped.
// k may exceed the digits of w (out is then zero). out may be w itself but no other overlap.
inline Discarded cut_digits(const std::uint64_t* w, int n, int k, std::uint64_t* out, int* count) {
  CJD_KERNEL_ASSERT(n >= 0 && k >= 1);
  Discarded d{0, false};
  const int fi = (k - 1) / kDecimalWordDigits, fj = (k - 1) % kDecimalWordDigits;
  for (int i = 0; i < fi && i < n; ++i) d.rest = d.rest || w[i] != 0;
  if (fi < n) {
    const std::uint64_t above = divide_by_ten_to(w[fi], fj);
    d.first = static_cast<int>(above % 10);
    d.rest = d.rest || w[fi] != above * kTenPowers[fj];
  }
  const int kw = k / kDecimalWordDigits, kd = k % kDecimalWordDigits;
  if (kw >= n) {
    *count = 0;
    return d;
  }
  const int m = n - kw;
  if (kd == 0) {
    std::copy(w + kw, w + n, out);
  } else {
    // Word i of the result: the high 16 - kd digits of word i + kw, below the low kd digits of
    // the word above it.
    const std::uint64_t rise = kTenPowers[kDecimalWordDigits - kd], cut = kTenPowers[kd];
    std::uint64_t low = divide_by_ten_to(w[kw], kd);
    for (int i = 0; i + 1 < m; ++i) {
      const std::uint64_t next = w[i + kw + 1];
      const std::uint64_t high = divide_by_ten_to(next, kd);
      out[i] = low + (next - high * cut) * rise;
      low = high;
    }
    out[m - 1] = low;
  }
  *count = words_in_use(out, m);
  return d;
}

// ---- Sums -------------------------------------------------------------------------------------

// -1, 0 or 1 as a is below, equal to or above b (both with their words in use).
inline int compare_coefficients(const std::uint64_t* a, int na, const std::uint64_t* b, int nb) {
  if (na != nb) return na < nb ? -1 : 1;
  for (int i = na - 1; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// out = a + b; returns the words in use (at most max(na, nb) + 1). out may be a or b. In two
// phases: where both have words, then the rest of the longer one with the carry.
inline int add_coefficients(const std::uint64_t* a, int na, const std::uint64_t* b, int nb,
                            std::uint64_t* out) {
  if (na < nb) return add_coefficients(b, nb, a, na, out);
  std::uint64_t carry = 0;
  int i = 0;
  for (; i < nb; ++i) {
    const std::uint64_t s = a[i] + b[i] + carry;
    carry = s >= kDecimalWordBase ? 1 : 0;
    out[i] = s - carry * kDecimalWordBase;
  }
  for (; i < na; ++i) {
    const std::uint64_t s = a[i] + carry;
    carry = s >= kDecimalWordBase ? 1 : 0;
    out[i] = s - carry * kDecimalWordBase;
  }
  out[na] = carry;
  return na + static_cast<int>(carry);
}

// out = a - b for a >= b; returns the words in use. out may be a or b. Phases as in the sum.
inline int subtract_coefficients(const std::uint64_t* a, int na, const std::uint64_t* b, int nb,
                                 std::uint64_t* out) {
  CJD_KERNEL_ASSERT(na >= nb);
  std::uint64_t borrow = 0;
  int i = 0;
  for (; i < nb; ++i) {
    const std::uint64_t take = b[i] + borrow;
    borrow = a[i] < take ? 1 : 0;
    out[i] = a[i] + borrow * kDecimalWordBase - take;
  }
  for (; i < na; ++i) {
    const std::uint64_t take = borrow;
    borrow = a[i] < take ? 1 : 0;
    out[i] = a[i] + borrow * kDecimalWordBase - take;
  }
  CJD_KERNEL_ASSERT(borrow == 0);
  return words_in_use(out, na);
}

// w = w + 1 over n words (n may be 0); returns the words in use. w has room for one word more.
inline int increment_coefficient(std::uint64_t* w, int n) {
  for (int i = 0; i < n; ++i) {
    if (++w[i] < kDecimalWordBase) return n;
    w[i] = 0;
  }
  w[n] = 1;
  return n + 1;
}

// w = w - 1 for w >= 1 over n words; returns the words in use.
inline int decrement_coefficient(std::uint64_t* w, int n) {
  CJD_KERNEL_ASSERT(n >= 1);
  int i = 0;
  while (w[i] == 0) w[i++] = kDecimalWordBase - 1;
  --w[i];
  return words_in_use(w, n);
}

// out = floor(w / d) for a word d >= 1; returns the remainder and the words in use of out in
// *count. out may be w.
inline std::uint64_t divide_by_word(const std::uint64_t* w, int n, std::uint64_t d,
                                    std::uint64_t* out, int* count) {
  CJD_KERNEL_ASSERT(n >= 0 && d >= 1);
  std::uint64_t r = 0;
  for (int i = n - 1; i >= 0; --i) {
    // r < d keeps r 10^16 + w[i] below d 2^64: the quotient word fits, and is below 10^16.
    const TwoWords t = multiply_words(r, kDecimalWordBase);
    const std::uint64_t lo = t.lo + w[i];
    const std::uint64_t hi = t.hi + (lo < t.lo ? 1 : 0);
    out[i] = divide_words(hi, lo, d, &r);
  }
  *count = words_in_use(out, n);
  return r;
}

// ---- Products -----------------------------------------------------------------------------------

#if defined(CJD_HAVE_INT128)
__extension__ typedef unsigned __int128 ColumnSum;

// A column sum of decimal words, and its carry, stays below 2^112 (the static_assert below): its
// top 64 bits then start at bit 48.
constexpr int kColumnBits = 112;
constexpr int kColumnTopShift = kColumnBits - 64;

// A column sum v of decimal words is split once into its word and its carry,
// v = q 10^16 + r, by a multiplication with a reciprocal instead of a library call for a 128-bit
// division. With h = floor(v / 2^48) (one 64-bit word for v < 2^112) and
// M = floor(2^112 / 10^16), the estimate e = floor(h M / 2^64) is at most v / 10^16, and above
// v / 10^16 - 2^48 / 10^16 - v / 2^112 - 1 > q - 3, so e is q, q - 1 or q - 2: the remainder
// v - e 10^16 lies below 3 10^16 and is exact in the low 64 bits of v; two comparisons finish.
constexpr std::uint64_t kDecimalWordReciprocal =
    static_cast<std::uint64_t>((ColumnSum{1} << kColumnBits) / kDecimalWordBase);
static_assert((kMaxFactorWords * ColumnSum{kDecimalWordBase - 1} * (kDecimalWordBase - 1) +
               (kMaxFactorWords + 1) * kDecimalWordBase) < (ColumnSum{1} << kColumnBits),
              "a column sum and its carry stay below 2^112");

inline std::uint64_t split_column(ColumnSum v, std::uint64_t* word) {
  const auto h = static_cast<std::uint64_t>(v >> kColumnTopShift);
  std::uint64_t q = static_cast<std::uint64_t>((ColumnSum{h} * kDecimalWordReciprocal) >> 64);
  std::uint64_t r = static_cast<std::uint64_t>(v) - q * kDecimalWordBase;
  // The estimate falls short only when the fraction of v / 10^16 lies below v / 2^112 + 0.03
  // (below 0.25 for columns of up to ten products, GM 40): branches, which measured faster than
  // masks on varied factors.
  for (int i = 0; i < 2; ++i) {
    const bool over = r >= kDecimalWordBase;
    q += over ? 1 : 0;
    r -= over ? kDecimalWordBase : 0;
  }
  *word = r;
  return q;
}

// Columns from .. px+py-2 of the schoolbook product of x[0 .. px-1] and y[0 .. py-1] (decimal
// words, px and py at most kMaxFactorWords), carried: r[from] .. r[px+py-2] below 10^16 and
// r[px+py-1] the last carry. Columns below `from` are neither formed nor carried in. A column
// adds at most kMaxFactorWords products below 10^32 and a carry below (kMaxFactorWords + 1)
// 10^16, as split_column needs. r may not overlap x or y.
inline void decimal_word_columns(const std::uint64_t* x, int px, const std::uint64_t* y, int py,
                                 int from, std::uint64_t* r) {
  CJD_KERNEL_ASSERT(px >= 1 && py >= 1 && px <= kMaxFactorWords && py <= kMaxFactorWords);
  const int top = px + py - 1;
  std::uint64_t carry = 0;
  for (int k = from; k < top; ++k) {
    // The products first, the carry last: a column's products do not wait for the split of the
    // column below.
    const int lo = k - (py - 1) > 0 ? k - (py - 1) : 0;
    const int count = (k < px - 1 ? k : px - 1) - lo + 1;
    const std::uint64_t* xs = x + lo;
    const std::uint64_t* ys = y + (k - lo);
    // Two running sums, so that each product's addition waits for the one before the last.
    ColumnSum even = 0, odd = 0;
    int i = 0;
    for (; i + 1 < count; i += 2) {
      even += ColumnSum{xs[i]} * ys[-i];
      odd += ColumnSum{xs[i + 1]} * ys[-i - 1];
    }
    if (i < count) even += ColumnSum{xs[i]} * ys[-i];
    carry = split_column(even + odd + carry, &r[k]);
  }
  r[top] = carry;
}
// The same columns for the square of x[0 .. px-1]: each product x_i x_j with i != j stands twice
// in its column, so it is formed once and doubled, and the column's value is the one
// decimal_word_columns forms.
inline void decimal_word_square_columns(const std::uint64_t* x, int px, int from,
                                        std::uint64_t* r) {
  CJD_KERNEL_ASSERT(px >= 1 && px <= kMaxFactorWords);
  const int top = 2 * px - 1;
  std::uint64_t carry = 0;
  for (int k = from; k < top; ++k) {
    const int lo = k - (px - 1) > 0 ? k - (px - 1) : 0;
    const int hi = k < px - 1 ? k : px - 1;  // i runs lo .. hi, j = k - i
    ColumnSum twice = 0;
    int i = lo;
    for (; i < k - i; ++i) twice += ColumnSum{x[i]} * x[k - i];
    ColumnSum column = twice + twice;
    if (i == k - i && i <= hi) column += ColumnSum{x[i]} * x[i];
    carry = split_column(column + carry, &r[k]);
  }
  r[top] = carry;
}
#endif  // CJD_HAVE_INT128

// out = a * b, exactly, in na + nb words; returns the words in use. Both factors non-zero with at
// most kMaxFactorWords words; out may not overlap them.
inline int multiply_coefficients(const std::uint64_t* a, int na, const std::uint64_t* b, int nb,
                                 std::uint64_t* out) {
  CJD_KERNEL_ASSERT(na >= 1 && nb >= 1 && na <= kMaxFactorWords && nb <= kMaxFactorWords);
#if defined(CJD_HAVE_INT128)
  if (na == 1 && nb == 1) {
    out[1] = split_column(ColumnSum{a[0]} * b[0], &out[0]);
  } else {
    decimal_word_columns(a, na, b, nb, 0, out);
  }
#else
  // Each column in two words (below 2^112, so its high word stays below 10^16 and one division
  // of two words by 10^16 splits it).
  std::uint64_t carry = 0;
  const int top = na + nb - 1;
  for (int k = 0; k < top; ++k) {
    const int lo = k - (nb - 1) > 0 ? k - (nb - 1) : 0;
    const int hi = k < na - 1 ? k : na - 1;
    std::uint64_t sum_lo = carry, sum_hi = 0;
    for (int i = lo; i <= hi; ++i) {
      const TwoWords p = multiply_words(a[i], b[k - i]);
      sum_lo += p.lo;
      sum_hi += p.hi + (sum_lo < p.lo ? 1 : 0);
    }
    carry = divide_words(sum_hi, sum_lo, kDecimalWordBase, &out[k]);
  }
  out[top] = carry;
#endif
  return words_in_use(out, na + nb);
}

// The high words of a * b: out[from .. na + nb - 1] (the words below `from` zero), without the
// carry that the columns below `from` would bring. That carry is below
// (kMaxFactorWords + 1) 10^16 units of word `from`, so the words from `from + 2` up are those of
// the exact product or a unit below. Both factors non-zero with at most kMaxFactorWords words;
// out may not overlap them, and has na + nb words. Returns the words in use. (Without 128-bit
// integers the product is formed in full.)
inline int multiply_coefficients_from(const std::uint64_t* a, int na, const std::uint64_t* b,
                                      int nb, int from, std::uint64_t* out) {
#if defined(CJD_HAVE_INT128)
  CJD_KERNEL_ASSERT(na >= 1 && nb >= 1 && na <= kMaxFactorWords && nb <= kMaxFactorWords);
  from = std::max(0, std::min(from, na + nb - 1));
  std::fill(out, out + from, std::uint64_t{0});
  if (a == b && na == nb) {
    decimal_word_square_columns(a, na, from, out);
  } else {
    decimal_word_columns(a, na, b, nb, from, out);
  }
  return words_in_use(out, na + nb);
#else
  static_cast<void>(from);
  return multiply_coefficients(a, na, b, nb, out);
#endif
}

}  // namespace cjd::detail

#endif  // CJD_KERNEL_COEFFICIENTS_H
