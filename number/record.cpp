// The record's elementary operations: counts, assignment, powers, alignment, conversion.
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include <cjd/cjd.h>
#include "kernel/limbs.h"
#include "kernel/words.h"
#include "number/operands.h"

using namespace cjd;
using namespace cjd::detail;

// Constant-initialised, as its declaration says.
#if defined(__clang__)
[[clang::require_constant_initialization]] thread_local std::int32_t GM = 40;
#elif defined(__GNUC__) && __GNUC__ >= 10
__constinit thread_local std::int32_t GM = 40;
#else
thread_local std::int32_t GM = 40;
#endif

cjd::WorkingLength::WorkingLength(std::int32_t gm) : saved_(GM) {
  if (gm < 1 || gm > kMaxRecordWorkingLength) {
    throw std::invalid_argument("cjd::WorkingLength: " + std::to_string(gm) + " is outside 1.." +
                                std::to_string(kMaxRecordWorkingLength));
  }
  GM = gm;
}

int zu_wlen(const CJD* a1) {
  return limbs_in_use(a1->l, record_length("zu_wlen"));
}

int zu_10len(const CJD* a1) {
  const int b = zu_wlen(a1);
  return cjd::detail::digit_string_length(b, b > 0 ? a1->l[b - 1] : 0);
}

void cjd::assign_integer(CJD* e, bool negative, const std::int32_t* limbs, int count) {
  const int n = record_length("fuzhi");
  // Up to l[max(GM, 9)]: the limbs of a wide integer must be clear even at a small GM.
  clear_limbs(e->l, n, std::max(n, 9) + 1);
  count = clamp_count(count, kMaxIntegerLimbs);
  count = limbs_in_use(limbs, count);
  // A value longer than the working length keeps its top GM limbs (truncated toward zero); its
  // exponent is that of the whole value.
  const int drop = keep_top_limbs(limbs, count, n, e->l);
  if (negative) negate_limbs(e->l, 0, count - drop);
  e->f_ = negative && count > 0 ? 1 : 0;
  const int top_digits = count > 0 ? digit_count(limbs[count - 1]) : 0;
  e->mi = count > 0 ? 4 * (count - 1) + top_digits - 1 : -1;
  // The top limb kept is the value's own, non-zero: the counts follow without a scan.
  e->lew = count - drop;
  e->le10 = count > 0 ? 4 * (e->lew - 1) + top_digits : -4;
}

void fuzhi(CJD* e, std::int32_t a) {
  cjd::detail::assign_any_integer(e, a);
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

namespace cjd::detail {

// The aligned form of e with every stored digit kept, in t[0 .. count-1] (count <= n + 1, since
// the shift adds at most three digits to at most n limbs); returns count and the digit shift s.
// t needs room for kRecordLimbs + 2 values.
static int aligned_digits(const CJD* e, int n, std::int64_t* t, int* shift) {
  const int stored = clamp_count(e->lew, n);
  const int a = stored > 0 ? digit_count(e->l[stored - 1]) : 0;
  // The lowest stored digit has the exponent mi + 1 - le10; a shift of s digits brings it onto a
  // multiple of 4. Computed from the top limb's digits, which the stored le10 may not match.
  const int s = static_cast<int>(((std::int64_t{e->mi} + 1 - a) % 4 + 4) % 4);
  const int used = std::max(limbs_in_use(e->l, n), stored);
  // Work in 64 bits: a limb of a hand-written record may exceed four digits, and its product with
  // c must not overflow. Limbs above the stored count are recounted, not scaled.
  const auto c = static_cast<std::int64_t>(kTenPowers[s]);
  for (int i = 0; i < used; ++i) t[i] = i < stored ? e->l[i] * c : e->l[i];
  t[used] = 0;
  t[used + 1] = 0;
  carry_pass(t, 0, used + 1);
  *shift = s;
  return limbs_in_use(t, used + 2);
}

// True when e is aligned with limbs of at most four digits: alignment would change nothing but the
// count. This is the common case for every operand seen twice.
static bool already_aligned(const CJD* e, int n, int in_use) {
  const int stored = clamp_count(e->lew, n);
  const int a = stored > 0 ? digit_count(e->l[stored - 1]) : 0;
  if ((std::int64_t{e->mi} + 1 - a) % 4 != 0) return false;
  return !any_wide_limb(e->l, std::max(in_use, stored));
}

const CJD* align_exactly(CJD* e, int n, CJD* scratch) {
  const int in_use = limbs_in_use(e->l, n);
  // The value zero has no digit to align: it keeps the counts of zero whatever its exponent.
  if (in_use == 0) {
    e->lew = 0;
    e->le10 = -4;
    return e;
  }
  if (already_aligned(e, n, in_use)) {
    e->lew = in_use;
    return e;
  }
  std::int64_t t[cjd::kRecordLimbs + 2];
  int s = 0;
  const int count = aligned_digits(e, n, t, &s);
  // A full-length record whose point is not on a limb boundary needs one limb more than the
  // working length: it is left as it was, and the aligned copy goes to scratch.
  CJD* out = count > n ? scratch : e;
  if (out != e) {
    out->f_ = e->f_;
    out->mi = e->mi;
  }
  keep_top_limbs(t, count, count > n ? count : n, out->l);
  out->le10 = wrap32(std::int64_t{e->le10} + s);
  out->lew = count;
  return out;
}

}  // namespace cjd::detail

void zhengli(CJD* e) {
  const int n = record_length("zhengli");
  // zhengli takes any record, limbs of more than four digits included, so it aligns exactly.
  CJD copy;
  const CJD* v = cjd::detail::align_exactly(e, n, &copy);
  if (v == e) return;
  // The record holds at most GM limbs: when the aligned form needs one more, the lowest limb is
  // dropped, so that the leading digits are always kept.
  const int drop = cjd::detail::keep_top_limbs(v->l, v->lew, n, e->l);
  e->le10 = wrap32(std::int64_t{v->le10} - 4 * drop);
  e->lew = zu_wlen(e);
}

double turndbl(const CJD* e) {
  const int lew = clamp_count(e->lew, record_length("turndbl"));
  if (lew <= 0) return 0.0;
  const int d = digit_count(e->l[lew - 1]);
  double f = 0.0;
  // Only the top six limbs (24 digits) contribute; each is scaled so the leading digit is units.
  for (int k = 0; k <= 5 && lew - 1 - k >= 0; ++k) {
    f = f + fang(10.0, -4 * k - (d - 1)) * e->l[lew - 1 - k];
  }
  return f * fang(10.0, e->mi);
}
