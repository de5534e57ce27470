// Rounding of exact values for the oracle: a rational times a power of ten, cut to a multiple of a
// power of ten or to a number of significant digits in one of the eight modes of cjd::Rounding.
// Only the enumeration comes from the library's header; the decision is made here, from an
// integer quotient and the comparison of its remainder with half the divisor.
#ifndef CJD_TESTS_ORACLE_ROUNDING_H
#define CJD_TESTS_ORACLE_ROUNDING_H

#include <gmpxx.h>

#include <cstdint>
#include <string>

#include <cjd/decimal.h>

namespace oracle {

// A rounded value m * 10^e, and whether it differs from the value it was rounded from.
struct Rounded {
  mpz_class m;
  std::int64_t e = 0;
  bool inexact = false;
};

// The nearest multiple of 10^q to r * 10^shift in the direction the mode gives. The distance
// |shift - q| is a power of ten held as an integer: callers keep it within some thousands.
Rounded RoundToExponent(const mpq_class& r, std::int64_t shift, std::int64_t q, cjd::Rounding mode);

// r * 10^shift rounded to p >= 1 significant digits: the multiple of 10^(lead - p + 1), lead the
// exponent of the value's leading digit. A carry to a power of ten gives it with p digits or
// fewer (m below 10^p).
Rounded RoundToDigits(const mpq_class& r, std::int64_t shift, int p, cjd::Rounding mode);

// floor(log10 |r|) for a non-zero rational.
std::int64_t LeadingExponent(const mpq_class& r);

// The rounded value as a rational (the exponent kept small enough by the caller).
mpq_class RationalOf(const Rounded& x);

// "m e" for failure messages.
std::string ShowRounded(const Rounded& x);

// The name of a mode, as Python's decimal module spells it (ROUND_HALF_EVEN, ...).
const char* ModeName(cjd::Rounding mode);

}  // namespace oracle

#endif  // CJD_TESTS_ORACLE_ROUNDING_H
