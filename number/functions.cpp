// The functions of <cjd/functions.h>: square root, exponential, logarithms and powers, correctly
// rounded.
//
// The square root is exact integer arithmetic: the integer square root of the coefficient moved
// up by an even number of places, and whether a remainder is left, round once like a quotient
// (its approximation on fixed-point words, checked by one exact square).
//
// The others follow Ziv's approach. An approximation v is computed in working values
// (kernel/working.h) of q = p + g digits (the exponential's inner steps on fixed-point words of
// more digits than that), together with a proven bound e on its error in units of its last digit:
// the exact value lies in [v - e, v + e]. When both ends round to the same
// p-digit value in the context's mode, that value is the correctly rounded result; otherwise the
// work is done again with more guard digits. The bounds are proved where each approximation is
// made, as multiples K of u = 10^(1-q), the relative change of one cut to q digits (every working
// operation cuts its result toward zero to q digits); a relative error K u of a q-digit value is
// below 10.1 K units of its last digit. Exponentials of non-zero numbers, logarithms of numbers
// other than 1 and of powers of ten (base 10) are transcendental (Lindemann, Gelfond-Schneider):
// they are never a rounding boundary, so the loop ends. The powers that are exact, or could fall
// on a boundary, are found first and computed exactly; a power still undecided at the widest
// working values is compared exactly with the boundary between its ends.
#include <cjd/functions.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "kernel/coefficients.h"
#include "kernel/natural.h"
#include "kernel/working.h"
#include "number/decimal_internal.h"

namespace cjd {

using detail::kDecimalWordBase;
using detail::kDecimalWordDigits;
using detail::kMaxWorkingDigits;
using detail::Unrounded;
using detail::Working;

namespace {

// ---- Constants ---------------------------------------------------------------------------------

// ln 10 and 1 / ln 10 to 820 significant digits (written with Python's decimal module at 860
// digits): more than the most digits a working value holds, and a cut of them to q digits is off
// by less than one unit of the q-th digit.
constexpr const char kLn10[] =
    "2302585092994045684017991454684364207601101488628772976033327900967572609677352480235997205089"
    "5982983419677840422862486334095254650828067566662873690987816894829072083255546808437998948262"
    "3319852839350530896537773262884616336622228769821988674654366747440424327436515504893431493939"
    "1479619404400222105101714174800368808401264708068556774321622835522011480466371565912137345074"
    "7856947683463616792101806445070648000277502684916746550586856935673420670581136429224554405758"
    "9257242082413146956890167589402567763113569192920333765871416602301057030896345720754403708474"
    "6994016826928280848118428931484852494864487192780967627127577539702766860595249671667418348570"
    "4422507197965004714951050492214776567636938662976979522110718264549734772662425709429322582798"
    "50258550978526538320760672631716430950599508780752371033310119785754";
constexpr const char kInverseLn10[] =
    "4342944819032518276511289189166050822943970058036665661144537831658646492088707747292249493384"
    "3174831870610674476630373364167928715896390656922106466281226585212708656867032959337086965882"
    "6688331163607738490514284434866676864658608513556148212348765343543435731725383562228139560304"
    "8646652366095539377356176323431916710991411597894962993512457934926357655469077671082419150479"
    "9109896749001032775376535702700873285509517314406746979518995135940880404239315188681084025446"
    "5408979702986328682876262414401345704354613292060071260510402836712595484628770786199899232674"
    "8439902348171535934551079475492552482577820679220140931468164467381030560475635720408883383209"
    "4889965227174945413317914176402474075057887678609710992575477300460486560495156100579857413402"
    "72675201439247917970859047931285212493341197329877226463885350226083";
constexpr int kConstantDigits = 820;
static_assert(sizeof kLn10 == kConstantDigits + 1 && sizeof kInverseLn10 == kConstantDigits + 1,
              "every digit of the constants is there");
static_assert(kConstantDigits >= kMaxWorkingDigits + 30, "the constants cover every working value");

// The constant's digits cut to q, as a working value with the given exponent of its leading
// digit.
Working constant(const char* digits, std::int64_t lead, int q) {
  Working x;
  const int len = std::min(q, kConstantDigits);
  for (int end = len; end > 0; end -= kDecimalWordDigits) {
    const int begin = std::max(end - kDecimalWordDigits, 0);
    std::uint64_t w = 0;
    for (int k = begin; k < end; ++k) w = w * 10 + static_cast<std::uint64_t>(digits[k] - '0');
    x.w[x.n++] = w;
  }
  x.n = detail::words_in_use(x.w, x.n);
  x.exponent = lead - len + 1;
  return x;
}

Working ln10(int q) {
  return constant(kLn10, 0, q);
}

// ---- Between values ----------------------------------------------------------------------------

Working working_of(const Decimal& x) {
  Working w;
  w.n = DecimalAccess::size(x);
  std::copy(DecimalAccess::words(x), DecimalAccess::words(x) + w.n, w.w);
  w.exponent = DecimalAccess::exponent(x);
  w.negative = x.is_negative();
  return w;
}

Working one() {
  return detail::working_integer(1);
}

double to_double(const Working& x) {
  if (x.n == 0) return 0.0;
  // The top two words carry more than the 53 bits a double holds.
  double v = static_cast<double>(x.w[x.n - 1]);
  std::int64_t e = x.exponent + kDecimalWordDigits * (x.n - 1);
  if (x.n > 1) {
    v = v * static_cast<double>(kDecimalWordBase) + static_cast<double>(x.w[x.n - 2]);
    e -= kDecimalWordDigits;
  }
  const double r = v * std::pow(10.0, static_cast<double>(e));
  return x.negative ? -r : r;
}

// A working value near v (a finite double), to about 17 digits.
Working from_double(double v) {
  Working x;
  if (v == 0) return x;
  int e10 = 0;
  const double m = std::frexp(std::fabs(v), &e10);  // only to size the scaling
  static_cast<void>(m);
  const int lead = static_cast<int>(std::floor(std::log10(std::fabs(v))));
  const std::uint64_t c =
      static_cast<std::uint64_t>(std::llround(std::fabs(v) * std::pow(10.0, 16 - lead)));
  x = detail::working_integer(c);
  x.exponent = lead - 16;
  x.negative = v < 0;
  return x;
}

// ---- Ziv's test
// ----------------------------------------------------------------------------------

// r rounded to p digits in the mode as deliver rounds it (a carry to 10^p cut once more), for
// comparison only.
Unrounded rounded_copy(Unrounded r, int p, Rounding mode) {
  if (r.n == 0) return r;
  const std::int64_t lead = r.exponent + detail::coefficient_digits(r.w, r.n) - 1;
  detail::cut_below(&r, lead - p + 1, mode);
  if (detail::coefficient_digits(r.w, r.n) > p) detail::cut_below(&r, r.exponent + 1, mode);
  return r;
}

bool same(const Unrounded& a, const Unrounded& b) {
  return a.n == b.n && (a.n == 0 || a.exponent == b.exponent) && std::equal(a.w, a.w + a.n, b.w);
}

// v - e and v + e (in units of v's last digit) as unrounded values of v's sign; v non-zero with
// more than e units.
void ends(const Working& v, std::uint64_t e, Unrounded* low, Unrounded* high) {
  Unrounded* both[2] = {low, high};
  for (Unrounded* r : both) {
    std::copy(v.w, v.w + v.n, r->w);
    r->n = v.n;
    r->exponent = v.exponent;
    r->negative = v.negative;
    r->sticky = false;
  }
  const std::uint64_t ew[1] = {e};
  low->n = detail::subtract_coefficients(low->w, low->n, ew, 1, low->w);
  high->n = detail::add_coefficients(high->w, high->n, ew, 1, high->w);
}

// The result of an approximation: v with |exact - v| <= e units of v's last digit, and v scaled
// by 10^shift (the powers of ten taken out by the argument reduction).
struct Approximation {
  Working v;
  std::uint64_t e = 0;
  std::int64_t shift = 0;
};

// The most digits of an approximation: the functions take up to 30 digits more inside it (the
// constants and the reductions), and a working value holds kMaxWorkingDigits.
constexpr int kMaxZivDigits = kMaxWorkingDigits - 30;

// The answer of an exact comparison that could not be made (its numbers would be too long).
constexpr int kUndecided = 2;

// For functions without an exact comparison: every boundary stays undecided.
struct NoComparison {
  int operator()(const Unrounded&) const { return kUndecided; }
};

// The rounding of a value f known to lie in [low, high] (magnitudes, low < high, both of f's
// sign), whose ends round apart, from compare(t) = the sign of |f| - t. The interval is far
// narrower than a unit of the (p + 1)-th digit, and rounding to p digits changes only at values
// with p + 1 digits (the p-digit values and the midpoints between them), so the boundary inside
// is t = |high| cut toward zero to p + 1 digits (at a power of ten, that power itself). On either
// side of t the rounding is that of t with a sticky unit above or below it. False when compare
// could not decide.
template <class Compare>
bool round_by_boundary(const Unrounded& high, int p, Rounding mode, Compare compare, Decimal* out) {
  Unrounded t = high;
  t.negative = false;
  const std::int64_t lead = t.exponent + detail::coefficient_digits(t.w, t.n) - 1;
  detail::cut_below(&t, lead - p, Rounding::down);
  const int s = compare(t);
  if (s == kUndecided) return false;
  t.negative = high.negative;
  if (s < 0) {
    // Strictly between t - 10^(e-1) and t: one digit more, one unit less, and the sticky unit.
    t.n = detail::shift_up(t.w, t.n, 1, t.w);
    t.n = detail::decrement_coefficient(t.w, t.n);
    t.exponent -= 1;
  }
  t.sticky = s != 0;
  detail::deliver(&t, p, mode, s != 0 ? Signal::inexact | Signal::rounded : Signal::none, out);
  return true;
}

// Ziv's loop: approximate(q) for growing q until both ends of the interval round alike, then the
// result, inexact (the value is never a rounding boundary). Beyond the most digits a working value
// holds, the boundary left inside the interval is compared with the exact value when the function
// has a way to (pow with a rational exponent of moderate size); otherwise the nearest
// approximation is rounded as it stands. Those are values within 10^-700 (relative) of a
// boundary: the functions' near-exact cases (close to 1, close to 0) have paths of their own.
template <class Approximate, class Compare = NoComparison>
Decimal correctly_rounded(int guard, Approximate approximate, bool negative = false,
                          Compare compare = Compare()) {
  const Context& c = context();
  const int p = c.digits;
  Unrounded low, high;
  for (int g = guard;; g += std::max(g, 20)) {
    const int q = std::min(p + g, kMaxZivDigits);
    Approximation a = approximate(q);
    a.v.exponent += a.shift;
    // The result's sign before rounding: the directed modes round by it.
    a.v.negative = a.v.negative != negative;
    // The bound counts units of the q-th digit: a shorter value (an exact 1, say) is widened to
    // q digits first.
    const int d = detail::digits_of(a.v);
    if (d < q && a.v.n > 0) {
      a.v.n = detail::shift_up(a.v.w, a.v.n, q - d, a.v.w);
      a.v.exponent -= q - d;
    }
    ends(a.v, a.e, &low, &high);
    if (same(rounded_copy(low, p, c.rounding), rounded_copy(high, p, c.rounding))) {
      Decimal out;
      detail::deliver(&high, p, c.rounding, Signal::inexact | Signal::rounded, &out);
      return out;
    }
    if (q == kMaxZivDigits) {
      Decimal out;
      if (round_by_boundary(high, p, c.rounding, compare, &out)) return out;
      // Undecided with every guard digit a working value holds: the approximation itself, the
      // centre of the interval, is rounded.
      Unrounded centre;
      std::copy(a.v.w, a.v.w + a.v.n, centre.w);
      centre.n = a.v.n;
      centre.exponent = a.v.exponent;
      centre.negative = a.v.negative;
      detail::deliver(&centre, p, c.rounding, Signal::inexact | Signal::rounded, &out);
      return out;
    }
  }
}

// The first guard digits of the logarithms and the powers: their bounds come out near 10^3 and
// 10^8 units (the exponential's squarings dominate both), and the first try should decide.
constexpr int kLogGuard = 12;
constexpr int kPowerGuard = 14;

// Guard digits for an error of e units: the ends then lie within about 10^-4 of a unit of the
// p-th digit, and a boundary falls between them about once in 10^4 tries.
int guard_for(double units) {
  return static_cast<int>(std::ceil(std::log10(std::max(units, 1.0)))) + 4;
}

std::uint64_t units_of(double k) {
  // A relative error K u of a q-digit value is below 10 K (1 + K u) < 10.1 K units of its last
  // digit. The bounds count every working operation as off by u; each is within 1.05 u
  // (kernel/working.h), so K grows by that factor. One unit more covers the rounding of this
  // bound itself.
  return static_cast<std::uint64_t>(std::ceil(10.1 * 1.05 * k)) + 1;
}

// ---- Fixed-point words
// ------------------------------------------------------------------------------

// Fixed-point values in decimal words, whose cuts drop whole words: a value v is V / B^f for a
// coefficient V (words in use) and f fraction words, B = 10^16.
constexpr int kFixedWords = 2 * detail::kMaxFactorWords + 2;

// V with `from` fraction words as a value with `to`, cut toward zero. out may be v.
int rescaled(const std::uint64_t* v, int n, int from, int to, std::uint64_t* out) {
  if (to >= from) return detail::shift_up(v, n, (to - from) * kDecimalWordDigits, out);
  const int drop = from - to;
  if (n <= drop) return 0;
  std::copy(v + drop, v + n, out);
  return n - drop;
}

// a b for a and b with fa and fb fraction words, kept with `to` fraction words: the columns from
// two words below the kept ones, so that the kept words are off by a unit at most.
int fixed_product(const std::uint64_t* a, int na, int fa, const std::uint64_t* b, int nb, int fb,
                  int to, std::uint64_t* out) {
  if (na == 0 || nb == 0) return 0;
  std::uint64_t full[kFixedWords];
  const int np = detail::multiply_coefficients_from(a, na, b, nb, fa + fb - to - 2, full);
  return rescaled(full, np, fa + fb, to, out);
}

// ---- The exponential
// ------------------------------------------------------------------------------

// e^r for a working value r with |r| < 1.2 and an input error of at most dr (relative to 1: the
// exact argument is r + d with |d| <= dr u), at q digits: the value, and K with a relative error
// below K u, u = 10^(1-q).
//
// The work is on fixed-point values with f fraction words, 16 f >= q + 1, so that a unit of the
// last word, v = 10^(-16 f), is below u / 100. A product kept to f words is off by below 2 v (the
// columns it leaves out and its cut, kernel/coefficients.h), a quotient by a word by below v.
// 1. s halvings: r' = r / 2^s, r cut to f words and divided by 2^s (off by below 2 v), with
//    |r'| <= 1/64 (s >= 7 whenever |r| > 1/64).
// 2. Taylor to N terms by Horner's rule, H = 1, H = 1 + r' H / k for k = N .. 1 (1 - |r'| H / k
//    for a negative r', and |r'| H / k < 0.02): each step off by below 2 v / k + v <= 3 v, damped
//    by |r'| / k <= 1/64 at each later step, below 3.05 v in all; the error of r' moves e^(r') by
//    below 2.04 v; the omitted terms are below 1.02 |r'|^(N+1) / (N+1)! <= u. Relatively (e^(r')
//    >= 0.98) below 1.06 u.
// 3. s squarings, each off by below 2 v, that is 6.7 v relatively (every square is at least
//    e^-1.2 > 0.3): a relative error h becomes at most 2h + h^2 + 0.067 u <= 2.01 h + 0.067 u, so
//    after s squarings it is below 2.01^s 1.13 u; the cut of the result to q digits adds u. K =
//    2.01^s 4.4 covers that.
// The input error d moves e^r by the factor e^d, relatively at most 1.01 dr u.
struct Exponential {
  Working v;
  double k;
};

// The halvings for |r| = size at q digits: |r'| near 10^-sqrt(q)/2 balances the squarings
// against the terms, within the powers of five one word holds, and |r'| <= 1/64 for the Horner
// bound.
int halvings(double size, int q) {
  constexpr int kMaxHalvings = 27;  // 5^27 < 2^64
  const double target = std::pow(10.0, -std::sqrt(static_cast<double>(q)) / 2);
  int s = 0;
  if (size > target) {
    s = std::min(kMaxHalvings, static_cast<int>(std::ceil(std::log2(size / target))));
  }
  return std::max(s, size > 1.0 / 64 ? 7 : 0);
}

// log10 k for the planning of the Taylor steps, from a table for the usual k.
double log10_of(int k) {
  constexpr int kTable = 1024;
  static const auto table = [] {
    std::array<double, kTable> t{};
    for (int i = 1; i < kTable; ++i) {
      t[static_cast<std::size_t>(i)] = std::log10(static_cast<double>(i));
    }
    return t;
  }();
  return k < kTable ? table[static_cast<std::size_t>(k)] : std::log10(static_cast<double>(k));
}

Exponential exp_small(const Working& r, double dr, int q) {
  const double size = std::fabs(to_double(r));
  const int s = halvings(size, q);
  const double lx = std::log10(std::max(size * std::pow(2.0, -s), 1e-300));
  // Terms: the smallest N with |r'|^(N+1) / (N+1)! <= u / 1.02, in logarithms.
  int n = 1;
  for (double t = lx;; ++n) {
    if (t - std::log10(1.02) <= 1.0 - q || n > 4 * q) break;
    t += lx - log10_of(n + 1);
  }
  const int f = (q + kDecimalWordDigits) / kDecimalWordDigits;
  // |r'| = |r| / 2^s with f fraction words (|r| < 1.2: at most f + 1 words).
  std::uint64_t x[kFixedWords];
  int nx = 0;
  const std::int64_t shift = r.exponent + static_cast<std::int64_t>(f) * kDecimalWordDigits;
  if (r.n == 0) {
    nx = 0;
  } else if (shift >= 0) {
    nx = detail::shift_up(r.w, r.n, static_cast<int>(shift), x);
  } else {
    const int digits = detail::digits_of(r);
    detail::cut_digits(r.w, r.n, static_cast<int>(std::min<std::int64_t>(-shift, digits + 1)), x,
                       &nx);
  }
  detail::divide_by_word(x, nx, std::uint64_t{1} << s, x, &nx);
  std::uint64_t one_words[kFixedWords] = {};
  one_words[f] = 1;
  std::uint64_t h[kFixedWords], t[kFixedWords];
  std::copy(one_words, one_words + f + 1, h);
  int nh = f + 1;
  for (int k = n; k >= 1; --k) {
    int nt = fixed_product(x, nx, f, h, nh, f, f, t);
    detail::divide_by_word(t, nt, static_cast<std::uint64_t>(k), t, &nt);
    nh = r.negative ? detail::subtract_coefficients(one_words, f + 1, t, nt, h)
                    : detail::add_coefficients(one_words, f + 1, t, nt, h);
  }
  for (int i = 0; i < s; ++i) {
    nh = fixed_product(h, nh, f, h, nh, f, f, t);
    std::copy(t, t + nh, h);
  }
  Working out;
  detail::set_cut(h, nh, -static_cast<std::int64_t>(f) * kDecimalWordDigits, false, q, &out);
  return {out, std::pow(2.01, s) * 4.4 + 1.01 * dr};
}

// e^w for a working value w known to within dw units of 10^-q absolutely (|w| below 2.4 10^9):
// w = k ln 10 + r with k = round(w / ln 10), so that e^w = 10^k e^r, |r| < 1.16. ln 10 is cut to
// q + 12 digits and k has at most ten digits, so k ln 10 is off by below 2.31 10^(-q-2); w is
// taken to q + 12 digits (off by below 2.4 10^(-q-2) for |w| < 2.4 10^9), and r cut to q + 12
// digits: r is off by below 0.05 10^-q plus dw 10^-q, that is (0.005 + dw / 10) u.
Approximation exp_approximation(const Working& w, double dw, int q) {
  const int q2 = q + 12;
  const double wd = to_double(w);
  const auto k = static_cast<std::int64_t>(std::llround(wd / 2.302585092994046));
  Working r;
  detail::set_cut(w.w, w.n, w.exponent, w.negative, q2, &r);
  if (k != 0) {
    Working kl =
        detail::multiply_by_small(ln10(q2), static_cast<std::uint64_t>(k < 0 ? -k : k), q2 + 12);
    kl.negative = k > 0;  // subtracted
    r = detail::add(r, kl, q2);
  }
  const Exponential e = exp_small(r, 0.005 + dw / 10, q);
  Approximation a;
  a.v = e.v;
  a.e = units_of(e.k);
  a.shift = k;
  return a;
}

// The threshold beyond which e^w leaves the exponent range for certain: (10^9 + 1) ln 10.
constexpr double kExpBeyond = 2302585095.0;

// A stand-in for a result far beyond the range on either side: a value whose rounding overflows
// (or underflows) as the exact one does.
Decimal beyond_range(bool above, bool negative) {
  Unrounded r;
  r.w[0] = 1;
  r.n = 1;
  r.exponent = above ? std::int64_t{kMaxExponent} + 10 : std::int64_t{kMinExponent} - 10;
  r.negative = negative;
  const Context& c = context();
  Decimal out;
  detail::deliver(&r, c.digits, c.rounding, Signal::inexact | Signal::rounded, &out);
  return out;
}

// e^x for a tiny non-zero x (|x| < 10^-(p+3)): 1 + x < e^x < 1 + x + x^2 lies strictly between 1
// and the nearest rounding boundary on x's side, as 1 +- 10^-(p+4) does, so that value rounds as
// e^x does (with the result's sign, for an odd power of a negative base).
Decimal exp_near_zero(bool negative, int p, bool result_negative = false) {
  Unrounded r;
  r.negative = result_negative;
  const int places = p + 4;
  r.n = detail::shift_up(one().w, 1, places, r.w);
  const std::uint64_t unit[1] = {1};
  r.n = negative ? detail::subtract_coefficients(r.w, r.n, unit, 1, r.w)
                 : detail::add_coefficients(r.w, r.n, unit, 1, r.w);
  r.exponent = -places;
  const Context& c = context();
  Decimal out;
  detail::deliver(&r, p, c.rounding, Signal::inexact | Signal::rounded, &out);
  return out;
}

// ---- The logarithm
// ----------------------------------------------------------------------------------

// ln(1 + t) for a working value |t| < 0.01, at q digits, relative error below 3.3 u:
// t (1 - t (1/2 - t (1/3 - ...))), the Horner sums G = 1/j - t G each off by below 2.1 u (the
// term t G is at most a hundredth of 1/j, so errors are damped), the omitted terms below u.
Working log_near_one(const Working& t, int q) {
  const double lt = std::log10(std::max(std::fabs(to_double(t)), 1e-300));
  int n = 1;
  while ((n * lt - std::log10(static_cast<double>(n))) > -static_cast<double>(q) && n < 4 * q) ++n;
  Working g = detail::divide_by_small(one(), static_cast<std::uint64_t>(n), q);
  for (int j = n - 1; j >= 1; --j) {
    g = detail::add(detail::divide_by_small(one(), static_cast<std::uint64_t>(j), q),
                    detail::negated(detail::multiply(t, g, q)), q);
  }
  return detail::multiply(t, g, q);
}

// ln m for a working value m in [0.3, 3.2] with |m - 1| >= 0.01, at q digits, with an absolute
// error below A 10^(1-q): Newton's iteration y <- y + m e^(-y) - 1 from the double logarithm.
// With d = ln m - y, the exact step leaves d - (e^d - 1), below 0.51 d^2 for |d| < 0.01; the
// computed step adds the errors of e^(-y) (K_e u), of the product and the difference (2.1 u) and
// of the sum (1.2 u, |y| < 1.2). The working digits double from step to step, each step's
// squared error kept below a tenth of the next step's own.
Working log_newton(const Working& m, int q, double* bound) {
  const double md = to_double(m);
  Working y = from_double(std::log(md));
  double d = -15.0 + 0.7;  // log10 of the double's error: below 5 10^-16
  // The schedule, from q down: each earlier step has half the digits and a few more.
  int steps[64];
  int count = 0;
  for (int s = q; count < 64; s = s / 2 + 4) {
    steps[count++] = s;
    if (2 * d + std::log10(0.51) < -static_cast<double>(s) - 2 || s < 20) break;
  }
  double last = 0;
  for (int i = count - 1; i >= 0; --i) {
    const int s = steps[i];
    const Exponential e = exp_small(detail::negated(y), 0, s);
    const Working t = detail::add(detail::multiply(m, e.v, s), detail::negated(one()), s);
    y = detail::add(y, t, s);
    // The new error, in units of 10^(1-s): the errors of this step and the damped old one.
    last = 1.01 * e.k + 3.4 + 0.51 * std::pow(10.0, 2 * d - (1.0 - s));
    d = std::log10(last) + 1.0 - s;
  }
  *bound = last;
  return y;
}

// ln x for x > 0 (x != 1) at q digits: x = m 10^E with m in [10^-0.5, 10^0.5), ln x = E ln 10 +
// ln m. The result and its error in units of its last digit.
Approximation log_approximation(const Decimal& x, int q) {
  Working m = working_of(x);
  const std::int64_t lead = detail::lead_of(m);
  // m's leading digits against sqrt(10): E is the nearest integer to log10 x.
  m.exponent -= lead;
  const double md = to_double(m);
  std::int64_t e = lead;
  if (md >= 3.1622776601683795) {
    ++e;
    m.exponent -= 1;
  }
  // m - 1 exactly: m has at most 400 digits, all from 10^-400 up.
  Working t = detail::add(m, detail::negated(one()), kMaxWorkingDigits);
  const int qm = q + 4;
  Working lm;
  double abs_bound = 0;  // absolute error of ln m, in units of 10^(1-qm)
  const double td = to_double(t);
  if (std::fabs(td) < 0.01) {
    Working tc;
    detail::set_cut(t.w, t.n, t.exponent, t.negative, qm, &tc);
    lm = log_near_one(tc, qm);
    // Relative 3.3 u plus the cut of t (u, moving ln(1+t) by about as much): absolute, as |ln m|
    // < 0.0101.
    abs_bound = 0.0101 * 4.4;
  } else {
    lm = log_newton(m, qm, &abs_bound);
  }
  Working result = lm;
  if (e != 0) {
    // E ln 10 with ln 10 cut to qm + 12 digits: off by below |E| 2.31 10^(-qm-11).
    Working el = detail::multiply_by_small(ln10(qm + 12),
                                           static_cast<std::uint64_t>(e < 0 ? -e : e), qm + 24);
    el.negative = e < 0;
    result = detail::add(el, lm, qm);
    abs_bound += std::fabs(static_cast<double>(e)) * 2.31e-12 + 1.02 * std::fabs(to_double(result));
  }
  // Relative to the result: |ln x| >= 0.00995 (|m - 1| >= 0.01 or E != 0 in the Newton path;
  // the series path has its own relative bound, which the absolute one over 0.00995 covers).
  const double rel = abs_bound / std::max(std::fabs(to_double(result)), 0.00995) + 1.0;
  Approximation a;
  detail::set_cut(result.w, result.n, result.exponent, result.negative, q, &a.v);
  // The cut to q digits from qm: below one unit of the q-th digit, and the qm-digit error is
  // 10^-4 of a q-digit unit per unit of 10^(1-qm).
  a.e = units_of(rel * 1e-4) + 1;
  return a;
}

// ---- Exact powers
// -----------------------------------------------------------------------------------

// c^n exactly for a coefficient c (words in use) and n >= 1, when it has at most `limit` digits;
// false otherwise (nothing useful in *out).
bool exact_power(const std::uint64_t* c, int nc, std::uint64_t n, int limit, Unrounded* out) {
  // c^n has at least n (digits of c - 1) + 1 digits: beyond the limit nothing is formed.
  const int dc = detail::coefficient_digits(c, nc);
  if (dc == 0 || static_cast<double>(n) * (dc - 1) + 1 > limit) return false;
  // Binary powering on exact coefficients: every factor and product kept has at most `limit`
  // digits, within the buffers' words.
  constexpr int kWords = detail::kMaxWorkWords + 1;
  std::uint64_t base[kWords], acc[kWords], tmp[2 * detail::kMaxFactorWords + 2];
  int nb = nc, na = 1;
  std::copy(c, c + nc, base);
  acc[0] = 1;
  const auto keep = [limit](const std::uint64_t* from, int count, std::uint64_t* to, int* n_to) {
    if (count > kWords || detail::coefficient_digits(from, count) > limit) return false;
    std::copy(from, from + count, to);
    *n_to = count;
    return true;
  };
  for (std::uint64_t k = n;;) {
    if (k & 1u) {
      if (na > detail::kMaxFactorWords || nb > detail::kMaxFactorWords) return false;
      const int np = detail::multiply_coefficients(acc, na, base, nb, tmp);
      if (!keep(tmp, np, acc, &na)) return false;
    }
    k >>= 1;
    if (k == 0) break;
    if (nb > detail::kMaxFactorWords) return false;
    const int np = detail::multiply_coefficients(base, nb, base, nb, tmp);
    if (!keep(tmp, np, base, &nb)) return false;
  }
  std::copy(acc, acc + na, out->w);
  out->n = na;
  return true;
}

}  // namespace

// ---- The functions
// ----------------------------------------------------------------------------------

namespace {

// Delivers the exact A (a coefficient at exponent e, with its sign) plus a part d of A's sign
// (of the opposite sign when toward_zero) below it, when 0 < |d| < 10^(3 lead + 3) for the given
// lead and that bound lies below a tenth of the finest unit g that matters: A is a multiple of
// 10^g, and so are the p-digit values and the midpoints near it (g <= the leading exponent of A
// minus p). Then A + d lies strictly between A and its neighbour multiple of 10^g, as A with one
// unit at 10^(g-1) does, and both round alike. Returns false, nothing done, when the bound does not
// hold or A is too long.
bool deliver_with_tail(Unrounded* a, std::int64_t tail_lead, Decimal* out,
                       bool toward_zero = false) {
  const Context& c = context();
  const int p = c.digits;
  const int d = detail::coefficient_digits(a->w, a->n);
  if (d == 0) return false;
  const std::int64_t g = std::min(a->exponent, a->exponent + d - 1 - p);
  if (tail_lead > g - 1) {
    // The tail reaches A's own digits: the exact value still lies strictly inside (A, A + T] (or
    // [A - T, A) toward zero), T = 10^(tail_lead + 1), and when both ends of that interval (the
    // open end moved by a unit below both) round alike, so does it.
    const std::int64_t e = std::min(a->exponent, tail_lead + 1) - 1;
    const std::int64_t up = a->exponent - e;
    if (d + up > detail::kMaxWorkWords * kDecimalWordDigits - kDecimalWordDigits) return false;
    Unrounded near = *a, far = *a;
    near.n = detail::shift_up(a->w, a->n, static_cast<int>(up), near.w);
    far.n = near.n;
    std::copy(near.w, near.w + near.n, far.w);
    near.exponent = far.exponent = e;
    const std::uint64_t unit[1] = {1};
    std::uint64_t t[detail::kMaxWorkWords + 1];
    const int nt = detail::shift_up(unit, 1, static_cast<int>(tail_lead + 1 - e), t);
    if (toward_zero) {
      near.n = detail::subtract_coefficients(near.w, near.n, unit, 1, near.w);
      if (detail::compare_coefficients(far.w, far.n, t, nt) <= 0) return false;
      far.n = detail::subtract_coefficients(far.w, far.n, t, nt, far.w);
    } else {
      near.n = detail::add_coefficients(near.w, near.n, unit, 1, near.w);
      far.n = detail::add_coefficients(far.w, far.n, t, nt, far.w);
    }
    if (!same(rounded_copy(near, p, c.rounding), rounded_copy(far, p, c.rounding))) return false;
    detail::deliver(&near, p, c.rounding, Signal::inexact | Signal::rounded, out);
    return true;
  }
  const std::int64_t up = a->exponent - (g - 1);
  if (d + up > detail::kMaxWorkWords * kDecimalWordDigits - kDecimalWordDigits) return false;
  a->n = detail::shift_up(a->w, a->n, static_cast<int>(up), a->w);
  const std::uint64_t unit[1] = {1};
  a->n = toward_zero ? detail::subtract_coefficients(a->w, a->n, unit, 1, a->w)
                     : detail::add_coefficients(a->w, a->n, unit, 1, a->w);
  a->exponent = g - 1;
  detail::deliver(a, p, c.rounding, Signal::inexact | Signal::rounded, out);
  return true;
}

// Delivers A + x^2/2 + d for the exact A (at exponent e), |x| < 0.01 and |d| < |x|^3 / 5, when
// both ends of the enclosure round alike: h = x^2/2 cut to 15 digits (h - u < x^2/2 <= h, u a unit
// of its 15th digit) and the ends A + h - u - v and A + h + v, v a unit at or above |x|^3 / 5
// (|x|^3 is far below u: the caller's x has a lead below -2). False, nothing done, otherwise.
bool deliver_with_half_square(const Unrounded& a, const Working& x, Decimal* out) {
  constexpr int kHalfSquareDigits = 15;
  Working h = detail::multiply(x, x, kHalfSquareDigits);
  h = detail::multiply_by_small(h, 5, kHalfSquareDigits + 1);
  h.exponent -= 1;
  h.negative = false;
  if (h.n == 0) return false;
  const std::int64_t e = std::min(a.exponent, h.exponent);
  const std::int64_t cube_lead = 3 * (detail::lead_of(x) + 1);
  if (cube_lead >= e) return false;  // the cube must stay below a unit of the kept digits
  const int da = detail::coefficient_digits(a.w, a.n);
  if (da + (a.exponent - e) > detail::kMaxWorkWords * kDecimalWordDigits - kDecimalWordDigits) {
    return false;
  }
  Unrounded low = a, high = a;
  low.n = detail::shift_up(a.w, a.n, static_cast<int>(a.exponent - e), low.w);
  std::uint64_t hw[detail::kMaxWorkWords + 1];
  const int nh = detail::shift_up(h.w, h.n, static_cast<int>(h.exponent - e), hw);
  low.n = detail::add_coefficients(low.w, low.n, hw, nh, low.w);
  std::copy(low.w, low.w + low.n, high.w);
  high.n = low.n;
  low.exponent = high.exponent = e;
  // Both ends one unit of 10^e further out: the cut of h and the cube together are below it
  // (h is cut at or above 10^e).
  const std::uint64_t two[1] = {2};
  low.n = detail::subtract_coefficients(low.w, low.n, two, 1, low.w);
  high.n = detail::add_coefficients(high.w, high.n, two, 1, high.w);
  const Context& c = context();
  if (!same(rounded_copy(low, c.digits, c.rounding), rounded_copy(high, c.digits, c.rounding))) {
    return false;
  }
  detail::deliver(&high, c.digits, c.rounding, Signal::inexact | Signal::rounded, out);
  return true;
}

// x without the zeros below its lowest non-zero digit (the coefficient's own digits).
Working normalized(Working x) {
  if (x.n == 0) return x;
  const int zeros = detail::trailing_zero_digits(x.w, x.n);
  if (zeros > 0) {
    detail::cut_digits(x.w, x.n, zeros, x.w, &x.n);
    x.exponent += zeros;
  }
  return x;
}

// The coefficient of x^2 / 2 at the exponent 2e - 1, that is c^2 * 5 for x = c 10^e, into sq
// (room for 2 kMaxFactorWords + 3 words); returns its words in use. Each word times 5 with the
// carry stays below 6 10^16.
int square_times_five(const Working& x, std::uint64_t* sq) {
  int ns = detail::multiply_coefficients(x.w, x.n, x.w, x.n, sq);
  std::uint64_t carry = 0;
  for (int i = 0; i < ns; ++i) {
    const std::uint64_t v = sq[i] * 5 + carry;
    carry = v / kDecimalWordBase;
    sq[i] = v % kDecimalWordBase;
  }
  if (carry != 0) sq[ns++] = carry;
  return ns;
}

// 1 + x exactly for |x| < 1 with at most 800 digits between them; false otherwise.
bool one_plus(const Working& x, Unrounded* a) {
  if (x.exponent >= 0 || -x.exponent > 800) return false;
  a->n = detail::shift_up(one().w, 1, static_cast<int>(-x.exponent), a->w);
  a->n = x.negative ? detail::subtract_coefficients(a->w, a->n, x.w, x.n, a->w)
                    : detail::add_coefficients(a->w, a->n, x.w, x.n, a->w);
  a->exponent = x.exponent;
  a->negative = false;
  return true;
}

}  // namespace

Decimal exp(const Decimal& x) {
  if (x.is_zero()) return Decimal(1);
  const Context& c = context();
  const int p = c.digits;
  if (x.leading_exponent() < -(p + 3)) return exp_near_zero(x.is_negative(), p);
  if (x.leading_exponent() < -2) {
    // e^x = 1 + x + d with 0 < d < x^2: when x^2 lies below every digit that matters, 1 + x is
    // exact and d only decides the direction (see deliver_with_tail). One term further, e^x =
    // 1 + x + x^2/2 + d with d of x's sign and |d| < |x|^3, and 1 + x + x^2/2 is exact too.
    const Working xw = normalized(working_of(x));
    const std::int64_t lead = x.leading_exponent();
    Unrounded a;
    Decimal out;
    if (one_plus(xw, &a)) {
      if (deliver_with_tail(&a, 2 * lead + 2, &out)) return out;
      // 1 + x exact but too long for the tail to pass below it: e^x lies in
      // [1 + x + h - |x|^3/5, 1 + x + h + |x|^3/5] for h = x^2/2, and h cut to 15 digits (from
      // below, by less than a unit of its 15th digit) gives two ends with every digit known.
      Unrounded b;
      if (one_plus(xw, &b) && deliver_with_half_square(b, xw, &out)) return out;
    }
    if (xw.n <= detail::kMaxCoefficientWords && 1 - 2 * xw.exponent < 800) {
      // At the exponent 2e - 1: 1 and x moved up, x^2 times 5.
      std::uint64_t sq[2 * detail::kMaxFactorWords + 3];
      const int ns = square_times_five(xw, sq);
      const std::int64_t e = xw.exponent;
      std::uint64_t moved[detail::kMaxWorkWords + 1];
      a.n = detail::shift_up(one().w, 1, static_cast<int>(1 - 2 * e), a.w);
      const int nm = detail::shift_up(xw.w, xw.n, static_cast<int>(1 - e), moved);
      a.n = xw.negative ? detail::subtract_coefficients(a.w, a.n, moved, nm, a.w)
                        : detail::add_coefficients(a.w, a.n, moved, nm, a.w);
      a.n = detail::add_coefficients(a.w, a.n, sq, ns, a.w);
      a.exponent = 2 * e - 1;
      a.negative = false;
      if (deliver_with_tail(&a, 3 * lead + 3, &out, xw.negative)) return out;
    }
  }
  const double xd = to_double(working_of(x));
  if (std::fabs(xd) > kExpBeyond) return beyond_range(xd > 0, false);
  const Working w = working_of(x);
  // The guard digits for the bound of the halvings the first try takes (|r| < 1.16).
  const int s = halvings(std::min(std::fabs(xd), 1.16), p + 12);
  return correctly_rounded(guard_for(units_of(std::pow(2.01, s) * 4.4 + 0.01)),
                           [&](int q) { return exp_approximation(w, 0, q); });
}

Decimal log(const Decimal& x) {
  if (x.sign() <= 0) throw std::domain_error("cjd::log: the argument is not positive");
  if (x == 1) return Decimal();
  if (x.leading_exponent() == 0 || x.leading_exponent() == -1) {
    // ln(1 + t) = t - t^2/2 + d, d of t's sign with |d| < |t|^3 / 2 (|t| < 1/2): when that lies
    // below every digit that matters, t - t^2/2 is exact and d only decides the direction.
    const Working t =
        normalized(detail::add(working_of(x), detail::negated(one()), kMaxWorkingDigits));
    if (t.n <= detail::kMaxCoefficientWords && detail::lead_of(t) < -2) {
      // t - t^2/2 at the exponent 2e - 1: t moved up by 1 - e places, less t^2 * 5.
      std::uint64_t sq[2 * detail::kMaxFactorWords + 3];
      const int ns = square_times_five(t, sq);
      Unrounded a;
      const std::int64_t e = t.exponent;
      if (1 - e + detail::digits_of(t) < 800) {
        a.n = detail::shift_up(t.w, t.n, static_cast<int>(1 - e), a.w);
        // |t - t^2/2| is |t| - t^2/2 for t > 0 and |t| + t^2/2 for t < 0.
        a.n = t.negative ? detail::add_coefficients(a.w, a.n, sq, ns, a.w)
                         : detail::subtract_coefficients(a.w, a.n, sq, ns, a.w);
        a.exponent = 2 * e - 1;
        a.negative = t.negative;
        Decimal out;
        if (deliver_with_tail(&a, 3 * detail::lead_of(t) + 3, &out)) return out;
      }
    }
  }
  return correctly_rounded(kLogGuard, [&](int q) { return log_approximation(x, q); });
}

Decimal log10(const Decimal& x) {
  if (x.sign() <= 0) throw std::domain_error("cjd::log10: the argument is not positive");
  if (x.digits() == 1) {
    // One significant digit: a power of ten when that digit is 1, and then its exponent, exactly,
    // rounded to the context like any result.
    Working w = working_of(x);
    const int zeros = detail::trailing_zero_digits(w.w, w.n);
    if (zeros > 0) detail::cut_digits(w.w, w.n, zeros, w.w, &w.n);
    if (w.n == 1 && w.w[0] == 1) {
      const std::int64_t k = x.leading_exponent();
      Unrounded r;
      const std::uint64_t magnitude = static_cast<std::uint64_t>(k < 0 ? -k : k);
      r.w[0] = magnitude;
      r.n = magnitude != 0 ? 1 : 0;
      r.negative = k < 0;
      const Context& c = context();
      Decimal out;
      detail::deliver(&r, c.digits, c.rounding, Signal::none, &out);
      return out;
    }
  }
  return correctly_rounded(kLogGuard, [&](int q) {
    Approximation a = log_approximation(x, q + 2);
    // ln x / ln 10 as ln x times 1 / ln 10 cut to q + 2 digits: relative errors add (the ln
    // result's a.e units at q + 2 digits, the constant's and the product's cuts one u each).
    const Working inverse = constant(kInverseLn10, -1, q + 2);
    Working l = a.v;
    l.exponent += a.shift;
    const Working v = detail::multiply(l, inverse, q + 2);
    Approximation r;
    detail::set_cut(v.w, v.n, v.exponent, v.negative, q, &r.v);
    r.e = units_of((static_cast<double>(a.e) / 10.0 + 2.0) * 1e-2) + 1;
    return r;
  });
}

namespace {

// ---- The square root's approximations
// ----------------------------------------------------------------------------------

// The floating type of the square root's start: the x87's extended type where there is one
// (elsewhere long double is either a double or a quadruple computed in software, and a double
// does).
using RootStart =
    std::conditional_t<std::numeric_limits<long double>::digits == 64, long double, double>;

// 1 / sqrt(m) for m in [1, 100) to the start's digits10 digits, times 10^18: y in (0.1, 1], so
// that y 10^18 fits a signed word.
std::uint64_t reciprocal_root_start(RootStart m) {
  return static_cast<std::uint64_t>(std::llround(RootStart{1e18} / std::sqrt(m)));
}

// An approximation of sqrt(N) within a thousandth (N = n, nd digits), floor(root) into *s:
// N = M 10^(2h) with M in [1, 100), and 1 / sqrt(M) by Newton's iteration
// y <- y + y (1 - M y^2) / 2 (no division), from the floating start, the digits doubling to half
// those of S and a few more; then r = M y to those digits and one more step on r itself (Karp and
// Markstein), r + y (M - r^2) / 2, whose products need only the half digits too: it doubles them
// once more, to those of S and eight more. Working values throughout, with the error bounds of
// their operations.
void root_by_working_values(const Unrounded& n, int nd, Unrounded* s) {
  const int h = (nd - 1) / 2;
  const int sd = h + 1;  // digits of S
  const int half_digits = sd / 2 + 8;
  // M cut to the digits each step needs (N itself is longer than a working value holds; only the
  // exact check of S below reads it in full).
  Working mq{};
  detail::set_cut(n.w, n.n, -2 * h, false, 20, &mq);
  // The start, and the steps from there, each doubling the digits but two. Any shortfall only
  // costs the exact check a few more steps.
  constexpr int kStartDigits = std::numeric_limits<RootStart>::digits10;
  RootStart ms = static_cast<RootStart>(mq.w[0]);
  if (mq.n > 1) ms += static_cast<RootStart>(mq.w[1]) * static_cast<RootStart>(kDecimalWordBase);
  // M = c 10^e with c of at most 20 digits and M in [1, 100): -19 <= e <= 0.
  ms /= static_cast<RootStart>(detail::kTenPowers[-mq.exponent]);
  Working y = detail::working_integer(reciprocal_root_start(ms));
  y.exponent = -18;
  int steps[64];
  int count = 0;
  for (int s = half_digits; count < 64; s = s / 2 + 3) {
    steps[count++] = s;
    if (s <= 2 * kStartDigits - 2) break;
  }
  for (int i = count - 1; i >= 0; --i) {
    const int s = steps[i];
    detail::set_cut(n.w, n.n, -2 * h, false, s + 2, &mq);
    const Working my2 = detail::multiply(mq, detail::multiply(y, y, s), s);
    const Working t = detail::add(one(), detail::negated(my2), s);
    Working half = detail::multiply_by_small(detail::multiply(y, t, s), 5, s);
    half.exponent -= 1;
    y = detail::add(y, half, s);
  }
  const Working r0 = detail::multiply(mq, y, half_digits);
  // M - r0^2 exactly enough: r0^2 has at most 2 half_digits digits, M is cut to sd + 10.
  detail::set_cut(n.w, n.n, -2 * h, false, sd + 10, &mq);
  const Working r2 = detail::multiply(r0, r0, 2 * half_digits + 2);
  const Working gap = detail::add(mq, detail::negated(r2), sd + 10);
  Working fix = detail::multiply_by_small(detail::multiply(y, gap, half_digits), 5, half_digits);
  fix.exponent -= 1;
  Working root = detail::add(r0, fix, sd + 8);
  root.exponent += h;
  if (root.exponent >= 0) {
    s->n = detail::shift_up(root.w, root.n, static_cast<int>(root.exponent), s->w);
  } else {
    detail::cut_digits(root.w, root.n, static_cast<int>(-root.exponent), s->w, &s->n);
  }
}

// M with f fraction words: N's words from 2k - f up, zero words below N's end.
int m_fixed(const Unrounded& n, int k, int f, std::uint64_t* out) {
  const int low = 2 * k - f;
  if (low >= 0) {
    std::copy(n.w + low, n.w + n.n, out);
    return n.n - low;
  }
  return detail::shift_up(n.w, n.n, -low * kDecimalWordDigits, out);
}

// a + b, or a - b when `subtract`; false when a - b would be negative.
bool fixed_sum(const std::uint64_t* a, int na, const std::uint64_t* b, int nb, bool subtract,
               std::uint64_t* out, int* count) {
  if (!subtract) {
    *count = detail::add_coefficients(a, na, b, nb, out);
    return true;
  }
  if (detail::compare_coefficients(a, na, b, nb) < 0) return false;
  *count = detail::subtract_coefficients(a, na, b, nb, out);
  return true;
}

// |a - b| with whether a < b.
int fixed_distance(const std::uint64_t* a, int na, const std::uint64_t* b, int nb,
                   std::uint64_t* out, bool* below) {
  *below = detail::compare_coefficients(a, na, b, nb) < 0;
  return *below ? detail::subtract_coefficients(b, nb, a, na, out)
                : detail::subtract_coefficients(a, na, b, nb, out);
}

// The same approximation on fixed-point words, floor(root) into *s. N = M B^(2k) with M's integer
// part N's top one or two words, so that every fixed-point M is a run of N's words; M lies in
// [1, B^2) and y = 1 / sqrt(M) in (1 / B, 1], its leading zeros counted in the words it keeps. No
// error bound is carried: floor(root) is checked exactly afterwards, and a value that goes astray
// (a difference of the wrong sign) gives up, false, for the working values' path.
bool root_by_fixed_words(const Unrounded& n, Unrounded* s) {
  if (n.n < 2) return false;
  const int k = (n.n - 1) / 2;
  const int top = n.n - 2 * k;  // M's integer words: 1 or 2
  const int f_root = k + 1;     // the root's fraction words: one below S's last digit
  // The start: M = M' 10^(2z) with M' in [1, 100), y = 10^-z / sqrt(M'), as a value with three
  // fraction words: q 10^(30 - z) for q = 10^18 / sqrt(M').
  const int integer_digits = detail::word_digits(n.w[n.n - 1]) + (top - 1) * kDecimalWordDigits;
  const int z = (integer_digits - 1) / 2;
  // y with f fraction words holds 16 f - z of its digits, and the last step doubles them: to the
  // z + 1 digits of the root's integer part and 16 k below it, two more, and half a word to
  // spare.
  const int f_half = (16 * k + 3 * z + 50) / 32;
  RootStart ms = static_cast<RootStart>(n.w[n.n - 1]) +
                 static_cast<RootStart>(n.w[n.n - 2]) / static_cast<RootStart>(kDecimalWordBase);
  if (top == 2) {
    ms = ms * static_cast<RootStart>(kDecimalWordBase) +
         (n.n > 2 ? static_cast<RootStart>(n.w[n.n - 3]) / static_cast<RootStart>(kDecimalWordBase)
                  : RootStart{0});
  }
  for (int left = 2 * z; left > 0; left -= 16) {
    ms /= static_cast<RootStart>(detail::kTenPowers[std::min(left, 16)]);
  }
  const std::uint64_t q = reciprocal_root_start(ms);
  const std::uint64_t q_words[2] = {q % kDecimalWordBase, q / kDecimalWordBase};
  std::uint64_t y[kFixedWords];
  int ny = detail::shift_up(q_words, detail::words_in_use(q_words, 2), 30 - z, y), fy = 3;
  // Newton's steps at f_half words and halves of it down to three words, from the shortest.
  int steps[64];
  int count = 0;
  for (int f = f_half; count < 64; f = f / 2 + 1) {
    steps[count++] = f;
    if (f <= 3) break;
  }
  std::uint64_t a[kFixedWords], b[kFixedWords], c[kFixedWords], one[kFixedWords] = {};
  for (int i = count - 1; i >= 0; --i) {
    const int f = steps[i];
    ny = rescaled(y, ny, fy, f, y);
    fy = f;
    // M y^2 as (M y) y: M y is near sqrt(M) >= 1, so that its cut to f words loses nothing
    // of y's digits, as a cut of y^2 would.
    const int nm = m_fixed(n, k, f, b);
    const int nu = fixed_product(b, nm, f, y, ny, f, f, a);
    const int np = fixed_product(a, nu, f, y, ny, f, f, c);
    std::fill(one, one + f, std::uint64_t{0});
    one[f] = 1;
    bool low = false;
    const int nt = fixed_distance(one, f + 1, c, np, a, &low);  // |1 - M y^2|
    low = !low;                                                 // M y^2 below 1: y grows
    int nc = fixed_product(y, ny, f, a, nt, f, f, c);
    detail::divide_by_word(c, nc, 2, c, &nc);
    if (!fixed_sum(y, ny, c, nc, !low, y, &ny)) return false;
  }
  // r = M y, and the last step r + y (M - r^2) / 2 with M - r^2 exact.
  std::uint64_t r[kFixedWords];
  int nm = m_fixed(n, k, f_half, a);
  int nr = fixed_product(a, nm, f_half, y, ny, f_half, f_half, r);
  const int n2 = fixed_product(r, nr, f_half, r, nr, f_half, 2 * f_half, b);  // r^2, exactly
  nm = m_fixed(n, k, 2 * f_half, a);
  bool low = false;
  const int ng = fixed_distance(a, nm, b, n2, c, &low);  // |M - r^2|, low when M < r^2
  int nf = fixed_product(y, ny, f_half, c, ng, 2 * f_half, f_root, a);
  detail::divide_by_word(a, nf, 2, a, &nf);
  nr = rescaled(r, nr, f_half, f_root, r);
  if (!fixed_sum(r, nr, a, nf, low, r, &nr)) return false;
  // S0 = floor(root B^k): the root has one fraction word more.
  s->n = rescaled(r, nr, 1, 0, s->w);
  return true;
}

}  // namespace

Decimal sqrt(const Decimal& x) {
  if (x.is_negative()) throw std::domain_error("cjd::sqrt: the argument is negative");
  if (x.is_zero()) return Decimal();
  const Context& c = context();
  const int p = c.digits;
  // N = C 10^m with m making x's exponent minus m even and N of at least 2p + 2 digits, so that
  // its integer square root S has p + 1 digits or more: sqrt(x) = sqrt(N) 10^((e - m) / 2), and
  // S with whether S^2 < N rounds like a quotient with its remainder.
  const Working cx = working_of(x);
  int m = std::max(0, 2 * p + 2 - detail::digits_of(cx));
  if (((cx.exponent - m) % 2 + 2) % 2 != 0) ++m;
  Unrounded n;
  n.n = detail::shift_up(cx.w, cx.n, m, n.w);
  const int nd = detail::coefficient_digits(n.w, n.n);
  Unrounded s;
  bool within_a_unit = !root_by_fixed_words(n, &s);
  if (within_a_unit) root_by_working_values(n, nd, &s);
  // S0, then S exactly: S^2 <= N < (S + 1)^2, from N - S0^2 against 2 S0 + 1 (one square; S0 is
  // S - 1, S or S + 1 when the approximation is within a unit, and the square roots are stepped
  // one at a time otherwise). A fixed-point S0 that needs more than a few steps is replaced by
  // the working values' one, which is within a unit.
  constexpr int kMostSteps = 4;
  int steps = 0;
  std::uint64_t square[2 * detail::kMaxFactorWords + 2];
  std::uint64_t twice[detail::kMaxWorkWords + 1], gap_words[2 * detail::kMaxFactorWords + 2];
  const std::uint64_t unit[1] = {1};
  for (;; ++steps) {
    if (steps == kMostSteps && !within_a_unit) {
      root_by_working_values(n, nd, &s);
      within_a_unit = true;
    }
    const int sq = s.n == 0 ? 0 : detail::multiply_coefficients_from(s.w, s.n, s.w, s.n, 0, square);
    int nt = detail::add_coefficients(s.w, s.n, s.w, s.n, twice);  // 2 S0
    if (detail::compare_coefficients(square, sq, n.w, n.n) > 0) {
      // S0^2 > N: S = S0 - 1 when S0^2 - N <= 2 S0 - 1, exactly when below it.
      const int ng = detail::subtract_coefficients(square, sq, n.w, n.n, gap_words);
      nt = detail::decrement_coefficient(twice, nt);
      const int c = detail::compare_coefficients(gap_words, ng, twice, nt);
      s.n = detail::decrement_coefficient(s.w, s.n);
      if (c <= 0) {
        s.sticky = c < 0;
        break;
      }
      continue;
    }
    // N - S0^2 >= 0: S = S0 when it is below 2 S0 + 1, else S0 + 1 or more.
    const int ng = detail::subtract_coefficients(n.w, n.n, square, sq, gap_words);
    nt = detail::add_coefficients(twice, nt, unit, 1, twice);
    const int c = detail::compare_coefficients(gap_words, ng, twice, nt);
    if (c < 0) {
      s.sticky = ng != 0;
      break;
    }
    s.n = detail::add_coefficients(s.w, s.n, unit, 1, s.w);
  }
  s.exponent = (cx.exponent - m) / 2;
  Decimal out;
  detail::deliver(&s, p, c.rounding, Signal::none, &out);
  return out;
}

namespace {

// Whether the integer y (a Decimal that is_integer) is odd.
bool is_odd(const Decimal& y) {
  const Working w = working_of(y);
  if (w.exponent > 0) return false;  // a multiple of ten
  const int zeros = static_cast<int>(-w.exponent);
  std::uint64_t q[detail::kMaxCoefficientWords + 1];
  int n = 0;
  if (zeros == 0) return w.w[0] % 2 == 1;
  detail::cut_digits(w.w, w.n, zeros, q, &n);
  return n > 0 && q[0] % 2 == 1;
}

// The magnitude of an integer Decimal as a word, when below 10^18.
bool small_integer(const Decimal& y, std::uint64_t* v) {
  if (y.leading_exponent() >= 18) return false;
  const Working w = working_of(y);
  std::uint64_t q[detail::kMaxCoefficientWords + 1];
  int n = 0;
  if (w.exponent >= 0) {
    n = detail::shift_up(w.w, w.n, static_cast<int>(w.exponent), q);
  } else {
    detail::cut_digits(w.w, w.n, static_cast<int>(-w.exponent), q, &n);
  }
  *v = n == 0 ? 0 : q[0] + (n > 1 ? q[1] * kDecimalWordBase : 0);
  return true;
}

// The coefficient of |x| without its trailing zeros, and the exponent that goes with it.
Working plain_coefficient(const Decimal& x) {
  Working w = working_of(x);
  w.negative = false;
  const int zeros = detail::trailing_zero_digits(w.w, w.n);
  if (zeros > 0) {
    detail::cut_digits(w.w, w.n, zeros, w.w, &w.n);
    w.exponent += zeros;
  }
  return w;
}

// Delivers c * 10^e (exact, c at most p + 2 digits) with the sign, rounded to the context.
Decimal deliver_exact(const Unrounded& c, std::int64_t e, bool negative) {
  Unrounded r = c;
  r.exponent = e;
  r.negative = negative;
  r.sticky = false;
  const Context& ctx = context();
  Decimal out;
  detail::deliver(&r, ctx.digits, ctx.rounding, Signal::none, &out);
  return out;
}

// x^n for an integer n != 0 when the result is exact or could be a rounding boundary (at most
// p + 1 significant digits): computed exactly. Returns false when the result has more digits
// (then it is no boundary and the general path decides it).
bool exact_integer_power(const Working& c, std::int64_t e, std::uint64_t n, bool reciprocal,
                         bool negative, Decimal* out) {
  const int p = context().digits;
  const int limit = p + 2;
  Unrounded r;
  if (!reciprocal) {
    if (!exact_power(c.w, c.n, n, limit, &r)) return false;
    *out = deliver_exact(r, e * static_cast<std::int64_t>(n), negative);
    return true;
  }
  // 1 / (c 10^e)^n ends only when c = 2^a 5^b (c has no factor 10, so one of a, b is 0): then
  // it is (2^b 5^a)^n 10^(-(a + b) n - e n). For any other c it never ends, so it is no boundary.
  Working d = c;
  int twos = 0, fives = 0;
  for (;;) {
    const std::uint64_t prime = d.w[0] % 2 == 0 ? 2 : (d.w[0] % 5 == 0 ? 5 : 0);
    if (prime == 0) break;
    detail::divide_by_word(d.w, d.n, prime, d.w, &d.n);
    (prime == 2 ? twos : fives) += 1;
  }
  if (!(d.n == 1 && d.w[0] == 1)) return false;
  // The reciprocal's coefficient 2^b 5^a.
  // (2^b 5^a)^n has at least the digits of 2^b 5^a: beyond p + 2 of them it is no boundary.
  Working base = one();
  for (int i = 0; i < fives + twos; ++i) {
    base = detail::multiply_by_small(base, i < fives ? 2 : 5, kMaxWorkingDigits);
    if (detail::digits_of(base) > limit) return false;
  }
  if (!exact_power(base.w, base.n, n, limit, &r)) return false;
  const std::int64_t places =
      static_cast<std::int64_t>(twos + fives) * static_cast<std::int64_t>(n);
  *out = deliver_exact(r, -places - e * static_cast<std::int64_t>(n), negative);
  return true;
}

// log10 |x| of a non-zero value as a double, whatever its exponent: the leading exponent plus the
// logarithm of the leading digits.
double log10_magnitude(const Decimal& x) {
  Working w = working_of(x);
  w.negative = false;
  const std::int64_t lead = detail::lead_of(w);
  w.exponent -= lead;
  return static_cast<double>(lead) + std::log10(to_double(w));
}

// y ln |x| as a double: its sign, and its size as log10 of the magnitude (exponents of any size
// taken apart from the digits, so that nothing underflows). Near 1, ln x is taken through
// t = x - 1, exactly formed: ln(1 + t) is t (1 - t/2 + ...).
struct LogSize {
  double log10_abs;
  bool negative;
};

LogSize power_log_size(const Decimal& ax, const Decimal& y) {
  const double l10 = log10_magnitude(ax);
  double log10_ln = 0;
  bool ln_negative = false;
  if (std::fabs(l10) < 1e-3) {
    // x - 1 exactly (x has at most 400 digits, from 10^-400 up near 1), no context involved.
    Working t = detail::add(working_of(ax), detail::negated(one()), kMaxWorkingDigits);
    if (t.n == 0) return {-1e300, false};
    ln_negative = t.negative;
    t.negative = false;
    const std::int64_t lead = detail::lead_of(t);
    t.exponent -= lead;
    const double m = to_double(t);  // |t| = m 10^lead, m in [1, 10)
    const double td =
        static_cast<double>(lead) > -300 ? m * std::pow(10.0, static_cast<double>(lead)) : 0;
    log10_ln = static_cast<double>(lead) + std::log10(m) +
               (td != 0 ? std::log10(std::fabs(std::log1p(ln_negative ? -td : td)) / td) : 0);
  } else {
    ln_negative = l10 < 0;
    log10_ln = std::log10(std::fabs(l10) * 2.302585092994046);
  }
  return {log10_magnitude(y) + log10_ln, ln_negative != y.is_negative()};
}

// The integer t with t^b = c for a coefficient c (exponent 0, at most 400 digits) and b >= 2, when
// there is one. A candidate comes from the logarithm (a double when t is short, else working
// values of t's digits and ten more, e^(ln c / b)), rounded to the nearest integer; it is then
// checked exactly, so that an error of the estimate can only miss a root, never make one.
bool integer_root(const Working& c, std::uint64_t b, Working* t) {
  const int dc = detail::digits_of(c);
  Working m = c;  // c = m 10^lead, m in [1, 10): no double overflows for 400 digits
  const std::int64_t lead = detail::lead_of(m);
  m.exponent -= lead;
  const double lt = (static_cast<double>(lead) + std::log10(to_double(m))) / static_cast<double>(b);
  Working candidate;
  if (lt < 12) {  // 10^lt from a double is then within 10^-2 of t
    candidate =
        detail::working_integer(static_cast<std::uint64_t>(std::llround(std::pow(10.0, lt))));
  } else {
    const int q = static_cast<int>(lt) + 12;
    Decimal cd;
    DecimalAccess::assign(&cd, false, c.w, c.n, 0);
    const Approximation l = log_approximation(cd, q);
    Working lv = l.v;
    lv.exponent += l.shift;
    const Approximation e = exp_approximation(detail::divide_by_small(lv, b, q), 0, q);
    Unrounded r;
    std::copy(e.v.w, e.v.w + e.v.n, r.w);
    r.n = e.v.n;
    r.exponent = e.v.exponent + e.shift;
    detail::cut_below(&r, 0, Rounding::half_even);
    if (r.exponent > 0) r.n = detail::shift_up(r.w, r.n, static_cast<int>(r.exponent), r.w);
    if (r.n > detail::kMaxFactorWords) return false;
    std::copy(r.w, r.w + r.n, candidate.w);
    candidate.n = r.n;
  }
  Unrounded check;
  if (candidate.n == 0 || !exact_power(candidate.w, candidate.n, b, dc, &check) ||
      detail::compare_coefficients(check.w, check.n, c.w, c.n) != 0) {
    return false;
  }
  *t = candidate;
  return true;
}

// The longest power the exact comparison forms: a boundary of 401 digits to the power 100, or a
// 400-digit argument to the power 100. The schoolbook products then take some ten milliseconds,
// spent only on values within 10^-700 of a boundary.
constexpr std::size_t kExactPowerDigits = 41000;

// The sign of |x|^y - t for a boundary t > 0, exactly, when y = a / b in lowest terms with b a
// divisor of 10^18 and both x^|a| and t^b within kExactPowerDigits; kUndecided otherwise. t^b
// against x^a is the comparison of |x|^y with t, b > 0; for a negative y, x^a < t^b is
// 1 < t^b x^|a|.
int compare_power(const Working& cx, const Working& yc, bool y_negative, const Unrounded& t) {
  if (yc.n != 1) return kUndecided;
  std::uint64_t a = yc.w[0], b = 1;
  if (yc.exponent >= 0) {
    if (yc.exponent > 18 || a > kExactPowerDigits / detail::kTenPowers[yc.exponent]) {
      return kUndecided;
    }
    a *= detail::kTenPowers[yc.exponent];
  } else {
    if (-yc.exponent > 18) return kUndecided;
    b = detail::kTenPowers[-yc.exponent];
    const std::uint64_t g = std::gcd(a, b);
    a /= g;
    b /= g;
  }
  Unrounded plain_t = t;
  const int zeros = detail::trailing_zero_digits(plain_t.w, plain_t.n);
  if (zeros > 0) {
    detail::cut_digits(plain_t.w, plain_t.n, zeros, plain_t.w, &plain_t.n);
    plain_t.exponent += zeros;
  }
  detail::Natural xa, tb;
  if (!detail::natural_power(detail::natural_of(cx.w, cx.n), a, kExactPowerDigits, &xa) ||
      !detail::natural_power(detail::natural_of(plain_t.w, plain_t.n), b, kExactPowerDigits, &tb)) {
    return kUndecided;
  }
  // Exponents: below 10^10 times below 41000 each, far inside 64 bits.
  const std::int64_t ex = cx.exponent * static_cast<std::int64_t>(a);
  const std::int64_t et = plain_t.exponent * static_cast<std::int64_t>(b);
  if (!y_negative) return detail::natural_compare_scaled(xa, ex, tb, et);
  detail::Natural one_natural;
  one_natural.w.assign(1, 1);
  return -detail::natural_compare_scaled(detail::natural_product(tb, xa), ex + et, one_natural, 0);
}

// x^y = e^(y ln |x|) for x != 0, 1 and a result that is no rounding boundary, with the sign.
Decimal general_power(const Decimal& ax, const Decimal& y, bool negative) {
  const Working yw = working_of(y);
  // The size of w = y ln|x|: beyond the range the result over- or underflows.
  const LogSize size = power_log_size(ax, y);
  if (size.log10_abs > std::log10(kExpBeyond * 1.001))
    return beyond_range(!size.negative, negative);
  // e^w for |w| below 10^-(p+3) rounds as 1 +- 10^-(p+4) does (see exp_near_zero).
  if (size.log10_abs < -(context().digits + 3)) {
    return exp_near_zero(size.negative, context().digits, negative);
  }
  const double wd = std::pow(10.0, size.log10_abs);
  const int extra =
      std::max(0, static_cast<int>(std::ceil(std::log10(std::max(std::fabs(wd), 1e-300)))) + 1);
  Decimal r = correctly_rounded(
      kPowerGuard,
      [&](int q) {
        const int ql = std::min(q + extra + 3, kMaxZivDigits);
        const Approximation l = log_approximation(ax, ql);
        Working lv = l.v;
        lv.exponent += l.shift;
        const Working w = detail::multiply(yw, lv, ql);
        // |w - y ln|x|| <= |w| (e_L + 1.1) 10^(1-ql) (the product within 1.05 u), in units of
        // 10^-q.
        const double dw = std::fabs(to_double(w)) * (static_cast<double>(l.e) + 1.1) *
                          std::pow(10.0, 1.0 - ql + q);
        if (std::fabs(to_double(w)) > kExpBeyond) {
          Approximation a;
          a.v = one();
          a.shift =
              to_double(w) > 0 ? std::int64_t{kMaxExponent} + 10 : std::int64_t{kMinExponent} - 10;
          return a;
        }
        return exp_approximation(w, dw, q);
      },
      negative,
      [&](const Unrounded& t) {
        return compare_power(plain_coefficient(ax), plain_coefficient(y), y.is_negative(), t);
      });
  return r;
}

}  // namespace

namespace {

// k y as an integer when it is one and below 10^12 in magnitude (k = 0 included).
bool integer_product(std::int64_t k, const Decimal& y, std::int64_t* out) {
  *out = 0;
  if (k == 0) return true;
  const std::uint64_t magnitude = static_cast<std::uint64_t>(k < 0 ? -k : k);
  // Exact: 400 digits of y and ten of k fit a working value.
  const Working ky =
      normalized(detail::multiply_by_small(plain_coefficient(y), magnitude, kMaxWorkingDigits));
  if (ky.exponent < 0 || detail::lead_of(ky) >= 12) return false;
  std::uint64_t w[2] = {0, 0};
  const int n = detail::shift_up(ky.w, ky.n, static_cast<int>(ky.exponent), w);
  const auto v = static_cast<std::int64_t>(w[0] + (n > 1 ? w[1] * kDecimalWordBase : 0));
  *out = (k < 0) != y.is_negative() ? -v : v;
  return true;
}

// x^y for x = m 10^k with m close to 1 and k y an integer: (m 10^k)^y = m^y 10^(k y), and
// (1 + t)^y = 1 + y t + d with d = y (y - 1) t^2 / 2 (1 + ...) for t = m - 1, when |t| and |y t|
// are below 0.01: d has the sign of y (y - 1) (it is negative for 0 < y < 1) and
// |d| < (|y| + 1)^2 t^2. When that lies below every digit that matters, 1 + y t is exact and d
// only decides the direction (see deliver_with_tail); the power of ten only moves it. Returns
// false, nothing done, otherwise.
bool power_near_one(const Decimal& ax, const Decimal& y, bool negative, Decimal* out) {
  // m = x 10^-k within a hundredth of 1: k is x's leading exponent, or one more just below a
  // power of ten.
  std::int64_t k = ax.leading_exponent();
  Working m = working_of(ax);
  if (detail::digits_of(m) >= 2 &&
      detail::digit_window(m.w, m.n, detail::digits_of(m) - 2, 2) == 99) {
    ++k;
  }
  m.exponent -= k;
  std::int64_t shift = 0;
  if (!integer_product(k, y, &shift)) return false;
  const Working t = normalized(detail::add(m, detail::negated(one()), kMaxWorkingDigits));
  const Working yw = normalized(working_of(y));
  if (t.n == 0 || detail::lead_of(t) >= -2 ||
      detail::digits_of(t) + detail::digits_of(yw) > kMaxWorkingDigits) {
    return false;
  }
  const Working yt = normalized(detail::multiply(yw, t, kMaxWorkingDigits));  // exact: it fits
  if (detail::lead_of(yt) >= -2) return false;
  Unrounded a;
  if (!one_plus(yt, &a)) return false;
  a.negative = negative;
  a.exponent += shift;
  const std::int64_t y_bound = std::max<std::int64_t>(detail::lead_of(yw), 0) + 1;
  const std::int64_t tail_lead = 2 * y_bound + 2 * (detail::lead_of(t) + 1) + shift;
  const bool toward_zero = !y.is_negative() && y < 1;
  return deliver_with_tail(&a, tail_lead, out, toward_zero);
}

}  // namespace

Decimal pow(const Decimal& x, const Decimal& y) {
  if (y.is_zero()) return Decimal(1);
  if (y == Decimal("0.5")) return sqrt(x);  // exactly, with the square root's exact method
  if (y == 1) {
    // x itself, rounded to the context.
    Unrounded r;
    const Working w = working_of(x);
    std::copy(w.w, w.w + w.n, r.w);
    r.n = w.n;
    r.exponent = w.exponent;
    r.negative = w.negative;
    const Context& c = context();
    Decimal out;
    detail::deliver(&r, c.digits, c.rounding, Signal::none, &out);
    return out;
  }
  if (x.is_zero()) {
    if (y.is_negative()) throw std::domain_error("cjd::pow: zero to a negative power");
    return Decimal();
  }
  const bool integral = y.is_integer();
  if (x.is_negative() && !integral) {
    throw std::domain_error("cjd::pow: a negative base to a power that is not an integer");
  }
  const bool negative = x.is_negative() && is_odd(y);
  const Decimal ax = abs(x);
  if (ax == 1) return Decimal(negative ? -1 : 1);
  const Working c = plain_coefficient(ax);
  // The result's decimal exponent, roughly: y log10 |x|.
  const LogSize ln_size = power_log_size(ax, y);
  const double size = std::pow(10.0, std::min(ln_size.log10_abs, 300.0)) / 2.302585092994046;
  if (integral) {
    std::uint64_t n = 0;
    if (small_integer(y, &n) && std::fabs(size) < 2e9) {
      Decimal out;
      if (exact_integer_power(c, c.exponent, n, y.is_negative(), negative, &out)) return out;
    }
    Decimal near;
    if (power_near_one(ax, y, negative, &near)) return near;
    return general_power(ax, y, negative);
  }
  // y = a / b in lowest terms, b > 1 dividing a power of ten. x^y is exact (or could be a
  // boundary) only when x's coefficient is a perfect b-th power t^b and b divides e a: then
  // x^y = t^a 10^(e a / b).
  const Working yc = plain_coefficient(y);
  if (-yc.exponent <= 18 && yc.n == 1 && yc.w[0] < (std::uint64_t{1} << 62)) {
    std::uint64_t a = yc.w[0], b = detail::kTenPowers[-yc.exponent];
    const std::uint64_t g = std::gcd(a, b);
    a /= g;
    b /= g;
    const std::int64_t e = c.exponent;
    const auto ea = static_cast<detail::Int128>(e) * static_cast<detail::Int128>(a);
    const int dc = detail::digits_of(c);
    if (ea % static_cast<detail::Int128>(b) == 0 &&
        static_cast<double>(dc) / static_cast<double>(b) < 200) {
      // t ~ c^(1/b) from a double of its logarithm when t is short, checked exactly.
      Working coefficient = c;
      coefficient.exponent = 0;
      Working tw;
      if (integer_root(coefficient, b, &tw)) {
        Decimal tpow;
        if (exact_integer_power(tw, 0, a, y.is_negative(), false, &tpow)) {
          // Rounded already; the power of ten moves it exactly.
          const std::int64_t k = static_cast<std::int64_t>(ea / static_cast<detail::Int128>(b)) *
                                 (y.is_negative() ? -1 : 1);
          Unrounded moved;
          moved.n = DecimalAccess::size(tpow);
          std::copy(DecimalAccess::words(tpow), DecimalAccess::words(tpow) + moved.n, moved.w);
          moved.exponent = DecimalAccess::exponent(tpow) + k;
          const Context& ctx = context();
          Decimal out;
          detail::deliver(&moved, ctx.digits, ctx.rounding, Signal::none, &out);
          return out;
        }
      }
    }
  }
  Decimal near;
  if (power_near_one(ax, y, negative, &near)) return near;
  return general_power(ax, y, negative);
}

}  // namespace cjd
