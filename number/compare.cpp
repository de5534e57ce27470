// The three-way comparison of two values.
#include <cjd/cjd.h>
#include "kernel/limbs.h"
#include "number/contract.h"
#include "number/operands.h"

using namespace cjd;
using namespace cjd::detail;

namespace {

// Compares two aligned records x and y with i + 1 and j + 1 limbs in use (i, j >= 0, top limbs
// non-zero). Two aligned records with the same mi have the same number of digits in their top
// limbs, so their limbs line up group by group when read from the top.
int compare_aligned(const CJD* x, int i, const CJD* y, int j) {
  if (x->f_ != y->f_) return x->f_ == 0 ? 1 : -1;
  const bool negative = x->f_ == 1;

  const std::int64_t exp_diff = std::int64_t{x->mi} - y->mi;
  if (exp_diff != 0) return (exp_diff > 0) != negative ? 1 : -1;

  // Limbs carry their signs, so for negative operands their order is already the values' order.
  // The limbs line up from the top: x->l[i - k] against y->l[j - k].
  const int common = (i < j ? i : j) + 1;
  const std::int32_t* xs = x->l + (i - common + 1);
  const std::int32_t* ys = y->l + (j - common + 1);
  const int k = highest_mismatch(xs, ys, common);
  if (k >= 0) return xs[k] > ys[k] ? 1 : -1;
  // One record has limbs left below the compared ones: it counts as larger in magnitude.
  if (i == j) return 0;
  return (i > j) != negative ? 1 : -1;
}

// Every other case: an operand to align first, or the value zero. An operand whose aligned form
// needs GM + 1 limbs is compared through an aligned copy, so that its last digit counts.
[[gnu::noinline]] int compare_general(CJD* a1, CJD* a2, int n) {
  CJD copy1, copy2;
  const CJD* x = align_operand(a1, n, &copy1);
  const CJD* y = a2 == a1 ? x : align_operand(a2, n, &copy2);
  const int i = clamp_count(x->lew, n + 1) - 1;
  const int j = clamp_count(y->lew, n + 1) - 1;

  // The value zero has no limb to compare: it lies below every positive value and above every
  // negative one, whatever its stored sign flag and exponent.
  if (i < 0 || j < 0) {
    const int s1 = i < 0 ? 0 : (x->f_ == 1 ? -1 : 1);
    const int s2 = j < 0 ? 0 : (y->f_ == 1 ? -1 : 1);
    return s1 > s2 ? 1 : (s1 < s2 ? -1 : 0);
  }
  return compare_aligned(x, i, y, j);
}

}  // namespace

int cmpcjd(CJD* a1, CJD* a2) {
  const int n = record_length("cmpcjd");
  CJD_EXPECT_RECORD(a1, n, "cmpcjd", "a1");
  CJD_EXPECT_RECORD(a2, n, "cmpcjd", "a2");
  // Both operands aligned already, their top limbs non-zero (the common case, and every operand
  // compared before): nothing to align, no zero to place.
  if (aligned_by_top_limb(a1, n) && aligned_by_top_limb(a2, n))
    return compare_aligned(a1, clamp_count(a1->lew, n) - 1, a2, clamp_count(a2->lew, n) - 1);
  return compare_general(a1, a2, n);
}
