// Multiplication of records, and by a 32-bit integer in either order.
#include <algorithm>

#include "number/cjd.h"
#include "number/limbs.h"

using cjd_detail::clamp_count;
using cjd_detail::digit_count;
using cjd_detail::limbs_in_use;
using cjd_detail::record_length;
using cjd_detail::wrap32;

namespace {

// A column adds at most kRecordLimbs products of two limbs; 64 bits hold them without carrying.
static_assert(std::int64_t{kRecordLimbs} * (kBase - 1) * (kBase - 1) < INT64_MAX / 2,
              "column sums fit in 64 bits");

// Decimal digits of the limb string l[0] .. l[lew-1] (-4 when lew is 0, as for the value zero).
std::int64_t digits_of(const std::int64_t top, int lew) {
  return lew > 0 ? 4 * std::int64_t{lew - 1} + digit_count(top) : -4;
}

}  // namespace

// Schoolbook product of the two limb strings, carried once over a grid wide enough for the whole
// product. Limbs of one sign give column sums of the product's sign, so the truncating carry keeps
// negated limbs negated. The factors are read in full before a3 is written, so a3 may alias them.
void xxxx(const CJD* a1, const CJD* a2, CJD* a3) {
  const int n = record_length();
  const int la = clamp_count(a1->lew, n);
  const int lb = clamp_count(a2->lew, n);
  const std::int32_t f = a1->f_ != a2->f_ ? 1 : 0;
  const std::int64_t d1 = digits_of(la > 0 ? a1->l[la - 1] : 0, la);
  const std::int64_t d2 = digits_of(lb > 0 ? a2->l[lb - 1] : 0, lb);
  const std::int64_t mi = std::int64_t{a1->mi} + a2->mi;

  std::int64_t t[2 * kRecordLimbs + 2] = {};
  for (int i = 0; i < lb; ++i) {
    const std::int64_t b = a2->l[i];
    if (b == 0) continue;
    for (int j = 0; j < la; ++j) t[i + j] += b * a1->l[j];
  }
  cjd_detail::carry_pass(t, 0, la + lb);
  const int used = [&] {
    int u = la + lb + 1;
    while (u > 0 && t[u - 1] == 0) --u;
    return u;
  }();
  const std::int64_t digits = digits_of(used > 0 ? t[used - 1] : 0, used);
  // A product longer than the working length keeps its most significant GM limbs.
  const int drop = used > n ? used - n : 0;

  cjd_detail::clear_limbs(a3->l, 0, std::max(n, 9) + 1);
  for (int i = 0; i + drop < used; ++i) a3->l[i] = static_cast<std::int32_t>(t[i + drop]);
  a3->f_ = f;
  a3->lew = zu_wlen(a3);
  a3->le10 = zu_10len(a3);
  // The leading parts multiply to 10 or more exactly when the product has as many digits as both
  // factors together; then the leading digit is one place higher.
  a3->mi = wrap32(mi + (digits == d1 + d2 ? 1 : 0));
}

void xxxx(const CJD* a1, std::int32_t e, CJD* a3) {
  CJD c;
  fuzhi(&c, e);
  xxxx(a1, &c, a3);
}

void xxxx(std::int32_t e, const CJD* a2, CJD* a3) {
  CJD c;
  fuzhi(&c, e);
  xxxx(&c, a2, a3);
}
