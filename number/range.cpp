// The exponent range: saturation, underflow to zero, and the thread's range status.
#include "number/range.h"

#include "kernel/limbs.h"

namespace cjd {
namespace {

// Constant-initialised, like GM: each thread starts with a clear status.
thread_local RangeStatus status;

}  // namespace

RangeStatus take_range_status() {
  const RangeStatus s = status;
  status = RangeStatus{};
  return s;
}

namespace detail {

void note_overflow() {
  status.overflow = true;
}

void note_underflow() {
  status.underflow = true;
}

bool overflow_noted() {
  return status.overflow;
}

void restore_range_status(const RangeStatus& earlier) {
  status.overflow = status.overflow || earlier.overflow;
  status.underflow = status.underflow || earlier.underflow;
}

void leave_range(CJD* r, std::int64_t mi, int n) {
  const int used = limbs_in_use(r->l, n);
  if (used > 0 && mi > kMaxExponent) {
    // The largest magnitude of the result's sign: every limb 9999 at the top exponent.
    const std::int32_t limb = r->l[used - 1] < 0 ? -(kBase - 1) : kBase - 1;
    for (int i = 0; i < n; ++i) r->l[i] = limb;
    r->f_ = limb < 0 ? 1 : 0;
    r->mi = kMaxExponent;
    r->lew = n;
    r->le10 = kLimbDigits * n;
    note_overflow();
    return;
  }
  if (used > 0) {
    clear_limbs(r->l, 0, n);
    note_underflow();
  }
  r->f_ = 0;
  r->mi = -1;
  r->lew = 0;
  r->le10 = -4;
}

}  // namespace detail
}  // namespace cjd
