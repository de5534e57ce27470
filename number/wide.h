// Non-negative integers in base 10^16 (four limbs to a word), least significant word first: the
// working images of the long division of records. The images are integers on one limb grid, so
// the digit loop runs on them in this wider base; every operation here is exact integer arithmetic
// and gives the digits that limb arithmetic would. Inline, for the division's digit loop.
#ifndef CJD_NUMBER_WIDE_H
#define CJD_NUMBER_WIDE_H

#include <cstdint>

#include "kernel/limbs.h"
#include "number/cjd.h"

namespace cjd::detail {

constexpr std::uint64_t kWordBase = 10000000000000000ULL;
constexpr int kLimbsPerWord = 4;
constexpr int kMaxWords = (kRecordLimbs + kLimbsPerWord - 1) / kLimbsPerWord + 2;

struct Wide {
  std::uint64_t w[kMaxWords];
  int len;  // words in use: w[len-1] is non-zero, or len is 0 for zero
};

// m * word + carry for m <= 11 stays below 2^64: 11 * 10^16 + 11 < 1.8 * 10^19.
static_assert(11 * (kWordBase - 1) + 11 < UINT64_MAX / 2, "a word times a digit fits 64 bits");

// Drops zero words from the top.
inline void trim(Wide* x) {
  x->len = limbs_in_use(x->w, x->len);
}

// The limbs l[0] .. l[count-1] (0..9999 each) as a wide integer.
inline Wide wide_from_limbs(const std::int32_t* l, int count) {
  Wide x{};
  x.len = (count + kLimbsPerWord - 1) / kLimbsPerWord;
  for (int i = count - 1; i >= 0; --i) {
    x.w[i / kLimbsPerWord] = x.w[i / kLimbsPerWord] * kBase + static_cast<std::uint64_t>(l[i]);
  }
  trim(&x);
  return x;
}

// -1, 0 or 1 as a is below, equal to or above b.
inline int compare(const Wide& a, const Wide& b) {
  if (a.len != b.len) return a.len < b.len ? -1 : 1;
  for (int i = a.len - 1; i >= 0; --i) {
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
  }
  return 0;
}

// x = r - m * d for 0 <= m <= 11. Returns false, leaving x unspecified, when m * d > r.
inline bool subtract_multiple(const Wide& r, const Wide& d, std::uint64_t m, Wide* x) {
  const int len = r.len > d.len ? r.len : d.len;
  std::uint64_t carry = 0;   // of m * d, in words
  std::uint64_t borrow = 0;  // of the subtraction
  for (int i = 0; i < len; ++i) {
    const std::uint64_t p = (i < d.len ? d.w[i] * m : 0) + carry;
    carry = p / kWordBase;
    const std::uint64_t sub = p % kWordBase + borrow;
    const std::uint64_t have = i < r.len ? r.w[i] : 0;
    borrow = have < sub ? 1 : 0;
    x->w[i] = have + (borrow != 0 ? kWordBase : 0) - sub;
  }
  if (carry != 0 || borrow != 0) return false;
  x->len = len;
  trim(x);
  return true;
}

// m * d for m <= 11.
inline Wide times(const Wide& d, std::uint64_t m) {
  Wide x{};
  std::uint64_t carry = 0;
  for (int i = 0; i < d.len; ++i) {
    const std::uint64_t p = d.w[i] * m + carry;
    x.w[i] = p % kWordBase;
    carry = p / kWordBase;
  }
  x.len = d.len;
  if (carry != 0) x.w[x.len++] = carry;
  trim(&x);
  return x;
}

// d = floor(d / 10).
inline void divide_by_ten(Wide* d) {
  std::uint64_t rem = 0;
  for (int i = d->len - 1; i >= 0; --i) {
    const std::uint64_t w = d->w[i];
    d->w[i] = w / 10 + rem * (kWordBase / 10);
    rem = w % 10;
  }
  trim(d);
}

// About r / d from the leading words (d non-zero): accurate to far better than one unit, so at
// most one correction step follows. Ratios beyond any digit (a divisor shortened far below r)
// come out as at least 10^16.
inline double estimate_ratio(const Wide& r, const Wide& d) {
  const int top = d.len - 1;
  if (r.len > d.len + 1) return double(kWordBase);
  auto word = [](const Wide& x, int i) { return i >= 0 && i < x.len ? double(x.w[i]) : 0.0; };
  const double base = double(kWordBase);
  const double rv = word(r, top + 1) * base + word(r, top) + word(r, top - 1) / base;
  const double dv = word(d, top) + word(d, top - 1) / base;
  return rv / dv;
}

}  // namespace cjd::detail

#endif  // CJD_NUMBER_WIDE_H
