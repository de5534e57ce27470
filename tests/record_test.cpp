// The record's elementary operations: limb and digit counts, assignment of an integer, integer
// and floating powers, alignment of the decimal point (including a record that already uses the
// whole working length) and conversion to double. The documented cases are data
// (data/cases/record.cases, run by cases_test); here are the checks a table cannot hold.
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "oracle/generator.h"
#include "support.h"

namespace {

// ---- The working length ---------------------------------------------------------------------

// A length records cannot use is refused before anything changes, in every build.
TEST(WorkingLength, RefusesLengthsRecordsCannotUse) {
  GmScope outer(40);
  for (const std::int32_t n : {0, -1, 99, 100, INT32_MIN, INT32_MAX}) {
    EXPECT_THROW({ cjd::WorkingLength guard(n); }, std::invalid_argument) << n;
    EXPECT_EQ(40, GM);
  }
  for (const std::int32_t n : {1, 4, 98}) {
    {
      cjd::WorkingLength guard(n);
      EXPECT_EQ(n, GM);
    }
    EXPECT_EQ(40, GM);
  }
}

// ---- Counts ---------------------------------------------------------------------------------

TEST(Counts, IgnoreLimbsAtTheWorkingLength) {
  GmScope gm(40);
  CJD e = RecFilled(0, {5}, 0, 1, 1, 0);
  e.l[40] = 1234;  // beyond the working length
  e.l[99] = 1;
  EXPECT_EQ(1, zu_wlen(&e));
  EXPECT_EQ(1, zu_10len(&e));
  e.l[39] = 12;
  EXPECT_EQ(40, zu_wlen(&e));
  EXPECT_EQ(158, zu_10len(&e));
}

// ---- Assignment -----------------------------------------------------------------------------

// Narrower types mean the same as their value.
TEST(Fuzhi, NarrowerIntegers) {
  GmScope scope(40);
  CJD a, b;
  fuzhi(&a, static_cast<short>(-1234));
  fuzhi(&b, std::uint8_t{200});
  EXPECT_TRUE(SameRecord(Rec(1, {-1234}, 3, 1, 4), a));
  EXPECT_TRUE(SameRecord(Rec(0, {200}, 2, 1, 3), b));
}

// The integer forms of the operations take wide integers exactly too.
TEST(Fuzhi, WideIntegersInTheOperations) {
  GmScope scope(40);
  CJD a;
  fuzhi(&a, 1);
  add(&a, 4294967295u);  // 4294967296
  EXPECT_EQ(mpq_class(mpz_class("4294967296")), ValueOf(a));
  minus(&a, 3000000000L);  // 1294967296
  EXPECT_EQ(mpq_class(mpz_class("1294967296")), ValueOf(a));
  CJD p;
  xxxx(&a, 10000000000LL, &p);
  EXPECT_EQ(mpq_class(mpz_class("12949672960000000000")), ValueOf(p));
  xxxx(-3LL, &a, &p);
  EXPECT_EQ(mpq_class(mpz_class("-3884901888")), ValueOf(p));
  // At GM = 1 the integer stands for its top limb: 5 x 12345 is 5 x 10000.
  GmScope one(1);
  CJD five;
  fuzhi(&five, 5);
  xxxx(&five, 12345, &p);
  EXPECT_EQ(mpq_class(50000), ValueOf(p));
  EXPECT_EQ(1, p.lew);
}

TEST(Fuzhi, ClearsUpToTheWorkingLengthAndAtLeastNineLimbs) {
  struct Row {
    std::int32_t gm;
    int cleared_to;  // l[0] .. l[cleared_to] become 0
  };
  const Row kRows[] = {{40, 40}, {4, 9}, {9, 9}, {12, 12}, {98, 98}};
  for (const Row& row : kRows) {
    GmScope gm(row.gm);
    SCOPED_TRACE(row.gm);
    for (std::int32_t a : {0, 7, -147832934}) {
      CJD e = RecFilled(0, {}, 0, 0, 0, kMagic);
      fuzhi(&e, a);
      for (int i = 3; i <= row.cleared_to; ++i) EXPECT_EQ(0, e.l[i]) << "l[" << i << "]";
      EXPECT_TRUE(MagicKept(e, row.cleared_to + 1, cjd::kRecordLimbs));
    }
  }
}

// ---- Powers ---------------------------------------------------------------------------------

TEST(Fang, FloatingPowersByRepeatedSteps) {
  // Negative exponents divide repeatedly: 10^-3 is 1.0 / 10 / 10 / 10, not 1.0 / 1000.
  volatile double ten = 10.0;
  const double three_divisions = 1.0 / ten / ten / ten;
  EXPECT_EQ(three_divisions, fang(10.0, -3));
  const double four_divisions = 1.0 / ten / ten / ten / ten;
  EXPECT_EQ(four_divisions, fang(10.0, -4));
  EXPECT_EQ(1.0, fang(10.0, 0));
  EXPECT_EQ(1.0, fang(0.0, 0));
  EXPECT_EQ(1e16, fang(10.0, 16));
  EXPECT_EQ(-8.0, fang(-2.0, 3));
  EXPECT_EQ(0.25, fang(2.0, -2));
  EXPECT_EQ(1.5, fang(1.5, 1));
  // Every power of ten as the steps give it, out to underflow and overflow.
  double up = 1.0, down = 1.0;
  for (int j = 1; j <= 420; ++j) {
    up *= ten;
    down /= ten;
    ASSERT_EQ(up, fang(10.0, j)) << j;
    ASSERT_EQ(down, fang(10.0, -j)) << -j;
  }
}

// ---- Alignment ------------------------------------------------------------------------------

// The exact value of a record truncated toward zero to its top gm limbs on the aligned grid
// (limb boundaries at decimal exponents divisible by 4).
mpq_class TruncatedToGrid(const CJD& e, int gm) {
  return oracle::Rational(oracle::TruncateToLimbs(oracle::ValueOf(e, gm), gm, 0));
}

TEST(Zhengli, PropertyAlignedValueKeptOrTruncatedToTheTopLimbs) {
  oracle::EngineChoices c(20240611);
  for (const PropertyRun& run : kPropertyRuns) {
    const std::int32_t gm = run.gm;
    GmScope scope(gm);
    // Valid records, not aligned: 1 to gm limbs (often gm), limbs often 0 or 9999, either sign.
    oracle::RecordOptions options = oracle::TestRecords(gm, 0, 60);
    for (int iter = 0; iter < run.iterations; ++iter) {
      CJD in = oracle::RandomRecord(c, options);
      for (int i = gm; i < cjd::kRecordLimbs; ++i) in.l[i] = 0;
      CJD e = in;
      zhengli(&e);
      SCOPED_TRACE(Show(in));
      ASSERT_EQ(TruncatedToGrid(in, gm), ValueOf(e));
      // Aligned, counts consistent, sign and exponent unchanged.
      EXPECT_EQ(0, (e.mi - e.le10 + 1) % 4);
      EXPECT_EQ(zu_wlen(&e), e.lew);
      EXPECT_EQ(zu_10len(&e), e.le10);
      EXPECT_EQ(in.mi, e.mi);
      EXPECT_EQ(in.f_, e.f_);
      // The aligned form keeps every stored digit: its lowest limb is the one holding the lowest
      // stored digit, unless the top GM limbs end above it.
      const std::int64_t low = oracle::FloorDiv(in.mi - in.le10 + 1, 4);
      const std::int64_t top = oracle::FloorDiv(in.mi, 4);
      const std::int64_t want_low = top - low + 1 > gm ? top - gm + 1 : low;
      EXPECT_EQ(4 * want_low, e.mi - e.le10 + 1);
      for (int i = 0; i < gm; ++i) {
        ASSERT_LE(std::abs(e.l[i]), 9999);
        ASSERT_TRUE(e.l[i] == 0 || (e.l[i] < 0) == (e.f_ == 1)) << "l[" << i << "]";
      }
      CJD again = e;
      zhengli(&again);
      EXPECT_TRUE(SameRecord(e, again));
    }
  }
}

// ---- Conversion to double -------------------------------------------------------------------

TEST(Turndbl, PrintsAnAssignedIntegerExactly) {
  CJD e;
  fuzhi(&e, -147832934);
  char text[64];
  std::snprintf(text, sizeof text, "%11lf", turndbl(&e));
  EXPECT_EQ(std::string("-147832934.000000"), text);
}

TEST(Turndbl, IgnoresLimbsBelowTheTopSix) {
  const CJD seven = Rec(0, {4321, 1, 2, 3, 4, 5, 6}, 24, 7, 25);
  CJD without_low = seven;
  without_low.l[0] = 0;
  EXPECT_EQ(turndbl(&without_low), turndbl(&seven));
  // The same as the record of its top six limbs alone.
  const CJD top_six = Rec(0, {1, 2, 3, 4, 5, 6}, 24, 6, 21);
  EXPECT_EQ(turndbl(&top_six), turndbl(&seven));
}

TEST(Turndbl, ZeroIsZero) {
  GmScope gm(4);
  CJD e = Rec(0, {}, -1, 0, -4);
  EXPECT_EQ(0.0, turndbl(&e));
  fuzhi(&e, 0);
  EXPECT_EQ(0.0, turndbl(&e));
}

}  // namespace
