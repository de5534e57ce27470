// cjd::Decimal: exact construction from integers, construction from text, the four operations
// and comparisons by value against GMP, mixed use with integers, refusals and division by zero,
// the conversions, and values carried from one working length to another.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include <cjd/decimal.h>
#include "support.h"

namespace {

using cjd::Decimal;

mpq_class Pow10(long k) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(k < 0 ? -k : k));
  return k >= 0 ? mpq_class(p) : mpq_class(1, p);
}

// m * 10^k for a decimal integer string m.
mpq_class Value(const std::string& m, long k = 0) {
  mpq_class v(mpz_class(m, 10));
  v *= Pow10(k);
  v.canonicalize();
  return v;
}

mpq_class ValueOf(const Decimal& d) {
  return ValueOf(d.record());
}

// ---- Construction -----------------------------------------------------------------------------

template <class T>
void ExpectInteger(std::int32_t gm, T v, const std::string& want) {
  GmScope scope(gm);
  SCOPED_TRACE("GM " + std::to_string(gm) + ", " + std::to_string(v));
  const Decimal d(v);
  EXPECT_TRUE(ValidRecord(d.record(), GM));
  EXPECT_EQ(ValueOf(d), Value(want));
  EXPECT_TRUE(d.is_integer());
}

TEST(Decimal, IntegersConvertThroughLimbsWithoutNarrowing) {
  ExpectInteger(40, std::int8_t{-128}, "-128");
  ExpectInteger(40, std::uint8_t{255}, "255");
  ExpectInteger(40, std::int16_t{-32768}, "-32768");
  ExpectInteger(40, std::uint16_t{10000}, "10000");
  ExpectInteger(40, 'A', "65");
  ExpectInteger(40, 0, "0");
  ExpectInteger(40, std::numeric_limits<std::int32_t>::min(), "-2147483648");
  ExpectInteger(40, std::numeric_limits<std::uint32_t>::max(), "4294967295");
  ExpectInteger(40, std::numeric_limits<std::int64_t>::min(), "-9223372036854775808");
  ExpectInteger(40, std::numeric_limits<std::int64_t>::max(), "9223372036854775807");
  ExpectInteger(40, std::numeric_limits<unsigned long long>::max(), "18446744073709551615");
  ExpectInteger(40, 100000000L, "100000000");
  ExpectInteger(5, std::numeric_limits<std::uint64_t>::max(), "18446744073709551615");
  ExpectInteger(5, std::numeric_limits<std::int64_t>::min(), "-9223372036854775808");
  // Beyond the working length the top limbs stay, as the arithmetic keeps its results; zero
  // limbs at the bottom need no room.
  ExpectInteger(4, std::numeric_limits<std::uint64_t>::max(), "18446744073709550000");
  ExpectInteger(4, std::numeric_limits<std::int64_t>::min(), "-9223372036854770000");
  ExpectInteger(4, std::uint64_t{10000000000000000000u}, "10000000000000000000");
  ExpectInteger(4, std::int64_t{-1234000000000000000}, "-1234000000000000000");
  ExpectInteger(1, 123456789, "100000000");
}

TEST(Decimal, TextIsReadByParseAndRefusedWithItsReason) {
  EXPECT_EQ(ValueOf(Decimal("-1.25e3")), Value("-125", 1));
  EXPECT_EQ(ValueOf(Decimal(std::string("0.5"))), Value("5", -1));
  EXPECT_EQ(ValueOf(Decimal(std::string_view("7e-3"))), Value("7", -3));
  EXPECT_EQ(ValueOf(Decimal()), 0);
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
}

TEST(Decimal, RecordsAreTakenByValue) {
  // 3.0000 stored with its zeros, and 3: one value.
  const Decimal stored_long(FromDigits(false, "30000", 0));
  EXPECT_EQ(stored_long, 3);
  EXPECT_EQ(stored_long.to_string(), "3");
  // A zero product keeps the factors' differing flags; as a Decimal it is the assigned zero.
  CJD negative_zero = Int(0);
  negative_zero.f_ = 1;
  EXPECT_TRUE(SameRecord(Int(0), Decimal(negative_zero).record()));
}

// ---- The operations against GMP ---------------------------------------------------------------

std::string RandomDigits(std::mt19937& rng, int len) {
  std::uniform_int_distribution<int> digit(0, 9);
  std::string s;
  for (int i = 0; i < len; ++i) s.push_back(static_cast<char>('0' + digit(rng)));
  if (s[0] == '0') s[0] = '7';
  return s;
}

// A Decimal of up to max_digits significant digits with its leading digit at the exponent lead.
Decimal RandomDecimal(std::mt19937& rng, int max_digits, long lead) {
  std::uniform_int_distribution<int> pick(0, 99);
  if (pick(rng) < 3) return Decimal();
  const std::string digits =
      RandomDigits(rng, std::uniform_int_distribution<int>(1, max_digits)(rng));
  const std::string text = (pick(rng) < 50 ? "-" : "") + digits.substr(0, 1) + "." +
                           digits.substr(1) + "e" + std::to_string(lead);
  return Decimal(text);
}

TEST(Decimal, PropertySumsDifferencesAndProductsThatFitAreExact) {
  // Operands short enough, and close enough in exponent, that every exact result fits the
  // working length: at GM 4 one limb each within 3 places, at GM 40 up to 60 digits within 30.
  struct Run {
    std::int32_t gm;
    int digits;
    long spread;
    int iterations;
  };
  const Run kRuns[] = {{4, 4, 3, 3000}, {40, 60, 30, 1000}};
  std::mt19937 rng(2718);
  for (const Run& run : kRuns) {
    GmScope scope(run.gm);
    std::uniform_int_distribution<long> lead(-40, 40), near(-run.spread, run.spread);
    for (int iter = 0; iter < run.iterations; ++iter) {
      const long lx = lead(rng);
      const Decimal x = RandomDecimal(rng, run.digits, lx);
      const Decimal y = RandomDecimal(rng, run.digits, lx + near(rng));
      SCOPED_TRACE(x.to_string() + " and " + y.to_string());
      const CJD x_before = x.record(), y_before = y.record();
      const mpq_class vx = ValueOf(x), vy = ValueOf(y);
      const Decimal sum = x + y, difference = x - y, product = x * y;
      ASSERT_EQ(ValueOf(sum), vx + vy) << Show(sum.record());
      ASSERT_EQ(ValueOf(difference), vx - vy) << Show(difference.record());
      ASSERT_EQ(ValueOf(product), vx * vy) << Show(product.record());
      for (const Decimal* r : {&sum, &difference, &product})
        ASSERT_TRUE(ValidRecord(r->record(), GM));
      ASSERT_TRUE(Untouched(x_before, x.record()));
      ASSERT_TRUE(Untouched(y_before, y.record()));
      Decimal a = x;
      a += y;
      ASSERT_EQ(a, sum);
      a = x;
      a -= y;
      ASSERT_EQ(a, difference);
      a = x;
      a *= y;
      ASSERT_EQ(a, product);
      a = x;
      a *= a;  // one Decimal as both operands
      ASSERT_EQ(ValueOf(a), vx * vx);
    }
  }
}

TEST(Decimal, QuotientsAreXchusDigits) {
  // Quotients that terminate early are exact.
  struct Exact {
    std::int32_t gm;
    const char* dividend;
    const char* divisor;
    const char* mantissa;  // the quotient is mantissa * 10^exponent
    long exponent;
  };
  const Exact kExact[] = {
      {40, "6", "3", "2", 0},          {40, "1", "4", "25", -2}, {40, "-7", "2", "-35", -1},
      {40, "10", "-4", "-25", -1},     {40, "0", "5", "0", 0},   {4, "1", "8", "125", -3},
      {40, "1e-20", "1e20", "1", -40}, {3, "-9", "-3", "3", 0},
  };
  for (const Exact& row : kExact) {
    GmScope scope(row.gm);
    SCOPED_TRACE(std::string(row.dividend) + " / " + row.divisor + " at GM " +
                 std::to_string(row.gm));
    const Decimal a(row.dividend), b(row.divisor);
    const Decimal q = a / b;
    EXPECT_EQ(ValueOf(q), Value(row.mantissa, row.exponent)) << Show(q.record());
    EXPECT_TRUE(ValidRecord(q.record(), GM));
    Decimal c = a;
    c /= b;
    EXPECT_EQ(c, q);
  }
  // Others have the digits xchu finds for the operands' records, truncated toward zero.
  struct Row {
    std::int32_t gm;
    const char* dividend;
    const char* divisor;
  };
  const Row kRows[] = {{4, "1", "3"},    {4, "-2", "3"},           {3, "1", "7"},
                       {40, "22", "-7"}, {40, "1e9000", "3e-900"}, {98, "2", "3"}};
  for (const Row& row : kRows) {
    GmScope scope(row.gm);
    SCOPED_TRACE(std::string(row.dividend) + " / " + row.divisor + " at GM " +
                 std::to_string(row.gm));
    const Decimal a(row.dividend), b(row.divisor);
    const Decimal q = a / b;
    CJD want{};
    xchu(&a.record(), &b.record(), &want);
    EXPECT_TRUE(SameRecord(want, q.record()));
    const mpq_class exact = ValueOf(a) / ValueOf(b);
    EXPECT_LE(abs(ValueOf(q)), abs(exact));
    EXPECT_EQ(sgn(ValueOf(q)), sgn(exact));
  }
}

TEST(Decimal, DivisionByZeroThrows) {
  for (const std::int32_t gm : {40, 4, 2}) {
    GmScope scope(gm);
    const Decimal one(1), zero;
    EXPECT_THROW(one / zero, std::domain_error);
    EXPECT_THROW(zero / zero, std::domain_error);
    EXPECT_THROW(one / 0, std::domain_error);
    EXPECT_THROW(5u / zero, std::domain_error);
    Decimal a("2.5");
    EXPECT_THROW(a /= 0, std::domain_error);
    EXPECT_EQ(a, Decimal("2.5"));  // left as it was
  }
  // Below GM 3 xchu computes no quotient: a non-zero dividend throws, zero divides to zero.
  GmScope scope(2);
  EXPECT_THROW(Decimal(1) / Decimal(3), std::domain_error);
  EXPECT_EQ(Decimal(0) / Decimal(3), 0);
}

// ---- Comparison against GMP -------------------------------------------------------------------

int Sign(int c) {
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

TEST(Decimal, PropertyComparisonIsByValue) {
  std::mt19937 rng(1618);
  std::uniform_int_distribution<int> pick(0, 99);
  for (const std::int32_t gm : {4, 40}) {
    GmScope scope(gm);
    for (int iter = 0; iter < 4000; ++iter) {
      // Digit strings stored as written (trailing zeros included), up to the working length.
      const int max_len = 4 * gm;
      const std::string d1 = RandomDigits(rng, std::uniform_int_distribution<int>(1, max_len)(rng));
      const std::int32_t mi1 = std::uniform_int_distribution<std::int32_t>(-30, 30)(rng);
      const bool neg1 = pick(rng) < 50;
      std::string d2 = d1;
      std::int32_t mi2 = mi1;
      bool neg2 = neg1;
      const int how = pick(rng);
      if (how < 25) {  // the same value stored with trailing zeros
        d2.append(static_cast<std::size_t>(pick(rng) % 9), '0');
      } else if (how < 40) {  // one digit changed
        const std::size_t at = static_cast<std::size_t>(pick(rng)) % d2.size();
        d2[at] = static_cast<char>('0' + (d2[at] - '0' + 1 + pick(rng) % 9) % 10);
        if (d2[0] == '0') d2[0] = '1';
      } else if (how < 55) {  // a prefix, or a longer string with the same prefix
        if (d2.size() > 1 && pick(rng) < 50) {
          d2.resize(static_cast<std::size_t>(pick(rng)) % (d2.size() - 1) + 1);
        } else {
          d2 += RandomDigits(rng, 1 + pick(rng) % 6);
        }
      } else if (how < 65) {
        neg2 = !neg1;
      } else if (how < 80) {
        mi2 = mi1 + pick(rng) % 3 - 1;
      } else {
        d2 = RandomDigits(rng, std::uniform_int_distribution<int>(1, max_len)(rng));
        mi2 = std::uniform_int_distribution<std::int32_t>(-30, 30)(rng);
      }
      if (static_cast<int>(d2.size()) > max_len) d2.resize(static_cast<std::size_t>(max_len));
      const Decimal x(FromDigits(neg1, d1, mi1));
      const Decimal y(FromDigits(neg2, d2, mi2));
      const int want = Sign(cmp(ValueOf(x), ValueOf(y)));
      SCOPED_TRACE(Show(x.record()) + " and " + Show(y.record()));
      ASSERT_EQ(cjd::compare(x, y), want);
      ASSERT_EQ(x == y, want == 0);
      ASSERT_EQ(x != y, want != 0);
      ASSERT_EQ(x < y, want < 0);
      ASSERT_EQ(x <= y, want <= 0);
      ASSERT_EQ(x > y, want > 0);
      ASSERT_EQ(x >= y, want >= 0);
    }
  }
}

// ---- Mixed use with integers, conversions -----------------------------------------------------

TEST(Decimal, MixedWithIntegers) {
  const Decimal d("2.5");
  const mpq_class v = Value("25", -1);
  EXPECT_EQ(ValueOf(d * 3), v * 3);
  EXPECT_EQ(ValueOf(1 + d), v + 1);
  EXPECT_EQ(ValueOf(d - 4ll), v - 4);
  EXPECT_EQ(ValueOf(10u - d), 10 - v);
  EXPECT_EQ(ValueOf(d / 2), v / 2);
  EXPECT_EQ(ValueOf(5 / d), 5 / v);
  EXPECT_EQ(ValueOf(d * std::numeric_limits<std::int64_t>::min()),
            v * Value("-9223372036854775808"));
  EXPECT_TRUE(Decimal(5) == 5);
  EXPECT_TRUE(5 == Decimal("5.000"));
  EXPECT_TRUE(d != 2);
  EXPECT_TRUE(d < 3 && d > 2 && d <= 3 && d >= 2);
  EXPECT_TRUE(3 > d && 2 < d && -3 < -d);
  Decimal a = d;
  a += 1;
  a *= -2;
  a -= 3u;
  a /= 4;
  EXPECT_EQ(ValueOf(a), ((v + 1) * -2 - 3) / 4);
}

TEST(Decimal, TextDoubleAndIntegerness) {
  struct Row {
    const char* text;
    const char* shown;
    double as_double;
    bool integer;
  };
  const Row kRows[] = {
      {"2.5", "2.5", 2.5, false},    {"-3e2", "-300", -300.0, true},
      {"120e-1", "12", 12.0, true},  {"1.25e-1", "0.125", 0.125, false},
      {"1e-7", "1e-7", 1e-7, false}, {"-1.5e25", "-1.5e+25", -1.5e25, true},
      {"0.000", "0", 0.0, true},     {"100.0001", "100.0001", 100.0001, false},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.text);
    const Decimal d(row.text);
    EXPECT_EQ(d.to_string(), row.shown);
    std::ostringstream os;
    os << d;
    EXPECT_EQ(os.str(), row.shown);
    EXPECT_EQ(d.to_double(), row.as_double);
    EXPECT_EQ(d.is_integer(), row.integer);
  }
}

// to_double gives what strtod gives for the same decimal text: the nearest double, ties to even,
// infinity beyond the largest finite double, subnormals and zeros of either sign below.
void ExpectStrtod(const std::string& text) {
  SCOPED_TRACE(text);
  const double want = std::strtod(text.c_str(), nullptr);
  const double got = Decimal(text).to_double();
  if (std::isinf(want)) {
    EXPECT_EQ(want, got);
  } else {
    EXPECT_EQ(want, got) << std::hexfloat << want << " " << got;
  }
  EXPECT_EQ(std::signbit(want), std::signbit(got));
}

TEST(Decimal, ToDoubleIsCorrectlyRounded) {
  GmScope scope(40);
  for (const char* text : {"0.3",
                           "0.1",
                           "-2.5",
                           "9007199254740993",
                           "9007199254740995",
                           "-9007199254740993",
                           "2.4703282292062327e-324",
                           "2.4703282292062328e-324",
                           "-2.4703282292062328e-324",
                           "4.9406564584124654e-324",
                           "2.2250738585072011e-308",
                           "2.2250738585072014e-308",
                           "1.7976931348623157e308",
                           "1.7976931348623158e308",
                           "1.7976931348623159e308",
                           "1e309",
                           "-1e400",
                           "1e-400",
                           "-1e-400",
                           "123456789012345678901234567890.123456789",
                           "0.0000000000000000000000001",
                           "1e999999999",
                           "-1e-999999999",
                           "8.5e-323",
                           "1.00000000000000011102230246251565404236316680908203125",
                           "1.00000000000000011102230246251565404236316680908203124",
                           "1.00000000000000011102230246251565404236316680908203126"}) {
    ExpectStrtod(text);
  }
  // Random texts: 1 to 40 digits, the leading one not 0, exponents -330 .. 310.
  std::mt19937_64 rng(20261217u);
  std::uniform_int_distribution<int> digit(0, 9), length(1, 40), exponent(-330, 310), coin(0, 1);
  for (int k = 0; k < 20000 && !::testing::Test::HasFailure(); ++k) {
    std::string text = coin(rng) == 0 ? "-" : "";
    const int n = length(rng);
    text += static_cast<char>('1' + digit(rng) % 9);
    if (n > 1) text += '.';
    for (int i = 1; i < n; ++i) text += static_cast<char>('0' + digit(rng));
    text += "e" + std::to_string(exponent(rng));
    ExpectStrtod(text);
  }
}

TEST(Decimal, NegationIsExact) {
  const Decimal x("-123456789.0123456789");
  EXPECT_EQ(ValueOf(-x), -ValueOf(x));
  EXPECT_TRUE(ValidRecord((-x).record(), GM));
  EXPECT_TRUE(SameRecord(Int(0), (-Decimal()).record()));
}

TEST(Decimal, ValuesMadeAtOneWorkingLengthUsedAtAnother) {
  const Decimal x("1.234567890123456789012345");  // seven limbs at GM 40
  GmScope scope(4);
  // Reading it uses every stored limb.
  EXPECT_EQ(x.to_string(), "1.234567890123456789012345");
  EXPECT_EQ(x, Decimal(x));
  EXPECT_GT(x, Decimal("1.234567890123"));
  const Decimal negated = -x;
  {
    GmScope wide(40);
    EXPECT_EQ(ValueOf(negated), -Value("1234567890123456789012345", -24));
  }
  // An operation takes its top four limbs.
  EXPECT_EQ((x + 0).to_string(), "1.234567890123");
  EXPECT_EQ((x * 1).to_string(), "1.234567890123");
}

}  // namespace
