#include "oracle/rounding.h"

#include "oracle/exact.h"

namespace oracle {

namespace {

// How the discarded part of a cut compares with half a unit of the last kept place.
enum class Rest { kNone, kBelowHalf, kHalf, kAboveHalf };

// Whether the magnitude `kept` (the cut toward zero) moves one unit away from zero.
bool Away(cjd::Rounding mode, bool negative, const mpz_class& kept, Rest rest) {
  if (rest == Rest::kNone) return false;
  const bool even = mpz_even_p(kept.get_mpz_t()) != 0;
  const unsigned long last = mpz_fdiv_ui(kept.get_mpz_t(), 10);
  switch (mode) {
    case cjd::Rounding::half_even:
      return rest == Rest::kAboveHalf || (rest == Rest::kHalf && !even);
    case cjd::Rounding::half_up:
      return rest != Rest::kBelowHalf;
    case cjd::Rounding::half_down:
      return rest == Rest::kAboveHalf;
    case cjd::Rounding::up:
      return true;
    case cjd::Rounding::down:
      return false;
    case cjd::Rounding::ceiling:
      return !negative;
    case cjd::Rounding::floor:
      return negative;
    case cjd::Rounding::zero_five_up:
      return last == 0 || last == 5;
  }
  OracleFailure("not a rounding mode");
}

}  // namespace

std::int64_t LeadingExponent(const mpq_class& r) {
  if (r == 0) OracleFailure("LeadingExponent of zero");
  const mpz_class num = abs(r.get_num());
  const mpz_class& den = r.get_den();
  // num / den lies between 10^(a-1) / 10^b and 10^a / 10^(b-1): floor(log10) is a-b-1 or a-b.
  const std::int64_t guess = DigitCount(num) - DigitCount(den);
  const bool at_least = guess >= 0 ? num >= den * Pow10(guess) : num * Pow10(-guess) >= den;
  return at_least ? guess : guess - 1;
}

Rounded RoundToExponent(const mpq_class& r, std::int64_t shift, std::int64_t q,
                        cjd::Rounding mode) {
  const bool negative = r < 0;
  // |r| * 10^(shift - q) as num / den: the cut toward zero is their integer quotient.
  mpz_class num = abs(r.get_num());
  mpz_class den = r.get_den();
  if (shift >= q) {
    num *= Pow10(shift - q);
  } else {
    den *= Pow10(q - shift);
  }
  mpz_class kept, remainder;
  mpz_tdiv_qr(kept.get_mpz_t(), remainder.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
  Rest rest = Rest::kNone;
  if (remainder != 0) {
    const int c = cmp(2 * remainder, den);
    rest = c < 0 ? Rest::kBelowHalf : (c == 0 ? Rest::kHalf : Rest::kAboveHalf);
  }
  if (Away(mode, negative, kept, rest)) ++kept;
  Rounded out;
  out.m = negative ? mpz_class(-kept) : kept;
  out.e = q;
  out.inexact = rest != Rest::kNone;
  return out;
}

Rounded RoundToDigits(const mpq_class& r, std::int64_t shift, int p, cjd::Rounding mode) {
  if (p < 1) OracleFailure("RoundToDigits needs p >= 1");
  if (r == 0) return Rounded{};
  const std::int64_t lead = LeadingExponent(r) + shift;
  Rounded out = RoundToExponent(r, shift, lead - p + 1, mode);
  // A carry out of the top digit (9.99 to 10.0) gives 10^p: one digit fewer, the same value.
  if (abs(out.m) == Pow10(p)) {
    out.m /= 10;
    ++out.e;
  }
  return out;
}

mpq_class RationalOf(const Rounded& x) {
  mpq_class v(x.m);
  if (x.e >= 0) {
    v *= Pow10(x.e);
  } else {
    v /= Pow10(-x.e);
  }
  v.canonicalize();
  return v;
}

std::string ShowRounded(const Rounded& x) {
  return x.m.get_str() + "e" + std::to_string(x.e) + (x.inexact ? " (inexact)" : " (exact)");
}

const char* ModeName(cjd::Rounding mode) {
  switch (mode) {
    case cjd::Rounding::half_even:
      return "ROUND_HALF_EVEN";
    case cjd::Rounding::half_up:
      return "ROUND_HALF_UP";
    case cjd::Rounding::half_down:
      return "ROUND_HALF_DOWN";
    case cjd::Rounding::up:
      return "ROUND_UP";
    case cjd::Rounding::down:
      return "ROUND_DOWN";
    case cjd::Rounding::ceiling:
      return "ROUND_CEILING";
    case cjd::Rounding::floor:
      return "ROUND_FLOOR";
    case cjd::Rounding::zero_five_up:
      return "ROUND_05UP";
  }
  return "?";
}

}  // namespace oracle
