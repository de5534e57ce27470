// Addition and subtraction of records, and their compound forms.
#include <algorithm>
#include <type_traits>

#include <cjd/cjd.h>
#include "kernel/dispatch.h"
#include "kernel/limbs.h"
#include "kernel/sums.h"
#include "kernel/sums_avx2.h"
#include "kernel/sums_avx512.h"
#include "kernel/sums_sse2.h"
#include "number/contract.h"
#include "number/operands.h"
#include "number/range.h"

using namespace cjd;
using namespace cjd::detail;

namespace {

// Fraction-limb count of an aligned record with len limbs: the stored limbs below the limb that
// holds the units digit, len - floor((mi + 4) / 4) (the units limb holds the digits of exponents
// 0 .. 3); negative when the lowest limb lies above the units limb.
std::int64_t fraction_limbs(const CJD* e, int len) {
  const std::int64_t q = std::int64_t{e->mi} + kLimbDigits;
  const std::int64_t floor_q = q >= 0 ? q / kLimbDigits : -((-q + kLimbDigits - 1) / kLimbDigits);
  return len - floor_q;
}

// Where the two aligned operands x (len1 limbs, fraction-limb count ca) and y (len2, cb; its
// contribution negated when subtracting) lie on the sum's grid, at the working length n. A limb at
// position k has the weight 10000^k; each operand's limbs start at its offset from the lowest
// position in use, -1 leaving an operand out. The units limbs line up.
struct GridLayout {
  int off1 = -1, off2 = -1;
  std::int64_t p = 0;  // the fraction-limb count of position 0
  // Whether two contributions of opposite signs meet on the grid (kernel/sums.h).
  bool opposite = false;
  // An operand wholly below every limb the result can keep only decides whether the exact sum
  // lies a little above or below the other: a unit limb of its sign just below those limbs, at
  // offset 0, gives the same truncated sum.
  std::int32_t sticky = 0;
};

// Inlined into both routes of add_values, so that the layout stays in registers.
[[gnu::always_inline]] inline GridLayout lay_out_on_grid(const CJD* x, int len1, std::int64_t ca,
                                                         const CJD* y, int len2, std::int64_t cb,
                                                         bool subtract, int n) {
  GridLayout at;
  // The signs of the two contributions: a valid aligned operand has the sign of its top limb.
  const bool negative1 = len1 > 0 && x->l[len1 - 1] < 0;
  const bool negative2 = len2 > 0 && (y->l[len2 - 1] < 0) != subtract;
  if (len1 == 0 || len2 == 0) {
    // A zero leaves the other operand's limbs where they are (the division relies on this).
    at.p = len1 == 0 && len2 == 0 ? std::max(ca, cb) : (len1 == 0 ? cb : ca);
    if (len1 > 0) at.off1 = 0;
    if (len2 > 0) at.off2 = 0;
    return at;
  }
  const std::int64_t top1 = len1 - 1 - ca, top2 = len2 - 1 - cb;
  // The sum's top limb is at most one below the larger operand's, so the kept limbs never reach
  // below position top - n; the other operand is replaced when it lies below top - n - 1.
  if (top2 < top1 - n - 1 || top1 < top2 - n - 1) {
    const bool first = top1 > top2;
    const std::int64_t top = first ? top1 : top2;
    const std::int64_t c = first ? ca : cb;
    at.p = -(top - n - 1);
    // The kept operand lands at offset n + 2 - its length >= 1, above the sticky limb.
    (first ? at.off1 : at.off2) = static_cast<int>(at.p - c);
    // The sign of the replaced operand's contribution comes from its limbs, as the sum's does.
    const bool below_negative = first ? negative2 : negative1;
    at.sticky = below_negative ? -1 : 1;
    at.opposite = below_negative != (first ? negative1 : negative2);
  } else {
    // Tops at most n + 1 apart and at most n + 1 limbs each keep both offsets below 2n + 3.
    at.p = std::max(ca, cb);
    at.off1 = static_cast<int>(at.p - ca);
    at.off2 = static_cast<int>(at.p - cb);
    at.opposite = negative1 != negative2;
  }
  return at;
}

// The record of a sum whose top n limbs the kernel wrote to a3->l, its lowest grid limb of
// fraction-limb count p: the limbs that the truncation dropped lower that count.
[[gnu::always_inline]] inline void finish_sum_record(const KeptSum& sum, std::int64_t p, int n,
                                                     CJD* a3) {
  a3->f_ = sum.negative ? 1 : 0;
  a3->lew = sum.used - sum.drop;
  a3->le10 = cjd::detail::digit_string_length(a3->lew, sum.top_limb);
  // The lowest kept limb has the weight 10000^-(p - drop), so the leading digit has the exponent
  // le10 - 4 (p - drop) - 1.
  set_result_exponent(a3, std::int64_t{a3->le10} - kLimbDigits * (p - sum.drop) - 1, n);
}

// The sum's record from its grid: the limbs t[0] .. t[used-1] (every one of the sum's sign, at
// most four digits), the lowest of fraction-limb count p. Longer than the working length n: the
// top n limbs, truncated toward zero.
[[gnu::always_inline]] inline void record_from_grid(const std::int32_t* t, int used, bool negative,
                                                    std::int64_t p, int n, CJD* a3) {
  const int drop = cjd::detail::keep_top_limbs(t, used, n, a3->l);
  finish_sum_record({negative, used, drop, used > 0 ? t[used - 1] : 0}, p, n, a3);
}

// The kernel of the portable path: every grid summed serially.
struct SerialOnly {};

// add_values' common case, with nothing in memory between the operands and the result: both
// operands aligned already (neither changes) and non-zero, on a grid of 17 .. 64 limbs whose sign
// the operands tell, summed by the path's kept-sum kernel (kernel/sums_sse2.h, sums_avx2.h,
// sums_avx512.h) when n >= min_n; a grid of 16 limbs or fewer (every grid, with SerialOnly) by the
// serial kernel on the layout made. Returns false, a3 untouched, for any other operands and for a
// sum that the kernel declines (its top limb not where the operands' top limbs put it). The
// kernels may read a record's limbs beyond its lew, up to l[kKeptLimbs - 1].
template <class KeptKernel>
[[gnu::always_inline]] inline bool try_add_kept(const CJD* x, const CJD* y, bool subtract, CJD* a3,
                                                int n, int min_n, KeptKernel kernel) {
  static_assert(cjd::detail::kKeptLimbs <= kRecordLimbs, "the kernels may read that far");
  if (!aligned_by_top_limb(x, n) || !aligned_by_top_limb(y, n)) return false;
  const int len1 = x->lew, len2 = y->lew;
  const GridLayout at = lay_out_on_grid(x, len1, fraction_limbs(x, len1), y, len2,
                                        fraction_limbs(y, len2), subtract, n);
  // An operand that a sticky limb stands for is left out (offset -1), with no limbs.
  const GridOperand first{x->l, at.off1 < 0 ? 0 : len1, at.off1 < 0 ? 0 : at.off1, false};
  const GridOperand second{y->l, at.off2 < 0 ? 0 : len2, at.off2 < 0 ? 0 : at.off2, subtract};
  const int width =
      std::max(first.offset + first.len, second.offset + second.len) + kSumHeadroomLimbs;
  if (width <= kSerialSumWidth || std::is_same_v<KeptKernel, SerialOnly>) {
    // Too narrow for vectors to pay: the serial kernel, on the layout already made.
    alignas(kSumGroupLimbs * sizeof(std::int32_t)) std::int32_t t[kSumGridLimbs];
    int used = 0;
    const bool negative =
        cjd::detail::sum_on_grid_serial(first, second, at.sticky, width, t, &used);
    record_from_grid(t, used, negative, at.p, n, a3);
    return true;
  }
  if constexpr (!std::is_same_v<KeptKernel, SerialOnly>) {
    if (width > cjd::detail::kKeptLimbs || n < min_n) return false;
    const int sign = cjd::detail::sign_from_operands(first, second, at.sticky, at.opposite);
    if (sign < 0) return false;
    const KeptSum sum =
        kernel(first, second, at.sticky, at.opposite, sign == 1,
               cjd::detail::predicted_limbs_in_use(first, second, at.opposite), width, n, a3->l);
    if (sum.used < 0) return false;
    finish_sum_record(sum, at.p, n, a3);
    return true;
  }
}

// The general route of add_values, for any operands: both aligned in place first (values
// unchanged), except one whose aligned form needs GM + 1 limbs, which is left as it was and read
// from an aligned copy; then laid out on a grid in memory, summed there and the top n limbs
// copied to a3. Out of line, so that its grid and copies do not weigh on the fast path's frame.
[[gnu::noinline]] void add_on_grid(CJD* a1, CJD* aa2, bool subtract, CJD* a3, int n) {
  CJD copy1, copy2;
  const CJD* x = cjd::detail::align_operand(a1, n, &copy1);
  const CJD* y = aa2 == a1 ? x : cjd::detail::align_operand(aa2, n, &copy2);
  const int len1 = clamp_count(x->lew, n + 1);
  const int len2 = clamp_count(y->lew, n + 1);
  const GridLayout at = lay_out_on_grid(x, len1, fraction_limbs(x, len1), y, len2,
                                        fraction_limbs(y, len2), subtract, n);

  // The headroom above the operands holds any carry (|sum| < 2 * 10000^hi). Aligned operands have
  // limbs of one sign with at most four digits, so every grid value stays within +-19998, and
  // within +-9999 when the contributions have opposite signs (kernel/sums.h).
  const int hi = std::max(at.off1 < 0 ? 0 : at.off1 + len1, at.off2 < 0 ? 0 : at.off2 + len2);
  const int width = hi + kSumHeadroomLimbs;
  // Aligned to whole groups: the vector kernels store a group's limbs at once.
  alignas(kSumGroupLimbs * sizeof(std::int32_t)) std::int32_t t[kSumGridLimbs];
  const GridOperand first{x->l, at.off1 < 0 ? 0 : len1, at.off1 < 0 ? 0 : at.off1, false};
  const GridOperand second{y->l, at.off2 < 0 ? 0 : len2, at.off2 < 0 ? 0 : at.off2, subtract};
  // Every limb of the sum's sign, at most four digits, without a carry chain.
  int used = 0;
  const bool negative =
      cjd::detail::sum_on_grid(first, second, at.sticky, at.opposite, width, t, &used);
  record_from_grid(t, used, negative, at.p, n, a3);
}

#ifdef CJD_SUMS_KEPT_AVX512
// add_values above six limbs on each path: the common case by the path's kept-sum kernel, the
// rest (and what the kernel declines) by the general route. Out of line, one per path, so that
// add_values itself only chooses.
[[gnu::noinline]] CJD_TARGET_AVX512 void add_kept_avx512(CJD* a1, CJD* aa2, bool subtract, CJD* a3,
                                                         int n) {
  if (try_add_kept(a1, aa2, subtract, a3, n, kSumGroupLimbs,
                   [](const GridOperand& a, const GridOperand& b, std::int32_t sticky,
                      bool opposite, bool negative, int used, int width, int n_, std::int32_t* out)
                       CJD_TARGET_AVX512 {
                         return cjd::detail::sum_avx512_keeping_top(a, b, sticky, opposite,
                                                                    negative, used, width, n_, out);
                       }))
    return;
  add_on_grid(a1, aa2, subtract, a3, n);
}
#endif

#ifdef CJD_SUMS_KEPT_AVX2
[[gnu::noinline]] CJD_TARGET_AVX2 void add_kept_avx2(CJD* a1, CJD* aa2, bool subtract, CJD* a3,
                                                     int n) {
  if (try_add_kept(a1, aa2, subtract, a3, n, cjd::detail::kAvx2KeptLanes,
                   [](const GridOperand& a, const GridOperand& b, std::int32_t sticky,
                      bool opposite, bool negative, int used, int width, int n_, std::int32_t* out)
                       CJD_TARGET_AVX2 {
                         return cjd::detail::sum_avx2_keeping_top(a, b, sticky, opposite, negative,
                                                                  used, width, n_, out);
                       }))
    return;
  add_on_grid(a1, aa2, subtract, a3, n);
}
#endif

#ifdef CJD_SUMS_SSE2
[[gnu::noinline]] void add_kept_sse2(CJD* a1, CJD* aa2, bool subtract, CJD* a3, int n) {
  if (try_add_kept(
          a1, aa2, subtract, a3, n, cjd::detail::kSse2Lanes,
          [](const GridOperand& a, const GridOperand& b, std::int32_t sticky, bool opposite,
             bool negative, int used, int width, int n_, std::int32_t* out) {
            return cjd::detail::sum_sse2_keeping_top(a, b, sticky, opposite, negative, used, width,
                                                     n_, out);
          }))
    return;
  add_on_grid(a1, aa2, subtract, a3, n);
}
#endif

[[gnu::noinline]] void add_kept_portable(CJD* a1, CJD* aa2, bool subtract, CJD* a3, int n) {
  if (try_add_kept(a1, aa2, subtract, a3, n, 0, SerialOnly{})) return;
  add_on_grid(a1, aa2, subtract, a3, n);
}

// The one addition behind every form: a3 = a1 + (subtract ? -aa2 : aa2), the exact sum of the
// operands' values truncated toward zero to its top GM limbs on the limb grid of the units digit.
// The operands are read in full before a3 is written, so a3 may be either of them, and a1 may be
// aa2. The units limbs line up and the result takes the larger fraction-limb count p, less the
// limbs that the truncation drops. A zero operand leaves the other's limbs where they are.
void add_values(CJD* a1, CJD* aa2, bool subtract, CJD* a3, const char* function) {
  const int n = record_length(function);
  CJD_EXPECT_RECORD(a1, n, function, "a1");
  CJD_EXPECT_RECORD(aa2, n, function, "a2");
  // Up to six limbs every grid is narrow (2n + 3 <= 16), the serial kernel's: the general route
  // lays the operands out once and sums them.
  if (2 * n + kSumHeadroomLimbs + 1 <= kSerialSumWidth) {
    add_on_grid(a1, aa2, subtract, a3, n);
    return;
  }
  switch (cjd::detail::kernel_path()) {
#ifdef CJD_SUMS_KEPT_AVX512
    case cjd::detail::KernelPath::kAvx512:
      add_kept_avx512(a1, aa2, subtract, a3, n);
      return;
#endif
#ifdef CJD_SUMS_KEPT_AVX2
    case cjd::detail::KernelPath::kAvx2:
      add_kept_avx2(a1, aa2, subtract, a3, n);
      return;
#endif
#ifdef CJD_SUMS_SSE2
    case cjd::detail::KernelPath::kSse2:
      add_kept_sse2(a1, aa2, subtract, a3, n);
      return;
#endif
    default:
      add_kept_portable(a1, aa2, subtract, a3, n);
      return;
  }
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
