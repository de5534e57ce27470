// Functions of cjd::Decimal values: square root, exponential, logarithms and powers, each the
// exact mathematical value rounded once to the calling thread's context (context().digits
// significant digits in context().rounding), in every mode and at every precision, as the
// arithmetic is. Results that are exact are exact (sqrt(0.0144) is 0.12, log10(1000) is 3,
// pow(4, 0.5) is 2) and raise no flag; every other result raises inexact and rounded. A result
// beyond the exponent range follows the context's overflow and underflow rules.
//
//   cjd::Context c;
//   c.digits = 50;
//   cjd::LocalContext guard(c);
//   std::cout << cjd::exp(cjd::Decimal(1)) << '\n';
//   // 2.7182818284590452353602874713526624977572470937000
#ifndef CJD_NUMBER_FUNCTIONS_H
#define CJD_NUMBER_FUNCTIONS_H

#include <cjd/base.h>

// Below C++17 <cjd/base.h> has stopped with its message; the rest is skipped so that it stays the
// only one.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) >= 201703L

#include <cjd/decimal.h>

#if defined(__GNUC__)
#pragma GCC visibility push(default)
#endif

namespace cjd {

// The square root. Throws std::domain_error for a negative x (the square root of zero is zero).
Decimal sqrt(const Decimal& x);

// e^x.
Decimal exp(const Decimal& x);

// The natural logarithm. Throws std::domain_error for x <= 0.
Decimal log(const Decimal& x);

// The logarithm to base 10: an integer exactly for every power of ten. Throws std::domain_error
// for x <= 0.
Decimal log10(const Decimal& x);

// x^y. Throws std::domain_error for a negative x with a y that is not an integer, and for zero to
// a negative power; zero to the power zero is 1, as in C and MPFR.
Decimal pow(const Decimal& x, const Decimal& y);

// x^n for an integer n of any built-in type: the same value as pow(x, Decimal(n)).
template <class T, decimal_detail::Integer<T> = 0>
inline Decimal pow(const Decimal& x, T n) {
  return pow(x, Decimal(n));
}

}  // namespace cjd

#if defined(__GNUC__)
#pragma GCC visibility pop
#endif

#endif  // C++17
#endif  // CJD_NUMBER_FUNCTIONS_H
