// Non-negative integers in base 10^16 for the long division of records.
#include "number/wide.h"

#include "kernel/limbs.h"

namespace cjd::detail {

// m * word + carry for m <= 11 stays below 2^64: 11 * 10^16 + 11 < 1.8 * 10^19.
static_assert(11 * (kWordBase - 1) + 11 < UINT64_MAX / 2, "a word times a digit fits 64 bits");

namespace {

// Drops zero words from the top.
void trim(Wide* x) {
  x->len = limbs_in_use(x->w, x->len);
}

}  // namespace

// Going from the top limb down, each word takes its highest limb first: limbs 1, 2, 3, 4, 5 give
// w[0] = 4000300020001 and w[1] = 5.
Wide wide_from_limbs(const std::int32_t* l, int count) {
  Wide x{};
  x.len = (count + kLimbsPerWord - 1) / kLimbsPerWord;
  for (int i = count - 1; i >= 0; --i) {
    x.w[i / kLimbsPerWord] = x.w[i / kLimbsPerWord] * kBase + static_cast<std::uint64_t>(l[i]);
  }
  trim(&x);
  return x;
}

// Comparing lengths first is valid only because both operands are trimmed, with no zero word on
// top.
int compare(const Wide& a, const Wide& b) {
  if (a.len != b.len) return a.len < b.len ? -1 : 1;
  for (int i = a.len - 1; i >= 0; --i) {
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
  }
  return 0;
}

// Each index is read before x is written there, and x->len is set last, so x may be r itself.
bool subtract_multiple(const Wide& r, const Wide& d, std::uint64_t m, Wide* x) {
  const int len = r.len > d.len ? r.len : d.len;
  std::uint64_t carry = 0;   // of m * d, in words
  std::uint64_t borrow = 0;  // of the subtraction
  for (int i = 0; i < len; ++i) {
    const std::uint64_t p = (i < d.len ? d.w[i] * m : 0) + carry;
    carry = p / kWordBase;
    // sub can reach kWordBase itself; have is then smaller, so the borrow passes on and the word
    // stays have.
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

Wide times(const Wide& d, std::uint64_t m) {
  Wide x{};
  std::uint64_t carry = 0;
  for (int i = 0; i < d.len; ++i) {
    const std::uint64_t p = d.w[i] * m + carry;
    x.w[i] = p % kWordBase;
    carry = p / kWordBase;
  }
  x.len = d.len;
  // The product may need one word more than d, so d.len must be below kMaxWords.
  if (carry != 0) x.w[x.len++] = carry;
  trim(&x);
  return x;
}

void divide_by_ten(Wide* d) {
  std::uint64_t rem = 0;
  for (int i = d->len - 1; i >= 0; --i) {
    const std::uint64_t w = d->w[i];
    // A remainder from the word above is worth rem * 10^16 here, a tenth of which is exact: words
    // {5, 23} become {3 * 10^15, 2}.
    d->w[i] = w / 10 + rem * (kWordBase / 10);
    rem = w % 10;
  }
  trim(d);
}

double estimate_ratio(const Wide& r, const Wide& d) {
  const int top = d.len - 1;
  // Here r is at least kWordBase times d, and its top word would lie outside the three words read
  // below.
  if (r.len > d.len + 1) return double(kWordBase);
  auto word = [](const Wide& x, int i) { return i >= 0 && i < x.len ? double(x.w[i]) : 0.0; };
  const double base = double(kWordBase);
  const double rv = word(r, top + 1) * base + word(r, top) + word(r, top - 1) / base;
  const double dv = word(d, top) + word(d, top - 1) / base;
  return rv / dv;
}

}  // namespace cjd::detail
