/*
 * Converts records and limb arrays in base 10000 to exact integers scaled by a power of ten and
 * back, so that expected results can be worked out and compared. ValueOf and RecordOf go in the
 * two directions, and DigitString and AlignedLimbCount build on ValueOf. Invalid recounts the
 * fields from the limbs, while the array functions handle bare limbs that have no sign or exponent
 * fields.
 */
#include "oracle/records.h"

#include <cstdlib>

namespace oracle {

Dec ValueOf(const CJD& r, int n) {
  mpz_class m = 0;
  for (int i = n - 1; i >= 0; --i) m = m * 10000 + r.l[i];
  if (m == 0) return Dec{};
  // lew and le10 are not consulted, so wrong counts do not change the value. With l[0] = 5000,
  // l[1] = 12 and mi = 3, m is 125000, of 6 digits, and e is 3 - 6 + 1 = -2, that is 1250.
  return Dec{m, std::int64_t{r.mi} - DigitCount(m) + 1};
}

CJD RecordOf(const Dec& d) {
  CJD e;
  e.f_ = d.m < 0 ? 1 : 0;
  for (std::int32_t& limb : e.l) limb = 0;
  if (IsZero(d)) {
    e.mi = -1;
    e.lew = 0;
    e.le10 = -4;
    return e;
  }
  mpz_class rest = abs(d.m);
  int lew = 0;
  for (; rest != 0; rest /= 10000) {
    if (lew == cjd::kRecordLimbs) OracleFailure("RecordOf: " + ShowDec(d) + " needs more limbs");
    const auto limb = static_cast<std::int32_t>(mpz_class(rest % 10000).get_si());
    // The limbs are cut from the magnitude, so the sign is put back on each one: -125000 gives
    // -5000, then -12.
    e.l[lew++] = d.m < 0 ? -limb : limb;
  }
  e.mi = static_cast<std::int32_t>(Lead(d));
  e.lew = lew;
  e.le10 = static_cast<std::int32_t>(DigitCount(d.m));
  return e;
}

std::string DigitString(const CJD& r, int n) {
  const Dec v = ValueOf(r, n);
  return IsZero(v) ? std::string() : mpz_class(abs(v.m)).get_str();
}

std::int64_t AlignedLimbCount(const CJD& r, int n) {
  const Dec d = ValueOf(r, n);
  if (IsZero(d)) return 0;
  // Both ends are floored because exponents below the point are negative: 12345678 with e = -2
  // leads at 5 and spans 1 - (-1) + 1 = 3 limbs, though two store it.
  return FloorDiv(Lead(d), 4) - FloorDiv(d.e, 4) + 1;
}

CJD Negated(CJD e, int n) {
  for (int i = 0; i < n; ++i) e.l[i] = -e.l[i];
  e.f_ = e.f_ == 1 ? 0 : 1;
  return e;
}

std::string Invalid(const CJD& e, int n, int zero_sign) {
  int top = -1;
  int sign = 0;
  for (int i = 0; i < n; ++i) {
    const std::int32_t v = e.l[i];
    if (v < -9999 || v > 9999) return "limb " + std::to_string(i) + " out of range";
    if (v == 0) continue;
    const int s = v < 0 ? -1 : 1;
    if (sign != 0 && s != sign) return "limbs of both signs";
    sign = s;
    top = i;
  }
  const int lew = top + 1;
  if (e.lew != lew) {
    return "lew " + std::to_string(e.lew) + " is not the count of limbs in use, " +
           std::to_string(lew);
  }
  // Testing for lew 0 first also keeps l[-1] from being read. Limbs 5000 and 12 give 4 * 1 + 2 =
  // 6.
  const int le10 = lew == 0 ? -4 : 4 * (lew - 1) + DigitCount(std::int64_t{e.l[top]});
  if (e.le10 != le10) {
    return "le10 " + std::to_string(e.le10) + " is not the digit count, " + std::to_string(le10);
  }
  const int want_f = sign < 0 ? 1 : (sign > 0 ? 0 : zero_sign);
  if (e.f_ != want_f) return "f_ " + std::to_string(e.f_) + " does not tell the sign";
  return std::string();
}

std::string Show(const CJD& e, int n) {
  int top = n - 1;
  while (top > 0 && e.l[top] == 0) --top;
  std::string s = "{" + std::to_string(e.f_) + ", {";
  for (int i = 0; i <= top; ++i) s += (i > 0 ? ", " : "") + std::to_string(e.l[i]);
  return s + "}, " + std::to_string(e.mi) + ", " + std::to_string(e.lew) + ", " +
         std::to_string(e.le10) + "}";
}

mpz_class ArrayValue(const std::int32_t* a, int n) {
  mpz_class v = 0;
  for (int i = n - 1; i >= 0; --i) v = v * 10000 + a[i];
  return v;
}

void SetArray(std::int32_t* a, const mpz_class& v, int n) {
  mpz_class rest = v % Pow10000(n);
  for (int i = 0; i < cjd::kRecordLimbs; ++i) {
    if (i >= n) {
      a[i] = kNeverALimb;
      continue;
    }
    a[i] = static_cast<std::int32_t>(mpz_class(rest % 10000).get_si());
    rest /= 10000;
  }
}

void ArrayAfterShortDivision(const std::int32_t* before, int n, int lowest, std::int32_t d,
                             std::int32_t* after) {
  for (int i = 0; i < cjd::kRecordLimbs; ++i) after[i] = before[i];
  if (d < 1 || d > cjd::kMaxLimbDivisor) return;
  const mpz_class v = ArrayValue(before, n);
  const mpz_class modulus = mpz_class(10000) * d;
  for (int i = lowest; i < n && v >= Pow10000(i); ++i) {
    // With limbs 5000 and 12, d = 7 and lowest = 0, limb 1 stays 12 and limb 0 becomes 125000 mod
    // 70000 = 55000, the remainder 5 times 10000 plus 5000.
    after[i] = static_cast<std::int32_t>(mpz_class(v / Pow10000(i) % modulus).get_si());
  }
}

std::string ShowArray(const std::int32_t* a) {
  int top = cjd::kRecordLimbs - 1;
  while (top > 0 && (a[top] == 0 || a[top] == kNeverALimb)) --top;
  std::string s = "{";
  for (int i = 0; i <= top; ++i) {
    s += i > 0 ? ", " : "";
    s += a[i] == kNeverALimb ? std::string("M") : std::to_string(a[i]);
  }
  int magic = 0;
  for (int i = top + 1; i < cjd::kRecordLimbs; ++i) magic += a[i] == kNeverALimb ? 1 : 0;
  return s + "} then " + std::to_string(magic) + " magic of " +
         std::to_string(cjd::kRecordLimbs - 1 - top) + " limbs";
}

}  // namespace oracle
