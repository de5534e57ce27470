// Exact decimal values for the oracle: value = m * 10^e with m a GMP integer. The exponent stays
// apart from the integer, so that values far apart never need a power of ten as large as their
// distance. Nothing here calls the library: the record layout is read from its header only.
#ifndef CJD_TESTS_ORACLE_EXACT_H
#define CJD_TESTS_ORACLE_EXACT_H

#include <gmpxx.h>

#include <cstdint>
#include <string>

namespace oracle {

struct Dec {
  mpz_class m;
  std::int64_t e = 0;
};

// Stops the program with a message: an oracle asked for something it cannot answer.
[[noreturn]] void OracleFailure(const std::string& what);

mpz_class Pow10(std::int64_t k);              // 10^k, k >= 0
mpz_class Pow10000(std::int64_t k);           // 10000^k, k >= 0
std::int64_t DigitCount(const mpz_class& m);  // decimal digits of |m| (1 for 0)
int DigitCount(std::int64_t v);               // decimal digits of |v| (0 for 0)
std::int64_t FloorDiv(std::int64_t a, std::int64_t b);
mpz_class Factorial(unsigned long n);

inline bool IsZero(const Dec& d) {
  return d.m == 0;
}
// The exponent of the leading digit (of a non-zero value).
inline std::int64_t Lead(const Dec& d) {
  return d.e + DigitCount(d.m) - 1;
}
std::string ShowDec(const Dec& d);
// The value as a rational, for checks that divide or compare with fractions.
mpq_class Rational(const Dec& d);

int Compare(const Dec& a, const Dec& b);  // -1, 0 or 1
inline Dec Negate(Dec d) {
  d.m = -d.m;
  return d;
}
// Callers only add values whose lowest exponents lie within a few thousand places.
Dec Add(const Dec& a, const Dec& b);
inline Dec Multiply(const Dec& a, const Dec& b) {
  return Dec{a.m * b.m, a.e + b.e};
}

// The value truncated toward zero to its top n limbs, on the limb grid whose limb k holds the
// digits of weights 10^(anchor + 4k) .. 10^(anchor + 4k + 3).
Dec TruncateToLimbs(const Dec& d, int n, std::int64_t anchor);

// a + b truncated toward zero to its top n limbs on the limb grid of the units digit, for any
// distance between the two. The exact sum of values far apart would need as many digits as their
// distance; instead an operand whose every digit lies more than 4n + 4 places below the other's
// leading digit is replaced by a smaller one of the same sign. That changes nothing kept: with L
// the other operand and U = 10^(lead(L) - 4n - 4), L is a multiple of U (its aligned form has at
// most n + 1 limbs), so is the lowest kept unit, and both the operand and its replacement lie
// strictly between 0 and U, so the two sums lie between the same two multiples of U, on L's side.
Dec TruncatedSum(const Dec& a, const Dec& b, int n);

// The product of two limb strings (e the exponent of each lowest stored digit), kept to its top n
// limbs on the grid of the product's lowest digit, truncated toward zero.
Dec TruncatedProduct(const Dec& a, const Dec& b, int n);

// An integer as the record operations take it: its top n limbs on the grid of its units digit,
// truncated toward zero.
inline Dec IntegerOperand(const mpz_class& v, int n) {
  return TruncateToLimbs(Dec{v, 0}, n, 0);
}

}  // namespace oracle

#endif  // CJD_TESTS_ORACLE_EXACT_H
