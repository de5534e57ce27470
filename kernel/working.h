// Working values of the functions (number/functions.cpp): decimal floating-point numbers of up to
// kMaxWorkingDigits significant digits whose operations cut their result toward zero to a given
// number of digits. A cut of a result to q digits changes it by less than one unit of its q-th
// digit, that is by a relative amount below u = 10^(1-q); every operation here is off by below
// 1.05 u relatively (a sum of values of one sign; a difference relative to its own size), and
// every bound of the functions' error is built from that. The coefficients are those of
// kernel/coefficients.h (decimal words, least significant first); values carry their sign and the
// exponent of their lowest digit in 64 bits.
#ifndef CJD_KERNEL_WORKING_H
#define CJD_KERNEL_WORKING_H

#include <algorithm>
#include <cstdint>

#include "kernel/binary_words.h"
#include "kernel/coefficients.h"
#include "kernel/contract.h"
#include "kernel/words.h"

namespace cjd::detail {

// The most digits a working value holds: every factor of a product stays within the words the
// product kernel takes.
constexpr int kMaxWorkingDigits = kMaxFactorWords * kDecimalWordDigits - 12;

// value = (-1)^negative * w[0 .. n-1] * 10^exponent; zero has n 0.
struct Working {
  std::uint64_t w[kMaxFactorWords + 1];
  int n = 0;
  std::int64_t exponent = 0;
  bool negative = false;
};

inline int digits_of(const Working& x) {
  return coefficient_digits(x.w, x.n);
}

// The exponent of the leading digit of a non-zero value.
inline std::int64_t lead_of(const Working& x) {
  return x.exponent + digits_of(x) - 1;
}

// The exact value of w[0 .. n-1] * 10^exponent (n words in use) cut toward zero to `digits`
// digits, into *out. w may be out->w.
inline void set_cut(const std::uint64_t* w, int n, std::int64_t exponent, bool negative, int digits,
                    Working* out) {
  CJD_KERNEL_ASSERT(digits >= 1 && digits <= kMaxWorkingDigits);
  const int d = coefficient_digits(w, n);
  out->negative = negative && n > 0;
  if (d <= digits) {
    if (out->w != w) std::copy(w, w + n, out->w);
    out->n = n;
    out->exponent = n > 0 ? exponent : 0;
    return;
  }
  cut_digits(w, n, d - digits, out->w, &out->n);
  out->exponent = exponent + (d - digits);
}

inline Working working_integer(std::uint64_t v) {
  Working x;
  if (v >= kDecimalWordBase) {
    x.w[0] = v % kDecimalWordBase;
    x.w[1] = v / kDecimalWordBase;
    x.n = 2;
  } else {
    x.w[0] = v;
    x.n = v != 0 ? 1 : 0;
  }
  return x;
}

// a * b cut to `digits` digits, relatively off by below 1.05 u, u = 10^(1-digits). Each factor
// is first cut to digits + 2 digits (relatively u / 100 each), and of the product's columns only
// those from s up are formed: the skipped ones sum to less than 10^(16 s + 18) (at most 32
// products below 10^32 per column), which s keeps below a hundredth of a unit of the kept
// digits' last; the final cut takes less than one unit.
inline Working multiply(const Working& a, const Working& b, int digits) {
  Working out;
  if (a.n == 0 || b.n == 0) return out;
  // The factors as they stand when short enough, else cut into local copies.
  Working xc, yc;
  const auto factor = [digits](const Working& v, Working* copy) -> const Working& {
    if (digits_of(v) <= digits + 2) return v;
    set_cut(v.w, v.n, v.exponent, v.negative, digits + 2, copy);
    return *copy;
  };
  const Working& x = factor(a, &xc);
  const Working& y = &a == &b ? x : factor(b, &yc);
  std::uint64_t p[2 * kMaxFactorWords + 1];
  int n = 0;
#if defined(CJD_HAVE_INT128)
  // The product has at least dx + dy - 1 digits: its digits-th digit has the weight
  // 10^(dx + dy - 1 - digits) or more, and 10^(16 s + 18) <= 10^(dx + dy - 1 - digits - 2).
  constexpr int kSkippedBound = 18, kMargin = 2;
  const int low = digits_of(x) + digits_of(y) - 1 - digits - kMargin - kSkippedBound;
  const int from = low >= kDecimalWordDigits ? low / kDecimalWordDigits : 0;
  std::fill(p, p + from, std::uint64_t{0});
  if (&a == &b) {
    decimal_word_square_columns(x.w, x.n, from, p);
  } else {
    decimal_word_columns(x.w, x.n, y.w, y.n, from, p);
  }
  n = words_in_use(p, x.n + y.n);
#else
  n = multiply_coefficients(x.w, x.n, y.w, y.n, p);
#endif
  set_cut(p, n, x.exponent + y.exponent, x.negative != y.negative, digits, &out);
  return out;
}

// a * m for a word m >= 1 (a power of five, to halve exactly), cut to `digits` digits. Each
// word's product with m and the carry stay below 10^16 * 2^64: one division by 10^16 splits it.
inline Working multiply_by_small(const Working& a, std::uint64_t m, int digits) {
  Working out;
  std::uint64_t p[kMaxFactorWords + 2];
  std::uint64_t carry = 0;
  if (m < (std::uint64_t{1} << 32)) {
    // Each word in two halves below 10^8: a half times m plus the carry stays below
    // 10^8 2^32 + 2^32 < 2^64, and the splits by 10^8 are divisions by a constant.
    constexpr std::uint64_t kHalf = 100000000;
    for (int i = 0; i < a.n; ++i) {
      const std::uint64_t low = (a.w[i] % kHalf) * m + carry;
      const std::uint64_t high = (a.w[i] / kHalf) * m + low / kHalf;
      p[i] = (high % kHalf) * kHalf + low % kHalf;
      carry = high / kHalf;
    }
  } else {
    for (int i = 0; i < a.n; ++i) {
      const TwoWords t = multiply_words(a.w[i], m);
      const std::uint64_t lo = t.lo + carry;
      const std::uint64_t hi = t.hi + (lo < carry ? 1 : 0);
      carry = divide_words(hi, lo, kDecimalWordBase, &p[i]);
    }
  }
  // The last carry is below m < 2^64 < 10^32: at most two words more.
  int n = a.n;
  p[n] = carry % kDecimalWordBase;
  p[n + 1] = carry / kDecimalWordBase;
  n = words_in_use(p, n + 2);
  set_cut(p, n, a.exponent, a.negative, digits, &out);
  return out;
}

// a / m for a word m >= 1, cut to `digits` digits: a is first moved up so that the quotient has
// `digits` digits or more, then divided word by word.
inline Working divide_by_small(const Working& a, std::uint64_t m, int digits) {
  Working out;
  if (a.n == 0) return out;
  const int up = std::max(0, digits + 20 - digits_of(a));
  std::uint64_t moved[kMaxFactorWords + 4];
  int n = shift_up(a.w, a.n, up, moved);
  if (m < (std::uint64_t{1} << 32)) {
    // Each word in two halves below 10^8: r 10^8 + half < 2^32 10^8 < 2^64, so that one-word
    // divisions do (the two-word division is a library call on many machines). Each is a
    // multiplication by v = floor((2^64 - 1) / m): for x < 2^64, x / m - x v / 2^64 =
    // x (2^64 - m v) / (m 2^64) lies in [0, 1) as 2^64 - m v <= m, so the high word of x v is
    // floor(x / m) or one less, and the remainder tells which.
    constexpr std::uint64_t kHalf = 100000000;
    const std::uint64_t v = ~std::uint64_t{0} / m;
    const auto divide = [m, v](std::uint64_t x, std::uint64_t* rest) {
      std::uint64_t q = multiply_high(x, v);
      std::uint64_t r = x - q * m;
      if (r >= m) {
        ++q;
        r -= m;
      }
      *rest = r;
      return q;
    };
    std::uint64_t r = 0;
    for (int i = n - 1; i >= 0; --i) {
      const std::uint64_t qh = divide(r * kHalf + moved[i] / kHalf, &r);
      const std::uint64_t ql = divide(r * kHalf + moved[i] % kHalf, &r);
      moved[i] = qh * kHalf + ql;
    }
    n = words_in_use(moved, n);
  } else {
    divide_by_word(moved, n, m, moved, &n);
  }
  set_cut(moved, n, a.exponent - up, a.negative, digits, &out);
  return out;
}

// a + b cut to `digits` digits. The parts of both below a floor at 10^(lead - digits - 2) or
// lower, lead the higher leading exponent, are dropped first (cut toward zero): they move the
// sum by less than 0.02 units of its digits-th digit (one place less after a cancellation of one
// leading digit). With the final cut, the sum of values of one sign is off by less than 1.02
// units of that digit; a difference relative to its own size accordingly.
inline Working add(const Working& a, const Working& b, int digits) {
  if (a.n == 0 || b.n == 0) {
    Working out;
    const Working& x = a.n == 0 ? b : a;
    set_cut(x.w, x.n, x.exponent, x.negative, digits, &out);
    return out;
  }
  // A lower floor keeps more and drops less: when the longer operand's lowest digit lies a little
  // below the highest floor allowed, the floor is taken there, so that its words are added as
  // they stand, without being moved.
  constexpr int kSlack = kDecimalWordDigits;
  std::int64_t floor = std::max(lead_of(a), lead_of(b)) - digits - 2;
  const Working& anchor = a.n >= b.n ? a : b;
  if (anchor.exponent <= floor && anchor.exponent >= floor - kSlack) floor = anchor.exponent;
  std::uint64_t xs[kMaxFactorWords + 4], ys[kMaxFactorWords + 4];
  const auto place = [floor](const Working& v, std::uint64_t* out, int* count) {
    *count = v.n;
    if (v.exponent == floor) return static_cast<const std::uint64_t*>(v.w);
    if (v.exponent > floor) {
      *count = shift_up(v.w, v.n, static_cast<int>(v.exponent - floor), out);
    } else {
      const int d = coefficient_digits(v.w, v.n);
      cut_digits(v.w, v.n, static_cast<int>(std::min<std::int64_t>(floor - v.exponent, d + 1)), out,
                 count);
    }
    return static_cast<const std::uint64_t*>(out);
  };
  int nx = 0, ny = 0;
  const std::uint64_t* xw = place(a, xs, &nx);
  const std::uint64_t* yw = place(b, ys, &ny);
  std::uint64_t s[kMaxFactorWords + 5];
  int n = 0;
  bool negative = a.negative;
  if (a.negative == b.negative) {
    n = add_coefficients(xw, nx, yw, ny, s);
  } else if (compare_coefficients(xw, nx, yw, ny) >= 0) {
    n = subtract_coefficients(xw, nx, yw, ny, s);
  } else {
    n = subtract_coefficients(yw, ny, xw, nx, s);
    negative = b.negative;
  }
  Working out;
  set_cut(s, n, floor, negative, digits, &out);
  return out;
}

inline Working negated(Working x) {
  x.negative = x.n != 0 && !x.negative;
  return x;
}

}  // namespace cjd::detail

#endif  // CJD_KERNEL_WORKING_H
