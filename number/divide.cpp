// Long division of records.
#include <cstdint>
#include <utility>

#include "kernel/limbs.h"
#include "number/cjd.h"
#include "number/wide.h"

using namespace cjd;
using namespace cjd::detail;

namespace {

// The shortest working length with room for the images.
constexpr int kMinDivisionLength = 3;

// Scales e so that its top limb holds four digits, then shifts it so that the top limb lands at
// index GM-3 of image, made non-negative. The record e is only read.
void build_image(const CJD* e, int n, CJD* scratch, CJD* image) {
  const int lew = clamp_count(e->lew, n);
  const int top_digits = lew > 0 ? digit_count(e->l[lew - 1]) : 0;
  xxxx(e, fang(std::int32_t{10}, (4 - top_digits) % 4), scratch);
  lewmove(scratch, n - lew - 2, image);
  if (e->f_ == 1) minus(image);
}

}  // namespace

// Schoolbook long division on the digit strings.
//
// Phase 1 builds the images: the dividend and the divisor scaled so that their top limbs hold four
// digits, shifted to the top of the working area (limb GM-3) and made non-negative, so that their
// leading digits stand at one place; only their digit strings matter from then on. Taken ten times
// over, so that each holds one digit in its top limb at index GM-2, one limb index means one
// decimal weight in both, and they are integers E (dividend) and D (divisor) on that grid.
//
// Phase 2 finds one digit per place, from the top limb down to l[0], four places per limb. The
// running multiple S starts at 10 * D; at each place it is compared with E and reduced by D while
// it stays above E, at most eleven times; the number of reductions m gives the digit 10 - m (0 when
// eleven were not enough), an S equal to E ends the division (it was exact), and otherwise S takes
// back one D. Then D is divided by 10, truncating: once D has used up its digits, the last places
// are computed against a shortened divisor. With R = S - E > 0 this is m = min(ceil(R / D), 11),
// the end when R = m * D, and R -= (m - 1) * D: one estimate and one multiply-subtract per place.
//
// Phase 3 brings the quotient down to l[0] and sets its sign, counts, exponent and the flag.
int xchu(const CJD* a1, const CJD* a2, CJD* a3) {
  const int n = record_length("xchu");
  CJD_EXPECT_RECORD(a1, n, "xchu", "a1");
  CJD_EXPECT_RECORD(a2, n, "xchu", "a2");
  const std::int32_t f1 = a1->f_, f2 = a2->f_, m1 = a1->mi, m2 = a2->mi;
  // The images put their top limb at GM-3 and align it into GM-2: below three limbs there is no
  // room for them, and no quotient.
  if (n < kMinDivisionLength) {
    fuzhi(a3, std::int32_t{0});
    return kNoQuotient;
  }

  // Phase 1. Both operands are read in full here, before a3 is written.
  CJD e1{}, e2j{}, scratch{};
  build_image(a1, n, &scratch, &e1);
  build_image(a2, n, &scratch, &e2j);
  if (zu_wlen(&e2j) == 0) {  // nothing would ever be taken from the running multiple
    fuzhi(a3, std::int32_t{0});
    return kNoQuotient;
  }
  if (zu_wlen(&e1) == 0) {  // every digit is 0: the quotient is zero
    fuzhi(a3, std::int32_t{0});
    return kQuotientFractional;
  }
  // Both images have their leading digit at the same place, so their integers compare as their
  // digit strings: cmp is 1 when the dividend's, read with one digit before the point, is below
  // the divisor's; the first digit place then holds 0 and the exponent is one lower.
  const Wide e_top = cjd::detail::wide_from_limbs(e1.l, zu_wlen(&e1));
  const Wide d_top = cjd::detail::wide_from_limbs(e2j.l, zu_wlen(&e2j));
  const int cmp = compare(e_top, d_top) < 0 ? 1 : 0;
  // The grid of the digit loop has one place more: the images times 10, their leading digit alone
  // in the limb at GM-2. The divisor's later divisions by 10 truncate on this grid.
  const Wide e = cjd::detail::times(e_top, 10);
  Wide d = cjd::detail::times(d_top, 10);
  Wide first{};  // R = 10 * D - E > 0: both images have one digit before the point
  subtract_multiple(cjd::detail::times(d, 10), e, 1, &first);

  // Phase 2. R and the next R live in two buffers that trade places at every digit.
  fuzhi(a3, std::int32_t{0});
  const int places = 4 * (n - 1);
  Wide next{};
  Wide* r = &first;
  Wide* x = &next;  // R - m0 * D
  for (int t = 0; t < places && d.len > 0; ++t) {
    // The number of reductions m: the smallest m >= 1 with R - m * D <= 0, at most 11.
    const double q = cjd::detail::estimate_ratio(*r, d);
    std::uint64_t m0 = q < 1.0 ? 0 : (q >= 10.0 ? 10 : static_cast<std::uint64_t>(q));
    while (!subtract_multiple(*r, d, m0, x)) --m0;
    int over = compare(*x, d);
    while (over > 0 && m0 < 10) {
      ++m0;
      subtract_multiple(*r, d, m0, x);
      over = compare(*x, d);
    }
    // Now R - m0 * D = x >= 0, and x <= D unless eleven reductions are not enough. The division
    // is exact when R = m0 * D, or R = (m0 + 1) * D.
    const bool exact = x->len == 0 || over == 0;
    const std::uint64_t m = x->len == 0 ? m0 : m0 + 1;
    const int digit = m >= 10 ? 0 : static_cast<int>(10 - m);
    static constexpr std::int32_t kPlace[] = {1000, 100, 10, 1};
    a3->l[n - 2 - t / 4] += digit * kPlace[t % 4];
    if (exact) break;
    std::swap(r, x);  // the multiple takes back one image: R - (m - 1) * D = R - m0 * D
    cjd::detail::divide_by_ten(&d);
  }

  // Phase 3. Bring the lowest non-zero limb down to l[0].
  const int lowest = cjd::detail::lowest_limb_in_use(a3->l, n);
  if (lowest > 0) cjd::detail::shift_limbs(a3->l, -lowest, n, a3->l);

  // Trailing zero digits of l[0] are not significant for the flag.
  const int b = cjd::detail::trailing_zero_digits(a3->l[0]);

  a3->f_ = f1 != f2 ? 1 : 0;
  if (a3->f_ == 1) cjd::detail::negate_limbs(a3->l, 0, n);
  a3->lew = zu_wlen(a3);
  a3->le10 = zu_10len(a3);
  a3->mi = wrap32(std::int64_t{m1} - m2 - cmp);

  // Integral when the quotient is at least 1 and its significant digits end at the units place.
  const bool integral = a3->mi >= 0 && std::int64_t{a3->mi} + 1 >= std::int64_t{a3->le10} - b;
  return integral ? kQuotientIntegral : kQuotientFractional;
}
