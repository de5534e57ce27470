// The record's elementary operations: limb and digit counts, assignment of an integer, integer
// and floating powers, alignment of the decimal point (including a record that already uses the
// whole working length) and conversion to double.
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

TEST(Counts, LimbsAndDigitsInUse) {
  struct Row {
    std::int32_t gm;
    CJD e;
    int wlen;
    int len10;
  };
  const Row kRows[] = {
      {40, Rec(0, {214, 3421, 2222, 1234}, 16, 4, 16), 4, 16},
      {40, Rec(1, {-3421, -214, -2}, -9, 3, 9), 3, 9},
      {40, Rec(0, {2314}, 0, 1, 4), 1, 4},
      {40, Rec(0, {0, 0, 7}, 0, 0, 0), 3, 9},  // counts come from the limbs, not the fields
      {40, Rec(0, {}, -1, 0, -4), 0, -4},
      {40, Rec(1, {-9999}, 3, 1, 4), 1, 4},
      // The scan starts at l[GM-1]: limbs at GM and above are never counted.
      {4, Rec(0, {0, 5, 0, 0, 0, 9}, 0, 0, 0), 2, 5},
      {4, Rec(0, {0, 0, 0, 0, 3}, 0, 0, 0), 0, -4},
      {4, Rec(0, {1, 2, 3, 10}, 0, 0, 0), 4, 14},
      // A top limb of 10000 or more, as a carry can leave it, is counted as it is.
      {4, Rec(0, {0, 0, 10000}, 12, 3, 13), 3, 13},
  };
  for (const Row& row : kRows) {
    GmScope gm(row.gm);
    SCOPED_TRACE(Show(row.e));
    CJD e = row.e;
    EXPECT_EQ(row.wlen, zu_wlen(&e));
    EXPECT_EQ(row.len10, zu_10len(&e));
  }
}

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

TEST(Fuzhi, AssignsEveryIntegerExactly) {
  struct Row {
    std::int32_t a;
    CJD want;
  };
  const Row kRows[] = {
      {-147832934, Rec(1, {-2934, -4783, -1}, 8, 3, 9)},
      {200011122, Rec(0, {1122, 1, 2}, 8, 3, 9)},
      {100, Rec(0, {100}, 2, 1, 3)},
      {10000, Rec(0, {0, 1}, 4, 2, 5)},
      {INT32_MIN, Rec(1, {-3648, -4748, -21}, 9, 3, 10)},
      {INT32_MAX, Rec(0, {3647, 4748, 21}, 9, 3, 10)},
      {5, Rec(0, {5}, 0, 1, 1)},
      {-1, Rec(1, {-1}, 0, 1, 1)},
      {9999, Rec(0, {9999}, 3, 1, 4)},
      {99999999, Rec(0, {9999, 9999}, 7, 2, 8)},
      {100000000, Rec(0, {0, 0, 1}, 8, 3, 9)},
      {-100000000, Rec(1, {0, 0, -1}, 8, 3, 9)},
      {0, Rec(0, {}, -1, 0, -4)},
  };
  for (std::int32_t gm : {40, 4}) {
    GmScope scope(gm);
    for (const Row& row : kRows) {
      SCOPED_TRACE(row.a);
      CJD e = RecFilled(1, {}, 123, 9, 99, kMagic);
      fuzhi(&e, row.a);
      EXPECT_TRUE(SameRecord(row.want, e));
      EXPECT_EQ(ValueOf(e), mpq_class(row.a));
    }
  }
}

// Integers of every width, and integers longer than the working length: the value taken exactly,
// then truncated toward zero to its top GM limbs, the exponent of the whole value kept.
TEST(Fuzhi, IntegersOfEveryWidthAndLength) {
  struct Row {
    std::int32_t gm;
    std::string value;  // decimal
    CJD want;
  };
  const Row kRows[] = {
      {1, "12345", Rec(0, {1}, 4, 1, 1)},
      {1, "-9999", Rec(1, {-9999}, 3, 1, 4)},
      {1, "-2147483648", Rec(1, {-21}, 9, 1, 2)},
      {2, "123456789", Rec(0, {2345, 1}, 8, 2, 5)},
      {2, "99999999", Rec(0, {9999, 9999}, 7, 2, 8)},
      {40, "3000000000", Rec(0, {0, 0, 30}, 9, 3, 10)},
      {40, "4294967295", Rec(0, {7295, 9496, 42}, 9, 3, 10)},
      {40, "-9223372036854775808", Rec(1, {-5808, -5477, -368, -3372, -922}, 18, 5, 19)},
      {40, "18446744073709551615", Rec(0, {1615, 955, 737, 6744, 1844}, 19, 5, 20)},
      {4, "18446744073709551615", Rec(0, {955, 737, 6744, 1844}, 19, 4, 16)},
      {4, "10000000000000000", Rec(0, {0, 0, 0, 1}, 16, 4, 13)},
      {3, "-9223372036854775807", Rec(1, {-368, -3372, -922}, 18, 3, 11)},
  };
  for (const Row& row : kRows) {
    GmScope scope(row.gm);
    SCOPED_TRACE(std::to_string(row.gm) + ": " + row.value);
    const mpz_class v(row.value);
    ASSERT_TRUE(SameRecord(IntegerRecord(v), row.want));  // the table agrees with GMP
    CJD e = RecFilled(1, {}, 123, 9, 99, kMagic);
    if (v.fits_slong_p()) {
      const long long a = std::stoll(row.value);
      fuzhi(&e, a);
      EXPECT_TRUE(SameRecord(row.want, e));
      if (a >= INT32_MIN && a <= INT32_MAX) {
        CJD f = RecFilled(1, {}, 123, 9, 99, kMagic);
        fuzhi(&f, static_cast<std::int32_t>(a));
        EXPECT_TRUE(SameRecord(row.want, f));
      }
    }
    if (v >= 0) {
      CJD u = RecFilled(1, {}, 123, 9, 99, kMagic);
      fuzhi(&u, std::stoull(row.value));
      EXPECT_TRUE(SameRecord(row.want, u));
    }
  }
  // Narrower types mean the same as their value.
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

TEST(Fang, IntegerPowers) {
  struct Row {
    std::int32_t a;
    int j;
    std::int32_t want;
  };
  const Row kRows[] = {
      {10, 3, 1000},        {10, 0, 1},         {10, -1, 0}, {10, 1, 10},
      {10, 2, 100},         {-3, 3, -27},       {-2, -1, 0}, {1, -5, 1},
      {-1, -3, -1},         {-1, -4, 1},        {7, 0, 1},   {2, 30, 1 << 30},
      {10, 9, 1000000000},  {2, 31, INT32_MIN},  // wraps like 32-bit arithmetic
      {10, 10, 1410065408},                      // 10^10 mod 2^32
      {2, 32, 0},
  };
  for (const Row& row : kRows) {
    EXPECT_EQ(row.want, fang(row.a, row.j)) << row.a << "^" << row.j;
  }
  // Written with C++ long, as callers of the record operations do.
  EXPECT_EQ(1000, fang(10L, 3));
  EXPECT_EQ(1, fang(10L, 0));
  EXPECT_EQ(0, fang(10L, -1));
}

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

struct AlignRow {
  std::int32_t gm;
  CJD in;
  CJD want;
};

void ExpectAligns(const AlignRow& row) {
  GmScope gm(row.gm);
  SCOPED_TRACE(Show(row.in));
  CJD e = row.in;
  for (int i = row.gm; i < cjd::kRecordLimbs; ++i) e.l[i] = 0;
  zhengli(&e);
  EXPECT_TRUE(SameRecord(row.want, e));
  // Aligning an aligned record changes nothing.
  CJD again = e;
  zhengli(&again);
  EXPECT_TRUE(SameRecord(e, again));
}

TEST(Zhengli, AlignsWithoutChangingTheValue) {
  const AlignRow kRows[] = {
      // One digit more; the top limb carries into a fifth limb.
      {40, Rec(0, {214, 3421, 2222, 1234}, 16, 4, 16),
       Rec(0, {2140, 4210, 2223, 2342, 1}, 16, 5, 17)},
      {40, Rec(0, {2314}, 0, 1, 4), Rec(0, {3140, 2}, 0, 2, 5)},
      // Three digits more; negated limbs stay negated.
      {40, Rec(1, {-3421, -214, -2}, -9, 3, 9), Rec(1, {-1000, -4342, -2021}, -9, 3, 12)},
      {40, Rec(0, {1234}, -3, 1, 4), Rec(0, {3400, 12}, -3, 2, 6)},
      {40, Rec(0, {5}, -1, 1, 1), Rec(0, {5000}, -1, 1, 4)},
      {40, Rec(0, {5}, -2, 1, 1), Rec(0, {500}, -2, 1, 3)},
      {40, Rec(0, {5}, -5, 1, 1), Rec(0, {5000}, -5, 1, 4)},
      {40, Rec(0, {1}, 8, 1, 1), Rec(0, {1}, 8, 1, 1)},
      {40, Rec(0, {1}, 160, 1, 1), Rec(0, {1}, 160, 1, 1)},
      {40, Rec(0, {1}, 159, 1, 1), Rec(0, {1000}, 159, 1, 4)},
      {40, Rec(0, {9999, 9999}, 8, 2, 8), Rec(0, {9990, 9999, 9}, 8, 3, 9)},
      // Already aligned: nothing changes.
      {40, Rec(1, {-2934, -4783, -1}, 8, 3, 9), Rec(1, {-2934, -4783, -1}, 8, 3, 9)},
      {40, Rec(0, {1234, 432, 2222, 2344, 2445, 4324, 5}, 16, 7, 21),
       Rec(0, {1234, 432, 2222, 2344, 2445, 4324, 5}, 16, 7, 21)},
      // The value zero: nothing to align.
      {40, Rec(0, {}, -1, 0, -4), Rec(0, {}, -1, 0, -4)},
      {4, Rec(0, {5678, 1234}, 3, 2, 8), Rec(0, {5678, 1234}, 3, 2, 8)},
      {4, Rec(0, {2314}, 0, 1, 4), Rec(0, {3140, 2}, 0, 2, 5)},
      // Limbs of 10000 or more are carried.
      {4, Rec(0, {0, 0, 10000}, 12, 3, 13), Rec(0, {0, 0, 0, 1}, 12, 4, 13)},
      {4, Rec(0, {3457, 9012, 15678, 1233}, 15, 4, 16),
       Rec(0, {3457, 9012, 5678, 1234}, 15, 4, 16)},
      // Three limbs in use at GM = 4: the carry still fits.
      {4, Rec(0, {9999, 9999, 9999}, 10, 3, 12), Rec(0, {9000, 9999, 9999, 999}, 10, 4, 15)},
  };
  for (const AlignRow& row : kRows) ExpectAligns(row);
}

TEST(Zhengli, FullWorkingLengthKeepsTheLeadingDigits) {
  // When the aligned form would need GM + 1 limbs, the lowest limb is dropped: the value is
  // truncated below the working precision and the record keeps GM limbs, all counted.
  const AlignRow kRows[] = {
      // 12344321034839700 at GM = 4: aligned it needs 1|2344|3210|3483|9700.
      {4, Rec(0, {3970, 348, 4321, 1234}, 16, 4, 16), Rec(0, {3483, 3210, 2344, 1}, 16, 4, 13)},
      {4, Rec(1, {-3970, -348, -4321, -1234}, 16, 4, 16),
       Rec(1, {-3483, -3210, -2344, -1}, 16, 4, 13)},
      // 0.01234567890123456: once aligned it needs 0123|4567|8901|2345|6000 below the point.
      {4, Rec(0, {3456, 9012, 5678, 1234}, -2, 4, 16), Rec(0, {2345, 8901, 4567, 123}, -2, 4, 15)},
      // A top limb of four digits moved by three places.
      {4, Rec(0, {1, 2, 3, 9999}, 12, 4, 16), Rec(0, {20, 30, 9990, 9}, 12, 4, 13)},
      // A top limb of 15000 at l[GM-1]: carried into a fifth limb, the lowest is dropped.
      {4, Rec(0, {0, 0, 0, 15000}, 16, 4, 17), Rec(0, {0, 0, 5000, 1}, 16, 4, 13)},
      // A full record whose alignment needs no new limb stays exact.
      {4, Rec(0, {1, 2, 3, 4}, 15, 4, 13), Rec(0, {1000, 2000, 3000, 4000}, 15, 4, 16)},
  };
  for (const AlignRow& row : kRows) ExpectAligns(row);
}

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

TEST(Turndbl, ConvertsTheTopSixLimbs) {
  struct Row {
    CJD e;
    double want;
  };
  const Row kRows[] = {
      {Rec(0, {214, 3421, 2222, 1234}, 16, 4, 16), 1.234222234210214e16},
      {Rec(1, {-3421, -214, -2}, -9, 3, 9), -2.02143421e-9},
      {Rec(0, {2314}, 0, 1, 4), 2.314},
      {Rec(0, {3140, 2}, 0, 2, 5), 2.314},
      {Rec(0, {5}, -1, 1, 1), 0.5},
      {Rec(0, {1}, 20, 1, 1), 1e20},
      {Rec(0, {}, -1, 0, -4), 0.0},
      // The sign comes from the limbs; f_ is not read.
      {Rec(1, {7}, 0, 1, 1), 7.0},
      {Rec(0, {-7}, 0, 1, 1), -7.0},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(Show(row.e));
    const CJD before = row.e;
    CJD e = row.e;
    EXPECT_DOUBLE_EQ(row.want, turndbl(&e));
    EXPECT_TRUE(SameRecord(before, e));
  }
}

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
