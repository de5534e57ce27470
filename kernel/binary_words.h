// Non-negative integers in binary 64-bit words, least significant word first, and the word
// arithmetic they need: a 64 x 64 -> 128-bit product, a 128 / 64-bit division, divisions by the
// powers of ten with precomputed reciprocals, multiply-subtract and multiply-add passes. These are
// the working integers of the long division of records (number/images.h builds them from the
// operands' decimal words, number/divide.cpp runs its digit loop on them); every operation is
// exact integer arithmetic. Inline, for the division's digit loop.
//
// The 128-bit products and quotients use the compiler's 128-bit integers where it has them
// (CJD_HAVE_INT128, defined in kernel/words.h unless the build sets CJD_WITHOUT_INT128) and a
// portable form on 32-bit halves otherwise; both give the same words.
#ifndef CJD_KERNEL_BINARY_WORDS_H
#define CJD_KERNEL_BINARY_WORDS_H

#include <cstdint>

#include <cjd/base.h>
#include "kernel/contract.h"
#include "kernel/words.h"

namespace cjd::detail {

// The largest value held: ten times the divisor image, below 10^(4 * 96 + 2) < 2^1283, needs 21
// words; a multiply-subtract works on one word more than its longer operand.
constexpr int kMaxBinaryWords = 24;

struct Words {
  std::uint64_t w[kMaxBinaryWords];
  int len;  // words in use: w[len-1] is non-zero, or len is 0 for zero
};

// ---- One and two words --------------------------------------------------------------------------

struct TwoWords {
  std::uint64_t lo, hi;
};

// a * b in full.
inline TwoWords multiply_words(std::uint64_t a, std::uint64_t b) {
#ifdef CJD_HAVE_INT128
  __extension__ typedef unsigned __int128 Unsigned128;
  const Unsigned128 p = static_cast<Unsigned128>(a) * b;
  return {static_cast<std::uint64_t>(p), static_cast<std::uint64_t>(p >> 64)};
#else
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // The middle column: at most three numbers below 2^32 each, no overflow.
  const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return {(mid << 32) | (p00 & 0xFFFFFFFFu), p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32)};
#endif
}

// The high word of a * b.
inline std::uint64_t multiply_high(std::uint64_t a, std::uint64_t b) {
  return multiply_words(a, b).hi;
}

// floor((hi * 2^64 + lo) / d) for hi < d (the quotient fits one word), one bit at a time: for the
// constant tables below, which the compiler evaluates.
constexpr std::uint64_t divide_words_bitwise(std::uint64_t hi, std::uint64_t lo, std::uint64_t d) {
  std::uint64_t q = 0, r = hi;
  for (int i = 63; i >= 0; --i) {
    const bool carry = (r >> 63) != 0;
    r = (r << 1) | ((lo >> i) & 1u);
    q <<= 1;
    if (carry || r >= d) {
      r -= d;
      q |= 1u;
    }
  }
  return q;
}

// floor((hi * 2^64 + lo) / d) for hi < d (so d > 0 and the quotient fits one word), and the
// remainder. (divide_words_modulo below takes any hi.)
inline std::uint64_t divide_words(std::uint64_t hi, std::uint64_t lo, std::uint64_t d,
                                  std::uint64_t* remainder) {
  CJD_KERNEL_ASSERT(hi < d);
#if defined(CJD_HAVE_INT128) && defined(__x86_64__) && defined(__GNUC__)
  // One divq: hi < d keeps the quotient in one word, which the compiler cannot see and so calls
  // its library's general 128-bit division instead.
  std::uint64_t q = 0, r = 0;
  __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d) : "cc");
  *remainder = r;
  return q;
#elif defined(CJD_HAVE_INT128)
  __extension__ typedef unsigned __int128 Unsigned128;
  const Unsigned128 n = (static_cast<Unsigned128>(hi) << 64) | lo;
  *remainder = static_cast<std::uint64_t>(n % d);
  return static_cast<std::uint64_t>(n / d);
#else
  // Two steps of schoolbook division in base 2^32 on the normalised divisor: each estimate from
  // the divisor's top half is at most two too large, and the corrections bring it down.
  const int s = leading_zeros(d);
  d <<= s;
  hi = s == 0 ? hi : (hi << s) | (lo >> (64 - s));
  lo <<= s;
  const std::uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
  const std::uint64_t l1 = lo >> 32, l0 = lo & 0xFFFFFFFFu;
  std::uint64_t q1 = hi / d1, r = hi - q1 * d1;
  while (q1 >> 32 != 0 || q1 * d0 > ((r << 32) | l1)) {
    --q1;
    r += d1;
    if (r >> 32 != 0) break;
  }
  const std::uint64_t mid = (hi << 32) + l1 - q1 * d;  // below d
  std::uint64_t q0 = mid / d1;
  r = mid - q0 * d1;
  while (q0 >> 32 != 0 || q0 * d0 > ((r << 32) | l0)) {
    --q0;
    r += d1;
    if (r >> 32 != 0) break;
  }
  *remainder = ((mid << 32) + l0 - q0 * d) >> s;
  return (q1 << 32) | q0;
#endif
}

// divide_words for any hi, where records outside the contract can break hi < d (divq would trap
// and the portable steps would correct an estimate for a very long time): the quotient is taken
// modulo 2^64, as a division of 128-bit integers truncates it (the remainder stays exact), and a
// zero divisor gives 0 with lo left over, so that every path gives the same words.
inline std::uint64_t divide_words_modulo(std::uint64_t hi, std::uint64_t lo, std::uint64_t d,
                                         std::uint64_t* remainder) {
  if (hi >= d) {
    if (d == 0) {
      *remainder = lo;
      return 0;
    }
    hi %= d;
  }
  return divide_words(hi, lo, d, remainder);
}

// ---- Powers of ten ------------------------------------------------------------------------------

// The divisions by 10^k below take 1 <= k <= 16: the places of one block of the long division,
// at most the sixteen of one decimal word. The powers themselves are kTenPowers (kernel/words.h).
constexpr int kMaxDivisorTenPower = kDecimalWordDigits;

// 10^k shifted up until its top bit is set, and its reciprocal floor((2^128 - 1) / d) - 2^64:
// a division of two words by it then takes two multiplications and at most two corrections.
struct TenReciprocal {
  std::uint64_t d;  // 10^k << shift
  std::uint64_t v;  // the reciprocal
  int shift;
};

constexpr TenReciprocal ten_reciprocal(int k) {
  std::uint64_t d = kTenPowers[k];
  int shift = 0;
  while ((d >> 63) == 0) {
    d <<= 1;
    ++shift;
  }
  return {d, divide_words_bitwise(~d, ~std::uint64_t{0}, d), shift};
}

struct TenReciprocals {
  TenReciprocal r[kMaxDivisorTenPower + 1];
};

constexpr TenReciprocals make_ten_reciprocals() {
  TenReciprocals t{};
  for (int k = 1; k <= kMaxDivisorTenPower; ++k) t.r[k] = ten_reciprocal(k);
  return t;
}

inline constexpr TenReciprocals kTenReciprocals = make_ten_reciprocals();

// floor((u1 * 2^64 + u0) / d) for the normalised d of a reciprocal and u1 < d, and the remainder
// (the division by an invariant integer of Moller and Granlund).
inline std::uint64_t divide_by_reciprocal(std::uint64_t u1, std::uint64_t u0,
                                          const TenReciprocal& t, std::uint64_t* remainder) {
  const TwoWords p = multiply_words(t.v, u1);
  const std::uint64_t q0 = p.lo + u0;
  std::uint64_t q1 = p.hi + u1 + 1 + (q0 < u0 ? 1 : 0);
  std::uint64_t r = u0 - q1 * t.d;
  // The first correction is taken about as often as not: a mask instead of a branch.
  const std::uint64_t back = 0 - static_cast<std::uint64_t>(r > q0);
  q1 += back;
  r += back & t.d;
  if (r >= t.d) {
    ++q1;
    r -= t.d;
  }
  *remainder = r;
  return q1;
}

// floor(x / 10^j) for x < 2^63 and 0 <= j <= 16, as one multiplication: c = ceil(2^(64 + s) / 10^j)
// with 2^s < 10^j < 2^(s+1) lies in [2^63, 2^64), and c * 10^j - 2^(64 + s) < 10^j <= 2^(s+1) keeps
// floor(x * c / 2^(64 + s)) equal to floor(x / 10^j) for every x below 2^63.
struct TenDivisor {
  std::uint64_t c;
  int s;
};

struct TenDivisors {
  TenDivisor d[kMaxDivisorTenPower + 1];
};

constexpr TenDivisors make_ten_divisors() {
  TenDivisors t{};
  for (int j = 1; j <= kMaxDivisorTenPower; ++j) {
    int s = 0;
    while ((std::uint64_t{1} << (s + 1)) < kTenPowers[j]) ++s;
    t.d[j] = {divide_words_bitwise(std::uint64_t{1} << s, 0, kTenPowers[j]) + 1, s};
  }
  return t;
}

inline constexpr TenDivisors kTenDivisors = make_ten_divisors();

inline std::uint64_t divide_by_ten_to(std::uint64_t x, int j) {
  CJD_KERNEL_ASSERT(x >> 63 == 0 && j >= 0 && j <= kMaxDivisorTenPower);
  return j == 0 ? x : multiply_high(x, kTenDivisors.d[j].c) >> kTenDivisors.d[j].s;
}

// The same for a j known when compiling: the factor and the shift become constants.
template <int J>
inline std::uint64_t divide_by_ten_to(std::uint64_t x) {
  static_assert(J >= 0 && J <= kMaxDivisorTenPower, "a table entry");
  CJD_KERNEL_ASSERT(x >> 63 == 0);
  if constexpr (J == 0) {
    return x;
  } else {
    return multiply_high(x, kTenDivisors.d[J].c) >> kTenDivisors.d[J].s;
  }
}

// ---- Whole numbers ------------------------------------------------------------------------------

// Drops zero words from the top.
inline void trim(Words* x) {
  while (x->len > 0 && x->w[x->len - 1] == 0) --x->len;
}

// Bits of x: 0 for zero.
inline int bit_length(const Words& x) {
  return x.len == 0 ? 0 : 64 * x.len - leading_zeros(x.w[x.len - 1]);
}

// -1, 0 or 1 as a is below, equal to or above b.
inline int compare(const Words& a, const Words& b) {
  if (a.len != b.len) return a.len < b.len ? -1 : 1;
  for (int i = a.len - 1; i >= 0; --i) {
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
  }
  return 0;
}

// x = x * m for a word m. x has room for the carry word: fewer than kMaxBinaryWords words.
inline void multiply_by_word(Words* x, std::uint64_t m) {
  CJD_KERNEL_ASSERT(x->len >= 0 && x->len < kMaxBinaryWords);
  std::uint64_t carry = 0;
  for (int i = 0; i < x->len; ++i) {
    const TwoWords p = multiply_words(x->w[i], m);
    const std::uint64_t lo = p.lo + carry;
    carry = p.hi + (lo < carry ? 1 : 0);
    x->w[i] = lo;
  }
  if (carry != 0) x->w[x->len++] = carry;
  trim(x);
}

// x = x - y for y <= x.
inline void subtract(Words* x, const Words& y) {
  std::uint64_t borrow = 0;
  for (int i = 0; i < x->len; ++i) {
    const std::uint64_t yi = i < y.len ? y.w[i] : 0;
    const std::uint64_t d = x->w[i] - yi;
    const std::uint64_t b = (x->w[i] < yi ? 1 : 0) + (d < borrow ? 1 : 0);
    x->w[i] = d - borrow;
    borrow = b;
  }
  trim(x);
}

// x = x - y for a word y <= x. Only a borrow that reaches x's top word can leave zero words at the
// top (x's own top word is not zero).
inline void subtract_word(Words* x, std::uint64_t y) {
  int i = 0;
  for (; y != 0; ++i) {
    const std::uint64_t before = x->w[i];
    x->w[i] = before - y;
    y = before < y ? 1 : 0;
  }
  if (i >= x->len) trim(x);
}

// q = floor(x / 10^k) for 1 <= k <= 16; returns x mod 10^k. The words enter shifted by the
// reciprocal's shift, so that the divisor is normalised; the remainder is shifted back.
inline std::uint64_t divide_by_power_of_ten(const Words& x, int k, Words* q) {
  CJD_KERNEL_ASSERT(k >= 1 && k <= kMaxDivisorTenPower);
  const TenReciprocal& t = kTenReciprocals.r[k];
  const int s = t.shift;  // 10 <= s <= 60 for 1 <= k <= 16
  q->len = x.len;
  if (x.len == 0) return 0;
  std::uint64_t r = x.w[x.len - 1] >> (64 - s);
  for (int i = x.len - 1; i >= 0; --i) {
    const std::uint64_t below = i > 0 ? x.w[i - 1] >> (64 - s) : 0;
    q->w[i] = divide_by_reciprocal(r, (x.w[i] << s) | below, t, &r);
  }
  trim(q);
  return r >> s;
}

// The 128 bits of x from bit s up (bits above x's top are 0).
inline TwoWords bits_from(const Words& x, int s) {
  const int i = s / 64, b = s % 64;
  auto word = [&x](int j) { return j < x.len ? x.w[j] : std::uint64_t{0}; };
  if (b == 0) return {word(i), word(i + 1)};
  return {(word(i) >> b) | (word(i + 1) << (64 - b)),
          (word(i + 1) >> b) | (word(i + 2) << (64 - b))};
}

// w[i] -= the words of a * h[0 .. count-1] + carry, i < count (count >= 1), in place; returns what
// is left to take from w[count] on: the high word of the product and the borrows, at most 2^64 - 1
// (a * h + carry + w < 2^(64 (count + 1)) as every word is below 2^64). On x86-64 one pass in
// assembly: the subtraction goes straight to memory and its borrow into the product's high word,
// ten instructions a word where the compiler's code takes about seventeen.
inline std::uint64_t multiply_subtract_words(std::uint64_t* w, const std::uint64_t* h, int count,
                                             std::uint64_t a, std::uint64_t carry) {
  CJD_KERNEL_ASSERT(count >= 1);
#if defined(CJD_HAVE_INT128) && defined(__x86_64__) && defined(__GNUC__)
  std::uint64_t i = 0;
  const std::uint64_t n = static_cast<std::uint64_t>(count);
  __asm__(
      "1:\n\t"
      "movq (%[h],%[i],8), %%rax\n\t"
      "mulq %[a]\n\t"
      "addq %[carry], %%rax\n\t"
      "adcq $0, %%rdx\n\t"
      "subq %%rax, (%[w],%[i],8)\n\t"
      "adcq $0, %%rdx\n\t"
      "movq %%rdx, %[carry]\n\t"
      "incq %[i]\n\t"
      "cmpq %[n], %[i]\n\t"
      "jne 1b"
      : [carry] "+r"(carry), [i] "+r"(i)
      : [w] "r"(w), [h] "r"(h), [a] "r"(a), [n] "r"(n)
      : "rax", "rdx", "cc", "memory");
  return carry;
#else
  for (int i = 0; i < count; ++i) {
    const TwoWords p = multiply_words(h[i], a);
    const std::uint64_t lo = p.lo + carry;
    carry = p.hi + (lo < carry ? 1 : 0);
    const std::uint64_t before = w[i];
    w[i] = before - lo;
    carry += before < lo ? 1 : 0;
  }
  return carry;
#endif
}

// r = r - a * h - b in place, for r of at most r->len words and h of at most r->len words; returns
// false when a * h + b > r, leaving r as the two's complement r - a * h - b mod 2^(64 * r->len)
// with r->len unchanged (add_back brings it up again).
inline bool subtract_multiple(Words* r, const Words& h, std::uint64_t a, std::uint64_t b) {
  const int len = r->len, common = h.len < len ? h.len : len;
  std::uint64_t* const w = r->w;
  // The carry of a * h + b, including the borrow of the subtraction.
  std::uint64_t carry = common > 0 ? multiply_subtract_words(w, h.w, common, a, b) : b;
  int i = common > 0 ? common : 0;
  // Above h only the carry is taken.
  for (; i < len && carry != 0; ++i) {
    const std::uint64_t before = w[i];
    w[i] = before - carry;
    carry = before < carry ? 1 : 0;
  }
  if (carry != 0) return false;
  trim(r);
  return true;
}

// r = r + h over r->len words, for the r that subtract_multiple left below zero; returns true when
// the sum comes back to zero or above (the carry out of the top word cancels the borrow).
inline bool add_back(Words* r, const Words& h) {
  std::uint64_t carry = 0;
  for (int i = 0; i < r->len; ++i) {
    const std::uint64_t hi = i < h.len ? h.w[i] : 0;
    const std::uint64_t s = r->w[i] + hi;
    const std::uint64_t c = s < hi ? 1 : 0;
    r->w[i] = s + carry;
    carry = c + (r->w[i] < carry ? 1 : 0);
  }
  if (carry == 0) return false;
  trim(r);
  return true;
}

// r = r + a * h. The longer of r and h has fewer than kMaxBinaryWords words: room for the carry.
inline void add_multiple(Words* r, const Words& h, std::uint64_t a) {
  const int len = r->len > h.len ? r->len : h.len;
  CJD_KERNEL_ASSERT(r->len >= 0 && h.len >= 0 && len < kMaxBinaryWords);
  std::uint64_t carry = 0;
  for (int i = 0; i < len; ++i) {
    const TwoWords p = multiply_words(i < h.len ? h.w[i] : 0, a);
    const std::uint64_t ri = i < r->len ? r->w[i] : 0;
    std::uint64_t lo = p.lo + carry;
    carry = p.hi + (lo < carry ? 1 : 0);
    lo += ri;
    carry += lo < ri ? 1 : 0;
    r->w[i] = lo;
  }
  r->len = len;
  if (carry != 0) r->w[r->len++] = carry;
  trim(r);
}

}  // namespace cjd::detail

#endif  // CJD_KERNEL_BINARY_WORDS_H
