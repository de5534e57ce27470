// Naturals: exact non-negative integers of any length, in words of nine decimal digits (base 10^9),
// least significant word first, without zero words at the top (zero has no words).
//
// The functions' last resort: when no working precision separates a power from a rounding
// boundary, the two are compared exactly, as integers of thousands of digits (x^a against B^b for
// x^(a/b) and a boundary B). Speed is secondary here, so the product is the schoolbook one, each
// row carried as it is added: a word times a word plus a word and a carry stays below 10^18 + 2
// 10^9, well inside 64 bits.
#ifndef CJD_KERNEL_NATURAL_H
#define CJD_KERNEL_NATURAL_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/contract.h"
#include "kernel/words.h"

namespace cjd::detail {

constexpr int kNaturalWordDigits = 9;
constexpr std::uint32_t kNaturalWordBase = 1000000000u;
static_assert(kDecimalWordDigits == 2 * kNaturalWordDigits - 2,
              "a decimal word splits into two natural words");

struct Natural {
  std::vector<std::uint32_t> w;  // w.back() != 0, or empty for zero
};

// The natural of a coefficient in decimal words (base 10^16, n words in use).
inline Natural natural_of(const std::uint64_t* c, int n) {
  // Low digits first: the digits of word i stand at 16 i .. 16 i + 15, and every nine of them
  // make a natural word.
  Natural r;
  std::uint64_t word = 0;
  int held = 0;
  for (int i = 0; i < n; ++i) {
    std::uint64_t v = c[i];
    for (int d = 0; d < kDecimalWordDigits; ++d) {
      word += (v % 10) * kTenPowers[held];
      v /= 10;
      if (++held == kNaturalWordDigits) {
        r.w.push_back(static_cast<std::uint32_t>(word));
        word = 0;
        held = 0;
      }
    }
  }
  if (held > 0) r.w.push_back(static_cast<std::uint32_t>(word));
  while (!r.w.empty() && r.w.back() == 0) r.w.pop_back();
  return r;
}

inline std::size_t natural_digits(const Natural& a) {
  if (a.w.empty()) return 0;
  std::size_t d = kNaturalWordDigits * (a.w.size() - 1);
  for (std::uint32_t top = a.w.back(); top != 0; top /= 10) ++d;
  return d;
}

inline Natural natural_product(const Natural& a, const Natural& b) {
  Natural r;
  if (a.w.empty() || b.w.empty()) return r;
  r.w.assign(a.w.size() + b.w.size(), 0);
  for (std::size_t i = 0; i < a.w.size(); ++i) {
    const std::uint64_t ai = a.w[i];
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.w.size(); ++j) {
      const std::uint64_t t = r.w[i + j] + ai * b.w[j] + carry;
      r.w[i + j] = static_cast<std::uint32_t>(t % kNaturalWordBase);
      carry = t / kNaturalWordBase;
    }
    r.w[i + b.w.size()] = static_cast<std::uint32_t>(carry);
  }
  while (!r.w.empty() && r.w.back() == 0) r.w.pop_back();
  return r;
}

// a^n into *out when it has at most `limit` digits; false (nothing formed) when it may have more.
// a^n has fewer than n digits(a) + 1 digits, and that bound is what is held to the limit.
inline bool natural_power(const Natural& a, std::uint64_t n, std::size_t limit, Natural* out) {
  const std::size_t da = natural_digits(a);
  if (da != 0 && n > limit / da) return false;
  Natural result;
  result.w.assign(1, 1);
  Natural base = a;
  for (std::uint64_t k = n; k != 0; k >>= 1) {
    if (k & 1u) result = natural_product(result, base);
    if (k > 1) base = natural_product(base, base);
  }
  *out = std::move(result);
  return true;
}

// a * 10^places.
inline Natural natural_shifted(const Natural& a, std::size_t places) {
  if (a.w.empty()) return a;
  Natural r;
  r.w.assign(places / kNaturalWordDigits, 0);
  const std::uint64_t scale = kTenPowers[places % kNaturalWordDigits];
  std::uint64_t carry = 0;
  for (const std::uint32_t v : a.w) {
    const std::uint64_t t = v * scale + carry;
    r.w.push_back(static_cast<std::uint32_t>(t % kNaturalWordBase));
    carry = t / kNaturalWordBase;
  }
  if (carry != 0) r.w.push_back(static_cast<std::uint32_t>(carry));
  return r;
}

// -1, 0 or 1 as a < b, a == b, a > b.
inline int natural_compare(const Natural& a, const Natural& b) {
  if (a.w.size() != b.w.size()) return a.w.size() < b.w.size() ? -1 : 1;
  for (std::size_t i = a.w.size(); i-- > 0;) {
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
  }
  return 0;
}

// The sign of a 10^ea - b 10^eb for non-zero a and b, whatever the exponents: the digit counts
// decide unless the leading digits stand at the same place, and then the shift that aligns the
// two is at most their length.
inline int natural_compare_scaled(const Natural& a, std::int64_t ea, const Natural& b,
                                  std::int64_t eb) {
  CJD_KERNEL_ASSERT(!a.w.empty() && !b.w.empty());
  const std::int64_t lead_a = ea + static_cast<std::int64_t>(natural_digits(a));
  const std::int64_t lead_b = eb + static_cast<std::int64_t>(natural_digits(b));
  if (lead_a != lead_b) return lead_a < lead_b ? -1 : 1;
  if (ea >= eb) return natural_compare(natural_shifted(a, static_cast<std::size_t>(ea - eb)), b);
  return natural_compare(a, natural_shifted(b, static_cast<std::size_t>(eb - ea)));
}

}  // namespace cjd::detail

#endif  // CJD_KERNEL_NATURAL_H
