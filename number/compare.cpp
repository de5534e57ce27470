// Shift by whole limbs, negation in place, and the three-way comparison of two values.
#include "number/cjd.h"
#include "number/limbs.h"

using cjd_detail::clamp_count;
using cjd_detail::record_length;
using cjd_detail::wrap32;

void lewmove(const CJD* a1, int a, CJD* a2) {
  if (a == 0) {
    *a2 = *a1;
    return;
  }
  const int n = record_length();
  // The target is cleared before the source is read; a source that is the target itself is read
  // from a copy of its limbs.
  std::int32_t src[kRecordLimbs];
  for (int i = 0; i < n; ++i) src[i] = a1->l[i];
  const std::int32_t lew = a1->lew, le10 = a1->le10, mi = a1->mi, f = a1->f_;

  cjd_detail::clear_limbs(a2->l, 0, n);
  if (a > 0) {
    for (int i = n - a - 1; i >= 0; --i) a2->l[i + a] = src[i];
  } else if (a > -n) {
    for (int i = -a; i < n; ++i) a2->l[i + a] = src[i];
  }
  // The counts follow arithmetically, not recounted: they describe the shifted limbs even where
  // some were lost, as the division's working records rely on.
  a2->lew = wrap32(std::int64_t{lew} + a);
  a2->le10 = wrap32(std::int64_t{le10} + 4 * std::int64_t{a});
  a2->mi = wrap32(std::int64_t{mi} + 4 * std::int64_t{a});
  a2->f_ = f;
}

void minus(CJD* a1) {
  a1->f_ = a1->f_ == 0 ? 1 : 0;
  cjd_detail::negate_limbs(a1->l, 0, record_length());
}

int cmpcjd(CJD* a1, CJD* a2) {
  // Two aligned records with the same mi have the same number of digits in their top limbs, so
  // their limbs line up group by group when read from the top. An operand whose aligned form needs
  // GM + 1 limbs is compared through an aligned copy, so that its last digit counts.
  const int n = record_length();
  CJD copy1, copy2;
  const CJD* x = cjd_detail::align_operand(a1, n, &copy1);
  const CJD* y = a2 == a1 ? x : cjd_detail::align_operand(a2, n, &copy2);
  int i = clamp_count(x->lew, n + 1) - 1;
  int j = clamp_count(y->lew, n + 1) - 1;

  // The value zero has no limb to compare: it lies below every positive value and above every
  // negative one, whatever its stored sign flag and exponent.
  if (i < 0 || j < 0) {
    const int s1 = i < 0 ? 0 : (x->f_ == 1 ? -1 : 1);
    const int s2 = j < 0 ? 0 : (y->f_ == 1 ? -1 : 1);
    return s1 > s2 ? 1 : (s1 < s2 ? -1 : 0);
  }

  if (x->f_ != y->f_) return x->f_ == 0 ? 1 : -1;
  const bool negative = x->f_ == 1;

  const std::int64_t exp_diff = std::int64_t{x->mi} - y->mi;
  if (exp_diff != 0) return (exp_diff > 0) != negative ? 1 : -1;

  // Limbs carry their signs, so for negative operands their order is already the values' order.
  while (i >= 0 && j >= 0) {
    if (x->l[i] != y->l[j]) return std::int64_t{x->l[i]} > y->l[j] ? 1 : -1;
    --i;
    --j;
  }
  // One record has limbs left below the compared ones: it counts as larger in magnitude.
  if (i == j) return 0;
  return (i > j) != negative ? 1 : -1;
}
