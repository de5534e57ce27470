// Shift by whole limbs and negation in place.
#include <cjd/cjd.h>
#include "kernel/limbs.h"
#include "number/operands.h"
#include "number/range.h"

using namespace cjd;
using namespace cjd::detail;

void lewmove(const CJD* a1, int a, CJD* a2) {
  if (a == 0) {
    *a2 = *a1;
    return;
  }
  const int n = record_length("lewmove");
  // The target's limbs are rewritten from a copy of the source's, so that a source that is the
  // target itself is read before it is cleared.
  std::int32_t src[kRecordLimbs];
  for (int i = 0; i < n; ++i) src[i] = a1->l[i];
  const std::int32_t lew = a1->lew, le10 = a1->le10, mi = a1->mi, f = a1->f_;
  cjd::detail::shift_limbs(src, a, n, a2->l);
  // The counts follow arithmetically, not recounted: they describe the shifted limbs even where
  // some were lost, as the division's working records rely on.
  a2->lew = wrap32(std::int64_t{lew} + a);
  a2->le10 = wrap32(std::int64_t{le10} + 4 * std::int64_t{a});
  a2->f_ = f;
  set_result_exponent(a2, std::int64_t{mi} + 4 * std::int64_t{a}, n);
}

void minus(CJD* a1) {
  a1->f_ = a1->f_ == 0 ? 1 : 0;
  cjd::detail::negate_limbs(a1->l, 0, record_length("minus"));
}
