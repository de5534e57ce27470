// Plain limb arrays: counting, assignment, addition, multiplication and short division.
//
// Every array is 100 limbs long. Limbs beyond an operation's reach (index GM and above, or
// max(GM, 3) for the assignment of an integer) hold a magic value that must survive the call, and
// every one of the 100 limbs is compared afterwards. Values are checked against GMP integers:
// sums and products modulo 10000^GM, quotients and remainders exactly, and the partial dividends
// that the short division leaves in its dividend for divisors up to 214748. The documented cases
// (counts, assignment, sums, products and short divisions with their literal results) are data
// (data/cases/plain.cases, run by cases_test).
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <cjd/plain.h>
#include "oracle/generator.h"
#include "support.h"

namespace {

using oracle::kNeverALimb;
using oracle::Pow10000;

// The listed limbs (least significant first), zeros up to GM - 1, the magic value above both.
Limbs Make(const std::vector<std::int32_t>& low) {
  Limbs a;
  const int n = static_cast<int>(low.size());
  for (int i = 0; i < cjd::kRecordLimbs; ++i)
    a.l[i] = i < std::max(n, static_cast<int>(GM)) ? 0 : kNeverALimb;
  int i = 0;
  for (std::int32_t limb : low) a.l[i++] = limb;
  return a;
}

Limbs OfDecimal(const std::string& digits) {
  return LimbsOf(mpz_class(digits, 10));
}

// The value of limbs 0 .. GM - 1.
mpz_class ValueOfLimbs(const Limbs& a) {
  return oracle::ArrayValue(a.l, GM);
}

Limbs AllMagic() {
  Limbs a;
  for (std::int32_t& limb : a.l) limb = kNeverALimb;
  return a;
}

// ---- Counts and assignment -----------------------------------------------------------------

// A negative limb and a factorial's limbs, beside the table of counts in the data.
TEST(PlainCounts, NegativeLimbAndFactorial) {
  GmScope gm(40);
  const Limbs negative = Make({0, -3});
  EXPECT_EQ(2, zu_wlen(negative.l)) << "a negative limb counts as in use";
  const Limbs f20 = LimbsOf(oracle::Factorial(20));
  EXPECT_EQ(5, zu_wlen(f20.l));
  EXPECT_EQ(19, zu_10len(f20.l));
}

// Integers of other types keep the three-limb form: exact below 10^12, else the value modulo
// 10^12 (never narrowed to 32 bits); a divisor outside 1 .. INT32_MAX is refused as 0 is.
TEST(PlainAssign, WiderIntegers) {
  GmScope gm(40);
  struct Row {
    std::string value;  // decimal, non-negative
  };
  const Row kRows[] = {{"3000000000"},    {"4294967295"},       {"999999999999"},
                       {"1000000000000"}, {"1234567890123456"}, {"18446744073709551615"}};
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.value);
    const mpz_class v(row.value);
    const Limbs want = LimbsOf(v % mpz_class("1000000000000"));
    Limbs e = AllMagic();
    fuzhi(e.l, std::stoull(row.value));
    EXPECT_TRUE(SameLimbs(want, e));
    if (v.fits_slong_p()) {
      Limbs f = AllMagic();
      fuzhi(f.l, std::stol(row.value));
      EXPECT_TRUE(SameLimbs(want, f));
    }
  }
  // 12345678 x 3000000000, exactly.
  Limbs x = OfDecimal("12345678"), p = AllMagic();
  xxxx(x.l, 3000000000L, p.l);
  EXPECT_TRUE(SameLimbs(OfDecimal("37037034000000000"), p));
  for (const long long divisor : {3000000000LL, -5LL, 0LL}) {
    Limbs q = AllMagic();
    EXPECT_EQ(-1, xchu(x.l, divisor, q.l)) << divisor;
    EXPECT_TRUE(SameLimbs(LimbsOf(0), q)) << divisor;
  }
  Limbs q = AllMagic();
  EXPECT_EQ(12345678, xchu(x.l, 2147483647LL, q.l));
  EXPECT_TRUE(SameLimbs(LimbsOf(0), q));
}

TEST(PlainAssign, CopiesTheWorkingLength) {
  for (std::int32_t gm : {4, 40, 99}) {
    GmScope scope(gm);
    Limbs source;
    for (int i = 0; i < cjd::kRecordLimbs; ++i) source.l[i] = (i * 37 + 11) % 10000;
    const Limbs source_before = source;
    Limbs e = AllMagic();
    fuzhi(e.l, source.l);
    Limbs want = AllMagic();
    for (int i = 0; i < gm; ++i) want.l[i] = source.l[i];
    EXPECT_TRUE(SameLimbs(want, e)) << "GM " << gm;
    EXPECT_TRUE(SameLimbs(source_before, source)) << "GM " << gm;
  }
}

// ---- Addition and multiplication -----------------------------------------------------------

const std::string kNines396(396, '9');  // 99 limbs of 9999

TEST(PlainMultiply, ByInteger) {
  struct Row {
    std::int32_t gm;
    std::string a;
    std::int32_t e;
  };
  const std::vector<Row> rows = {
      {40, "12345678", 2147483647}, {40, "123456789", 0},       {40, "0", 77},
      {40, "123456789", 1},         {40, "9999", 9999},         {4, "9999999999999999", 2147483647},
      {99, kNines396, 2147483647},  {99, kNines396, 100000000},
  };
  for (const Row& row : rows) {
    GmScope gm(row.gm);
    SCOPED_TRACE("GM " + std::to_string(row.gm) + ": " + row.a + " x " + std::to_string(row.e));
    const Limbs a = OfDecimal(row.a);
    Limbs x = a, r = AllMagic();
    xxxx(x.l, row.e, r.l);
    Limbs want = LimbsOf(mpz_class(row.a) * row.e);
    for (int i = row.gm; i < cjd::kRecordLimbs; ++i) want.l[i] = kNeverALimb;
    EXPECT_TRUE(SameLimbs(want, r));
    EXPECT_TRUE(SameLimbs(a, x)) << "factor changed";
  }
}

// Below a working length of 3 a product still leaves the limbs from GM up alone: only the
// assignment of an integer writes three limbs whatever GM is.
TEST(PlainMultiply, ProductsBelowWorkingLength3WriteNothingAboveIt) {
  struct Row {
    std::int32_t gm;
    std::string a;
    std::string b;
  };
  const std::vector<Row> rows = {
      {2, "99999999", "9999"}, {2, "12345678", "87654321"}, {1, "9999", "9999"}, {1, "7", "0"}};
  for (const Row& row : rows) {
    GmScope gm(row.gm);
    SCOPED_TRACE("GM " + std::to_string(row.gm) + ": " + row.a + " x " + row.b);
    const Limbs a = OfDecimal(row.a), b = OfDecimal(row.b);
    const Limbs want = LimbsOf(mpz_class(row.a) * mpz_class(row.b));
    Limbs r = AllMagic();
    xxxx(a.l, b.l, r.l);
    EXPECT_TRUE(SameLimbs(want, r)) << "product of two arrays";
    r = AllMagic();
    xxxx(a.l, static_cast<std::int32_t>(std::stol(row.b)), r.l);
    EXPECT_TRUE(SameLimbs(want, r)) << "product by an integer";
  }
}

TEST(PlainMultiply, FactorialsUpTo200) {
  GmScope gm(99);
  Limbs a1 = Make({}), a2 = Make({}), a3 = Make({});
  fuzhi(a2.l, 1);
  for (std::int32_t i = 1; i <= 200; ++i) {
    fuzhi(a1.l, i);
    xxxx(a1.l, a2.l, a3.l);
    fuzhi(a2.l, a3.l);
  }
  EXPECT_TRUE(SameLimbs(LimbsOf(oracle::Factorial(200)), a2));
  EXPECT_EQ(94, zu_wlen(a2.l));
  EXPECT_EQ(375, zu_10len(a2.l));
}

// Random arrays (the oracle's generator) of 0 .. GM limbs, the full length often, so that sums
// and products overflow the working length, with runs of 0 and 9999 limbs.
Limbs RandomArray(oracle::Choices& c) {
  oracle::ArrayOptions options(GM);
  options.favour_full = true;
  options.all_patterns = true;
  Limbs a;
  oracle::RandomArray(c, options, a.l);
  return a;
}

TEST(PlainArithmetic, RandomSumsAndProductsAgainstExactValues) {
  for (std::int32_t gm : {4, 40, 99}) {
    GmScope scope(gm);
    oracle::EngineChoices choices(4100u + static_cast<unsigned>(gm));
    for (int n = 0; n < 3000 && !HasFailure(); ++n) {
      const Limbs a = RandomArray(choices);
      const Limbs b = RandomArray(choices);
      const mpz_class va = ValueOfLimbs(a), vb = ValueOfLimbs(b);
      SCOPED_TRACE("GM " + std::to_string(gm) + ": " + va.get_str() + " and " + vb.get_str());
      Limbs want = LimbsOf(va + vb);
      Limbs x = a, y = b, r = Make({});
      add(x.l, y.l, r.l);
      EXPECT_TRUE(SameLimbs(want, r)) << "sum";
      add(x.l, y.l, x.l);
      EXPECT_TRUE(SameLimbs(want, x)) << "sum into the first operand";
      want = LimbsOf(va * vb);
      x = a;
      xxxx(x.l, y.l, r.l);
      EXPECT_TRUE(SameLimbs(want, r)) << "product";
      const auto e = static_cast<std::int32_t>(choices.Between(0, 2147483647));
      xxxx(x.l, e, r.l);
      EXPECT_TRUE(SameLimbs(LimbsOf(va * e), r)) << "product by " << e;
      EXPECT_TRUE(SameLimbs(a, x));
      EXPECT_TRUE(SameLimbs(b, y));
    }
  }
}

// ---- Short division ------------------------------------------------------------------------

// The dividend after a short division that starts at its top limb in use and stops at limb
// lowest (oracle::ArrayAfterShortDivision): for divisors up to 214748 each of those limbs holds its
// partial dividend; everything else is unchanged.
Limbs AfterDivision(const Limbs& a, std::int32_t d, int lowest) {
  Limbs out;
  oracle::ArrayAfterShortDivision(a.l, GM, lowest, d, out.l);
  return out;
}

// The quotient array as the division leaves it: the quotient in limbs 0 .. GM - 1, and nothing
// written from GM up, also below a working length of 3.
Limbs Quotient(Limbs q) {
  for (int i = GM; i < cjd::kRecordLimbs; ++i) q.l[i] = kNeverALimb;
  return q;
}

TEST(PlainDivide, RandomDivisionsAgainstExactValues) {
  for (std::int32_t gm : {4, 40, 99}) {
    GmScope scope(gm);
    oracle::EngineChoices choices(5200u + static_cast<unsigned>(gm));
    const auto between = [&](std::int64_t lo, std::int64_t hi) {
      return static_cast<std::int32_t>(choices.Between(lo, hi));
    };
    for (int n = 0; n < 3000 && !HasFailure(); ++n) {
      const Limbs a = RandomArray(choices);
      std::int32_t d;
      switch (n % 5) {
        case 0:
          d = between(1, 100);
          break;
        case 1:
          d = between(1, cjd::kMaxLimbDivisor);
          break;
        case 2:
          d = between(cjd::kMaxLimbDivisor + 1, 2147483647);
          break;
        case 3:
          d = std::vector<std::int32_t>{cjd::kMaxLimbDivisor, cjd::kMaxLimbDivisor + 1, 2147483647,
                                        10}[static_cast<std::size_t>(n / 5 % 4)];
          break;
        default:
          d = between(1, 10000);
      }
      const mpz_class v = ValueOfLimbs(a);
      SCOPED_TRACE("GM " + std::to_string(gm) + ": " + v.get_str() + " / " + std::to_string(d));

      Limbs x = a, q = AllMagic();
      const std::int32_t r = xchu(x.l, d, q.l);
      Limbs want_q = Quotient(LimbsOf(v / d));
      EXPECT_TRUE(SameLimbs(want_q, q)) << "quotient";
      EXPECT_EQ(mpz_class(v % d).get_si(), r);
      EXPECT_TRUE(SameLimbs(AfterDivision(a, d, 0), x)) << "dividend afterwards";

      // The top c limbs only.
      const int used = zu_wlen(a.l);
      if (used == 0) continue;
      const int c = between(1, used);
      const mpz_class scale = Pow10000(used - c);
      const mpz_class top = v / scale;
      x = a;
      q = AllMagic();
      const std::int32_t rc = xchu(x.l, d, q.l, c);
      want_q = Quotient(LimbsOf(mpz_class(top / d) * scale));
      EXPECT_TRUE(SameLimbs(want_q, q)) << "quotient of the top " << c << " limbs";
      EXPECT_EQ(mpz_class(top % d).get_si(), rc) << "top " << c << " limbs";
      EXPECT_TRUE(SameLimbs(AfterDivision(a, d, used - c), x))
          << "dividend afterwards, top " << c << " limbs";
    }
  }
}

}  // namespace
