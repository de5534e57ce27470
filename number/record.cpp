// The record's elementary operations: counts, assignment, powers, alignment, conversion.
#include <algorithm>
#include <array>
#include <cmath>

#include "number/cjd.h"
#include "number/limbs.h"

using cjd_detail::clamp_count;
using cjd_detail::digit_count;
using cjd_detail::limbs_in_use;
using cjd_detail::record_length;
using cjd_detail::wrap32;

CJD_CONSTANT_INIT thread_local std::int32_t GM = 40;

int zu_wlen(const CJD* a1) {
  return limbs_in_use(a1->l, record_length());
}

int zu_10len(const CJD* a1) {
  const int b = zu_wlen(a1);
  return cjd_detail::digit_string_length(b, b > 0 ? a1->l[b - 1] : 0);
}

void fuzhi(CJD* e, std::int32_t a) {
  // Up to l[max(GM, 9)]: the three limbs of a 32-bit value must be clear even at a small GM.
  cjd_detail::clear_limbs(e->l, 0, std::max(record_length(), 9) + 1);
  e->f_ = a < 0 ? 1 : 0;
  // Truncating division gives a negative value negated limbs; |l[2]| <= 21.
  e->l[2] = a / 100000000;
  e->l[1] = (a / kBase) % kBase;
  e->l[0] = a % kBase;
  e->mi = digit_count(a) - 1;
  e->lew = zu_wlen(e);
  e->le10 = zu_10len(e);
}

namespace {

// Powers of ten exactly as the step-by-step multiplication or division rounds them, built once:
// the conversion to double asks for them on every call. Beyond this span they are 0 or infinite
// and the loop below finds that in a few hundred steps.
constexpr int kTenPowerSpan = 400;

const double* ten_powers() {
  static const std::array<double, 2 * kTenPowerSpan + 1> table = [] {
    std::array<double, 2 * kTenPowerSpan + 1> t{};
    t[kTenPowerSpan] = 1.0;
    for (int j = 1; j <= kTenPowerSpan; ++j) {
      t[kTenPowerSpan + j] = t[kTenPowerSpan + j - 1] * 10.0;
      t[kTenPowerSpan - j] = t[kTenPowerSpan - j + 1] / 10.0;
    }
    return t;
  }();
  return table.data() + kTenPowerSpan;
}

}  // namespace

double fang(double a, int j) {
  if (a == 10.0 && j >= -kTenPowerSpan && j <= kTenPowerSpan) return ten_powers()[j];
  double s = 1.0;
  const bool divide = j < 0;
  std::int64_t steps = divide ? -std::int64_t{j} : j;
  while (steps > 0) {
    s = divide ? s / a : s * a;
    --steps;
    // Once s is 0 or infinite, or a is +-1, further steps can only flip the sign (for a base
    // with its sign bit set): finish by parity instead of looping up to 2^31 times.
    if (steps > 0 && (s == 0.0 || std::isinf(s) || std::fabs(a) == 1.0)) {
      if (std::signbit(a) && steps % 2 == 1) s = -s;
      break;
    }
  }
  return s;
}

std::int32_t fang(std::int32_t a, int j) {
  if (j > 0) {
    // Unsigned multiplication wraps like 32-bit arithmetic without overflow; squaring gives the
    // same residue as j single multiplications.
    std::uint32_t base = static_cast<std::uint32_t>(a);
    std::uint32_t s = 1;
    for (unsigned e = static_cast<unsigned>(j); e != 0; e >>= 1) {
      if (e & 1u) s *= base;
      base *= base;
    }
    return wrap32(s);
  }
  if (j == 0) return 1;
  // 1 divided by a, -j times, truncating: 0 for |a| >= 2 after the first step. A zero base is
  // never divided by; its negative powers are taken as 0.
  if (a == 1) return 1;
  if (a == -1) return (j % 2 == 0) ? 1 : -1;
  return 0;
}

void zhengli(CJD* e) {
  const int n = record_length();
  const int stored = clamp_count(e->lew, n);
  const int a = stored > 0 ? digit_count(e->l[stored - 1]) : 0;
  // The lowest stored digit has the exponent mi + 1 - le10; a shift of s digits brings it onto a
  // multiple of 4. Computed from the top limb's digits, which the stored le10 may not match.
  const int s = static_cast<int>(((std::int64_t{e->mi} + 1 - a) % 4 + 4) % 4);
  const int in_use = limbs_in_use(e->l, n);
  const int used = in_use > stored ? in_use : stored;

  // The value zero has no digit to align: it keeps the counts of zero whatever its exponent.
  if (in_use == 0) {
    e->lew = 0;
    e->le10 = -4;
    return;
  }

  // Already aligned, with limbs of at most four digits: the carry pass would change nothing, and
  // only the count is taken afresh. This is the common case for every operand seen twice.
  if (s == 0) {
    if (!cjd_detail::any_wide_limb(e->l, used)) {
      e->lew = in_use;
      return;
    }
  }

  // Work in 64 bits: a limb of a hand-written record may exceed four digits, and its product with
  // c must not overflow. Limbs above the stored count are recounted, not scaled.
  const std::int64_t c = fang(std::int32_t{10}, s);
  std::int64_t t[kRecordLimbs + 2];
  for (int i = 0; i < used; ++i) t[i] = i < stored ? e->l[i] * c : e->l[i];
  t[used] = 0;
  t[used + 1] = 0;
  cjd_detail::carry_pass(t, 0, used + 1);

  // The carry may need a limb above the working length: drop the lowest limbs instead, so that
  // the leading digits are always kept and the record keeps at most GM limbs.
  int top = used + 2;
  while (top > 0 && t[top - 1] == 0) --top;
  const int drop = top > n ? top - n : 0;
  for (int i = 0; i < n; ++i)
    e->l[i] = i + drop < used + 2 ? static_cast<std::int32_t>(t[i + drop]) : 0;
  e->le10 = wrap32(std::int64_t{e->le10} + s - 4 * drop);
  e->lew = zu_wlen(e);
}

double turndbl(const CJD* e) {
  const int lew = clamp_count(e->lew, record_length());
  if (lew <= 0) return 0.0;
  const int d = digit_count(e->l[lew - 1]);
  double f = 0.0;
  // Only the top six limbs (24 digits) contribute; each is scaled so the leading digit is units.
  for (int k = 0; k <= 5 && lew - 1 - k >= 0; ++k) {
    f = f + fang(10.0, -4 * k - (d - 1)) * e->l[lew - 1 - k];
  }
  return f * fang(10.0, e->mi);
}
