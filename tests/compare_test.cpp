// Shift by whole limbs, negation in place and the three-way comparison of values.
#include <random>
#include <string>
#include <utility>

#include "support.h"

namespace {

// ---- Shift by whole limbs -------------------------------------------------------------------

TEST(Lewmove, ShiftsByWholeLimbs) {
  struct Row {
    std::int32_t gm;
    CJD source;
    int a;
    CJD want;
  };
  const CJD big = Rec(0, {214, 3421, 2222, 1234}, 16, 4, 16);
  CJD five_at_top = Rec(0, {}, 156, 40, 157);
  five_at_top.l[39] = 5;
  const Row kRows[] = {
      {40, big, 2, Rec(0, {0, 0, 214, 3421, 2222, 1234}, 24, 6, 24)},
      {40, big, -1, Rec(0, {3421, 2222, 1234}, 12, 3, 12)},  // 214 falls off the bottom
      {40, Rec(1, {-3421, -214, -2}, -9, 3, 9), 1, Rec(1, {0, -3421, -214, -2}, -5, 4, 13)},
      {40, Rec(1, {-3421, -214, -2}, -9, 3, 9), -3, Rec(1, {}, -21, 0, -3)},
      {40, Rec(0, {5}, 0, 1, 1), 39, five_at_top},
      // At GM = 4 limbs fall off the top, and the counts follow arithmetically all the same.
      {4, big, 1, Rec(0, {0, 214, 3421, 2222}, 20, 5, 20)},
      {4, big, 4, Rec(0, {}, 32, 8, 32)},
      {4, big, -4, Rec(0, {}, 0, 0, 0)},
      {4, big, 7, Rec(0, {}, 44, 11, 44)},
      {4, big, -2, Rec(0, {2222, 1234}, 8, 2, 8)},
  };
  for (const Row& row : kRows) {
    GmScope gm(row.gm);
    SCOPED_TRACE(Show(row.source) + " by " + std::to_string(row.a));
    CJD source = row.source;
    for (int i = row.gm; i < cjd::kRecordLimbs; ++i) source.l[i] = 4444;  // never read
    const CJD source_before = source;
    CJD target = RecFilled(1, {1, 2, 3, 4}, 99, 3, 3, kMagic);
    lewmove(&source, row.a, &target);
    EXPECT_TRUE(SameRecord(row.want, target));
    EXPECT_TRUE(MagicKept(target, row.gm));  // limbs at GM and above keep what they held
    EXPECT_TRUE(Untouched(source_before, source));
  }
}

TEST(Lewmove, ZeroShiftCopiesTheWholeRecord) {
  for (std::int32_t gm : {40, 4}) {
    GmScope scope(gm);
    const CJD source = RecFilled(1, {-3421, -214, -2}, -9, 3, 9, 0);
    CJD with_high = source;
    with_high.l[gm] = 31;  // copied too, although beyond the working length
    with_high.l[99] = 17;
    CJD target = RecFilled(0, {}, 0, 0, 0, kMagic);
    lewmove(&with_high, 0, &target);
    EXPECT_TRUE(Untouched(with_high, target));
  }
}

// ---- Negation -------------------------------------------------------------------------------

TEST(MinusInPlace, NegatesTheValue) {
  struct Row {
    std::int32_t gm;
    CJD in;
    CJD want;
  };
  const Row kRows[] = {
      {40, Rec(1, {-3421, -214, -2}, -9, 3, 9), Rec(0, {3421, 214, 2}, -9, 3, 9)},
      {40, Rec(0, {214, 3421, 2222, 1234}, 16, 4, 16),
       Rec(1, {-214, -3421, -2222, -1234}, 16, 4, 16)},
      // The value zero gets the flag 1; mi, lew and le10 stay.
      {40, Rec(0, {}, -1, 0, -4), Rec(1, {}, -1, 0, -4)},
      {4, Rec(0, {1, 2, 3, 4}, 12, 4, 13), Rec(1, {-1, -2, -3, -4}, 12, 4, 13)},
  };
  for (const Row& row : kRows) {
    GmScope gm(row.gm);
    SCOPED_TRACE(Show(row.in));
    CJD e = row.in;
    for (int i = row.gm; i < cjd::kRecordLimbs; ++i) e.l[i] = kMagic;
    minus(&e);
    EXPECT_TRUE(SameRecord(row.want, e));
    EXPECT_TRUE(MagicKept(e, row.gm));
    EXPECT_EQ(-ValueOf(row.in), ValueOf(e));
    minus(&e);  // a second negation restores the record
    EXPECT_TRUE(SameRecord(row.in, e));
  }
}

// ---- Comparison -----------------------------------------------------------------------------

TEST(Cmpcjd, ComparesValuesAndAlignsBothOperands) {
  struct Row {
    std::int32_t gm;
    CJD a1, a2;
    int want;
    CJD a1_after, a2_after;  // aligned in place, values unchanged
  };
  CJD five, seven, minus_five, minus_seven, ten_thousand, nines, zero;
  fuzhi(&five, 5);
  fuzhi(&seven, 7);
  fuzhi(&minus_five, -5);
  fuzhi(&minus_seven, -7);
  fuzhi(&ten_thousand, 10000);
  fuzhi(&nines, 9999);
  fuzhi(&zero, 0);
  const CJD big = Rec(0, {214, 3421, 2222, 1234}, 16, 4, 16);
  const CJD big_aligned = Rec(0, {2140, 4210, 2223, 2342, 1}, 16, 5, 17);
  const CJD small = Rec(1, {-3421, -214, -2}, -9, 3, 9);
  const CJD small_aligned = Rec(1, {-1000, -4342, -2021}, -9, 3, 12);
  const Row kRows[] = {
      // Signs differ.
      {40, big, small, 1, big_aligned, small_aligned},
      {40, small, big, -1, small_aligned, big_aligned},
      {40, five, seven, -1, five, seven},
      {40, minus_five, minus_seven, 1, minus_five, minus_seven},
      {40, seven, seven, 0, seven, seven},
      // Exponents 4 and 3 decide.
      {40, ten_thousand, nines, 1, ten_thousand, nines},
      {40, nines, ten_thousand, -1, nines, ten_thousand},
      // Equal top limbs after alignment; the next limb decides.
      {40, Rec(0, {2314}, 0, 1, 4), Rec(0, {2315}, 0, 1, 4), -1, Rec(0, {3140, 2}, 0, 2, 5),
       Rec(0, {3150, 2}, 0, 2, 5)},
      {40, Rec(0, {5}, -1, 1, 1), Rec(0, {25}, -1, 1, 2), 1, Rec(0, {5000}, -1, 1, 4),
       Rec(0, {2500}, -1, 1, 4)},
      {40, Rec(1, {-5}, -1, 1, 1), Rec(1, {-25}, -1, 1, 2), -1, Rec(1, {-5000}, -1, 1, 4),
       Rec(1, {-2500}, -1, 1, 4)},
      // Length rule: a record storing more limbs counts as larger in magnitude.
      {40, Rec(0, {0, 3}, 0, 2, 5), Rec(0, {3}, 0, 1, 1), 1, Rec(0, {0, 3}, 0, 2, 5),
       Rec(0, {3}, 0, 1, 1)},
      {40, Rec(0, {3}, 0, 1, 1), Rec(0, {0, 3}, 0, 2, 5), -1, Rec(0, {3}, 0, 1, 1),
       Rec(0, {0, 3}, 0, 2, 5)},
      {40, Rec(1, {-1, -1}, 0, 2, 5), Rec(1, {-1}, 0, 1, 1), -1, Rec(1, {-1, -1}, 0, 2, 5),
       Rec(1, {-1}, 0, 1, 1)},
      {40, Rec(1, {0, -3}, 0, 2, 5), Rec(1, {-3}, 0, 1, 1), -1, Rec(1, {0, -3}, 0, 2, 5),
       Rec(1, {-3}, 0, 1, 1)},
      // The same value written with trailing digits that alignment fills anyway compares equal.
      {40, Rec(0, {3140, 2}, 0, 2, 5), Rec(0, {2314}, 0, 1, 4), 0, Rec(0, {3140, 2}, 0, 2, 5),
       Rec(0, {3140, 2}, 0, 2, 5)},
      // The value zero compares by value: below positive values, above negative ones.
      {40, zero, five, -1, zero, five},
      {40, five, zero, 1, five, zero},
      {40, zero, minus_five, 1, zero, minus_five},
      {40, zero, zero, 0, zero, zero},
      {40, zero, Rec(0, {5}, 1000, 1, 1), -1, zero, Rec(0, {5}, 1000, 1, 1)},
      {40, zero, Rec(0, {5}, 999, 1, 1), -1, zero, Rec(0, {5000}, 999, 1, 4)},
      // At GM = 4 an operand whose aligned form needs a fifth limb is compared with every digit
      // and left exactly as it was: 12344321034839700 against 12344321034830000.
      {4, Rec(0, {3970, 348, 4321, 1234}, 16, 4, 16), Rec(0, {3483, 3210, 2344, 1}, 16, 4, 13), 1,
       Rec(0, {3970, 348, 4321, 1234}, 16, 4, 16), Rec(0, {3483, 3210, 2344, 1}, 16, 4, 13)},
      // 12345678901234560 against 12345678901234590: only the last digit differs.
      {4, Rec(0, {3456, 9012, 5678, 1234}, 16, 4, 16), Rec(0, {3459, 9012, 5678, 1234}, 16, 4, 16),
       -1, Rec(0, {3456, 9012, 5678, 1234}, 16, 4, 16),
       Rec(0, {3459, 9012, 5678, 1234}, 16, 4, 16)},
      {4, Rec(1, {-3459, -9012, -5678, -1234}, 16, 4, 16),
       Rec(1, {-3456, -9012, -5678, -1234}, 16, 4, 16), -1,
       Rec(1, {-3459, -9012, -5678, -1234}, 16, 4, 16),
       Rec(1, {-3456, -9012, -5678, -1234}, 16, 4, 16)},
      {4, Rec(0, {3456, 9012, 5678, 1234}, 16, 4, 16), Rec(0, {3456, 9012, 5678, 1234}, 16, 4, 16),
       0, Rec(0, {3456, 9012, 5678, 1234}, 16, 4, 16), Rec(0, {3456, 9012, 5678, 1234}, 16, 4, 16)},
      {4, Rec(0, {5678, 1234}, 3, 2, 8), Rec(0, {5679, 1234}, 3, 2, 8), -1,
       Rec(0, {5678, 1234}, 3, 2, 8), Rec(0, {5679, 1234}, 3, 2, 8)},
  };
  for (const Row& row : kRows) {
    GmScope gm(row.gm);
    SCOPED_TRACE(Show(row.a1) + " vs " + Show(row.a2));
    CJD a1 = row.a1, a2 = row.a2;
    EXPECT_EQ(row.want, cmpcjd(&a1, &a2));
    EXPECT_TRUE(SameRecord(row.a1_after, a1));
    EXPECT_TRUE(SameRecord(row.a2_after, a2));
  }
}

TEST(Cmpcjd, OneRecordAsBothOperandsIsEqual) {
  CJD e = Rec(1, {-3421, -214, -2}, -9, 3, 9);
  EXPECT_EQ(0, cmpcjd(&e, &e));
  EXPECT_TRUE(SameRecord(Rec(1, {-1000, -4342, -2021}, -9, 3, 12), e));
  CJD zero;
  fuzhi(&zero, 0);
  EXPECT_EQ(0, cmpcjd(&zero, &zero));
}

// ---- Comparison against exact values --------------------------------------------------------

std::string RandomDigits(std::mt19937& rng, int len) {
  std::string s;
  std::uniform_int_distribution<int> digit(0, 9), kind(0, 9);
  const int style = kind(rng);  // some strings are mostly zeros or nines, to tie long prefixes
  for (int i = 0; i < len; ++i) {
    int d = digit(rng);
    if (style == 0 && kind(rng) < 8) d = 0;
    if (style == 1 && kind(rng) < 8) d = 9;
    s.push_back(static_cast<char>('0' + d));
  }
  if (s[0] == '0') s[0] = static_cast<char>('1' + digit(rng) % 9);
  return s;
}

TEST(Cmpcjd, PropertyAgreesWithExactComparison) {
  std::mt19937 rng(7031);
  std::uniform_int_distribution<int> pick(0, 99);
  for (const PropertyRun& run : kPropertyRuns) {
    const std::int32_t gm = run.gm;
    GmScope scope(gm);
    int equal_values = 0;
    // A comparison is cheap: a third more cases than the other property tests.
    for (int iter = 0; iter < run.iterations * 4 / 3; ++iter) {
      // Digit strings of up to GM limbs; aligned, the longest need GM + 1 limbs.
      const int max_len = 4 * gm;
      const int len1 = std::uniform_int_distribution<int>(1, max_len)(rng);
      const std::int32_t mi1 = std::uniform_int_distribution<std::int32_t>(-30, 30)(rng);
      const bool neg1 = pick(rng) < 50;
      const std::string d1 = RandomDigits(rng, len1);
      std::string d2 = d1;
      std::int32_t mi2 = mi1;
      bool neg2 = neg1;
      const int how = pick(rng);
      if (how < 20) {  // the same value with trailing zeros
        d2 += std::string(static_cast<std::size_t>(pick(rng) % 9), '0');
      } else if (how < 35) {  // one digit changed
        const std::size_t at = static_cast<std::size_t>(pick(rng)) % d2.size();
        d2[at] = static_cast<char>('0' + (d2[at] - '0' + 1 + pick(rng) % 9) % 10);
        if (d2[0] == '0') d2[0] = '1';
      } else if (how < 50) {  // a prefix, or a longer string with the same prefix
        if (d2.size() > 1 && pick(rng) < 50) {
          d2.resize(static_cast<std::size_t>(1 + pick(rng)) % d2.size() + 1);
        } else {
          d2 += RandomDigits(rng, 1 + pick(rng) % 6);
        }
      } else if (how < 60) {  // the other sign
        neg2 = !neg1;
      } else if (how < 80) {  // a neighbouring exponent
        mi2 = mi1 + pick(rng) % 3 - 1;
      } else {
        d2 = RandomDigits(rng, std::uniform_int_distribution<int>(1, max_len)(rng));
        mi2 = std::uniform_int_distribution<std::int32_t>(-30, 30)(rng);
        neg2 = pick(rng) < 50;
      }
      const int len2 = static_cast<int>(d2.size());
      if (len1 > max_len || len2 > max_len) continue;
      const CJD x = FromDigits(neg1, d1, mi1);
      const CJD y = FromDigits(neg2, d2, mi2);
      const mpq_class vx = ValueOf(x), vy = ValueOf(y);
      int want = cmp(vx, vy) < 0 ? -1 : (cmp(vx, vy) > 0 ? 1 : 0);
      if (want == 0) {
        // Equal values: the record with more limbs once aligned counts as larger in magnitude.
        ++equal_values;
        const std::int64_t lx = oracle::AlignedLimbCount(x, gm),
                           ly = oracle::AlignedLimbCount(y, gm);
        want = lx == ly ? 0 : ((lx > ly) != neg1 ? 1 : -1);
      }
      CJD a = x, b = y;
      SCOPED_TRACE(Show(x) + " vs " + Show(y));
      ASSERT_EQ(want, cmpcjd(&a, &b));
      // Operands keep their values, now aligned; one whose aligned form needs GM + 1 limbs is
      // left exactly as it was.
      for (const auto& [before, after] : {std::pair(x, a), std::pair(y, b)}) {
        const std::int64_t aligned = oracle::AlignedLimbCount(before, gm);
        if (aligned > gm) {
          ASSERT_TRUE(Untouched(before, after));
          continue;
        }
        ASSERT_EQ(ValueOf(before), ValueOf(after));
        EXPECT_EQ(0, (after.mi - after.le10 + 1) % 4);
        EXPECT_EQ(aligned, after.lew);
        EXPECT_EQ(before.f_, after.f_);
      }
      // Swapping the operands reverses the answer.
      ASSERT_EQ(-want, cmpcjd(&b, &a));
    }
    EXPECT_GT(equal_values, run.iterations / 40);  // the length rule was exercised
  }
}

}  // namespace
