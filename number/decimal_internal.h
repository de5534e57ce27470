// What the value type's sources share (internal): access to a Decimal's fields, and the one way a
// result becomes a Decimal: an exact (or sticky) coefficient in a work buffer, rounded once, held
// to the exponent range, its signals raised in the thread's context and, when trapped, thrown.
#ifndef CJD_NUMBER_DECIMAL_INTERNAL_H
#define CJD_NUMBER_DECIMAL_INTERNAL_H

#include <cstdint>

#include <cjd/decimal.h>
#include "kernel/coefficients.h"

namespace cjd {

static_assert(kMaxDigits <= detail::kMaxCoefficientDigits, "a coefficient fits its words");
static_assert(decimal_detail::kWordBase == detail::kDecimalWordBase,
              "the header's words are the kernel's decimal words");

struct DecimalAccess {
  static const std::uint64_t* words(const Decimal& x) { return x.words(); }
  static int size(const Decimal& x) { return x.size_; }
  static std::int32_t exponent(const Decimal& x) { return x.exponent_; }
  static void assign(Decimal* x, bool negative, const std::uint64_t* w, int n,
                     std::int32_t exponent) {
    x->assign_words(negative, w, n, exponent);
  }
};

namespace detail {

// An unrounded result: (-1)^negative * w[0 .. n-1] * 10^exponent, plus, when sticky, a non-zero
// part below its lowest digit (less than one unit of it). w has room for one word more than any
// result, for the carry of rounding up.
struct Unrounded {
  std::uint64_t w[kMaxWorkWords + 1];
  int n = 0;
  std::int64_t exponent = 0;
  bool negative = false;
  bool sticky = false;
};

// Cuts the digits of r below 10^lowest in the given mode (nothing when none lies below);
// afterwards r.exponent is at least lowest and r.sticky false. Returns inexact | rounded when a
// non-zero part was discarded. A sticky r has a digit below 10^lowest.
Signal cut_below(Unrounded* r, std::int64_t lowest, Rounding mode);

// Rounds r to `digits` significant digits in the given mode, holds it to the exponent range,
// raises the signals (with `raised`) in the thread's context, throws for a trapped one (out
// unchanged) and stores the result in *out otherwise. An untrapped overflow gives the largest
// magnitude of `largest_digits` digits (of `digits` when it is 0).
void deliver(Unrounded* r, int digits, Rounding mode, Signal raised, Decimal* out,
             int largest_digits = 0);

// Raises the signals in the thread's context and throws for a trapped one.
void signal(Signal raised);

}  // namespace detail
}  // namespace cjd

#endif  // CJD_NUMBER_DECIMAL_INTERNAL_H
