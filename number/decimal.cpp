// cjd::Decimal: construction, the four operations over copies of the records, the value
// comparison and the conversions.
#include <cjd/decimal.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "kernel/limbs.h"
#include "kernel/text_out.h"
#include "kernel/words.h"
#include "number/operands.h"
#include "number/range.h"

using cjd::detail::clamp_count;
using cjd::detail::digit_count;
using cjd::detail::record_length;

namespace cjd {
namespace {

// The value zero as fuzhi stores it, every limb 0; built once.
const CJD& zero_record() {
  static const CJD zero = [] {
    CJD e{};
    fuzhi(&e, std::int32_t{0});
    return e;
  }();
  return zero;
}

// Keeps the stored form of zero single: the operations may leave zero with f_ 1 (a product of
// factors of different sign) or with the exponent of its operands.
void settle(CJD* e) {
  if (e->lew == 0) *e = zero_record();
}

// Runs an operation with a clear overflow record, so that its own overflow is seen, then gives
// the thread its earlier status back with the operation's events added. An overflow throws: a
// Decimal is never the saturated stand-in of a larger value.
template <class Operation>
void within_range(const char* what, Operation operation) {
  const RangeStatus earlier = take_range_status();
  operation();
  const bool overflow = cjd::detail::overflow_noted();
  cjd::detail::restore_range_status(earlier);
  if (overflow) {
    throw std::overflow_error(std::string("cjd::Decimal: ") + what +
                              " is above the exponent range");
  }
}

// Copies the fields and l[0] .. l[n-1] of a into x, as the working length n takes a: a record
// made under a longer working length keeps its top n limbs (truncated toward zero, the leading
// digit's exponent unchanged), so that the operations, which read l[0] .. l[n-1], see its leading
// digits. A Decimal's limbs from its lew up are 0, so the copied limbs above it are 0 too.
void fit(const CJD& a, int n, CJD* x) {
  const int drop = cjd::detail::keep_top_limbs(a.l, clamp_count(a.lew, cjd::kRecordLimbs), n, x->l);
  x->f_ = a.f_;
  x->mi = a.mi;
  x->lew = a.lew - drop;
  x->le10 = a.le10 - cjd::kLimbDigits * drop;
}

// Working copies of the operands: the sums align their operands in place, and any operation takes
// only the top limbs of a record longer than the working length. Whole-record copies would cost
// more than a short sum, so one pair per thread is kept from call to call and only the fields and
// the limbs below GM are rewritten. The operations read nothing else; the limbs above hold zeros
// or earlier values, never indeterminate ones.
struct Operands {
  CJD x{}, y{};
};
thread_local Operands operands;

// A multiplication or division operand: the Decimal's own record when it fits the working
// length (those operations only read their operands), else its top limbs in *spare (one of the
// working copies).
const CJD* readable(const CJD& a, int n, CJD* spare) {
  if (a.lew <= n) return &a;
  fit(a, n, spare);
  return spare;
}

// The magnitude's digit string regrouped from the leading digit: group k (k = 0 the top) holds
// digits 4k .. 4k+3 of the string, zeros past its end. These are the limbs of |N| * 10^(4 - d),
// d the top limb's digit count, read from the top; a record stores count limbs, so count groups
// hold its whole string.
void groups_from_lead(const CJD& e, int count, std::int32_t* g) {
  auto magnitude = [&](int i) { return e.l[i] < 0 ? -e.l[i] : e.l[i]; };
  const int d = digit_count(magnitude(count - 1));
  // 10^(4 - d) and 10^d: d is 1 .. 4, the top limb of a valid record being non-zero.
  const auto up = static_cast<std::int32_t>(detail::kTenPowers[kLimbDigits - d]);
  const auto down = static_cast<std::int32_t>(detail::kTenPowers[d]);
  for (int k = 0; k < count; ++k) {
    const int i = count - 1 - k;
    const std::int32_t low = i > 0 ? magnitude(i - 1) : 0;
    g[k] = magnitude(i) % down * up + low / down;
  }
}

}  // namespace

Decimal::Decimal() : r_(zero_record()) {}

Decimal::Decimal(Blank) : r_{} {}

Decimal::Decimal(std::string_view text) : r_(zero_record()) {
  const ParseResult p = parse(text, &r_);
  if (!p) {
    throw std::invalid_argument(std::string("cjd::Decimal: ") + p.reason + " at offset " +
                                std::to_string(p.offset));
  }
}

Decimal::Decimal(const CJD& record) : r_(zero_record()) {
  const int n = record_length("Decimal");
  r_.f_ = record.f_;
  r_.mi = record.mi;
  for (int i = 0; i < n; ++i) r_.l[i] = record.l[i];
  r_.lew = zu_wlen(&r_);
  r_.le10 = zu_10len(&r_);
  settle(&r_);
  if (r_.lew > 0 && r_.mi > kMaxExponent) {
    throw std::overflow_error("cjd::Decimal: the record's exponent " + std::to_string(r_.mi) +
                              " is above the exponent range");
  }
  if (r_.lew > 0 && r_.mi < kMinExponent) {
    cjd::detail::note_underflow();
    r_ = zero_record();
  }
}

void Decimal::assign_integer(bool negative, const std::int32_t* limbs, int count) {
  r_ = zero_record();
  if (count == 0) return;
  // Zero limbs below the lowest non-zero one are not stored (mi keeps the value); beyond the
  // working length only the top limbs are kept.
  int low = cjd::detail::lowest_limb_in_use(limbs, count);
  const int n = record_length("Decimal");
  if (count - low > n) low = count - n;
  for (int j = low; j < count; ++j) r_.l[j - low] = negative ? -limbs[j] : limbs[j];
  r_.f_ = negative ? 1 : 0;
  r_.mi = 4 * (count - 1) + cjd::detail::digit_count(limbs[count - 1]) - 1;
  r_.lew = zu_wlen(&r_);
  r_.le10 = zu_10len(&r_);
}

Decimal Decimal::sum(const Decimal& a, const Decimal& b, bool subtract) {
  const int n = record_length(subtract ? "operator-" : "operator+");
  Operands& o = operands;
  fit(a.r_, n, &o.x);
  fit(b.r_, n, &o.y);
  Decimal r{Decimal::Blank{}};
  within_range(subtract ? "the difference" : "the sum", [&] {
    if (subtract) {
      minus(&o.x, &o.y, &r.r_);
    } else {
      add(&o.x, &o.y, &r.r_);
    }
  });
  settle(&r.r_);
  return r;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
  return Decimal::sum(a, b, false);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
  return Decimal::sum(a, b, true);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
  const int n = record_length("operator*");
  const CJD* x = readable(a.r_, n, &operands.x);
  const CJD* y = readable(b.r_, n, &operands.y);
  Decimal r{Decimal::Blank{}};
  within_range("the product", [&] { xxxx(x, y, &r.r_); });
  settle(&r.r_);
  return r;
}

Decimal operator/(const Decimal& a, const Decimal& b) {
  const int n = record_length("operator/");
  const CJD* x = readable(a.r_, n, &operands.x);
  const CJD* y = readable(b.r_, n, &operands.y);
  if (y->lew == 0) throw std::domain_error("cjd::Decimal: division by zero");
  if (x->lew == 0) return Decimal();
  Decimal r{Decimal::Blank{}};
  int flag = cjd::kQuotientFractional;
  within_range("the quotient", [&] { flag = xchu(x, y, &r.r_); });
  if (flag == cjd::kNoQuotient) {
    throw std::domain_error("cjd::Decimal: division needs a working length of 3 or more");
  }
  settle(&r.r_);
  return r;
}

Decimal& Decimal::operator+=(const Decimal& b) {
  return *this = *this + b;
}
Decimal& Decimal::operator-=(const Decimal& b) {
  return *this = *this - b;
}
Decimal& Decimal::operator*=(const Decimal& b) {
  return *this = *this * b;
}
Decimal& Decimal::operator/=(const Decimal& b) {
  return *this = *this / b;
}

Decimal Decimal::operator-() const {
  Decimal r = *this;
  if (r_.lew == 0) return r;
  // Every stored limb, not only those below the current GM: negation is exact at any length.
  r.r_.f_ = r_.f_ == 1 ? 0 : 1;
  cjd::detail::negate_limbs(r.r_.l, 0, r_.lew);
  return r;
}

int compare(const Decimal& a, const Decimal& b) {
  const CJD& x = a.record();
  const CJD& y = b.record();
  const int cx = clamp_count(x.lew, cjd::kMaxRecordWorkingLength);
  const int cy = clamp_count(y.lew, cjd::kMaxRecordWorkingLength);
  const int sx = cx == 0 ? 0 : (x.l[cx - 1] < 0 ? -1 : 1);
  const int sy = cy == 0 ? 0 : (y.l[cy - 1] < 0 ? -1 : 1);
  if (sx != sy) return sx < sy ? -1 : 1;
  if (sx == 0) return 0;
  if (x.mi != y.mi) return (x.mi > y.mi) == (sx > 0) ? 1 : -1;
  // Same sign and leading exponent: the digit strings decide, read from the leading digit, with
  // zeros past the end of the shorter one (trailing zeros do not change a value).
  std::int32_t gx[cjd::kRecordLimbs], gy[cjd::kRecordLimbs];
  groups_from_lead(x, cx, gx);
  groups_from_lead(y, cy, gy);
  for (int k = 0; k < std::max(cx, cy); ++k) {
    const std::int32_t u = k < cx ? gx[k] : 0;
    const std::int32_t v = k < cy ? gy[k] : 0;
    if (u != v) return (u > v) == (sx > 0) ? 1 : -1;
  }
  return 0;
}

std::string Decimal::to_string() const {
  // Every stored limb is read, whatever the current working length: to_string reads the limbs
  // below GM, so GM covers the record while it runs (it is restored however the call ends).
  struct Cover {
    std::int32_t saved = GM;
    ~Cover() { GM = saved; }
  } cover;
  const int reach = std::max(clamp_count(r_.lew, kMaxRecordWorkingLength), 1);
  GM = std::max(clamp_count(GM, kMaxRecordWorkingLength), reach);
  return cjd::to_string(r_);
}

double Decimal::to_double() const {
  const int count = clamp_count(r_.lew, kRecordLimbs);
  if (count == 0) return 0.0;
  const bool negative = r_.l[count - 1] < 0;
  const double sign = negative ? -1.0 : 1.0;
  // Far outside the doubles the answer needs no digits: above 10^400 every value is beyond the
  // largest finite double (about 1.8 * 10^308), below 10^-399 every value is under half the
  // smallest subnormal (about 4.9 * 10^-324) and rounds to zero.
  constexpr std::int32_t kBeyondDouble = 400;
  if (r_.mi > kBeyondDouble) return sign * HUGE_VAL;
  if (r_.mi < -kBeyondDouble) return sign * 0.0;
  // The digits with the exponent of the lowest one, read by the standard library's conversion,
  // which rounds correctly (to nearest, ties to even) and depends on no locale.
  std::string text;
  {
    cjd::detail::TextOut out(&text);
    auto magnitude = [&](int i) { return std::int64_t{r_.l[i] < 0 ? -r_.l[i] : r_.l[i]}; };
    out.decimal(magnitude(count - 1));
    for (int i = count - 2; i >= 0; --i) out.four_digits(magnitude(i));
  }
  const auto digits = static_cast<std::int64_t>(text.size());
  text += 'e';
  text += std::to_string(std::int64_t{r_.mi} - digits + 1);
  double v = 0.0;
  const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), v);
  if (read.ec == std::errc::result_out_of_range) v = r_.mi > 0 ? HUGE_VAL : 0.0;
  return sign * v;
}

bool Decimal::is_integer() const {
  const int count = clamp_count(r_.lew, cjd::kMaxRecordWorkingLength);
  if (count == 0) return true;
  // The lowest digit of l[0] has the exponent mi - (digits in the string) + 1; the lowest
  // non-zero digit lies 4 places up per limb below it and one per trailing zero in its limb.
  const int i = cjd::detail::lowest_limb_in_use(r_.l, count);
  const int zeros = cjd::detail::trailing_zero_digits(r_.l[i]);
  const std::int64_t digits =
      std::int64_t{cjd::kLimbDigits} * (count - 1) + digit_count(r_.l[count - 1]);
  const std::int64_t lowest = std::int64_t{r_.mi} - digits + 1 + cjd::kLimbDigits * i + zeros;
  return lowest >= 0;
}

std::ostream& operator<<(std::ostream& os, const Decimal& d) {
  return os << d.to_string();
}

}  // namespace cjd
