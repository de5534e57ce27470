// cjd::Decimal against exact arithmetic: every operation's result is the exact value (a GMP
// rational) rounded once by the oracle's own rounding (oracle/rounding.h) to the context's digits
// in the context's mode, with inexact and rounded raised exactly when that rounding changed the
// value. Then the context and its signals, rounding to places, hashing, the text and stream forms,
// doubles, records, and a table written by Python's decimal module as a second, outside oracle.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <cjd/decimal.h>
#include "decimal_values.h"
#include "oracle/rounding.h"
#include "support.h"

namespace {

using cjd::Context;
using cjd::Decimal;
using cjd::LocalContext;
using cjd::Rounding;
using cjd::Signal;
using oracle::Dec;
using oracle::Rounded;

using namespace decimal_values;

Dec ExactOf(const Decimal& x) {
  return Normal(ParseExact(x.to_string()));
}

std::string Text(const Dec& d) {
  return d.m.get_str() + "e" + std::to_string(d.e);
}

Decimal Make(const Dec& d) {
  return Decimal(Text(d));
}

// The value a Decimal holds equals m * 10^e, compared digit for digit (no power of ten is built,
// so exponents near the ends of the range cost nothing).
::testing::AssertionResult Holds(const Dec& want, const Decimal& got) {
  const Dec w = Normal(want), g = ExactOf(got);
  if (w.m == g.m && w.e == g.e) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "want " << Text(w) << ", got " << got.to_string();
}

::testing::AssertionResult Holds(const Rounded& want, const Decimal& got) {
  return Holds(Dec{want.m, want.e}, got);
}

// The flags an operation raised, on top of the ones before it, equal these.
::testing::AssertionResult Raised(Signal want) {
  const Signal got = cjd::context().flags;
  if (got == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "flags " << Name(got) << ", want " << Name(want);
}

// ---- The oracle's rounding, on ties known by hand ---------------------------------------------

TEST(DecimalOracle, RoundingOfKnownTiesInEveryMode) {
  // Rows: value (numerator text / divisor), digits, then the result in the modes of kModes:
  // half_even, half_up, half_down, up, down, ceiling, floor, zero_five_up.
  struct Row {
    const char* value;
    int divisor;
    int digits;
    const char* want[8];
  };
  const Row kRows[] = {
      {"2.5", 1, 1, {"2", "3", "2", "3", "2", "3", "2", "2"}},
      {"3.5", 1, 1, {"4", "4", "3", "4", "3", "4", "3", "3"}},
      {"-2.5", 1, 1, {"-2", "-3", "-2", "-3", "-2", "-2", "-3", "-2"}},
      {"-15", 1, 1, {"-2e1", "-2e1", "-1e1", "-2e1", "-1e1", "-1e1", "-2e1", "-1e1"}},
      {"0.125", 1, 2, {"0.12", "0.13", "0.12", "0.13", "0.12", "0.13", "0.12", "0.12"}},
      {"1.05", 1, 2, {"1.0", "1.1", "1.0", "1.1", "1.0", "1.1", "1.0", "1.1"}},
      {"1.55", 1, 2, {"1.6", "1.6", "1.5", "1.6", "1.5", "1.6", "1.5", "1.6"}},
      {"-1.05", 1, 2, {"-1.0", "-1.1", "-1.0", "-1.1", "-1.0", "-1.0", "-1.1", "-1.1"}},
      {"5.01", 1, 1, {"5", "5", "5", "6", "5", "6", "5", "6"}},
      {"9.95", 1, 2, {"10", "10", "9.9", "10", "9.9", "10", "9.9", "9.9"}},
      {"-9.951", 1, 2, {"-10", "-10", "-10", "-10", "-9.9", "-9.9", "-10", "-9.9"}},
      {"0.0451", 1, 1, {"0.05", "0.05", "0.05", "0.05", "0.04", "0.05", "0.04", "0.04"}},
      {"2.49999", 1, 1, {"2", "2", "2", "3", "2", "3", "2", "2"}},
      {"999.5", 1, 3, {"1000", "1000", "999", "1000", "999", "1000", "999", "999"}},
      {"1", 3, 3, {"0.333", "0.333", "0.333", "0.334", "0.333", "0.334", "0.333", "0.333"}},
      {"-2",
       3,
       3,
       {"-0.667", "-0.667", "-0.667", "-0.667", "-0.666", "-0.666", "-0.667", "-0.666"}},
      {"1", 8, 2, {"0.12", "0.13", "0.12", "0.13", "0.12", "0.13", "0.12", "0.12"}},
      {"1234", 1, 4, {"1234", "1234", "1234", "1234", "1234", "1234", "1234", "1234"}},
      {"1.2300", 1, 3, {"1.23", "1.23", "1.23", "1.23", "1.23", "1.23", "1.23", "1.23"}},
  };
  for (const Row& row : kRows) {
    const mpq_class value = oracle::Rational(ParseExact(row.value)) / row.divisor;
    for (int k = 0; k < 8; ++k) {
      SCOPED_TRACE(std::string(row.value) + "/" + std::to_string(row.divisor) + " at " +
                   std::to_string(row.digits) + " in " + oracle::ModeName(kModes[k]));
      const Rounded r = oracle::RoundToDigits(value, 0, row.digits, kModes[k]);
      EXPECT_EQ(oracle::RationalOf(r), oracle::Rational(ParseExact(row.want[k])));
      EXPECT_LT(abs(r.m), oracle::Pow10(row.digits));
      EXPECT_EQ(r.inexact, value != oracle::Rational(ParseExact(row.want[k])));
    }
  }
  // To places: 1234.5 to the hundreds and to two places after the point, a shift of the scale.
  EXPECT_EQ(oracle::RationalOf(oracle::RoundToExponent(12345, -1, 2, Rounding::half_up)), 1200);
  EXPECT_EQ(oracle::RationalOf(oracle::RoundToExponent(-5, 1, 2, Rounding::half_even)), 0);
  EXPECT_EQ(oracle::RationalOf(oracle::RoundToExponent(-5, 1, 2, Rounding::half_up)), -100);
  EXPECT_EQ(oracle::RationalOf(oracle::RoundToExponent(mpq_class(1, 3), 0, -2, Rounding::up)),
            mpq_class(17, 50));
  EXPECT_EQ(oracle::LeadingExponent(mpq_class(1, 1000)), -3);
  EXPECT_EQ(oracle::LeadingExponent(mpq_class(999, 1000)), -1);
  EXPECT_EQ(oracle::LeadingExponent(mpq_class(-1000, 1)), 3);
}

// ---- Random operands ---------------------------------------------------------------------------

class Gen {
 public:
  explicit Gen(std::uint32_t seed) : rng_(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Percent(int p) { return Int(0, 99) < p; }

  // A digit string of length n, leading digit non-zero, in one of a few patterns: random, runs
  // of nines and zeros (carries that run and stop), or a short head with zeros below it.
  std::string Digits(int n) {
    std::string s;
    const int pattern = Int(0, 5);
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

  // A length near p or anywhere up to 400 digits.
  int Length(int p) {
    const int pick[] = {1, 2, p - 1, p, p + 1, p + 2, 2 * p, Int(1, 400), Int(1, 400)};
    const int n = pick[Int(0, 8)];
    return n < 1 ? 1 : (n > 400 ? 400 : n);
  }

  Dec Value(int length, std::int64_t lead) {
    mpz_class m(Digits(length), 10);
    if (Percent(50)) m = -m;
    return Dec{m, lead - length + 1};
  }

  // p + 1 digits whose last is 5 (a tie at p digits), or its neighbours 4 and 6, or nines
  // followed by 5 (a tie whose rounding up carries into a new leading digit).
  Dec NearTie(int p, std::int64_t lead) {
    std::string s = Percent(20) ? std::string(static_cast<std::size_t>(p), '9') : Digits(p);
    s.push_back(Percent(60) ? '5' : (Percent(50) ? '4' : '6'));
    mpz_class m(s, 10);
    if (Percent(50)) m = -m;
    return Dec{m, lead - p};
  }

 private:
  std::mt19937 rng_;
};

// The exact result of a op b as r * 10^shift (b non-zero for a quotient).
void ExactResult(char op, const Dec& a, const Dec& b, mpq_class* r, std::int64_t* shift) {
  if (op == '*') {
    *r = a.m * b.m;
    *shift = a.e + b.e;
  } else if (op == '/') {
    *r = mpq_class(a.m, b.m);
    r->canonicalize();
    *shift = a.e - b.e;
  } else {
    const std::int64_t low = std::min(a.e, b.e);
    const mpz_class x = a.m * oracle::Pow10(a.e - low), y = b.m * oracle::Pow10(b.e - low);
    *r = op == '+' ? mpz_class(x + y) : mpz_class(x - y);
    *shift = low;
  }
}

Decimal Apply(char op, const Decimal& x, const Decimal& y) {
  switch (op) {
    case '+':
      return x + y;
    case '-':
      return x - y;
    case '*':
      return x * y;
    default:
      return x / y;
  }
}

void ApplyInPlace(char op, Decimal& x, const Decimal& y) {
  switch (op) {
    case '+':
      x += y;
      break;
    case '-':
      x -= y;
      break;
    case '*':
      x *= y;
      break;
    default:
      x /= y;
  }
}

// a op b at the thread's context against the oracle: the value, the flags, the operands kept, and
// the compound assignment alike. Returns false after the first failure.
bool CheckOperation(char op, const Dec& a, const Dec& b) {
  const Context& c = cjd::context();
  SCOPED_TRACE(Text(a) + " " + op + " " + Text(b) + " at " + std::to_string(c.digits) + " in " +
               oracle::ModeName(c.rounding));
  const Decimal x = Make(a), y = Make(b);
  EXPECT_TRUE(Holds(a, x));
  EXPECT_TRUE(Holds(b, y));
  const std::string x_text = x.to_string(), y_text = y.to_string();
  mpq_class r;
  std::int64_t shift = 0;
  ExactResult(op, a, b, &r, &shift);
  const Rounded want = oracle::RoundToDigits(r, shift, c.digits, c.rounding);

  cjd::clear_flags();
  const Decimal got = Apply(op, x, y);
  EXPECT_TRUE(Holds(want, got));
  EXPECT_TRUE(Raised(want.inexact ? kInexact : Signal::none));
  EXPECT_LE(got.digits(), c.digits);
  EXPECT_EQ(x.to_string(), x_text);
  EXPECT_EQ(y.to_string(), y_text);

  Decimal z = x;
  ApplyInPlace(op, z, y);
  EXPECT_TRUE(Holds(want, z));
  return !::testing::Test::HasFailure();
}

// The operand pairs of one round at precision p: plain random ones of any length and exponent, and
// pairs built so that the exact result lies on or next to a half unit of the p-th digit.
void RandomPair(Gen& g, int p, char op, Dec* a, Dec* b) {
  const std::int64_t lead = g.Int(-60, 60);
  const int kind = g.Int(0, 9);
  // Operands hold at most 400 digits: at that precision a tie comes from the second operand.
  const int tie = std::min(p, 399);
  if (kind < 5) {
    *a = g.Value(g.Length(p), lead);
    // Sums meet operands near each other and far below one another (the small one then only
    // decides the rounding); the other operations any distance.
    const std::int64_t gap = g.Percent(20) ? g.Int(-900, 900) : g.Int(-p - 3, p + 3);
    *b = g.Value(g.Length(p), lead + gap);
    if (g.Percent(3)) b->m = 0;
    if (g.Percent(3)) a->m = 0;
  } else if (op == '+' || op == '-') {
    *a = g.NearTie(tie, lead);
    // A second operand of 0, a little above or below the tie, cancelling the head of a, or half
    // a unit just below a's last digit.
    switch (g.Int(0, 4)) {
      case 0:
        *b = Dec{0, 0};
        break;
      case 1:
        *b = Dec{g.Percent(50) ? 1 : -1, a->e - g.Int(1, 30)};
        break;
      case 2:
        *b = Dec{a->m / 10 * (g.Percent(50) ? 1 : -1), a->e + 1};
        break;
      case 3:
        *b = g.NearTie(tie, lead - g.Int(0, 3));
        break;
      default:
        *b = Dec{g.Percent(50) ? 5 : -5, a->e - 1};
    }
  } else if (op == '*') {
    // p digits times 0.5, 1.5, 2.5, 0.25 or 125: products that end in 5 just below the kept
    // digits, or a near-tie times one.
    static const char* const kFactors[] = {"5e-1", "15e-1", "-25e-1", "25e-2", "125", "1", "-1"};
    *a = g.Percent(30) ? g.NearTie(tie, lead) : g.Value(p, lead);
    *b = ParseExact(kFactors[g.Int(0, 6)]);
  } else {
    // A near-tie times 2, 4 or 8 divided back, or by 2 (an odd dividend of p + 1 digits gives a
    // half), or by small divisors with repeating quotients.
    static const int kDivisors[] = {2, -4, 8, 2, 3, 7, -9, 11};
    const int d = kDivisors[g.Int(0, 7)];
    *a = g.Percent(50) ? g.NearTie(tie, lead) : g.Value(tie + 1, lead);
    if (g.Percent(50) && oracle::DigitCount(mpz_class(a->m * d)) <= 400) a->m *= d;
    *b = Dec{d, g.Int(-3, 3)};
  }
  if (op == '/' && b->m == 0) b->m = 7;
}

std::vector<int> Precisions(Gen& g) {
  std::vector<int> p = {1, 2, 3, 16, 28, 50, 156, 400};
  for (int i = 0; i < 4; ++i) p.push_back(g.Int(4, 399));
  return p;
}

TEST(Decimal, PropertyOperationsAreTheExactResultRoundedOnce) {
  Gen g(20260517);
  for (const int p : Precisions(g)) {
    const int pairs = p >= 156 ? 60 : 200;
    for (const Rounding mode : kModes) {
      LocalContext scope(Ctx(p, mode));
      for (int i = 0; i < pairs; ++i) {
        for (const char op : {'+', '-', '*', '/'}) {
          Dec a, b;
          RandomPair(g, p, op, &a, &b);
          ASSERT_TRUE(CheckOperation(op, a, b));
        }
      }
    }
  }
}

TEST(Decimal, PropertySumsNearTheEndsOfTheExponentRange) {
  // The same values moved up or down by almost the whole range: sums and differences round alike
  // there (the oracle shifts only an exponent). Leading digits stay within the range.
  Gen g(31337);
  for (const int p : {1, 16, 28, 400}) {
    for (const Rounding mode : kModes) {
      LocalContext scope(Ctx(p, mode));
      for (int i = 0; i < 15; ++i) {
        for (const char op : {'+', '-'}) {
          Dec a, b;
          RandomPair(g, p, op, &a, &b);
          const std::int64_t move = g.Percent(50) ? 999998000 : -999998000;
          a.e += move;
          b.e += move;
          ASSERT_TRUE(CheckOperation(op, a, b));
        }
      }
    }
  }
}

TEST(Decimal, PropertyProductsAndQuotientsAtTheEndsOfTheRange) {
  // Results whose leading digit lands within a few places of either end, untrapped: the oracle's
  // rounded result decides. Above kMaxExponent it is the largest magnitude at the precision with
  // the result's sign, below kMinExponent zero; both raise inexact and rounded with their flag.
  Gen g(2024);
  for (const int p : {1, 2, 3, 28, 156, 400}) {
    for (const Rounding mode : kModes) {
      LocalContext scope(Ctx(p, mode, Signal::none));
      for (int i = 0; i < 25; ++i) {
        const bool top = g.Percent(50);
        const std::int64_t lead = top ? kMaxExp - g.Int(0, 4) : -kMaxExp + g.Int(0, 4);
        Dec a = g.Percent(30) ? g.NearTie(std::min(p, 399), lead) : g.Value(g.Length(p), lead);
        const Dec b = g.Value(g.Int(1, 3), g.Int(-3, 3));
        const char op = g.Percent(50) ? '*' : '/';
        SCOPED_TRACE(Text(a) + " " + op + " " + Text(b) + " at " + std::to_string(p) + " in " +
                     oracle::ModeName(mode));
        mpq_class r;
        std::int64_t shift = 0;
        ExactResult(op, a, b, &r, &shift);
        Rounded want = oracle::RoundToDigits(r, shift, p, mode);
        Signal flags = want.inexact ? kInexact : Signal::none;
        const std::int64_t want_lead = want.e + oracle::DigitCount(want.m) - 1;
        if (want_lead > kMaxExp) {
          want.m = (oracle::Pow10(p) - 1) * sgn(r);
          want.e = kMaxExp - p + 1;
          flags = kInexact | Signal::overflow;
        } else if (want_lead < -kMaxExp) {
          want.m = 0;
          flags = kInexact | Signal::underflow;
        }
        cjd::clear_flags();
        ASSERT_TRUE(Holds(want, Apply(op, Make(a), Make(b))));
        ASSERT_TRUE(Raised(flags));
      }
    }
  }
}

// Long operands of opposite sign that cancel to far below both leading digits: every digit of
// the smaller one's tail reaches the result, however far below the larger one's precision it
// lies. (x = -(10^301 + 1) 10^-49 and y = -(10^357 + 1) 10^-105 leave -(10^-49 - 10^-105),
// 56 nines.)
TEST(Decimal, CancellationKeepsTheDigitsBelowTheOperandsPrecision) {
  const std::string x = "-1" + std::string(300, '0') + "1e-49";
  const std::string y = "-1" + std::string(356, '0') + "1e-105";
  const Dec want = ParseExact("-" + std::string(56, '9') + "e-105");
  for (const int digits : {57, 100, 294, 400}) {
    for (const Rounding mode : kModes) {
      LocalContext scope(Ctx(digits, mode));
      EXPECT_TRUE(Holds(want, Decimal(x) - Decimal(y))) << digits << " " << oracle::ModeName(mode);
      EXPECT_TRUE(Holds(want, Decimal(x) + -Decimal(y))) << digits << " " << oracle::ModeName(mode);
      EXPECT_TRUE(Holds(Normal(Dec{-want.m, want.e}), Decimal(y) - Decimal(x)));
    }
  }
}

TEST(Decimal, AliasedOperands) {
  LocalContext scope(Ctx(5, Rounding::half_up));
  Decimal x("1.2345");
  x *= x;  // 1.52399025
  EXPECT_EQ(x, Decimal("1.5240"));
  x += x;
  EXPECT_EQ(x, Decimal("3.048"));
  x /= x;
  EXPECT_EQ(x, 1);
  x -= x;
  EXPECT_EQ(x, 0);
}

// ---- Exactness ---------------------------------------------------------------------------------

TEST(Decimal, ValuesThatFitAreLeftExact) {
  Gen g(4242);
  for (const int p : Precisions(g)) {
    for (const Rounding mode : kModes) {
      LocalContext scope(Ctx(p, mode));
      for (int i = 0; i < 20; ++i) {
        const Dec a = g.Value(g.Int(1, p), g.Int(-400, 400));
        SCOPED_TRACE(Text(a) + " at " + std::to_string(p));
        const Decimal x = Make(a);
        cjd::clear_flags();
        ASSERT_TRUE(Holds(a, x + 0));
        ASSERT_TRUE(Holds(a, 0 + x));
        ASSERT_TRUE(Holds(a, x - 0));
        ASSERT_TRUE(Holds(a, x * 1));
        ASSERT_TRUE(Holds(a, x / 1));
        ASSERT_TRUE(Holds(Negate(a), x * -1));
        ASSERT_TRUE(Holds(Negate(a), -x));
        ASSERT_TRUE(Holds(Dec{}, x - x));
        ASSERT_TRUE(Raised(Signal::none));
      }
    }
  }
}

TEST(Decimal, ComparisonWithIntegersIsExactAtEveryPrecision) {
  for (const int p : {1, 2, 16, 28, 400}) {
    LocalContext scope(Ctx(p, Rounding::down));
    SCOPED_TRACE(p);
    EXPECT_NE(Decimal(10000000000000001LL), 10000000000000000LL);
    EXPECT_LT(10000000000000000LL, Decimal(10000000000000001LL));
    EXPECT_EQ(Decimal(INT64_MIN), INT64_MIN);
    EXPECT_GT(Decimal(INT64_MIN), Decimal("-9223372036854775808.0000000000000000001"));
    EXPECT_LT(Decimal(UINT64_MAX), Decimal("18446744073709551615.00000000000000000000001"));
    EXPECT_NE(Decimal(UINT64_MAX), UINT64_MAX - 1);
    EXPECT_EQ(Decimal("5.000"), 5);
    EXPECT_TRUE(Decimal("-0.5") < 0 && 0 > Decimal("-0.5") && Decimal("2.5") >= 2);
    EXPECT_TRUE(Raised(Signal::none));
  }
}

TEST(Decimal, IntegersOfEveryWidthAreExact) {
  LocalContext scope(Ctx(1, Rounding::up));
  const auto check = [](const Decimal& d, const char* want) {
    SCOPED_TRACE(want);
    EXPECT_TRUE(Holds(ParseExact(want), d));
    EXPECT_TRUE(d.is_integer());
  };
  check(Decimal(std::int8_t{-128}), "-128");
  check(Decimal(std::uint8_t{255}), "255");
  check(Decimal('A'), "65");
  check(Decimal(std::int16_t{-32768}), "-32768");
  check(Decimal(std::uint16_t{65535}), "65535");
  check(Decimal(INT32_MIN), "-2147483648");
  check(Decimal(UINT32_MAX), "4294967295");
  check(Decimal(-1L), "-1");
  check(Decimal(0), "0");
  check(Decimal(INT64_MIN), "-9223372036854775808");
  check(Decimal(INT64_MAX), "9223372036854775807");
  check(Decimal(std::numeric_limits<unsigned long long>::max()), "18446744073709551615");
  check(Decimal(10000000000000000ULL), "10000000000000000");  // one decimal word and a carry
#if defined(__SIZEOF_INT128__)
  using cjd::detail::Int128;
  using cjd::detail::UInt128;
  check(Decimal(static_cast<Int128>(UInt128{1} << 127)),
        "-170141183460469231731687303715884105728");
  check(Decimal(static_cast<Int128>((UInt128{1} << 127) - 1)),
        "170141183460469231731687303715884105727");
  check(Decimal(~UInt128{0}), "340282366920938463463374607431768211455");
#endif
  EXPECT_TRUE(Raised(Signal::none));
}

TEST(Decimal, TextUpTo400DigitsIsExactAndLongerIsRounded) {
  Gen g(777);
  for (const Rounding mode : kModes) {
    // Exact at the smallest precision, and without a flag.
    LocalContext scope(Ctx(1, mode));
    for (int i = 0; i < 20; ++i) {
      const int n = g.Int(1, 400);
      const Dec a = g.Value(n, g.Int(-50, 50));
      cjd::clear_flags();
      EXPECT_TRUE(Holds(a, Make(a)));
      EXPECT_TRUE(Raised(Signal::none));
    }
    // Longer text to 400 digits in the context's mode: plain digits, near-ties, nines that
    // carry, zeros that are only stored.
    for (int i = 0; i < 20; ++i) {
      Dec a = i % 4 == 0 ? g.NearTie(400, 7) : g.Value(g.Int(401, 460), g.Int(-50, 50));
      if (i % 4 == 1) a.m = a.m * oracle::Pow10(g.Int(1, 80));
      if (i % 4 == 2) a = Dec{(oracle::Pow10(g.Int(401, 420)) - 1) * (g.Percent(50) ? 1 : -1), -3};
      SCOPED_TRACE(Text(a) + " in " + oracle::ModeName(mode));
      const Rounded want = oracle::RoundToDigits(a.m, a.e, 400, mode);
      cjd::clear_flags();
      const Decimal x = Make(a);
      EXPECT_TRUE(Holds(want, x));
      EXPECT_TRUE(Raised(want.inexact ? kInexact : Signal::none));
      // Leading zeros and a point do not count as digits.
      cjd::clear_flags();
      const std::string digits = mpz_class(abs(a.m)).get_str();
      const std::string padded =
          std::string(a.m < 0 ? "-" : "") + "0000." + std::string(30, '0') + digits + "e" +
          std::to_string(a.e + 30 + static_cast<std::int64_t>(digits.size()));
      EXPECT_TRUE(Holds(want, Decimal(padded)));
      EXPECT_TRUE(Raised(want.inexact ? kInexact : Signal::none));
    }
  }
}

// Values whose 401st significant digit is 0 with a non-zero digit after it: the first digit
// past the kept ones decides nothing, the ones beyond it do (the kept digits must then keep their
// trailing zeros for the cut). The expected values are the oracle's.
TEST(Decimal, DigitsBeyondThe401stDecideTheRounding) {
  const std::string tail = "1" + std::string(400, '0') + "1";  // 402 digits
  for (const Rounding mode : kModes) {
    SCOPED_TRACE(oracle::ModeName(mode));
    LocalContext scope(Ctx(3, mode));
    for (const std::string& text : {tail, "-" + tail + "e-500", "9" + tail}) {
      SCOPED_TRACE(text.substr(0, 10) + "... of " + std::to_string(text.size()) + " characters");
      const Dec exact = ParseExact(text);
      const Rounded want = oracle::RoundToDigits(exact.m, exact.e, 400, mode);
      cjd::clear_flags();
      EXPECT_TRUE(Holds(want, Decimal(text)));
      EXPECT_TRUE(Raised(kInexact));
    }
    // A double whose exact value has some 700 digits, at 399 and 400 digits.
    const double v = -0x1.4a9b8e5c118p-988;
    for (const int p : {399, 400}) {
      LocalContext at(Ctx(p, mode));
      const Rounded want = oracle::RoundToDigits(mpq_class(v), 0, p, mode);
      EXPECT_TRUE(Holds(want, Decimal(v)));
      EXPECT_TRUE(Raised(kInexact));
    }
  }
}

TEST(Decimal, TextIsRefusedWithParsesReason) {
  const std::pair<const char*, const char*> kRefused[] = {
      {"", "empty input"},
      {"1.5 ", "unexpected character at offset 3"},
      {"abc", "expected a digit at offset 0"},
      {"1e1000000000", "exponent out of range"},
  };
  for (const auto& [text, reason] : kRefused) {
    SCOPED_TRACE(text);
    try {
      const Decimal d(text);
      ADD_FAILURE() << "accepted as " << d;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(Decimal(static_cast<const char*>(nullptr)), std::invalid_argument);
}

// ---- The context -------------------------------------------------------------------------------

TEST(DecimalContext, DefaultsAndRefusedPrecisions) {
  const Context& c = cjd::context();
  EXPECT_EQ(c.digits, 28);
  EXPECT_EQ(c.digits, cjd::kDefaultDigits);
  EXPECT_EQ(c.rounding, Rounding::half_even);
  EXPECT_EQ(c.traps, kDefaultTraps);
  EXPECT_EQ(cjd::kMaxDigits, 400);
  // 1/3 at the default: 28 threes.
  EXPECT_EQ((Decimal(1) / 3).to_string(), "0." + std::string(28, '3'));
  cjd::clear_flags();

  const Context before = Ctx(7, Rounding::floor, Signal::inexact);
  cjd::set_context(before);
  for (const int bad : {0, 401, -1, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(cjd::set_context(Ctx(bad)), std::invalid_argument);
    EXPECT_THROW(LocalContext scope(Ctx(bad)), std::invalid_argument);
    EXPECT_EQ(cjd::context().digits, 7);
    EXPECT_EQ(cjd::context().rounding, Rounding::floor);
    EXPECT_EQ(cjd::context().traps, Signal::inexact);
  }
  for (const int good : {1, 400}) {
    cjd::set_context(Ctx(good));
    EXPECT_EQ(cjd::context().digits, good);
  }
  cjd::set_context(Context());
}

TEST(DecimalContext, LocalContextRestoresEverythingFlagsIncluded) {
  cjd::clear_flags();
  {
    LocalContext outer(Ctx(5, Rounding::up));
    EXPECT_EQ(Decimal(2) / 3, Decimal("0.66667"));
    EXPECT_TRUE(Raised(kInexact));
    {
      LocalContext inner(Ctx(2, Rounding::down, Signal::none));
      EXPECT_TRUE(Raised(Signal::none));  // a context comes with its own flags
      EXPECT_EQ(Decimal(2) / 3, Decimal("0.66"));
      EXPECT_EQ(Decimal(1) / 0, Decimal("9.9e999999999"));
      EXPECT_TRUE(Raised(kInexact | Signal::division_by_zero));
    }
    EXPECT_EQ(cjd::context().digits, 5);
    EXPECT_EQ(cjd::context().rounding, Rounding::up);
    EXPECT_TRUE(Raised(kInexact));
    cjd::clear_flags(Signal::rounded);
    EXPECT_TRUE(Raised(Signal::inexact));
  }
  EXPECT_EQ(cjd::context().digits, 28);
  EXPECT_TRUE(Raised(Signal::none));
  // Restored also when the scope ends by an exception.
  try {
    LocalContext scope(Ctx(3));
    (void)(Decimal(1) / 0);
  } catch (const std::domain_error&) {
  }
  EXPECT_EQ(cjd::context().digits, 28);
  EXPECT_TRUE(Raised(Signal::none));
}

TEST(DecimalContext, EachThreadHasItsOwn) {
  LocalContext scope(Ctx(3, Rounding::up));
  cjd::clear_flags();
  std::string seen_there, there;
  std::thread other([&] {
    const Context& c = cjd::context();
    seen_there =
        std::to_string(c.digits) + " " + oracle::ModeName(c.rounding) + " " + Name(c.flags);
    cjd::set_context(Ctx(9, Rounding::floor));
    const Decimal q = Decimal(-2) / 3;
    there = q.to_string() + " " + Name(cjd::context().flags);
  });
  other.join();
  EXPECT_EQ(seen_there, "28 ROUND_HALF_EVEN none");
  EXPECT_EQ(there, "-0.666666667 inexact|rounded");
  EXPECT_EQ(cjd::context().digits, 3);
  EXPECT_EQ(cjd::context().rounding, Rounding::up);
  EXPECT_TRUE(Raised(Signal::none));
  EXPECT_EQ((Decimal(2) / 3).to_string(), "0.667");
}

// ---- Signals and traps -------------------------------------------------------------------------

struct Event {
  const char* name;
  Signal signal;  // the trap that decides
  std::function<Decimal()> run;
  // What a trapped event throws, as a check of the exception's type.
  std::function<bool(const std::exception&)> thrown;
  const char* untrapped;  // the result when it is not trapped
  Signal flags;           // the flags it raises, trapped or not
};

template <class E>
bool Is(const std::exception& e) {
  return dynamic_cast<const E*>(&e) != nullptr;
}

TEST(DecimalSignals, EachTrapOnAndOff) {
  const Decimal top("9.99e999999999"), tiny("1e-999999999");
  const Event kEvents[] = {
      {"1 / 0", Signal::division_by_zero, [] { return Decimal(1) / 0; }, Is<std::domain_error>,
       "9.99e999999999", Signal::division_by_zero},
      {"-1 / 0", Signal::division_by_zero, [] { return Decimal(-1) / 0; }, Is<std::domain_error>,
       "-9.99e999999999", Signal::division_by_zero},
      {"0 / 0", Signal::invalid_operation, [] { return Decimal(0) / Decimal("0.00"); },
       Is<std::domain_error>, "0", Signal::invalid_operation},
      {"9.99e999999999 * 10", Signal::overflow, [&] { return top * 10; }, Is<std::overflow_error>,
       "9.99e999999999", Signal::overflow | kInexact},
      {"-9.99e999999999 - 1e999999997", Signal::overflow,
       [&] { return -top - Decimal("1e999999997"); }, Is<std::overflow_error>, "-9.99e999999999",
       Signal::overflow | kInexact},
      {"9.995e999999999 rounded up", Signal::overflow,
       [] { return Decimal("9.995e999999999") + 0; }, Is<std::overflow_error>, "9.99e999999999",
       Signal::overflow | kInexact},
      {"1e-999999999 / 10", Signal::underflow, [&] { return tiny / 10; }, Is<std::underflow_error>,
       "0", Signal::underflow | kInexact},
      {"-1e-999999999 * 1e-5", Signal::underflow, [&] { return -tiny * Decimal("1e-5"); },
       Is<std::underflow_error>, "0", Signal::underflow | kInexact},
      {"1 / 3", Signal::inexact, [] { return Decimal(1) / 3; }, Is<std::range_error>, "0.333",
       kInexact},
      {"2 / 3 trapping rounded", Signal::rounded, [] { return Decimal(2) / 3; },
       Is<std::range_error>, "0.667", kInexact},
  };
  for (const Event& event : kEvents) {
    SCOPED_TRACE(event.name);
    {
      LocalContext scope(Ctx(3, Rounding::half_even, event.signal));
      try {
        const Decimal r = event.run();
        ADD_FAILURE() << "no exception, gave " << r;
      } catch (const std::exception& e) {
        EXPECT_TRUE(event.thrown(e)) << e.what();
      }
      EXPECT_TRUE(Raised(event.flags));
    }
    {
      LocalContext scope(Ctx(3, Rounding::half_even, Signal::none));
      EXPECT_TRUE(Holds(ParseExact(event.untrapped), event.run()));
      EXPECT_TRUE(Raised(event.flags));
    }
  }
  // Just inside the range: no event.
  LocalContext scope(Ctx(3, Rounding::half_even, ~Signal::none));
  EXPECT_EQ(Decimal("9.99e999999998") * 10, top);
  EXPECT_EQ(tiny * Decimal("10") / 10, tiny);
  EXPECT_EQ(Decimal("1e999999999") * Decimal("1e-999999999"), 1);
  EXPECT_EQ(Decimal("1e-999999990") / Decimal("1e9"), tiny);
  EXPECT_TRUE(Raised(Signal::none));
}

TEST(DecimalSignals, TheDestinationIsKeptWhenAnOperationThrows) {
  LocalContext scope(Ctx(4, Rounding::half_even, ~Signal::none));
  const Decimal start("1.25");
  const std::pair<const char*, std::function<void(Decimal&)>> kThrowing[] = {
      {"+= inexact", [](Decimal& a) { a += Decimal("0.00001"); }},
      {"-= inexact", [](Decimal& a) { a -= Decimal("12345.6"); }},
      {"*= overflow", [](Decimal& a) { a *= Decimal("9e999999999"); }},
      {"/= underflow", [](Decimal& a) { a /= Decimal("9e999999999"); }},
      {"/= zero", [](Decimal& a) { a /= 0; }},
      {"/= inexact", [](Decimal& a) { a /= 3; }},
  };
  for (const auto& [name, op] : kThrowing) {
    SCOPED_TRACE(name);
    Decimal a = start;
    EXPECT_ANY_THROW(op(a));
    EXPECT_EQ(a.to_string(), "1.25");
  }
  // A long destination on the heap too.
  const Decimal sevens(std::string(40, '7'));
  Decimal big = sevens;
  EXPECT_THROW(big /= 3, std::range_error);
  EXPECT_TRUE(Holds(ParseExact(std::string(40, '7')), big));
}

TEST(DecimalSignals, FlagsStayUntilCleared) {
  LocalContext scope(Ctx(3));
  (void)(Decimal(1) / 3);
  (void)(Decimal(1) + 1);
  EXPECT_TRUE(Raised(kInexact));
  (void)(Decimal("1e-999999999") / 3);
  EXPECT_TRUE(Raised(kInexact | Signal::underflow));
  cjd::clear_flags(Signal::underflow | Signal::inexact);
  EXPECT_TRUE(Raised(Signal::rounded));
  cjd::clear_flags();
  EXPECT_TRUE(Raised(Signal::none));
}

// ---- Rounding to places, and the integer parts -------------------------------------------------

TEST(Decimal, PropertyRoundToPlaces) {
  Gen g(9001);
  // At the smallest precision: rounding to places is exact to them whatever the context holds.
  LocalContext scope(Ctx(1, Rounding::half_even));
  for (const Rounding mode : kModes) {
    for (int i = 0; i < 150; ++i) {
      const int n = g.Length(g.Int(1, 40));
      const Dec a = i % 3 == 0 ? g.NearTie(n, g.Int(-30, 30)) : g.Value(n, g.Int(-30, 30));
      const std::int64_t lead = a.e + oracle::DigitCount(a.m) - 1;
      // Places that cut inside the digits, just above the leading one, or keep them all.
      const int places = static_cast<int>(g.Percent(70) ? -lead + g.Int(-2, n) : g.Int(-45, 45));
      SCOPED_TRACE(Text(a) + " to " + std::to_string(places) + " in " + oracle::ModeName(mode));
      const Rounded want = oracle::RoundToExponent(a.m, a.e, -places, mode);
      const Decimal x = Make(a);
      cjd::clear_flags();
      ASSERT_TRUE(Holds(want, cjd::round(x, places, mode)));
      ASSERT_TRUE(Raised(want.inexact ? kInexact : Signal::none));
      LocalContext in_mode(Ctx(1, mode));
      ASSERT_TRUE(Holds(want, cjd::round(x, places)));
    }
  }
  // The defaults: no places, the context's mode.
  EXPECT_EQ(cjd::round(Decimal("2.5")), 2);
  EXPECT_EQ(cjd::round(Decimal("2.675"), 2), Decimal("2.68"));
  EXPECT_EQ(cjd::round(Decimal(1234), -2), 1200);
  EXPECT_EQ(cjd::round(Decimal("9.9996"), 3, Rounding::half_up), 10);
  EXPECT_EQ(cjd::round(Decimal("1e-999999999"), 0, Rounding::up), 1);
  EXPECT_THROW(cjd::round(Decimal("9.5e999999999"), -999999999, Rounding::half_up),
               std::overflow_error);
  // Untrapped, an overflow gives the largest magnitude at the context's precision, as Context
  // says of every overflow (not one of the rounded result's own two digits, 9.9e999999999).
  LocalContext untrapped(Ctx(1, Rounding::half_even, Signal::none));
  EXPECT_TRUE(Holds(ParseExact("9e999999999"),
                    cjd::round(Decimal("9.5e999999999"), -999999999, Rounding::half_up)));
  EXPECT_TRUE(Raised(Signal::overflow | kInexact));
}

TEST(Decimal, IntegerPartsAndAbsoluteValue) {
  Gen g(1234);
  LocalContext scope(Ctx(2, Rounding::half_even, ~Signal::none));  // none raised, none trapped
  for (int i = 0; i < 300; ++i) {
    const Dec a = g.Value(g.Length(20), g.Int(-5, 45));
    SCOPED_TRACE(Text(a));
    const Decimal x = Make(a);
    const auto at_units = [&](Rounding mode) {
      const Rounded r = oracle::RoundToExponent(a.m, a.e, 0, mode);
      return Dec{r.m, r.e};
    };
    ASSERT_TRUE(Holds(at_units(Rounding::down), cjd::trunc(x)));
    ASSERT_TRUE(Holds(at_units(Rounding::floor), cjd::floor(x)));
    ASSERT_TRUE(Holds(at_units(Rounding::ceiling), cjd::ceil(x)));
    ASSERT_TRUE(Holds(Dec{abs(a.m), a.e}, cjd::abs(x)));
    ASSERT_EQ(x.is_integer(), oracle::Rational(a).get_den() == 1);
  }
  EXPECT_EQ(cjd::floor(Decimal("-0.5")), -1);
  EXPECT_EQ(cjd::ceil(Decimal("-0.5")), 0);
  EXPECT_EQ(cjd::trunc(Decimal("-0.5")), 0);
  EXPECT_FALSE(cjd::ceil(Decimal("-0.5")).is_negative());
  EXPECT_TRUE(Raised(Signal::none));
}

// ---- Value, storage and hashing ----------------------------------------------------------------

TEST(Decimal, EqualValuesStoredDifferentlyAreOneValue) {
  LocalContext scope(Ctx(50));
  const std::vector<std::vector<Decimal>> kGroups = {
      {Decimal(3), Decimal("3.000"), Decimal("300e-2"), Decimal("1.5") * 2, Decimal(30) / 10,
       Decimal("3.0000000000000000000000000000000000000000000000000000000001") - Decimal("1e-58"),
       Decimal("0.3e1")},
      {Decimal(-120), Decimal("-1.2e2"), Decimal("-120.000"), Decimal(-12) * 10, -Decimal("120")},
      {Decimal(), Decimal("0.000"), Decimal("-0"), Decimal(5) - 5, Decimal("-1.5") * 0,
       Decimal("0e-20")},
      {Decimal("1e40"), Decimal("1" + std::string(40, '0')),
       Decimal("1" + std::string(40, '0') + "." + std::string(30, '0')),
       Decimal("1e20") * Decimal("1e20")},
  };
  for (const auto& group : kGroups) {
    const std::size_t h = std::hash<Decimal>()(group[0]);
    for (const Decimal& d : group) {
      SCOPED_TRACE(d.to_string());
      EXPECT_EQ(d, group[0]);
      EXPECT_EQ(d.to_string(), group[0].to_string());
      EXPECT_EQ(std::hash<Decimal>()(d), h);
      EXPECT_EQ(d.digits(), group[0].digits());
      EXPECT_EQ(d.leading_exponent(), group[0].leading_exponent());
      EXPECT_FALSE(d.is_zero() && d.is_negative());
    }
  }
}

TEST(Decimal, Observers) {
  struct Row {
    const char* text;
    int sign;
    int digits;
    std::int32_t leading;
    bool integer;
  };
  const Row kRows[] = {
      {"0", 0, 0, 0, true},
      {"-0.00012300", -1, 3, -4, false},
      {"12300", 1, 3, 4, true},
      {"1.5e30", 1, 2, 30, true},
      {"-9.999e999999999", -1, 4, 999999999, true},
      {"1e-999999999", 1, 1, -999999999, false},
      {"123456789012345678901234567890123.5", 1, 34, 32, false},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.text);
    const Decimal d(row.text);
    EXPECT_EQ(d.sign(), row.sign);
    EXPECT_EQ(d.is_zero(), row.sign == 0);
    EXPECT_EQ(d.is_negative(), row.sign < 0);
    EXPECT_EQ(d.digits(), row.digits);
    EXPECT_EQ(d.leading_exponent(), row.leading);
    EXPECT_EQ(d.is_integer(), row.integer);
  }
}

TEST(Decimal, CopiesAndMovesOfLocalAndHeapValues) {
  const Decimal small("-12.5"), big("-" + std::string(300, '8') + "e-100");
  for (const Decimal* v : {&small, &big}) {
    Decimal a(*v);
    EXPECT_EQ(a.to_string(), v->to_string());
    Decimal b(std::move(a));
    EXPECT_EQ(b.to_string(), v->to_string());
    Decimal c("1");
    c = b;
    EXPECT_EQ(c.to_string(), v->to_string());
    Decimal d = big;
    d = std::move(c);
    EXPECT_EQ(d.to_string(), v->to_string());
    const Decimal& alias = d;
    d = alias;
    EXPECT_EQ(d.to_string(), v->to_string());
  }
}

TEST(Decimal, MixedWithIntegers) {
  LocalContext scope(Ctx(40));
  const Decimal d("2.5");
  EXPECT_EQ(d * 3, Decimal("7.5"));
  EXPECT_EQ(1 + d, Decimal("3.5"));
  EXPECT_EQ(d - 4LL, Decimal("-1.5"));
  EXPECT_EQ(10u - d, Decimal("7.5"));
  EXPECT_EQ(d / 2, Decimal("1.25"));
  EXPECT_EQ(5 / d, 2);
  EXPECT_EQ(d * INT64_MIN, Decimal("-23058430092136939520"));
  Decimal a = d;
  a += 1;
  a *= -2;
  a -= 3u;
  a /= 4;
  EXPECT_EQ(a, Decimal("-2.5"));
}

// ---- Text and streams --------------------------------------------------------------------------

TEST(DecimalText, ToStringForms) {
  const std::pair<const char*, const char*> kRows[] = {
      {"123.45", "123.45"},
      {"0.000123", "0.000123"},
      {"1200", "1200"},
      {"12345e17", "1.2345e+21"},
      {"-5e-7", "-5e-7"},
      {"1e-6", "0.000001"},
      {"1e20", "100000000000000000000"},
      {"-0.0", "0"},
      {"1.50", "1.5"},
      {"9.99e999999999", "9.99e+999999999"},
      {"-1e-999999999", "-1e-999999999"},
  };
  for (const auto& [text, shown] : kRows) {
    SCOPED_TRACE(text);
    const Decimal d(text);
    EXPECT_EQ(d.to_string(), shown);
    std::ostringstream os;
    os << std::setprecision(2) << d;  // the precision is not used without fixed or scientific
    EXPECT_EQ(os.str(), shown);
    EXPECT_EQ(Decimal(d.to_string()), d);
  }
}

TEST(DecimalText, StreamFormatting) {
  struct Row {
    const char* value;
    std::function<void(std::ostream&)> set;
    const char* want;
  };
  const Row kRows[] = {
      {"64.917525", [](std::ostream& os) { os << std::fixed << std::setprecision(2); }, "64.92"},
      {"2.675", [](std::ostream& os) { os << std::fixed << std::setprecision(2); }, "2.68"},
      {"0.125", [](std::ostream& os) { os << std::fixed << std::setprecision(2); }, "0.12"},
      {"1234.5", [](std::ostream& os) { os << std::fixed << std::setprecision(0); }, "1234"},
      {"7", [](std::ostream& os) { os << std::fixed << std::setprecision(3); }, "7.000"},
      {"1e25", [](std::ostream& os) { os << std::fixed << std::setprecision(1); },
       "10000000000000000000000000.0"},
      {"1500", [](std::ostream& os) { os << std::scientific << std::setprecision(2); }, "1.50e+03"},
      {"-0.000123456", [](std::ostream& os) { os << std::scientific << std::setprecision(3); },
       "-1.235e-04"},
      {"9.9951", [](std::ostream& os) { os << std::scientific << std::setprecision(2); },
       "1.00e+01"},
      {"1.5e-999999999",
       [](std::ostream& os) { os << std::scientific << std::uppercase << std::setprecision(0); },
       "2E-999999999"},
      {"0", [](std::ostream& os) { os << std::scientific << std::setprecision(1); }, "0.0e+00"},
      {"12.5", [](std::ostream& os) { os << std::setw(8); }, "    12.5"},
      {"12.5", [](std::ostream& os) { os << std::setw(8) << std::left << std::setfill('*'); },
       "12.5****"},
      {"-12.5", [](std::ostream& os) { os << std::setw(8) << std::internal; }, "-   12.5"},
      {"12.5", [](std::ostream& os) { os << std::showpos; }, "+12.5"},
      {"12.5", [](std::ostream& os) { os << std::showpos << std::setw(7) << std::internal; },
       "+  12.5"},
      {"0", [](std::ostream& os) { os << std::showpos; }, "+0"},
      {"1.2345e21", [](std::ostream& os) { os << std::uppercase; }, "1.2345E+21"},
      {"3", [](std::ostream& os) { os << std::setw(3) << std::right; }, "  3"},
      {"123456", [](std::ostream& os) { os << std::setw(3); }, "123456"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.value) + " -> " + row.want);
    std::ostringstream os;
    row.set(os);
    os << Decimal(row.value);
    EXPECT_EQ(os.str(), row.want);
    EXPECT_EQ(os.width(), 0);  // the width applies to one output
  }
  // Fixed and scientific round in the context's mode.
  LocalContext scope(Ctx(28, Rounding::down));
  std::ostringstream os;
  os << std::fixed << std::setprecision(1) << Decimal("0.99") << ' ' << std::scientific
     << Decimal("-9.99");
  EXPECT_EQ(os.str(), "0.9 -9.9e+00");
}

TEST(DecimalText, StreamInput) {
  struct Row {
    const char* input;
    bool good;
    const char* value;  // the value read, or the value kept when reading fails
    const char* rest;   // what is left in the stream
  };
  const Row kRows[] = {
      {"  12.5e3xyz", true, "12500", "xyz"},
      {"-0.25 7", true, "-0.25", " 7"},
      {"1.5.3", true, "1.5", ".3"},
      {".5e-2,", true, "0.005", ","},
      {"+42", true, "42", ""},
      {"abc", false, "99", "abc"},
      {"-x", false, "99", "x"},
      {"", false, "99", ""},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.input);
    std::istringstream is(row.input);
    Decimal x(99);
    is >> x;
    EXPECT_EQ(!is.fail(), row.good);
    EXPECT_EQ(x, Decimal(row.value));
    if (row.good) {
      is.clear();
      std::string rest;
      std::getline(is, rest, '\0');
      EXPECT_EQ(rest, row.rest);
    }
  }
  // A prefix that the grammar could continue but that is not a number fails.
  for (const char* bad : {"1e+x", "1e", "-", "."}) {
    SCOPED_TRACE(bad);
    std::istringstream is(bad);
    Decimal x(7);
    is >> x;
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(x, 7);
  }
  // Several in a row; more than 400 digits rounded as the text constructor rounds them.
  LocalContext scope(Ctx(28, Rounding::up));
  std::istringstream is("1 2.5\n-3e2 0." + std::string(400, '3') + "9");
  Decimal a, b, c, d;
  is >> a >> b >> c;
  cjd::clear_flags();
  is >> d;
  EXPECT_TRUE(!is.fail());
  EXPECT_EQ(a + b + c, Decimal("-296.5"));
  EXPECT_EQ(d, Decimal("0." + std::string(399, '3') + "4"));
  EXPECT_TRUE(Raised(kInexact));
}

TEST(DecimalText, Literal) {
  using namespace cjd::literals;
  LocalContext scope(Ctx(3));
  EXPECT_TRUE(Holds(ParseExact("1999e-2"), 19.99_dec));
  EXPECT_TRUE(Holds(ParseExact("1e-30"), 1e-30_dec));
  EXPECT_TRUE(Holds(ParseExact("1234567e-2"), 12'345.67_dec));
  EXPECT_TRUE(Holds(ParseExact("1e-1"), 0.1_dec));  // the literal's text, not a double's value
  EXPECT_TRUE(Holds(ParseExact("123456789012345678901234567890123"),
                    123456789012345678901234567890123_dec));
  EXPECT_TRUE(Holds(ParseExact("1000000"), 1'000'000_dec));
  EXPECT_THROW(0x1F_dec, std::invalid_argument);
}

// ---- Doubles -----------------------------------------------------------------------------------

TEST(DecimalDouble, ConstructionIsTheExactValueRoundedToTheContext) {
  {
    LocalContext scope(Ctx(60));
    cjd::clear_flags();
    EXPECT_EQ(Decimal(0.1).to_string(),
              "0.1000000000000000055511151231257827021181583404541015625");
    EXPECT_TRUE(Raised(Signal::none));
  }
  cjd::clear_flags();
  EXPECT_EQ(Decimal(0.1).to_string(), "0.1000000000000000055511151231");
  EXPECT_TRUE(Raised(kInexact));
  cjd::clear_flags();
  for (const double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(Decimal{bad}, std::invalid_argument);
  }
  EXPECT_TRUE(Decimal(-0.0).is_zero());
  EXPECT_FALSE(Decimal(-0.0).is_negative());

  // Random doubles of every magnitude against GMP's exact reading of the same bits.
  std::mt19937_64 rng(5);
  Gen g(6);
  const double kEdges[] = {5e-324, -2.2250738585072014e-308, 1.7976931348623157e308, 0.5, 1.0,
                           -3.0,   9007199254740993.0};
  for (int i = 0; i < 3000; ++i) {
    double v;
    if (i < 7) {
      v = kEdges[i];
    } else {
      do {
        const std::uint64_t bits = rng();
        std::memcpy(&v, &bits, sizeof v);
      } while (!std::isfinite(v));
      if (i % 3 == 0)
        v = std::ldexp(
            static_cast<double>(static_cast<std::int64_t>(rng() >> 11)) * (i % 2 ? 1 : -1),
            g.Int(-80, 40));
    }
    const int p = i % 5 == 0 ? 400 : g.Int(1, 60);
    const Rounding mode = kModes[i % 8];
    SCOPED_TRACE(std::to_string(p) + " " + oracle::ModeName(mode));
    LocalContext scope(Ctx(p, mode));
    const mpq_class exact(v);
    const Rounded want = oracle::RoundToDigits(exact, 0, p, mode);
    const Decimal d(v);
    ASSERT_TRUE(Holds(want, d)) << std::hexfloat << v;
    ASSERT_TRUE(Raised(want.inexact ? kInexact : Signal::none));
  }
}

TEST(DecimalDouble, ToDoubleIsStrtodOfTheText) {
  Gen g(77);
  const char* const kEdges[] = {"2.4703282292062327e-324",
                                "2.4703282292062328e-324",
                                "-2.4703282292062328e-324",
                                "1.7976931348623158e308",
                                "1.7976931348623159e308",
                                "1e999999999",
                                "-1e-999999999",
                                "1.00000000000000011102230246251565404236316680908203125",
                                "9007199254740993",
                                "0"};
  for (int i = 0; i < 5000; ++i) {
    const Decimal x = i < 10 ? Decimal(kEdges[i])
                             : Make(g.Value(g.Percent(80) ? g.Int(1, 40) : g.Int(1, 400),
                                            g.Percent(90) ? g.Int(-330, 310) : g.Int(-5000, 5000)));
    const std::string text = x.to_string();
    SCOPED_TRACE(text);
    const double want = std::strtod(text.c_str(), nullptr);
    const double got = x.to_double();
    ASSERT_EQ(want, got) << std::hexfloat << want << " " << got;
    ASSERT_EQ(std::signbit(want), std::signbit(got));
  }
}

// ---- Records -----------------------------------------------------------------------------------

TEST(DecimalRecord, RoundTripsAtSeveralWorkingLengths) {
  Gen g(55);
  for (const std::int32_t gm : {4, 40, 98}) {
    GmScope scope(gm);
    for (int i = 0; i < 300; ++i) {
      const int n = g.Int(1, 400);
      const Dec a = g.Value(n, g.Int(-100, 100));
      SCOPED_TRACE(Text(a) + " at GM " + std::to_string(gm));
      const Decimal x = Make(a);
      const CJD r = x.record();
      ASSERT_TRUE(ValidRecord(r, gm));
      const Decimal back(r);
      const Dec value = oracle::ValueOf(r, gm);
      ASSERT_TRUE(Holds(value, back));
      if (n <= 4 * gm - 3) {
        // Short enough for any placement on the limb grid: exact.
        ASSERT_TRUE(Holds(a, back));
      } else {
        // Truncated toward zero: the value cut at the record's own lowest non-zero digit, no more
        // than 4 * GM digits ...
        const Dec kept = Normal(value);
        const std::int64_t lead = a.e + n - 1;
        ASSERT_GE(kept.e, lead - 4 * gm + 1);
        const Rounded cut = oracle::RoundToExponent(a.m, a.e, kept.e, Rounding::down);
        ASSERT_TRUE(Holds(Dec{cut.m, cut.e}, back));
        // ... and at least its top 4 * GM - 3 digits are there.
        const std::int64_t q = lead - 4 * gm + 4;
        ASSERT_EQ(oracle::RationalOf(oracle::RoundToExponent(kept.m, kept.e, q, Rounding::down)),
                  oracle::RationalOf(oracle::RoundToExponent(a.m, a.e, q, Rounding::down)));
      }
    }
  }
}

// ---- Python's decimal module -------------------------------------------------------------------

Rounding ModeNamed(const std::string& name) {
  for (const Rounding mode : kModes) {
    if (name == oracle::ModeName(mode)) return mode;
  }
  oracle::OracleFailure("no rounding mode " + name);
}

TEST(DecimalPython, TheSameValuesAsPythonsDecimalModule) {
  // The table of the test data: data/decimal_python.txt, written by data/make_decimal_python.py.
  const std::string path = std::string(CJD_TEST_DATA_DIR) + "/decimal_python.txt";
  std::ifstream in(path);
  ASSERT_TRUE(in.good()) << "cannot read " << path;
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string op, mode, a, b, result;
    int digits = 0, inexact = 0;
    fields >> op >> digits >> mode >> a >> b >> result >> inexact;
    ASSERT_FALSE(fields.fail()) << line;
    SCOPED_TRACE(line.substr(0, 160));
    LocalContext scope(Ctx(digits, ModeNamed(mode)));
    const Decimal x(a);
    Decimal got;
    if (op == "round") {
      got = cjd::round(x, std::stoi(b), ModeNamed(mode));
    } else {
      const char symbol = op == "add" ? '+' : op == "sub" ? '-' : op == "mul" ? '*' : '/';
      got = Apply(symbol, x, Decimal(b));
    }
    EXPECT_TRUE(Holds(ParseExact(result), got));
    EXPECT_TRUE(Raised(inexact != 0 ? kInexact : Signal::none));
    ++rows;
  }
  EXPECT_GT(rows, 0);
}

}  // namespace
