// Addition and subtraction of records, and their compound forms.
#include <algorithm>

#include <cjd/cjd.h>
#include "kernel/limbs.h"
#include "kernel/sums.h"
#include "number/range.h"

using namespace cjd;
using namespace cjd::detail;

namespace {

// Fraction-limb count of an aligned record with len limbs: the stored limbs below the limb that
// holds the units digit, len - floor((mi + 4) / 4); negative when the lowest limb lies above the
// units limb.
std::int64_t fraction_limbs(const CJD* e, int len) {
  const std::int64_t q = std::int64_t{e->mi} + 4;
  const std::int64_t floor_q4 = q >= 0 ? q / 4 : -((-q + 3) / 4);
  return len - floor_q4;
}

// The one addition behind every form: a3 = a1 + (subtract ? -aa2 : aa2), the exact sum of the
// operands' values truncated toward zero to its top GM limbs on the limb grid of the units digit.
// Both operands are aligned in place first (values unchanged), except one whose aligned form
// needs GM + 1 limbs, which is left as it was and read from an aligned copy. They are read in full
// before a3 is written, so a3 may be either of them, and a1 may be aa2.
//
// The units limbs line up and the result takes the larger fraction-limb count p, less the limbs
// that the truncation drops. A zero operand leaves the other's limbs where they are.
void add_values(CJD* a1, CJD* aa2, bool subtract, CJD* a3, const char* function) {
  const int n = record_length(function);
  CJD_EXPECT_RECORD(a1, n, function, "a1");
  CJD_EXPECT_RECORD(aa2, n, function, "a2");
  CJD copy1, copy2;
  const CJD* x = cjd::detail::align_operand(a1, n, &copy1);
  const CJD* y = aa2 == a1 ? x : cjd::detail::align_operand(aa2, n, &copy2);
  const int len1 = clamp_count(x->lew, n + 1);
  const int len2 = clamp_count(y->lew, n + 1);
  const std::int64_t ca = fraction_limbs(x, len1);
  const std::int64_t cb = fraction_limbs(y, len2);

  // Grid positions: a limb at position k has the weight 10000^k. Each operand's limbs start at
  // its offset from the lowest position in use; -1 leaves an operand out.
  int off1 = -1, off2 = -1;
  std::int64_t p;
  // The signs of the two contributions: a valid aligned operand has the sign of its top limb.
  const bool negative1 = len1 > 0 && x->l[len1 - 1] < 0;
  const bool negative2 = len2 > 0 && (y->l[len2 - 1] < 0) != subtract;
  // Whether two contributions of opposite signs meet on the grid (kernel/sums.h).
  bool opposite = false;
  // An operand wholly below every limb the result can keep only decides whether the exact sum
  // lies a little above or below the other: a unit limb of its sign just below those limbs, at
  // offset 0, gives the same truncated sum.
  std::int32_t sticky = 0;
  if (len1 == 0 || len2 == 0) {
    // A zero leaves the other operand's limbs where they are (the division relies on this).
    p = len1 == 0 && len2 == 0 ? std::max(ca, cb) : (len1 == 0 ? cb : ca);
    if (len1 > 0) off1 = 0;
    if (len2 > 0) off2 = 0;
  } else {
    const std::int64_t top1 = len1 - 1 - ca, top2 = len2 - 1 - cb;
    // The sum's top limb is at most one below the larger operand's, so the kept limbs never reach
    // below position top - n; the other operand is replaced when it lies below top - n - 1.
    if (top2 < top1 - n - 1 || top1 < top2 - n - 1) {
      const bool first = top1 > top2;
      const std::int64_t top = first ? top1 : top2;
      const std::int64_t c = first ? ca : cb;
      p = -(top - n - 1);
      // The kept operand lands at offset n + 2 - its length >= 1, above the sticky limb.
      (first ? off1 : off2) = static_cast<int>(p - c);
      // The sign of the replaced operand's contribution comes from its limbs, as the sum's does.
      const bool below_negative = first ? negative2 : negative1;
      sticky = below_negative ? -1 : 1;
      opposite = below_negative != (first ? negative1 : negative2);
    } else {
      // Tops at most n + 1 apart and at most n + 1 limbs each keep both offsets below 2n + 3.
      p = std::max(ca, cb);
      off1 = static_cast<int>(p - ca);
      off2 = static_cast<int>(p - cb);
      opposite = negative1 != negative2;
    }
  }

  // Two limbs above the operands hold any carry (|sum| < 2 * 10000^hi). Aligned operands have
  // limbs of one sign with at most four digits, so every grid value stays within +-19998, and
  // within +-9999 when the contributions have opposite signs (kernel/sums.h).
  const int hi = std::max(off1 < 0 ? 0 : off1 + len1, off2 < 0 ? 0 : off2 + len2);
  const int width = hi + 2;
  alignas(64) std::int32_t t[kSumGridLimbs];
  const GridOperand first{x->l, off1 < 0 ? 0 : len1, off1 < 0 ? 0 : off1, false};
  const GridOperand second{y->l, off2 < 0 ? 0 : len2, off2 < 0 ? 0 : off2, subtract};
  // Every limb of the sum's sign, at most four digits, without a carry chain.
  int used = 0;
  const bool negative = cjd::detail::sum_on_grid(first, second, sticky, opposite, width, t, &used);

  // Longer than the working length: the top GM limbs, truncated toward zero.
  const int drop = cjd::detail::keep_top_limbs(t, used, n, a3->l);
  p -= drop;
  a3->f_ = negative ? 1 : 0;
  a3->lew = used - drop;
  a3->le10 = cjd::detail::digit_string_length(a3->lew, used > 0 ? t[used - 1] : 0);
  // The lowest limb has the weight 10000^-p, so the leading digit has the exponent le10 - 4p - 1.
  set_result_exponent(a3, std::int64_t{a3->le10} - 4 * p - 1, n);
}

}  // namespace

void add(CJD* a1, CJD* aa2, CJD* a3) {
  add_values(a1, aa2, false, a3, "add");
}

void add(CJD* a1, CJD* a2) {
  add_values(a1, a2, false, a1, "add");
}

void add(CJD* a1, std::int32_t e) {
  CJD a2;
  fuzhi(&a2, e);
  add_values(a1, &a2, false, a1, "add");
}

int minus(CJD* a1, CJD* a2, CJD* a3) {
  add_values(a1, a2, true, a3, "minus");
  return a3->f_;
}

int minus(CJD* a1, CJD* a2) {
  add_values(a1, a2, true, a1, "minus");
  return a1->f_;
}

int minus(CJD* a1, std::int32_t a2) {
  // Subtracting the assigned record avoids negating a2, which overflows for INT32_MIN.
  CJD a3;
  fuzhi(&a3, a2);
  add_values(a1, &a3, true, a1, "minus");
  return a1->f_;
}
