/*
 * Implements exact arithmetic on an integer times a power of ten, and the truncated sum and
 * product built on it. Operands are scaled to the lower of their exponents, so no digit is lost
 * before TruncateToLimbs cuts. Zero operands are dealt with before Lead is asked for a leading
 * digit.
 */
#include "oracle/exact.h"

#include <cstdio>
#include <cstdlib>

namespace oracle {

void OracleFailure(const std::string& what) {
  std::fprintf(stderr, "\noracle: %s\n", what.c_str());
  std::abort();
}

mpz_class Pow10(std::int64_t k) {
  if (k < 0) OracleFailure("Pow10 of a negative exponent");
  mpz_class r;
  mpz_ui_pow_ui(r.get_mpz_t(), 10, static_cast<unsigned long>(k));
  return r;
}

mpz_class Pow10000(std::int64_t k) {
  if (k < 0) OracleFailure("Pow10000 of a negative exponent");
  mpz_class r;
  mpz_ui_pow_ui(r.get_mpz_t(), 10000, static_cast<unsigned long>(k));
  return r;
}

std::int64_t DigitCount(const mpz_class& m) {
  return static_cast<std::int64_t>(mpz_class(abs(m)).get_str().size());
}

int DigitCount(std::int64_t v) {
  int d = 0;
  for (; v != 0; v /= 10) ++d;
  return d;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  // C++ division rounds toward zero, so an inexact quotient of mixed signs is lowered by one: -1 /
  // 4 gives 0, then -1.
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

mpz_class Factorial(unsigned long n) {
  mpz_class f;
  mpz_fac_ui(f.get_mpz_t(), n);
  return f;
}

std::string ShowDec(const Dec& d) {
  return d.m.get_str() + "e" + std::to_string(d.e);
}

mpq_class Rational(const Dec& d) {
  if (d.e >= 0) return mpq_class(d.m * Pow10(d.e));
  // GMP expects rationals in lowest terms: 50e-1 starts as 50/10 and becomes 5/1.
  mpq_class v(d.m, Pow10(-d.e));
  v.canonicalize();
  return v;
}

int Compare(const Dec& a, const Dec& b) {
  const int sa = sgn(a.m), sb = sgn(b.m);
  if (sa != sb) return sa < sb ? -1 : 1;
  if (sa == 0) return 0;
  const std::int64_t la = Lead(a), lb = Lead(b);
  // Among negative values the larger leading exponent is the smaller number: -100 against -1 gives
  // -1.
  if (la != lb) return (la > lb) == (sa > 0) ? 1 : -1;
  // Equal leading exponents: the lowest exponents differ by less than the longer digit string.
  const std::int64_t e = a.e < b.e ? a.e : b.e;
  const int c = cmp(a.m * Pow10(a.e - e), b.m * Pow10(b.e - e));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

Dec Add(const Dec& a, const Dec& b) {
  if (IsZero(a)) return b;
  if (IsZero(b)) return a;
  const std::int64_t e = a.e < b.e ? a.e : b.e;
  if (a.e - e >= 100000 || b.e - e >= 100000) {
    OracleFailure("asked to add " + ShowDec(a) + " and " + ShowDec(b) + ", too far apart");
  }
  return Dec{a.m * Pow10(a.e - e) + b.m * Pow10(b.e - e), e};
}

Dec TruncateToLimbs(const Dec& d, int n, std::int64_t anchor) {
  if (IsZero(d)) return d;
  const std::int64_t top = FloorDiv(Lead(d) - anchor, 4);
  // The lowest weight kept. For 1234567 with n = 1 and anchor 0, the leading exponent 6 gives top
  // 1 and cut 4, so the result is 123e4.
  const std::int64_t cut = anchor + 4 * (top - n + 1);
  if (d.e >= cut) return d;
  mpz_class m;
  mpz_tdiv_q(m.get_mpz_t(), d.m.get_mpz_t(), Pow10(cut - d.e).get_mpz_t());
  return Dec{m, cut};
}

Dec TruncatedSum(const Dec& a, const Dec& b, int n) {
  Dec x = a, y = b;
  if (!IsZero(x) && !IsZero(y)) {
    Dec& small = Lead(x) < Lead(y) ? x : y;
    const Dec& large = Lead(x) < Lead(y) ? y : x;
    const std::int64_t u = Lead(large) - 4 * n - 4;
    // The replacement keeps the sign so that a borrow still happens: with n = 1, 1e20 minus 1
    // becomes 1e20 minus 1e10, and both truncate to 9999e16.
    if (Lead(small) + 1 <= u) small = Dec{mpz_class(sgn(small.m)), u - 2};
  }
  return TruncateToLimbs(Add(x, y), n, 0);
}

Dec TruncatedProduct(const Dec& a, const Dec& b, int n) {
  if (IsZero(a) || IsZero(b)) return Dec{};
  return TruncateToLimbs(Multiply(a, b), n, a.e + b.e);
}

}  // namespace oracle
