// The functions of cjd::Decimal (sqrt, exp, log, log10, pow) against an oracle of their own: the
// exact value enclosed by MPFR with outward rounding at a precision well beyond the context's,
// then cut by the test tree's own rounding (oracle/rounding.h) to the context's digits in the
// context's mode. An enclosure decides the result only when every value inside it rounds alike;
// otherwise MPFR works again at twice the precision. Results that are rational are found exactly
// with GMP (square roots always, logarithms of powers of ten, powers with rational values) and
// rounded from the exact rational. Then domain errors, the ends of the exponent range, values
// beside rounding boundaries in every mode, random arguments at many precisions, and powers of
// built-in integers.
#include <mpfr.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <cjd/decimal.h>
#include <cjd/functions.h>
#include "decimal_values.h"
#include "oracle/exact.h"
#include "oracle/rounding.h"

namespace {

using cjd::Context;
using cjd::Decimal;
using cjd::LocalContext;
using cjd::Rounding;
using cjd::Signal;
using oracle::Dec;
using oracle::Rounded;

using namespace decimal_values;

// Past this many failures a test stops: the first ones tell what is wrong.
constexpr int kFailureLimit = 20;

std::string Text(const Dec& d) {
  return d.m.get_str() + "e" + std::to_string(d.e);
}

Decimal Make(const Dec& d) {
  return Decimal(Text(d));
}

Dec ExactOf(const Decimal& x) {
  return Normal(ParseExact(x.to_string()));
}

// Significant digits of a normalised value.
std::int64_t Length(const Dec& d) {
  return oracle::DigitCount(d.m);
}

// ---- MPFR enclosures --------------------------------------------------------------------------

// An MPFR number for the lifetime of the object.
struct Mp {
  explicit Mp(mpfr_prec_t prec) { mpfr_init2(v, prec); }
  ~Mp() { mpfr_clear(v); }
  Mp(const Mp&) = delete;
  Mp& operator=(const Mp&) = delete;
  mpfr_t v;
};

// Results reach 10^(+-10^9), about 2^(+-3.3 * 10^9): beyond MPFR's default exponent range.
void WidenMpfrRange() {
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_set_emax(mpfr_get_emax_max());
}

// [lo, hi] holds 10^k.
void EnclosePow10(std::int64_t k, Mp& lo, Mp& hi) {
  mpfr_set_ui(lo.v, 10, MPFR_RNDN);
  mpfr_pow_si(lo.v, lo.v, static_cast<long>(k), MPFR_RNDD);
  mpfr_set_ui(hi.v, 10, MPFR_RNDN);
  mpfr_pow_si(hi.v, hi.v, static_cast<long>(k), MPFR_RNDU);
}

// [lo, hi] holds d's value: each step rounded outward.
void Enclose(const Dec& d, Mp& lo, Mp& hi) {
  const mpz_class a = abs(d.m);
  Mp tl(mpfr_get_prec(lo.v)), th(mpfr_get_prec(hi.v));
  EnclosePow10(d.e, tl, th);
  mpfr_set_z(lo.v, a.get_mpz_t(), MPFR_RNDD);
  mpfr_set_z(hi.v, a.get_mpz_t(), MPFR_RNDU);
  mpfr_mul(lo.v, lo.v, tl.v, MPFR_RNDD);
  mpfr_mul(hi.v, hi.v, th.v, MPFR_RNDU);
  if (d.m < 0) {
    mpfr_swap(lo.v, hi.v);
    mpfr_neg(lo.v, lo.v, MPFR_RNDN);
    mpfr_neg(hi.v, hi.v, MPFR_RNDN);
  }
}

// The exact value of a finite MPFR number: z * 2^e. When `nudge` is +1 or -1 the value moves by
// a quarter of its last bit's weight (at most half a unit): see Truth::kBounds.
mpq_class RationalOf(const mpfr_t v, int nudge) {
  mpz_class z;
  const mpfr_exp_t e = mpfr_get_z_2exp(z.get_mpz_t(), v);
  mpq_class q(z);
  // The least of the bit weight and 1/2, halved: below both the grid of v and the integers.
  const mpfr_exp_t step = std::min<mpfr_exp_t>(e, -1) - 1;
  if (nudge != 0) {
    // q + nudge * 2^(step - e), in units of 2^e.
    mpq_class d(1);
    mpq_div_2exp(d.get_mpq_t(), d.get_mpq_t(), static_cast<mp_bitcnt_t>(e - step));
    q += nudge > 0 ? d : mpq_class(-d);
  }
  if (e >= 0) {
    mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(e));
  } else {
    mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-e));
  }
  return q;
}

// An approximation of v with at most n significant digits (to build arguments, not to judge).
Dec Approximate(const mpfr_t v, int n) {
  if (mpfr_zero_p(v)) return Dec{};
  const mpfr_prec_t prec = mpfr_get_prec(v);
  const double l10 = static_cast<double>(mpfr_get_exp(v)) * 0.30102999566398120;
  const std::int64_t k = static_cast<std::int64_t>(std::floor(l10)) - n - 2;
  Mp tl(prec), th(prec), s(prec);
  EnclosePow10(-k, tl, th);
  mpfr_mul(s.v, v, tl.v, MPFR_RNDN);
  mpz_class z;
  mpfr_get_z(z.get_mpz_t(), s.v, MPFR_RNDN);
  const Rounded r = oracle::RoundToDigits(mpq_class(z), k, n, Rounding::half_even);
  return Normal(Dec{r.m, r.e});
}

// ---- The oracle --------------------------------------------------------------------------------

enum class Fn { kSqrt, kExp, kLog, kLog10, kPow };

const char* FnName(Fn f) {
  switch (f) {
    case Fn::kSqrt:
      return "sqrt";
    case Fn::kExp:
      return "exp";
    case Fn::kLog:
      return "log";
    case Fn::kLog10:
      return "log10";
    case Fn::kPow:
      return "pow";
  }
  return "?";
}

Decimal Call(Fn f, const Decimal& x, const Decimal& y) {
  switch (f) {
    case Fn::kSqrt:
      return cjd::sqrt(x);
    case Fn::kExp:
      return cjd::exp(x);
    case Fn::kLog:
      return cjd::log(x);
    case Fn::kLog10:
      return cjd::log10(x);
    case Fn::kPow:
      return cjd::pow(x, y);
  }
  return Decimal();
}

std::string Show(Fn f, const Dec& x, const Dec& y) {
  return std::string(FnName(f)) + "(" + Text(x) + (f == Fn::kPow ? ", " + Text(y) : "") + ")";
}

// What is known of a function's exact value.
struct Truth {
  enum Kind {
    kDomain,  // no value: the function throws std::domain_error
    kExact,   // exactly r * 10^shift
    kBounds,  // (-1)^negative * w * 10^scale with w strictly inside (lo, hi) as nudged below
    kAbove,   // a magnitude certainly at or above 10^(kMaxExp + 1) whatever the rounding
    kBelow,   // a non-zero magnitude certainly below 10^(-kMaxExp - 1)
    kUnknown  // the enclosure holds zero or is too wide: more precision needed
  };
  Kind kind = kUnknown;
  bool negative = false;
  mpq_class r;
  std::int64_t shift = 0;
  // kBounds: the enclosure's ends moved inward by less than any distance between them and a
  // multiple of 1/2 (RationalOf's nudge). The value is irrational, or a rational with far more
  // digits than any precision keeps, so it is no rounding boundary; the boundaries (multiples of
  // half a unit of the last kept digit) are integers at this scale, so every value inside the
  // enclosure rounds as one of the nudged ends does whenever the two ends round alike.
  mpq_class lo, hi;
  std::int64_t scale = 0;
};

// The rounded result, and whether it is decided.
struct Decision {
  bool decided = false;
  Rounded r;
};

Decision Round(const Truth& t, int p, Rounding mode) {
  Decision d;
  if (t.kind == Truth::kExact) {
    d.decided = true;
    d.r = oracle::RoundToDigits(t.r, t.shift, p, mode);
  } else if (t.kind == Truth::kBounds) {
    const mpq_class a = t.negative ? mpq_class(-t.lo) : t.lo;
    const mpq_class b = t.negative ? mpq_class(-t.hi) : t.hi;
    const Rounded ra = oracle::RoundToDigits(a, t.scale, p, mode);
    const Rounded rb = oracle::RoundToDigits(b, t.scale, p, mode);
    if (ra.m == rb.m && ra.e == rb.e) {
      d.decided = true;
      d.r = ra;
      d.r.inexact = true;
    }
  }
  return d;
}

// Truth from an enclosure [lo, hi] of the exact value (known not to be exactly representable).
void FromEnclosure(const Mp& lo, const Mp& hi, bool negative, int p, Truth* t) {
  t->kind = Truth::kUnknown;
  // An end may be zero (MPFR's underflow, or log 1) while the value is not.
  const bool up = mpfr_sgn(lo.v) >= 0 && mpfr_sgn(hi.v) > 0;
  const bool down = mpfr_sgn(hi.v) <= 0 && mpfr_sgn(lo.v) < 0;
  if (!up && !down) return;
  const mpfr_t& small = up ? lo.v : hi.v;  // the end nearer zero
  const mpfr_t& large = up ? hi.v : lo.v;
  t->negative = negative != down;
  // |small| >= 2^(E-1) and |large| < 2^E for E the binary exponent of each (MPFR's infinity
  // stands for a value beyond its range, 2^(2^62)).
  const double log10_2 = 0.30102999566398120, top = static_cast<double>(kMaxExp) + 3;
  if (mpfr_inf_p(small) ||
      (!mpfr_zero_p(small) && static_cast<double>(mpfr_get_exp(small) - 1) * log10_2 > top)) {
    t->kind = Truth::kAbove;
    return;
  }
  if (!mpfr_inf_p(large) && static_cast<double>(mpfr_get_exp(large)) * log10_2 < -top) {
    t->kind = Truth::kBelow;
    return;
  }
  if (mpfr_zero_p(small) || mpfr_inf_p(large)) return;
  // Scaled so that the p-th digit's unit is at least 10^5: rounding boundaries are integers.
  const std::int64_t lead = static_cast<std::int64_t>(std::floor(
                                static_cast<double>(mpfr_get_exp(small) - 1) * log10_2)) -
                            1;
  const std::int64_t k = lead - p - 6;
  const mpfr_prec_t prec = mpfr_get_prec(lo.v);
  Mp tl(prec), th(prec), a(prec), b(prec);
  EnclosePow10(-k, tl, th);
  mpfr_abs(a.v, small, MPFR_RNDN);
  mpfr_abs(b.v, large, MPFR_RNDN);
  mpfr_mul(a.v, a.v, tl.v, MPFR_RNDD);
  mpfr_mul(b.v, b.v, th.v, MPFR_RNDU);
  t->lo = RationalOf(a.v, +1);
  t->hi = RationalOf(b.v, -1);
  t->scale = k;
  t->kind = Truth::kBounds;
}

// The exact value of |x|^y when it is rational and of moderate size; x != 0, y != 0.
// |x| = 2^alpha 5^beta q with q prime to 10 and y = a/b in lowest terms (b = 2^u 5^v): |x|^y is
// rational exactly when b divides alpha and beta and q is a b-th power s^b; it is then
// 2^(alpha a / b) 5^(beta a / b) s^a. Returns false when the value is not rational, or when it
// has so many digits (s^a of more than 200000 bits, or a power of 2 or 5 beyond 10^3000 with the
// powers of ten taken out) that no precision keeps it and MPFR decides.
bool PowerExact(const Dec& x, const Dec& y, Truth* t) {
  mpz_class q = abs(x.m);
  std::int64_t i = 0, j = 0;
  while (mpz_divisible_ui_p(q.get_mpz_t(), 2) != 0) q /= 2, ++i;
  while (mpz_divisible_ui_p(q.get_mpz_t(), 5) != 0) q /= 5, ++j;
  const mpz_class alpha(static_cast<long>(i + x.e)), beta(static_cast<long>(j + x.e));
  mpz_class a, b = 1;
  if (y.e >= 0) {
    // An integer; from 10^31 on only its sign and size matter (the value is 1, or a power of ten
    // far out of range, or MPFR's).
    a = y.e > 30 ? mpz_class(oracle::Pow10(31) * sgn(y.m)) : mpz_class(y.m * oracle::Pow10(y.e));
  } else if (-y.e > 62) {
    // b >= 2^(-y.e) exceeds |alpha| and |beta| (a few more than 10^9): only |x| = 1 is a b-th
    // power then.
    if (!(alpha == 0 && beta == 0 && q == 1)) return false;
    t->kind = Truth::kExact;
    t->r = 1;
    t->shift = 0;
    return true;
  } else {
    mpq_class f(y.m, oracle::Pow10(-y.e));
    f.canonicalize();
    a = f.get_num();
    b = f.get_den();
  }
  if (mpz_divisible_p(alpha.get_mpz_t(), b.get_mpz_t()) == 0 ||
      mpz_divisible_p(beta.get_mpz_t(), b.get_mpz_t()) == 0)
    return false;
  mpz_class s = q;
  if (b != 1 && q != 1) {
    if (cmp(b, static_cast<unsigned long>(mpz_sizeinbase(q.get_mpz_t(), 2))) > 0) return false;
    if (mpz_root(s.get_mpz_t(), q.get_mpz_t(), b.get_ui()) == 0) return false;
  }
  if (s != 1 && cmp(abs(a) * mpz_sizeinbase(s.get_mpz_t(), 2), 200000) > 0) return false;
  const mpz_class big_a = alpha / b * a, big_b = beta / b * a;
  const mpz_class gap = big_a - big_b;
  if (cmp(abs(gap), 3000) > 0) return false;
  const mpz_class low = big_a < big_b ? big_a : big_b;
  t->kind = Truth::kExact;
  if (cmp(abs(low), 4000000000L) > 0) {
    // A power of ten far out of range times a factor of at most some 60000 digits.
    t->kind = low > 0 ? Truth::kAbove : Truth::kBelow;
    return true;
  }
  mpz_class sa;
  mpz_pow_ui(sa.get_mpz_t(), s.get_mpz_t(), mpz_class(abs(a)).get_ui());
  mpq_class r = a < 0 ? mpq_class(1, sa) : mpq_class(sa);
  r.canonicalize();
  mpz_class two_five;
  mpz_ui_pow_ui(two_five.get_mpz_t(), gap > 0 ? 2 : 5, mpz_class(abs(gap)).get_ui());
  r *= two_five;
  t->r = r;
  t->shift = low.get_si();
  return true;
}

// sqrt(x) for x > 0 exactly from GMP's integer square root: x = c * 10^e with e even and c
// scaled by 10^(2h) so that s = floor(sqrt(c)) has at least p + 2 digits. The root of c is s
// when the remainder is zero, and else lies strictly between s and s + 1, where it rounds at p
// digits as s + 1/2 does (the cut lies at the tens or above, and every boundary there is an
// integer).
void SqrtExact(const Dec& x, int p, Truth* t) {
  mpz_class c = x.m;
  std::int64_t e = x.e;
  if (e % 2 != 0) {
    c *= 10;
    --e;
  }
  const std::int64_t want = p + 2 - (oracle::DigitCount(c) + 1) / 2 + 1;
  const std::int64_t h = std::max<std::int64_t>(0, want);
  c *= oracle::Pow10(2 * h);
  mpz_class s, rem;
  mpz_sqrtrem(s.get_mpz_t(), rem.get_mpz_t(), c.get_mpz_t());
  t->kind = Truth::kExact;
  t->r = rem == 0 ? mpq_class(s) : mpq_class(2 * s + 1, 2);
  t->shift = e / 2 - h;
}

// The truth of f(x, y) with MPFR at `prec` bits where MPFR is needed.
Truth Compute(Fn f, const Dec& x, const Dec& y, int p, mpfr_prec_t prec) {
  WidenMpfrRange();
  Truth t;
  const int sx = sgn(x.m);
  Mp xl(prec), xh(prec), lo(prec), hi(prec);
  switch (f) {
    case Fn::kSqrt:
      if (sx < 0) {
        t.kind = Truth::kDomain;
      } else if (sx == 0) {
        t.kind = Truth::kExact;
        t.r = 0;
      } else {
        SqrtExact(x, p, &t);
      }
      return t;
    case Fn::kExp:
      if (sx == 0) {
        t.kind = Truth::kExact;
        t.r = 1;
        return t;
      }
      // e^x is transcendental for every rational x but 0.
      Enclose(x, xl, xh);
      mpfr_exp(lo.v, xl.v, MPFR_RNDD);
      mpfr_exp(hi.v, xh.v, MPFR_RNDU);
      FromEnclosure(lo, hi, false, p, &t);
      return t;
    case Fn::kLog:
    case Fn::kLog10:
      if (sx <= 0) {
        t.kind = Truth::kDomain;
        return t;
      }
      // ln x is irrational for every rational x but 1, and log10 x for every x that is not an
      // integer power of ten (10^(a/b) with b > 1 is irrational).
      if (x.m == 1 && (f == Fn::kLog10 || x.e == 0)) {
        t.kind = Truth::kExact;
        t.r = mpq_class(mpz_class(std::to_string(x.e)));
        return t;
      }
      Enclose(x, xl, xh);
      if (f == Fn::kLog) {
        mpfr_log(lo.v, xl.v, MPFR_RNDD);
        mpfr_log(hi.v, xh.v, MPFR_RNDU);
      } else {
        mpfr_log10(lo.v, xl.v, MPFR_RNDD);
        mpfr_log10(hi.v, xh.v, MPFR_RNDU);
      }
      FromEnclosure(lo, hi, false, p, &t);
      return t;
    case Fn::kPow: {
      const bool integer = y.m == 0 || y.e >= 0;
      if (y.m == 0) {
        t.kind = Truth::kExact;
        t.r = 1;
        return t;
      }
      if (sx == 0) {
        if (y.m < 0) {
          t.kind = Truth::kDomain;
        } else {
          t.kind = Truth::kExact;
          t.r = 0;
        }
        return t;
      }
      if (sx < 0 && !integer) {
        t.kind = Truth::kDomain;
        return t;
      }
      // A negative base with an odd exponent: an integer exponent of 10^31 or more is even.
      const bool odd = sx < 0 && y.e == 0 && mpz_odd_p(y.m.get_mpz_t()) != 0;
      if (PowerExact(x, y, &t)) {
        t.negative = odd;
        if (odd) t.r = -t.r;
        return t;
      }
      Mp yl(prec), yh(prec), c(prec);
      Enclose(Dec{abs(x.m), x.e}, xl, xh);
      Enclose(y, yl, yh);
      // |x|^y is monotonic in each argument: its extremes over the box lie at the corners.
      bool first = true;
      for (const Mp* xa : {&xl, &xh}) {
        for (const Mp* ya : {&yl, &yh}) {
          mpfr_pow(c.v, xa->v, ya->v, MPFR_RNDD);
          if (first || mpfr_less_p(c.v, lo.v)) mpfr_set(lo.v, c.v, MPFR_RNDN);
          mpfr_pow(c.v, xa->v, ya->v, MPFR_RNDU);
          if (first || mpfr_greater_p(c.v, hi.v)) mpfr_set(hi.v, c.v, MPFR_RNDN);
          first = false;
        }
      }
      FromEnclosure(lo, hi, odd, p, &t);
      return t;
    }
  }
  return t;
}

enum class Thrown { kNothing, kDomain, kOverflow, kUnderflow, kRange, kOther };

const char* ThrownName(Thrown t) {
  switch (t) {
    case Thrown::kNothing:
      return "nothing";
    case Thrown::kDomain:
      return "std::domain_error";
    case Thrown::kOverflow:
      return "std::overflow_error";
    case Thrown::kUnderflow:
      return "std::underflow_error";
    case Thrown::kRange:
      return "std::range_error";
    case Thrown::kOther:
      return "another exception";
  }
  return "?";
}

// What a call should do: return `value` raising `flags`, or throw (flags still raised, except
// for domain errors, whose flags the functions do not promise).
struct Outcome {
  bool decided = true;
  Thrown thrown = Thrown::kNothing;
  Dec value;
  Signal flags = Signal::none;
};

std::string ShowOutcome(const Outcome& o) {
  if (o.thrown == Thrown::kDomain) return ThrownName(o.thrown);
  return (o.thrown == Thrown::kNothing ? Text(Normal(o.value)) : ThrownName(o.thrown)) + " (" +
         Name(o.flags) + ")";
}

// The context's rules on a known truth: the rounded value, then the exponent range and the traps.
Outcome Decide(const Truth& t, int p, Rounding mode, Signal traps) {
  Outcome o;
  if (t.kind == Truth::kDomain) {
    o.thrown = Thrown::kDomain;
    return o;
  }
  bool above = t.kind == Truth::kAbove, below = t.kind == Truth::kBelow;
  bool negative = t.negative;
  Rounded r;
  if (!above && !below) {
    const Decision d = Round(t, p, mode);
    if (!d.decided) {
      o.decided = false;
      return o;
    }
    r = d.r;
    if (r.m != 0) {
      negative = r.m < 0;
      const std::int64_t lead = r.e + oracle::DigitCount(r.m) - 1;
      above = lead > kMaxExp;
      below = lead < -kMaxExp;
    }
  }
  if (above) {
    o.flags = Signal::overflow | kInexact;
    if (any(traps & Signal::overflow)) {
      o.thrown = Thrown::kOverflow;
    } else {
      // The largest magnitude at the precision, of the result's sign.
      o.value = Dec{(oracle::Pow10(p) - 1) * (negative ? -1 : 1), kMaxExp - p + 1};
    }
  } else if (below) {
    o.flags = Signal::underflow | kInexact;
    if (any(traps & Signal::underflow)) o.thrown = Thrown::kUnderflow;
  } else {
    o.value = Dec{r.m, r.e};
    o.flags = r.inexact ? kInexact : Signal::none;
    if (r.inexact && any(traps & kInexact)) o.thrown = Thrown::kRange;
  }
  return o;
}

// The oracle for one call at precision p: MPFR works again at twice its precision when an
// enclosure does not decide, up to 16 times the first.
class Oracle {
 public:
  Oracle(Fn f, Dec x, Dec y, int p) : f_(f), x_(Normal(x)), y_(Normal(y)), p_(p) {
    // About four times the digits the context keeps (3.33 bits a digit), the arguments' own
    // digits (a logarithm near 1 loses as many), and room for the conditioning of large
    // arguments.
    prec_ = static_cast<mpfr_prec_t>(14 * (p + 40 + Length(x_) + Length(y_)) + 64);
    truth_ = Compute(f_, x_, y_, p_, prec_);
  }

  Outcome For(Rounding mode, Signal traps) {
    for (int attempt = 0;; ++attempt) {
      const Outcome o = Decide(truth_, p_, mode, traps);
      if (o.decided || attempt == 4) return o;
      prec_ *= 2;
      truth_ = Compute(f_, x_, y_, p_, prec_);
    }
  }

 private:
  Fn f_;
  Dec x_, y_;
  int p_;
  mpfr_prec_t prec_;
  Truth truth_;
};

// ---- Calls against the oracle -----------------------------------------------------------------

// f(x, y) at the thread's context against `want`: the value, the flags (cleared before), the
// exception, and the arguments left as they were.
::testing::AssertionResult Matches(const Outcome& want, Fn f, const Dec& x, const Dec& y) {
  const Context c = cjd::context();
  const std::string where = Show(f, x, y) + " at " + std::to_string(c.digits) + " digits in " +
                            oracle::ModeName(c.rounding) + " (traps " + Name(c.traps) + ")";
  if (!want.decided) {
    std::printf("[   NOTE   ] %s: the oracle's enclosure did not decide; skipped\n", where.c_str());
    return ::testing::AssertionSuccess();
  }
  const Decimal dx = Make(x), dy = Make(y);
  const Dec nx = Normal(x), ny = Normal(y), kx = ExactOf(dx), ky = ExactOf(dy);
  if (nx.m != kx.m || nx.e != kx.e || ny.m != ky.m || ny.e != ky.e) {
    return ::testing::AssertionFailure() << where << ": an argument is not held exactly";
  }
  const std::string x_text = dx.to_string(), y_text = dy.to_string();
  cjd::clear_flags();
  Outcome got;
  std::string what;
  try {
    const Decimal r = Call(f, dx, dy);
    got.value = ExactOf(r);
    if (r.digits() > c.digits) what = ", " + std::to_string(r.digits()) + " digits";
  } catch (const std::domain_error&) {
    got.thrown = Thrown::kDomain;
  } catch (const std::overflow_error&) {
    got.thrown = Thrown::kOverflow;
  } catch (const std::underflow_error&) {
    got.thrown = Thrown::kUnderflow;
  } catch (const std::range_error&) {
    got.thrown = Thrown::kRange;
  } catch (const std::exception& e) {
    got.thrown = Thrown::kOther;
    what = std::string(": ") + e.what();
  }
  got.flags = cjd::context().flags;
  const Dec wv = Normal(want.value);
  bool same = got.thrown == want.thrown && what.empty();
  if (same && want.thrown == Thrown::kNothing) same = wv.m == got.value.m && wv.e == got.value.e;
  if (same && want.thrown != Thrown::kDomain) same = got.flags == want.flags;
  if (want.thrown == Thrown::kDomain) got.flags = Signal::none;  // not shown
  ::testing::AssertionResult result =
      same ? ::testing::AssertionSuccess()
           : (::testing::AssertionFailure()
              << where << ": want " << ShowOutcome(want) << ", got " << ShowOutcome(got) << what);
  if (dx.to_string() != x_text || dy.to_string() != y_text) {
    result = ::testing::AssertionFailure()
             << where << ": an argument changed to " << dx.to_string() << ", " << dy.to_string();
  }
  return result;
}

// f(x, y) in every mode at precision p with each set of traps; false after kFailureLimit
// failures in all (counted in *failures).
bool CheckEveryMode(Fn f, const Dec& x, const Dec& y, int p, std::initializer_list<Signal> traps,
                    int* failures) {
  Oracle oracle(f, x, y, p);
  for (const Signal trapped : traps) {
    for (const Rounding mode : kModes) {
      LocalContext scope(Ctx(p, mode, trapped));
      const ::testing::AssertionResult r = Matches(oracle.For(mode, trapped), f, x, y);
      if (!r) {
        ADD_FAILURE() << r.message();
        if (++*failures >= kFailureLimit) return false;
      }
    }
  }
  return true;
}

// ---- The oracle's own checks -------------------------------------------------------------------

TEST(FunctionsOracle, KnownConstantsAndExactValues) {
  // Constants as published, to 50 digits, checked in the two directions that bracket them.
  struct Row {
    Fn f;
    const char* x;
    const char* y;
    const char* down;  // the value truncated to 50 digits
  };
  const Row kRows[] = {
      {Fn::kExp, "1", "0", "2.7182818284590452353602874713526624977572470936999"},
      {Fn::kLog, "2", "0", "0.69314718055994530941723212145817656807550013436025"},
      {Fn::kLog, "10", "0", "2.3025850929940456840179914546843642076011014886287"},
      {Fn::kLog10, "2", "0", "0.30102999566398119521373889472449302676818988146210"},
      {Fn::kSqrt, "2", "0", "1.4142135623730950488016887242096980785696718753769"},
      {Fn::kPow, "2", "0.5", "1.4142135623730950488016887242096980785696718753769"},
      {Fn::kPow, "10", "0.5", "3.1622776601683793319988935444327185337195551393252"},
      {Fn::kExp, "-1", "0", "0.36787944117144232159552377016146086744581113103176"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(Show(row.f, ParseExact(row.x), ParseExact(row.y)));
    Oracle oracle(row.f, ParseExact(row.x), ParseExact(row.y), 50);
    const Dec down = ParseExact(row.down);
    Outcome o = oracle.For(Rounding::down, Signal::none);
    EXPECT_EQ(Text(Normal(o.value)), Text(Normal(down)));
    EXPECT_EQ(o.flags, kInexact);
    o = oracle.For(Rounding::up, Signal::none);
    EXPECT_EQ(Text(Normal(o.value)), Text(Normal(Dec{down.m + 1, down.e})));
  }
  // Exact values found as such: no flag, in a directed mode.
  const std::pair<Row, const char*> kExact[] = {
      {{Fn::kSqrt, "0.0144", "0", nullptr}, "0.12"},
      {{Fn::kLog10, "1e-3", "0", nullptr}, "-3"},
      {{Fn::kPow, "16", "0.75", nullptr}, "8"},
      {{Fn::kPow, "-0.2", "-3", nullptr}, "-125"},
      {{Fn::kPow, "1e-999999998", "0.5", nullptr}, "1e-499999999"},
  };
  for (const auto& [row, value] : kExact) {
    SCOPED_TRACE(Show(row.f, ParseExact(row.x), ParseExact(row.y)));
    Oracle oracle(row.f, ParseExact(row.x), ParseExact(row.y), 10);
    const Outcome o = oracle.For(Rounding::up, Signal::none);
    EXPECT_EQ(Text(Normal(o.value)), Text(Normal(ParseExact(value))));
    EXPECT_EQ(o.flags, Signal::none);
  }
}

// ---- Exact results -----------------------------------------------------------------------------

struct ExactRow {
  Fn f;
  Dec x, y;
  Dec value;  // the exact mathematical value
};

std::vector<ExactRow> ExactRows() {
  struct Text3 {
    Fn f;
    const char* x;
    const char* y;
    const char* value;
  };
  const Text3 kRows[] = {
      {Fn::kSqrt, "4", "0", "2"},
      {Fn::kSqrt, "0.0144", "0", "0.12"},
      {Fn::kSqrt, "0", "0", "0"},
      {Fn::kSqrt, "1e-6", "0", "0.001"},
      {Fn::kSqrt, "1.5625", "0", "1.25"},  // a tie at 2 digits
      {Fn::kSqrt, "0.25", "0", "0.5"},
      {Fn::kSqrt, "9e999999998", "0", "3e499999999"},
      {Fn::kSqrt, "1e-999999998", "0", "1e-499999999"},
      {Fn::kSqrt, "152415787532388367501905199875019052100", "0", "12345678901234567890"},
      {Fn::kSqrt, "99980001.000", "0", "9999"},  // 9999.5 is no tie: 9999 exactly
      {Fn::kExp, "0", "0", "1"},
      {Fn::kExp, "0.000", "0", "1"},
      {Fn::kLog, "1", "0", "0"},
      {Fn::kLog, "1.000", "0", "0"},
      {Fn::kLog10, "1", "0", "0"},
      {Fn::kLog10, "1000", "0", "3"},
      {Fn::kLog10, "0.001", "0", "-3"},
      {Fn::kLog10, "10", "0", "1"},
      {Fn::kLog10, "100000000000000000000000000000000", "0", "32"},
      {Fn::kLog10, "1e999999999", "0", "999999999"},
      {Fn::kLog10, "1e-999999999", "0", "-999999999"},
      {Fn::kPow, "2", "10", "1024"},
      {Fn::kPow, "4", "0.5", "2"},
      {Fn::kPow, "32", "0.2", "2"},
      {Fn::kPow, "7.5", "0", "1"},
      {Fn::kPow, "-7.5", "0", "1"},
      {Fn::kPow, "0", "0", "1"},
      {Fn::kPow, "0", "3", "0"},
      {Fn::kPow, "0", "0.5", "0"},
      {Fn::kPow, "10", "-3", "0.001"},
      {Fn::kPow, "2", "-2", "0.25"},
      {Fn::kPow, "-2", "3", "-8"},
      {Fn::kPow, "-2", "-3", "-0.125"},
      {Fn::kPow, "-0.5", "2", "0.25"},
      {Fn::kPow, "-0.2", "-3", "-125"},
      {Fn::kPow, "16", "0.75", "8"},
      {Fn::kPow, "6.25", "1.5", "15.625"},
      {Fn::kPow, "1.21", "0.5", "1.1"},
      {Fn::kPow, "1024", "0.1", "2"},
      {Fn::kPow, "0.0001", "0.25", "0.1"},
      {Fn::kPow, "1e-8", "-0.125", "10"},
      {Fn::kPow, "256", "0.125", "2"},
      {Fn::kPow, "2.5", "-3", "0.064"},
      {Fn::kPow, "0.2", "-2", "25"},
      {Fn::kPow, "1", "12345.678", "1"},
      {Fn::kPow, "1", "-1e999999999", "1"},
      {Fn::kPow, "-1", "1000000000", "1"},
      {Fn::kPow, "-1", "999999999", "-1"},
      {Fn::kPow, "10", "999999999", "1e999999999"},
      {Fn::kPow, "0.1", "999999999", "1e-999999999"},
      {Fn::kPow, "1e-999999999", "-1", "1e999999999"},
      {Fn::kPow, "1e-999999998", "0.5", "1e-499999999"},
      {Fn::kPow, "1e400", "0.0025", "10"},
      {Fn::kPow, "12.345", "1", "12.345"},
  };
  std::vector<ExactRow> rows;
  for (const Text3& r : kRows) {
    rows.push_back({r.f, ParseExact(r.x), ParseExact(r.y), ParseExact(r.value)});
  }
  // Longer exact values, from GMP's integer powers: more digits than the small precisions keep.
  const auto power = [](unsigned long base, unsigned long n) {
    mpz_class v;
    mpz_ui_pow_ui(v.get_mpz_t(), base, n);
    return v;
  };
  const std::int64_t k = 21;
  rows.push_back({Fn::kPow, Dec{11, -1}, Dec{21, 0}, Dec{power(11, 21), -k}});
  rows.push_back({Fn::kPow, Dec{-11, -1}, Dec{21, 0}, Dec{-power(11, 21), -k}});
  rows.push_back({Fn::kPow, Dec{2, 0}, Dec{1000, 0}, Dec{power(2, 1000), 0}});
  rows.push_back({Fn::kPow, Dec{5, -1}, Dec{-1000, 0}, Dec{power(2, 1000), 0}});
  rows.push_back({Fn::kPow, Dec{2, 0}, Dec{-1000, 0}, Dec{power(5, 1000), -1000}});
  rows.push_back({Fn::kPow, Dec{4, 0}, Dec{6655, -1}, Dec{power(2, 1331), 0}});
  // Roots of long powers (t^k to a fraction with denominator k), and x^1 for x of 380 digits.
  std::mt19937 root_rng(2718);
  for (const auto& [k, y, n] : {std::tuple<int, const char*, int>{2, "1.5", 3},
                                {5, "0.4", 2},
                                {4, "0.75", 3},
                                {8, "0.375", 3},
                                {3, "-1", -3}}) {
    for (const int digits : {7, 15, 24}) {
      std::string s;
      for (int i = 0; i < digits; ++i) s.push_back(static_cast<char>('1' + root_rng() % 9));
      // A negative power of t is a finite decimal only for t = 2^i 5^j: 2^digits there.
      const mpz_class t = n > 0 ? mpz_class(s, 10) : power(2, static_cast<unsigned long>(digits));
      const std::int64_t e = static_cast<std::int64_t>(root_rng() % 11) - 5;
      mpz_class x, v;
      mpz_pow_ui(x.get_mpz_t(), t.get_mpz_t(), static_cast<unsigned long>(k));
      mpz_pow_ui(v.get_mpz_t(), t.get_mpz_t(), static_cast<unsigned long>(n > 0 ? n : -n));
      if (n > 0) {
        rows.push_back({Fn::kPow, Dec{x, k * e}, ParseExact(y), Dec{v, n * e}});
      } else {
        // 2^-(3d) = 5^(3d) * 10^-(3d).
        const unsigned long d3 = static_cast<unsigned long>(3 * digits);
        rows.push_back({Fn::kPow, Dec{x, 0}, ParseExact(y),
                        Dec{power(5, d3), -static_cast<std::int64_t>(d3)}});
      }
    }
  }
  const Dec long_x = ParseExact(std::string(380, '9') + "e-388");
  rows.push_back({Fn::kPow, long_x, Dec{1, 0}, long_x});
  // Squares of every length up to 200 digits (400-digit arguments), and (10^200 - 1)^2.
  std::mt19937 rng(77);
  for (int n = 1; n <= 200; n += 13) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + rng() % 10));
    if (s[0] == '0') s[0] = '7';
    const mpz_class t(s, 10);
    const std::int64_t e = static_cast<std::int64_t>(rng() % 41) - 20;
    rows.push_back({Fn::kSqrt, Dec{t * t, 2 * e}, Dec{}, Dec{t, e}});
  }
  const mpz_class nines = oracle::Pow10(200) - 1;
  rows.push_back({Fn::kSqrt, Dec{nines * nines, 0}, Dec{}, Dec{nines, 0}});
  return rows;
}

TEST(Functions, ExactResultsAreExactInEveryMode) {
  // Each exact value rounded to the precision: exact, no flag, where it fits; rounded once, with
  // inexact and rounded, where it does not (1024 at 3 digits). The oracle finds the same value.
  int failures = 0;
  for (const ExactRow& row : ExactRows()) {
    Truth exact;
    exact.kind = Truth::kExact;
    exact.r = mpq_class(row.value.m);
    exact.shift = row.value.e;
    for (const int p : {1, 2, 3, 4, 5, 16, 28, 50, 400}) {
      Oracle oracle(row.f, row.x, row.y, p);
      for (const Rounding mode : kModes) {
        const Outcome want = Decide(exact, p, mode, kDefaultTraps);
        const Outcome own = oracle.For(mode, kDefaultTraps);
        ASSERT_TRUE(own.decided && ShowOutcome(own) == ShowOutcome(want))
            << Show(row.f, row.x, row.y) << " at " << p << " in " << oracle::ModeName(mode)
            << ": table " << ShowOutcome(want) << ", oracle " << ShowOutcome(own);
        LocalContext scope(Ctx(p, mode));
        const ::testing::AssertionResult r = Matches(want, row.f, row.x, row.y);
        if (!r) {
          ADD_FAILURE() << r.message();
          if (++failures >= kFailureLimit) return;
        }
      }
    }
  }
}

// ---- Domain errors -----------------------------------------------------------------------------

TEST(Functions, DomainErrorsThrowWhateverTheTraps) {
  const std::pair<Fn, std::pair<const char*, const char*>> kCases[] = {
      {Fn::kSqrt, {"-1", "0"}},
      {Fn::kSqrt, {"-1e-999999999", "0"}},
      {Fn::kSqrt, {"-9.99e999999999", "0"}},
      {Fn::kLog, {"0", "0"}},
      {Fn::kLog, {"-1", "0"}},
      {Fn::kLog, {"-1e-999999999", "0"}},
      {Fn::kLog10, {"0", "0"}},
      {Fn::kLog10, {"-5", "0"}},
      {Fn::kLog10, {"-1000", "0"}},
      {Fn::kPow, {"-2", "0.5"}},
      {Fn::kPow, {"-8", "0.333"}},
      {Fn::kPow, {"-1", "1e-999999999"}},
      {Fn::kPow, {"-1", "1000000000.5"}},
      {Fn::kPow, {"0", "-1"}},
      {Fn::kPow, {"0", "-0.5"}},
      {Fn::kPow, {"0", "-1e999999999"}},
  };
  for (const auto& [f, args] : kCases) {
    const Dec x = ParseExact(args.first), y = ParseExact(args.second);
    for (const Signal traps : {kDefaultTraps, Signal::none, ~Signal::none}) {
      for (const int p : {1, 28, 400}) {
        const Outcome want = Oracle(f, x, y, p).For(Rounding::half_even, traps);
        ASSERT_EQ(want.thrown, Thrown::kDomain) << Show(f, x, y);
        LocalContext scope(Ctx(p, Rounding::half_even, traps));
        EXPECT_TRUE(Matches(want, f, x, y));
      }
    }
  }
}

// ---- The ends of the exponent range ------------------------------------------------------------

TEST(Functions, RangeEventsInTheDefaultContext) {
  // As a fresh thread's context has them: overflow trapped, underflow not.
  LocalContext scope(Context{});
  EXPECT_THROW(cjd::exp(Decimal("1e10")), std::overflow_error);
  EXPECT_TRUE(any(cjd::context().flags & Signal::overflow));
  EXPECT_THROW(cjd::pow(Decimal(10), Decimal("2e9")), std::overflow_error);
  EXPECT_THROW(cjd::pow(Decimal(-10), 1000000001), std::overflow_error);
  cjd::clear_flags();
  EXPECT_EQ(cjd::exp(Decimal("-1e10")), 0);
  EXPECT_EQ(cjd::context().flags, Signal::underflow | kInexact);
  cjd::clear_flags();
  EXPECT_EQ(cjd::pow(Decimal("0.1"), Decimal("1e9")), 0);
  EXPECT_EQ(cjd::context().flags, Signal::underflow | kInexact);
  // Untrapped, an overflow gives the largest magnitude at the precision, of the result's sign.
  LocalContext untrapped(Ctx(3, Rounding::half_even, Signal::none));
  EXPECT_EQ(cjd::exp(Decimal("1e10")).to_string(), "9.99e+999999999");
  EXPECT_EQ(cjd::pow(Decimal(-10), 1000000001).to_string(), "-9.99e+999999999");
  EXPECT_EQ(cjd::context().flags, Signal::overflow | kInexact);
  // Trapped, an underflow throws its own error.
  LocalContext trapped(Ctx(3, Rounding::half_even, Signal::underflow));
  EXPECT_THROW(cjd::exp(Decimal("-1e10")), std::underflow_error);
}

TEST(Functions, ArgumentsNearTheEndsOfTheRange) {
  // e^x reaches 10^(10^9) at x = 2302585092.9940456840179914546843642076011014886...
  // and falls below 10^-999999999 at x = -2302585090.6914605910239457706663727529167372810...;
  // 2^y reaches 10^(10^9) at y = 3321928094.8873623478703194294893901758648313930245...
  // and 2^-y falls below 10^-999999999 at y = 3321928091.5654342529829570816190707463754412171...
  // Arguments on both sides of each, results that round across the range's ends, and results a
  // hair from 1.
  const std::string nines(400, '9');
  const std::string one_ulp = "1." + std::string(398, '0') + "1";
  const std::pair<Fn, std::pair<std::string, std::string>> kCases[] = {
      {Fn::kExp, {"2302585092.99", "0"}},
      {Fn::kExp, {"2302585092.994045684", "0"}},
      {Fn::kExp, {"2302585092.994045684017991454684364207601", "0"}},
      {Fn::kExp, {"2302585092.994045684017991454684364207602", "0"}},
      {Fn::kExp, {"2302585093", "0"}},
      {Fn::kExp, {"1e10", "0"}},
      {Fn::kExp, {"9.99e999999999", "0"}},
      {Fn::kExp, {"-2302585090.69", "0"}},
      {Fn::kExp, {"-2302585090.691460591023945770666372752916737", "0"}},
      {Fn::kExp, {"-2302585090.691460591023945770666372752916738", "0"}},
      {Fn::kExp, {"-2302585090.6914606", "0"}},
      {Fn::kExp, {"-2302585093", "0"}},
      {Fn::kExp, {"-1e10", "0"}},
      {Fn::kExp, {"-9.99e999999999", "0"}},
      {Fn::kExp, {"1e-999999999", "0"}},
      {Fn::kExp, {"-1e-999999999", "0"}},
      {Fn::kLog, {"1e-999999999", "0"}},
      {Fn::kLog, {"9.99e999999999", "0"}},
      {Fn::kLog, {nines + "e999999600", "0"}},
      {Fn::kLog, {one_ulp, "0"}},
      {Fn::kLog, {"0." + nines, "0"}},
      {Fn::kLog10, {"9.99e999999999", "0"}},
      {Fn::kLog10, {"2e-999999999", "0"}},
      {Fn::kLog10, {one_ulp + "e-999999999", "0"}},
      {Fn::kLog10, {"0." + nines, "0"}},
      {Fn::kSqrt, {"9.99e999999999", "0"}},
      {Fn::kSqrt, {"1e-999999999", "0"}},
      {Fn::kSqrt, {"1e999999999", "0"}},
      {Fn::kSqrt, {nines + "e999999600", "0"}},
      {Fn::kSqrt, {one_ulp + "e-999999999", "0"}},
      {Fn::kPow, {"10", "1000000000"}},
      {Fn::kPow, {"10", "-1000000000"}},
      {Fn::kPow, {"10", "2e9"}},
      {Fn::kPow, {"9.99", "999999999"}},
      {Fn::kPow, {"2", "3321928094.887362347870319429489390175864831393"}},
      {Fn::kPow, {"2", "3321928094.887362347870319429489390175864831394"}},
      {Fn::kPow, {"2", "3321928095"}},
      {Fn::kPow, {"0.5", "3321928091.565434252982957081619070746375441217"}},
      {Fn::kPow, {"0.5", "3321928091.565434252982957081619070746375441218"}},
      {Fn::kPow, {"-10", "1000000001"}},
      {Fn::kPow, {"-10", "-1000000001"}},
      {Fn::kPow, {"-9.99e999999999", "3"}},
      {Fn::kPow, {"9.99e999999999", "2"}},
      {Fn::kPow, {"9.99e999999999", "-2"}},
      {Fn::kPow, {"1e-999999999", "0.5"}},
      {Fn::kPow, {"1e-999999999", "-1.0000001"}},
      {Fn::kPow, {"1e999999999", "1e-999999999"}},
      {Fn::kPow, {"1e-999999999", "1e-999999999"}},
      {Fn::kPow, {"0.5", "1e-999999999"}},
      {Fn::kPow, {"1.0000000001", "2.302585092994045684e19"}},
      {Fn::kPow, {"1.0000000001", "1e30"}},
      {Fn::kPow, {"0.9999999999", "1e30"}},
      {Fn::kPow, {"2", "1e400"}},
      {Fn::kPow, {"2", "-1e400"}},
      {Fn::kPow, {"-1", "1e999999999"}},
  };
  int failures = 0;
  for (const auto& [f, args] : kCases) {
    const Dec x = ParseExact(args.first), y = ParseExact(args.second);
    for (const int p : {1, 2, 3, 16, 50, 400}) {
      if (!CheckEveryMode(f, x, y, p, {kDefaultTraps, Signal::none, Signal::underflow}, &failures))
        return;
    }
  }
}

// ---- Random arguments --------------------------------------------------------------------------

class Gen {
 public:
  explicit Gen(std::uint32_t seed) : rng_(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Percent(int p) { return Int(0, 99) < p; }

  // A digit string of length n, leading digit non-zero: random, mostly nines, nines and zeros,
  // or a short head with zeros below it.
  std::string Digits(int n) {
    std::string s;
    const int pattern = Int(0, 4);
    for (int i = 0; i < n; ++i) {
      int d = Int(0, 9);
      if (pattern == 1) d = Percent(80) ? 9 : d;
      if (pattern == 2) d = Percent(60) ? (Percent(50) ? 0 : 9) : d;
      if (pattern == 3 && i > 2) d = 0;
      s.push_back(static_cast<char>('0' + d));
    }
    if (s[0] == '0') s[0] = static_cast<char>('1' + Int(0, 8));
    return s;
  }

  // A length near p, short, or anywhere up to 400 digits.
  int Length(int p) {
    const int pick[] = {1, 2, 3, p - 1, p, p + 1, p + 3, Int(1, 40), Int(1, 400)};
    const int n = pick[Int(0, 8)];
    return n < 1 ? 1 : (n > 400 ? 400 : n);
  }

  // A positive value of `length` digits whose leading digit is at 10^lead.
  Dec Positive(int length, std::int64_t lead) {
    return Dec{mpz_class(Digits(length), 10), lead - length + 1};
  }

  // 1 + d or 1 - d for a small d: logarithms and roots near 1.
  Dec NearOne(int length) {
    length = std::min(length, 398);  // 1 + d within 400 digits
    const Dec d = Positive(length, -Int(1, 399 - length));
    const mpz_class one = oracle::Pow10(-d.e);
    return Dec{Percent(50) ? mpz_class(one + d.m) : mpz_class(one - d.m), d.e};
  }

  Dec Signed(Dec d) {
    if (Percent(50)) d.m = -d.m;
    return d;
  }

 private:
  std::mt19937 rng_;
};

// Arguments for f at precision p: any lengths and exponents, and the places where functions go
// wrong: logarithms near 1, exponentials of tiny and of large arguments, exact squares, powers
// with integer and with short fractional exponents, negative bases.
void RandomArguments(Gen& g, Fn f, int p, Dec* x, Dec* y) {
  *y = Dec{};
  const int n = g.Length(p);
  switch (f) {
    case Fn::kSqrt:
      if (g.Percent(15)) {
        const Dec t = g.Positive(g.Int(1, 200), g.Int(-50, 50));
        *x = Dec{t.m * t.m, 2 * t.e};
      } else if (g.Percent(10)) {
        *x = g.NearOne(n);
      } else {
        const bool far = g.Percent(10);
        *x = g.Positive(n,
                        far ? (g.Percent(50) ? 1 : -1) * (kMaxExp - g.Int(0, 20)) : g.Int(-60, 60));
      }
      return;
    case Fn::kExp:
      // Leads up to 9 reach past both ends of the range (|x| above 2.3 * 10^9).
      *x = g.Signed(g.Positive(n, g.Percent(20) ? g.Int(-400, -20) : g.Int(-20, 9)));
      return;
    case Fn::kLog:
    case Fn::kLog10:
      if (g.Percent(20)) {
        *x = g.NearOne(n);
      } else if (g.Percent(10)) {
        *x = Dec{1, g.Int(-2000, 2000)};
        if (g.Percent(50)) x->m = oracle::Pow10(g.Int(0, 30)) + (g.Percent(50) ? 1 : -1);
      } else {
        const bool far = g.Percent(10);
        *x = g.Positive(n,
                        far ? (g.Percent(50) ? 1 : -1) * (kMaxExp - g.Int(0, 20)) : g.Int(-60, 60));
      }
      return;
    case Fn::kPow: {
      *x = g.Percent(20) ? g.NearOne(n) : g.Positive(n, g.Int(-8, 8));
      switch (g.Int(0, 5)) {
        case 0:  // small integers: exact results, or rationals rounded
          *y = Dec{g.Int(-40, 40), 0};
          break;
        case 1:  // short fractions: 0.5, 1.25, -2.5, 0.2
          *y = g.Signed(g.Positive(g.Int(1, 3), g.Int(-2, 1)));
          break;
        case 2:  // long exponents
          *y = g.Signed(g.Positive(g.Length(p), g.Int(-5, 3)));
          break;
        case 3:  // large integers with bases near 1
          *x = g.NearOne(g.Int(1, 30));
          *y = g.Signed(Dec{g.Int(1000, 999999), g.Int(0, 6)});
          break;
        case 4: {  // an exact root: t^b to the power 1/b (b = 2, 4, 5, 8)
          const int b[] = {2, 4, 5, 8};
          const int k = b[g.Int(0, 3)];
          const Dec t = g.Positive(g.Int(1, 400 / k), g.Int(-5, 5));
          mpz_class m;
          mpz_pow_ui(m.get_mpz_t(), t.m.get_mpz_t(), static_cast<unsigned long>(k));
          *x = Dec{m, t.e * k};
          *y = Dec{mpz_class(10000 / k) * g.Int(1, 3) * (g.Percent(30) ? -1 : 1), -4};
          break;
        }
        default:  // a negative base with an integer exponent
          *x = g.Signed(g.Positive(g.Int(1, 30), g.Int(-3, 3)));
          *y = Dec{g.Int(-60, 60), 0};
      }
      return;
    }
  }
}

std::vector<int> Precisions(Gen& g) {
  std::vector<int> p = {1, 2, 16, 50, 156, 400};
  for (int i = 0; i < 5; ++i) p.push_back(g.Int(3, 399));
  return p;
}

TEST(Functions, PropertyResultsAreTheExactValueRoundedOnce) {
  Gen g(20261217);
  int failures = 0;
  for (const int p : Precisions(g)) {
    const int count = p >= 100 ? 10 : 30;
    for (const Fn f : {Fn::kSqrt, Fn::kExp, Fn::kLog, Fn::kLog10, Fn::kPow}) {
      for (int i = 0; i < count; ++i) {
        Dec x, y;
        RandomArguments(g, f, p, &x, &y);
        const Signal traps = g.Percent(70) ? kDefaultTraps : Signal::none;
        if (!CheckEveryMode(f, x, y, p, {traps}, &failures)) return;
      }
    }
  }
}

// An argument of at most n digits whose image under f lies beside `target` (a rounding boundary:
// a p-digit value, or a half unit between two), within about 10^-n of it relatively.
Dec ArgumentNear(Fn f, const Dec& target, const Dec& y, int n) {
  WidenMpfrRange();
  const mpfr_prec_t prec = 4 * (n + 60) * 4;
  Mp t(prec), v(prec), z(prec);
  mpfr_set_z(t.v, target.m.get_mpz_t(), MPFR_RNDN);
  mpfr_set_si(z.v, 10, MPFR_RNDN);
  mpfr_pow_si(z.v, z.v, static_cast<long>(target.e), MPFR_RNDN);
  mpfr_mul(t.v, t.v, z.v, MPFR_RNDN);
  switch (f) {
    case Fn::kSqrt:
      mpfr_sqr(v.v, t.v, MPFR_RNDN);
      break;
    case Fn::kExp:
      mpfr_log(v.v, t.v, MPFR_RNDN);
      break;
    case Fn::kLog:
      mpfr_exp(v.v, t.v, MPFR_RNDN);
      break;
    case Fn::kLog10:
      mpfr_exp10(v.v, t.v, MPFR_RNDN);
      break;
    case Fn::kPow:
      // x = t^(1/y).
      mpfr_set_z(z.v, y.m.get_mpz_t(), MPFR_RNDN);
      mpfr_ui_div(z.v, 1, z.v, MPFR_RNDN);
      {
        Mp s(prec);
        mpfr_set_si(s.v, 10, MPFR_RNDN);
        mpfr_pow_si(s.v, s.v, static_cast<long>(-y.e), MPFR_RNDN);
        mpfr_mul(z.v, z.v, s.v, MPFR_RNDN);
      }
      mpfr_pow(v.v, t.v, z.v, MPFR_RNDN);
      break;
  }
  return Approximate(v.v, n);
}

TEST(Functions, PropertyValuesBesideRoundingBoundaries) {
  // Each function's inverse applied to a boundary, the argument kept to n digits: the result lies
  // within about 10^(p-n) units of its last digit of a tie (for the nearest modes) or of a p-digit
  // value (for the directed ones). A square root of a square of a tie is the tie itself.
  Gen g(4141);
  int failures = 0;
  std::vector<int> precisions = {1, 2, 3, 4, 7, 16, 28, 50, 156, 380};
  precisions.push_back(g.Int(5, 380));
  for (const int p : precisions) {
    const int count = p >= 100 ? 6 : 20;
    for (const Fn f : {Fn::kSqrt, Fn::kExp, Fn::kLog, Fn::kLog10, Fn::kPow}) {
      for (int i = 0; i < count; ++i) {
        // A tie (p digits and a 5) or a p-digit value, some with nines that carry.
        std::string s = g.Percent(20) ? std::string(static_cast<std::size_t>(p), '9') : g.Digits(p);
        const bool tie = g.Percent(60);
        if (tie) s.push_back('5');
        Dec target = Dec{mpz_class(s, 10), 0};
        Dec y;
        switch (f) {
          case Fn::kSqrt:
          case Fn::kExp:
            target.e = g.Int(-30, 30) - static_cast<std::int64_t>(s.size());
            break;
          case Fn::kLog:
          case Fn::kLog10:
            // Results of either sign, up to some thousands.
            target.e = g.Int(-6, 3) - static_cast<std::int64_t>(s.size()) + 1;
            if (g.Percent(50)) target.m = -target.m;
            break;
          case Fn::kPow:
            target.e = g.Int(-20, 20) - static_cast<std::int64_t>(s.size());
            y = g.Signed(g.Positive(g.Int(1, 3), g.Int(-1, 1)));
            break;
        }
        const int n = std::min(400, static_cast<int>(s.size()) + g.Int(2, 24));
        const Dec x = ArgumentNear(f, target, y, f == Fn::kSqrt && g.Percent(50) ? 400 : n);
        if (!CheckEveryMode(f, x, y, p, {kDefaultTraps}, &failures)) return;
      }
    }
  }
}

TEST(Functions, PropertyValuesNextToOneAtHighPrecision) {
  // e^d, ln(1 + d) and (1 + d)^y for d far below 1: the result is 1 (or d) plus terms d^2/2,
  // d^3/3, ... that fall on or beyond the last kept digit. Whether the tail after the kept digits
  // is zero, below or above a half decides every mode there, and a first term that is a tie at p
  // digits (1 - 5 * 10^-(p+1)) is tipped by the next one.
  Gen g(1618);
  int failures = 0;
  std::vector<int> precisions = {100, 200, 280, 333, 365, 398, 400};
  for (int i = 0; i < 3; ++i) precisions.push_back(g.Int(101, 400));
  for (const int p : precisions) {
    for (const Fn f : {Fn::kExp, Fn::kLog, Fn::kPow}) {
      for (int i = 0; i < 6; ++i) {
        // d of 1 to 30 digits, its lead between -(p + 2) and -(p / 3), or exactly 5 * 10^-(p+1)
        // (with a tail below it) for a tie at p digits.
        const int lead = -g.Int(p / 3, p + 2);
        Dec d = g.Percent(25) ? Dec{5, -p - 1} : g.Positive(g.Int(1, 30), lead);
        if (d.m == 5 && g.Percent(50)) {
          const int j = std::min(p + 1, 399);  // a tail 10^-j below, within 400 digits
          d = Dec{d.m * oracle::Pow10(j) + 1, d.e - j};
        }
        Dec x, y;
        if (f == Fn::kExp) {
          x = g.Signed(d);
        } else {
          // 1 + d or 1 - d within 400 digits.
          if (-d.e > 399) d = Dec{d.m / oracle::Pow10(-d.e - 399), -399};
          if (d.m == 0) d = Dec{1, -399};
          const mpz_class one = oracle::Pow10(-d.e);
          x = Dec{g.Percent(50) ? mpz_class(one + d.m) : mpz_class(one - d.m), d.e};
          if (f == Fn::kPow) {
            const char* const kExponents[] = {"2", "9", "-10", "0.5", "-0.1", "-0.4", "3.7"};
            y = ParseExact(kExponents[g.Int(0, 6)]);
          }
        }
        if (!CheckEveryMode(f, x, y, p, {kDefaultTraps}, &failures)) return;
      }
    }
  }
}

TEST(Functions, PowersThatComeWithin10ToTheMinus700OfABoundary) {
  // Arguments a tiny relative step d = c 10^-j (j of 330 to 399) from an exact power: x =
  // r (1 + d) with r^y a short decimal. Then x^y = r^y (1 + y d + O(d^2)): r^y (1 + y d) has a
  // few digits more than j, so at p = j .. j + 2 digits it is a midpoint or a value of the
  // grid, and only the term in d^2, some 10^-(2j) relative, tells the side: beyond the digits
  // any working value holds for j above 360.
  Gen g(2718);
  int failures = 0;
  struct Shape {
    const char* r;  // x = r + c r 10^-j
    int c;
    const char* y;
    std::int64_t power_of_ten;  // x times 10^this (a multiple of y's denominator)
  };
  const Shape kShapes[] = {
      {"1", 5, "0.1", -40},     {"1", -5, "0.1", 990},      {"1", 5, "-0.1", 70},
      {"1", -5, "0.001", 3000}, {"1", 25, "-0.001", -1000}, {"1", 5, "0.003", 0},
      {"32", 25, "0.2", 0},     {"16", -4, "-0.75", 0},     {"16", -4, "0.25", 20},
      {"3", 5, "2", 0},         {"3", 5, "3", 7},           {"7", -5, "-2", 0},
      {"1", 5, "12345", -4},
  };
  for (const Shape& shape : kShapes) {
    for (int i = 0; i < 2; ++i) {
      const Dec r = ParseExact(shape.r);
      const int j = g.Int(330, 399 - static_cast<int>(Length(r)));
      // x = r 10^k (1 + c 10^-j), within 400 digits.
      const mpz_class scale = oracle::Pow10(j);
      const Dec x{r.m * scale + r.m * shape.c, r.e - j + shape.power_of_ten};
      const Dec y = ParseExact(shape.y);
      for (int p = j; p <= std::min(j + 2, 400); ++p) {
        if (!CheckEveryMode(Fn::kPow, x, y, p, {kDefaultTraps}, &failures)) return;
      }
    }
  }
}

// ---- Powers of built-in integers ---------------------------------------------------------------

TEST(Functions, PowerOfBuiltInIntegersIsThePowerOfTheirValue) {
  // pow(x, n) for n of each integer type: the same value, flags and exception as
  // pow(x, Decimal(n)), and the oracle's result.
  const char* const kBases[] = {"1.5", "-2", "0.1", "1.0000001", "-1", "3.7e-5", "0", "10"};
  int failures = 0;
  for (const char* base : kBases) {
    const Dec x = ParseExact(base);
    const auto check = [&](auto n, const std::string& type) {
      const Dec y{mpz_class(std::to_string(n)), 0};
      for (const int p : {1, 16, 60}) {
        Oracle oracle(Fn::kPow, x, y, p);
        for (const Rounding mode : {Rounding::half_even, Rounding::up, Rounding::floor}) {
          LocalContext scope(Ctx(p, mode));
          const Outcome want = oracle.For(mode, kDefaultTraps);
          const ::testing::AssertionResult r = Matches(want, Fn::kPow, x, y);
          if (!r) {
            ADD_FAILURE() << r.message();
            ++failures;
          }
          cjd::clear_flags();
          std::string got;
          try {
            got = Text(ExactOf(cjd::pow(Make(x), n)));
          } catch (const std::exception&) {
            got = "an exception";
          }
          const Outcome& w = want;
          const std::string expected =
              w.thrown == Thrown::kNothing ? Text(Normal(w.value)) : "an exception";
          if (got != expected || (w.thrown != Thrown::kDomain && cjd::context().flags != w.flags)) {
            ADD_FAILURE() << "pow(" << base << ", " << type << " " << std::to_string(n) << ") at "
                          << p << " in " << oracle::ModeName(mode) << ": want " << ShowOutcome(w)
                          << ", got " << got << " (" << Name(cjd::context().flags) << ")";
            ++failures;
          }
          if (failures >= kFailureLimit) return;
        }
      }
    };
    check(0, "int");
    check(1, "int");
    check(-1, "int");
    check(7, "int");
    check(-7, "int");
    check(INT_MAX, "int");
    check(INT_MIN, "int");
    check(static_cast<short>(-3), "short");
    check(static_cast<unsigned char>(200), "unsigned char");
    check(-123L, "long");
    check(LLONG_MAX, "long long");
    check(LLONG_MIN, "long long");
    check(5ULL, "unsigned long long");
    check(ULLONG_MAX, "unsigned long long");
    check(100U, "unsigned");
    if (failures >= kFailureLimit) return;
  }
}

// ---- Signals -----------------------------------------------------------------------------------

TEST(Functions, InexactTrapsAndFlagsThatStay) {
  {
    // Trapping inexact: an inexact result throws std::range_error after raising its flags; an
    // exact one returns.
    LocalContext scope(Ctx(10, Rounding::half_even, Signal::inexact));
    EXPECT_THROW(cjd::sqrt(Decimal(2)), std::range_error);
    EXPECT_EQ(cjd::context().flags, kInexact);
    cjd::clear_flags();
    EXPECT_EQ(cjd::sqrt(Decimal(4)), 2);
    EXPECT_EQ(cjd::exp(Decimal(0)), 1);
    EXPECT_EQ(cjd::log10(Decimal("0.01")), -2);
    EXPECT_EQ(cjd::pow(Decimal("0.25"), Decimal("-1.5")), 8);
    EXPECT_EQ(cjd::context().flags, Signal::none);
    EXPECT_THROW(cjd::pow(Decimal(3), Decimal("0.5")), std::range_error);
  }
  // Flags raised before stay: an operation raises, never clears.
  LocalContext scope(Ctx(10));
  Context c = cjd::context();
  c.flags = Signal::division_by_zero;
  cjd::set_context(c);
  (void)cjd::sqrt(Decimal(9));
  EXPECT_EQ(cjd::context().flags, Signal::division_by_zero);
  (void)cjd::log(Decimal(3));
  EXPECT_EQ(cjd::context().flags, Signal::division_by_zero | kInexact);
}

}  // namespace
