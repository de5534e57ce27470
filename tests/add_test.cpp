// Addition and subtraction of records in every form: three operands, compound, with an integer,
// with the result in place of an operand, and with one record as both operands.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kernel/dispatch.h"
#include "kernel/limbs.h"
#include "oracle/generator.h"
#include "oracle/serial_sum.h"
#include "support.h"

namespace {

using oracle::Dec;
using oracle::IsZero;
using oracle::Lead;
using oracle::ShowDec;

// A record of GM = 40 limbs: lowest limb low, l[39] = top, zeros between.
CJD FortyLimbs(std::int32_t low, std::int32_t top, std::int32_t mi, std::int32_t le10) {
  CJD e = Rec(0, {low}, mi, 40, le10);
  e.l[39] = top;
  return e;
}

// Forty limbs at GM = 40: the top limb, then thirty-nine limbs of 9999 (negated when negative).
CJD FortyNines(std::int32_t top, std::int32_t mi, std::int32_t le10, bool negative) {
  CJD e = FortyLimbs(9999, top, mi, le10);
  for (int i = 1; i < 39; ++i) e.l[i] = 9999;
  if (negative) {
    e.f_ = 1;
    for (int i = 0; i < 40; ++i) e.l[i] = -e.l[i];
  }
  return e;
}

// Positions of the lowest limb of a record's exact aligned form (the weight of the limb at
// position k is 10000^k); for a zero record the lowest position that its fraction-limb count
// gives, floor((mi + 4) / 4).
int LowestLimb(const CJD& e) {
  if (ValueOf(e) == 0) return static_cast<int>(oracle::FloorDiv(std::int64_t{e.mi} + 4, 4));
  return static_cast<int>(oracle::FloorDiv(std::int64_t{e.mi} - e.le10 + 1, 4));
}

// Checks a sum or difference x + y or x - y of the records x and y (as they were before the
// call) against exact arithmetic: the exact sum of the two values, truncated toward zero to its
// top GM limbs on the limb grid of the units digit (oracle::TruncatedSum). The result's lowest
// limb is the lower of the operands' lowest limbs (a zero operand leaves the other's), raised as
// far as the truncation needs.
::testing::AssertionResult SumIsRight(const CJD& x, const CJD& y, bool subtract, const CJD& got) {
  const int gm = GM;
  const Dec vx = oracle::ValueOf(x, gm);
  const Dec vy = subtract ? oracle::Negate(oracle::ValueOf(y, gm)) : oracle::ValueOf(y, gm);
  const Dec want = oracle::TruncatedSum(vx, vy, gm);
  const int lx = LowestLimb(x), ly = LowestLimb(y);
  std::int64_t low = IsZero(vx) ? ly : (IsZero(vy) ? lx : std::min(lx, ly));
  if (IsZero(vx) && IsZero(vy)) low = std::min(lx, ly);
  if (!IsZero(want)) low = std::max(low, oracle::FloorDiv(Lead(want), 4) - gm + 1);
  const ::testing::AssertionResult valid = ValidRecord(got, gm);
  if (!valid) return valid;
  const Dec value = oracle::ValueOf(got, gm);
  if (oracle::Compare(value, want) != 0) {
    return ::testing::AssertionFailure()
           << "value " << ShowDec(value) << ", want " << ShowDec(want) << " in " << Show(got);
  }
  if (std::int64_t{got.mi} - got.le10 + 1 != 4 * low) {
    return ::testing::AssertionFailure() << "lowest digit at 10^" << got.mi - got.le10 + 1
                                         << ", want 10^" << 4 * low << " in " << Show(got);
  }
  return ::testing::AssertionSuccess();
}

// An operand after the call: the same value in aligned form, same flag; or, when its aligned form
// needs GM + 1 limbs, exactly the record it was.
::testing::AssertionResult OperandKept(const CJD& before, const CJD& after) {
  const int gm = GM;
  if (ValueOf(before) == 0) {
    // Nothing to align; the digit count of a zero is not looked at by any operation.
    CJD want = before;
    want.le10 = after.le10;
    return SameRecord(want, after);
  }
  if (oracle::AlignedLimbCount(before, gm) > gm) return Untouched(before, after);
  if (ValueOf(after) != ValueOf(before)) {
    return ::testing::AssertionFailure() << "operand " << Show(before) << " became " << Show(after);
  }
  if (after.f_ != before.f_ || after.mi != before.mi ||
      std::int64_t{after.mi} - after.le10 + 1 != 4 * std::int64_t{LowestLimb(before)}) {
    return ::testing::AssertionFailure()
           << "operand " << Show(before) << " not aligned as " << Show(after);
  }
  return ::testing::AssertionSuccess();
}

// ---- Every form on a table of operands ------------------------------------------------------

struct Row {
  std::int32_t gm;
  CJD a1;
  char op;  // '+' or '-'
  CJD a2;
  CJD want;
};

// Runs the three-operand form, the compound form and both aliased three-operand forms.
void ExpectEveryForm(const Row& row) {
  GmScope gm(row.gm);
  SCOPED_TRACE(Show(row.a1) + " " + row.op + " " + Show(row.a2));
  const bool sub = row.op == '-';
  auto three = [&](CJD* a, CJD* b, CJD* r) {
    if (sub) {
      const int flag = minus(a, b, r);
      EXPECT_EQ(r->f_, flag);
    } else {
      add(a, b, r);
    }
  };
  {  // a3 = a1 op a2 into a separate record: only l[0] .. l[GM-1] and the fields are written
    CJD a1 = row.a1, a2 = row.a2;
    CJD r = RecFilled(1, {1, 2, 3}, 5, 3, 9, kMagic);
    three(&a1, &a2, &r);
    EXPECT_TRUE(SameRecord(row.want, r));
    EXPECT_TRUE(MagicKept(r, row.gm));
    EXPECT_TRUE(OperandKept(row.a1, a1));
    EXPECT_TRUE(OperandKept(row.a2, a2));
    EXPECT_TRUE(SumIsRight(row.a1, row.a2, sub, r));
  }
  {  // the compound form
    CJD a1 = row.a1, a2 = row.a2;
    if (sub) {
      EXPECT_EQ(row.want.f_, minus(&a1, &a2));
    } else {
      add(&a1, &a2);
    }
    EXPECT_TRUE(SameRecord(row.want, a1));
    EXPECT_TRUE(OperandKept(row.a2, a2));
  }
  {  // the result in place of the first operand
    CJD a1 = row.a1, a2 = row.a2;
    three(&a1, &a2, &a1);
    EXPECT_TRUE(SameRecord(row.want, a1));
    EXPECT_TRUE(OperandKept(row.a2, a2));
  }
  {  // the result in place of the second operand
    CJD a1 = row.a1, a2 = row.a2;
    three(&a1, &a2, &a2);
    EXPECT_TRUE(SameRecord(row.want, a2));
    EXPECT_TRUE(OperandKept(row.a1, a1));
  }
}

const CJD kBig = Rec(0, {214, 3421, 2222, 1234}, 16, 4, 16);  // 1.234222234210214e16
const CJD kSmall = Rec(1, {-3421, -214, -2}, -9, 3, 9);       // -2.02143421e-9
const CJD kHalf = Rec(0, {5}, -1, 1, 1);                      // 0.5
const CJD kE8 = Rec(0, {1}, 8, 1, 1);                         // 100000000, no limb below

TEST(Add, LinesUpTheUnitsLimbs) {
  const Row kRows[] = {
      // The smaller fraction-limb count moves up; the result takes the larger count.
      {40, kBig, '+', kSmall,
       Rec(0, {9000, 5657, 7978, 9999, 9999, 2139, 4210, 2223, 2342, 1}, 16, 10, 37)},
      {40, kBig, '-', kSmall,
       Rec(0, {1000, 4342, 2021, 0, 0, 2140, 4210, 2223, 2342, 1}, 16, 10, 37)},
      {40, kSmall, '-', kBig,
       Rec(1, {-1000, -4342, -2021, 0, 0, -2140, -4210, -2223, -2342, -1}, 16, 10, 37)},
      {40, kSmall, '+', kBig,
       Rec(0, {9000, 5657, 7978, 9999, 9999, 2139, 4210, 2223, 2342, 1}, 16, 10, 37)},
      {40, Rec(0, {2314}, 0, 1, 4), '+', kHalf, Rec(0, {8140, 2}, 0, 2, 5)},
      {40, Rec(0, {1}, -5, 1, 1), '+', Rec(0, {25}, -5, 1, 2), Rec(0, {3500}, -5, 1, 4)},
      {40, Int(5), '-', Int(7), Rec(1, {-2}, 0, 1, 1)},
      {40, Int(-9999), '+', Int(-1), Rec(1, {0, -1}, 4, 2, 5)},
      {40, Int(10000), '+', Int(-1), Rec(0, {9999}, 3, 1, 4)},
      {40, Int(10000), '-', Rec(0, {1}, -4, 1, 1), Rec(0, {9999, 9999}, 3, 2, 8)},
      // Operands whose lowest limb lies above the units limb: still lined up by value.
      {40, kE8, '+', Rec(0, {1}, 4, 1, 1), Rec(0, {1, 1}, 8, 2, 5)},
      {40, Rec(0, {1}, 4, 1, 1), '+', kE8, Rec(0, {1, 1}, 8, 2, 5)},
      {40, kE8, '+', kHalf, Rec(0, {5000, 0, 0, 1}, 8, 4, 13)},
      {40, kHalf, '+', kE8, Rec(0, {5000, 0, 0, 1}, 8, 4, 13)},
      {40, kE8, '+', Rec(0, {7}, 8, 1, 1), Rec(0, {8}, 8, 1, 1)},
      {40, kE8, '-', Int(1), Rec(0, {9999, 9999}, 7, 2, 8)},
      {40, Rec(1, {-1}, 12, 1, 1), '+', kE8, Rec(1, {-9999}, 11, 1, 4)},
      // Trailing zero limbs of the larger count are kept.
      {40, Rec(0, {0, 3}, 0, 2, 5), '+', Int(1), Rec(0, {0, 4}, 0, 2, 5)},
      {40, kHalf, '+', kHalf, Rec(0, {0, 1}, 0, 2, 5)},
      // Exponents 159 apart still add: the sum just fits forty limbs.
      {40, Int(1), '+', Rec(0, {1}, 159, 1, 1), FortyLimbs(1, 1000, 159, 160)},
      {40, Rec(0, {1}, 159, 1, 1), '-', Int(1), FortyNines(999, 158, 159, false)},
  };
  for (const Row& row : kRows) ExpectEveryForm(row);
}

TEST(Add, FortyLimbsTruncateTowardZero) {
  const CJD nines = FortyNines(9999, 159, 160, false);  // 10^160 - 1
  const CJD nines_negative = FortyNines(9999, 159, 160, true);
  CJD power_negative = FortyLimbs(0, -1, 160, 157);
  power_negative.f_ = 1;
  const Row kRows[] = {
      // 10^158 + 0.5 needs a forty-first limb for the fraction: the fraction is dropped.
      {40, Rec(0, {1}, 158, 1, 1), '+', kHalf, FortyLimbs(0, 100, 158, 159)},
      // 10^158 - 0.1 truncates toward zero to 10^158 - 1.
      {40, Rec(0, {1}, 158, 1, 1), '-', Rec(0, {1}, -1, 1, 1), FortyNines(99, 157, 158, false)},
      {40, Rec(1, {-1}, 158, 1, 1), '+', Rec(0, {1}, -1, 1, 1), FortyNines(99, 157, 158, true)},
      // 10^160 needs a forty-first limb: the units limb is dropped and 1 leads forty limbs.
      {40, nines, '+', Int(1), FortyLimbs(0, 1, 160, 157)},
      {40, nines_negative, '-', Int(1), power_negative},
  };
  for (const Row& row : kRows) ExpectEveryForm(row);
}

TEST(Add, SmallWorkingLength) {
  const Row kRows[] = {
      // No limb keeps 10000 or more.
      {4, Rec(0, {9999, 9999, 9999}, 11, 3, 12), '+', Int(1), Rec(0, {0, 0, 0, 1}, 12, 4, 13)},
      {4, Rec(0, {3456, 9012, 5678, 1234}, 15, 4, 16), '+', Int(1),
       Rec(0, {3457, 9012, 5678, 1234}, 15, 4, 16)},
      // The sum needs five limbs: the lowest is dropped, the integer part stays.
      {4, Rec(0, {5678, 1234}, 3, 2, 8), '+', Rec(0, {3456, 9012, 5678, 1234}, -1, 4, 16),
       Rec(0, {9012, 5678, 6912, 1234}, 3, 4, 16)},
      {4, Rec(0, {3456, 9012, 5678, 1234}, -1, 4, 16), '+', Rec(0, {5678, 1234}, 3, 2, 8),
       Rec(0, {9012, 5678, 6912, 1234}, 3, 4, 16)},
      {4, kE8, '+', Int(2), Rec(0, {2, 0, 1}, 8, 3, 9)},
      {4, Rec(0, {1}, 15, 1, 1), '-', Int(1), Rec(0, {9999, 9999, 9999, 999}, 14, 4, 15)},
      // -(10^13) + 0.5 = -9999999999999.5, truncated toward zero.
      {4, Rec(1, {-1}, 13, 1, 1), '+', kHalf, Rec(1, {-9999, -9999, -9999, -9}, 12, 4, 13)},
      {4, kHalf, '-', Rec(0, {1}, 13, 1, 1), Rec(1, {-9999, -9999, -9999, -9}, 12, 4, 13)},
  };
  for (const Row& row : kRows) ExpectEveryForm(row);
}

TEST(Add, FarApartOperandsFollowTheSameRule) {
  const Row kRows[] = {
      // Equal signs: the larger operand, its limbs down to the lowest the result keeps.
      {40, Int(1), '+', Rec(0, {1}, 160, 1, 1), FortyLimbs(0, 1, 160, 157)},
      {40, Rec(0, {1}, 160, 1, 1), '+', Int(1), FortyLimbs(0, 1, 160, 157)},
      // Opposite signs: one unit of the lowest kept limb toward zero, which may lower the leading
      // digit: 10^160 - 1 is forty limbs of 9999.
      {40, Int(1), '-', Rec(0, {1}, 160, 1, 1), FortyNines(9999, 159, 160, true)},
      {40, Rec(0, {1}, 160, 1, 1), '-', Int(1), FortyNines(9999, 159, 160, false)},
      {40, Int(-3), '-', Rec(1, {-25}, 170, 1, 2), FortyNines(249, 170, 159, false)},
      {40, Rec(1, {-25}, -170, 1, 2), '+', Int(7), FortyNines(6, 0, 157, false)},
      {40, kSmall, '+', Rec(0, {1}, 151, 1, 1), FortyNines(999, 150, 159, false)},
      {4, Rec(0, {1}, 16, 1, 1), '+', Int(-1), Rec(0, {9999, 9999, 9999, 9999}, 15, 4, 16)},
      {4, Int(-1), '-', Rec(0, {1}, 16, 1, 1), Rec(1, {0, 0, 0, -1}, 16, 4, 13)},
      {4, Rec(0, {1}, 16, 1, 1), '+', Rec(1, {-1}, -1, 1, 1),
       Rec(0, {9999, 9999, 9999, 9999}, 15, 4, 16)},
      {4, Rec(0, {1}, 20, 1, 1), '-', Int(5), Rec(0, {9999, 9999, 9999, 9999}, 19, 4, 16)},
      {4, Rec(0, {3456, 9012, 5678, 1234}, 15, 4, 16), '+', Rec(0, {9}, -1, 1, 1),
       Rec(0, {3456, 9012, 5678, 1234}, 15, 4, 16)},
      {4, Rec(0, {3456, 9012, 5678, 1234}, 15, 4, 16), '-', Rec(0, {9}, -1, 1, 1),
       Rec(0, {3455, 9012, 5678, 1234}, 15, 4, 16)},
      // Exponents a million apart.
      {4, Rec(0, {1}, 1000000, 1, 1), '-', Int(1), Rec(0, {9999, 9999, 9999, 9999}, 999999, 4, 16)},
      {4, Rec(0, {1}, 1000000, 1, 1), '+', Int(1), Rec(0, {0, 0, 0, 1}, 1000000, 4, 13)},
      {4, Rec(1, {-7}, -1000000, 1, 1), '+', Int(2), Rec(0, {9999, 9999, 9999, 1}, 0, 4, 13)},
  };
  for (const Row& row : kRows) ExpectEveryForm(row);
}

TEST(Add, FullLengthRecordsKeepEveryDigit) {
  // At GM = 4, 12345678901234560 and 12345678901234590: four limbs each, but their aligned forms
  // need five. They are read with every digit and left as they were.
  const CJD x = Rec(0, {3456, 9012, 5678, 1234}, 16, 4, 16);
  const CJD y = Rec(0, {3459, 9012, 5678, 1234}, 16, 4, 16);
  CJD neg_y = y;
  minus(&neg_y);
  const Row kRows[] = {
      {4, x, '-', y, Rec(1, {-30}, 1, 1, 2)},
      {4, y, '-', x, Rec(0, {30}, 1, 1, 2)},
      {4, x, '+', neg_y, Rec(1, {-30}, 1, 1, 2)},
      {4, x, '-', x, Rec(0, {}, -5, 0, -4)},
      // 24691357802469150, cut to its top four limbs.
      {4, x, '+', y, Rec(0, {246, 3578, 4691, 2}, 16, 4, 13)},
      // The exact value, then its top four limbs: 12345678901230000.
      {4, x, '-', kHalf, Rec(0, {123, 6789, 2345, 1}, 16, 4, 13)},
      {4, x, '+', Int(0), Rec(0, {123, 6789, 2345, 1}, 16, 4, 13)},
      {4, x, '-', Rec(0, {1}, 4, 1, 1), Rec(0, {122, 6789, 2345, 1}, 16, 4, 13)},
  };
  for (const Row& row : kRows) ExpectEveryForm(row);
}

TEST(Add, ZeroOperandLeavesTheOtherInPlace) {
  const CJD zero = Int(0);
  const CJD flagged_zero = Rec(1, {}, -1, 0, -4);  // a zero whose flag is 1
  const CJD deep_zero = Rec(0, {}, -4001, 0, -4);  // a zero sum far below
  const Row kRows[] = {
      {40, zero, '+', kE8, kE8},
      {40, kE8, '+', zero, kE8},
      {40, zero, '-', kE8, Rec(1, {-1}, 8, 1, 1)},
      {40, zero, '+', kHalf, Rec(0, {5000}, -1, 1, 4)},
      {40, zero, '-', kHalf, Rec(1, {-5000}, -1, 1, 4)},
      {40, deep_zero, '+', Int(3), Int(3)},
      {40, Int(3), '-', deep_zero, Int(3)},
      {40, zero, '+', Rec(0, {7}, 500, 1, 1), Rec(0, {7}, 500, 1, 1)},
      {40, Rec(0, {0, 3}, 0, 2, 5), '+', deep_zero, Rec(0, {0, 3}, 0, 2, 5)},
      {40, flagged_zero, '+', Int(5), Int(5)},
      {40, Int(5), '-', flagged_zero, Int(5)},
      {4, zero, '+', Rec(0, {3456, 9012, 5678, 1234}, -1, 4, 16),
       Rec(0, {3456, 9012, 5678, 1234}, -1, 4, 16)},
      // Zero sums: flag 0, counts of the value zero, exponent -5 - 4 * (fraction-limb count).
      {40, zero, '+', zero, Rec(0, {}, -5, 0, -4)},
      {40, flagged_zero, '+', zero, Rec(0, {}, -5, 0, -4)},
      {40, Int(12), '+', Int(-12), Rec(0, {}, -5, 0, -4)},
      {40, Int(-12), '-', Int(-12), Rec(0, {}, -5, 0, -4)},
      {40, Rec(0, {0, 3}, 0, 2, 5), '+', Int(-3), Rec(0, {}, -9, 0, -4)},
      {40, kSmall, '-', kSmall, Rec(0, {}, -25, 0, -4)},
      {4, Rec(0, {3456, 9012, 5678, 1234}, -1, 4, 16), '-',
       Rec(0, {3456, 9012, 5678, 1234}, -1, 4, 16), Rec(0, {}, -21, 0, -4)},
  };
  for (const Row& row : kRows) ExpectEveryForm(row);
}

TEST(Add, OneRecordAsBothOperands) {
  struct SelfRow {
    std::int32_t gm;
    CJD x;
    CJD twice;
    CJD zero;  // x - x
  };
  const SelfRow kRows[] = {
      {40, Int(1234), Rec(0, {2468}, 3, 1, 4), Rec(0, {}, -5, 0, -4)},
      {40, kSmall, Rec(1, {-2000, -8684, -4042}, -9, 3, 12), Rec(0, {}, -25, 0, -4)},
      {40, Int(5000), Rec(0, {0, 1}, 4, 2, 5), Rec(0, {}, -5, 0, -4)},
      {4, Rec(0, {9999, 9999, 9999, 9999}, 15, 4, 16), Rec(0, {9999, 9999, 9999, 1}, 16, 4, 13),
       Rec(0, {}, -5, 0, -4)},
  };
  for (const SelfRow& row : kRows) {
    GmScope gm(row.gm);
    SCOPED_TRACE(Show(row.x));
    {
      CJD x = row.x, r = RecFilled(0, {}, 0, 0, 0, kMagic);
      add(&x, &x, &r);
      EXPECT_TRUE(SameRecord(row.twice, r));
      EXPECT_TRUE(MagicKept(r, row.gm));
      EXPECT_TRUE(OperandKept(row.x, x));
      EXPECT_TRUE(SumIsRight(row.x, row.x, false, r));
    }
    {
      CJD x = row.x, r = RecFilled(1, {}, 0, 0, 0, kMagic);
      EXPECT_EQ(0, minus(&x, &x, &r));
      EXPECT_TRUE(SameRecord(row.zero, r));
      EXPECT_TRUE(OperandKept(row.x, x));
      EXPECT_TRUE(SumIsRight(row.x, row.x, true, r));
    }
    {
      CJD x = row.x;
      add(&x, &x);
      EXPECT_TRUE(SameRecord(row.twice, x));
      x = row.x;
      add(&x, &x, &x);
      EXPECT_TRUE(SameRecord(row.twice, x));
      x = row.x;
      EXPECT_EQ(0, minus(&x, &x));
      EXPECT_TRUE(SameRecord(row.zero, x));
      x = row.x;
      EXPECT_EQ(0, minus(&x, &x, &x));
      EXPECT_TRUE(SameRecord(row.zero, x));
    }
  }
}

TEST(Add, IntegerForms) {
  struct IntRow {
    std::int32_t gm;
    CJD x;
    char op;
    std::int32_t e;
    CJD want;
  };
  const IntRow kRows[] = {
      {40, Int(1), '+', 2, Rec(0, {3}, 0, 1, 1)},
      {40, Int(1), '-', 2, Rec(1, {-1}, 0, 1, 1)},
      {40, Int(0), '-', INT32_MIN, Rec(0, {3648, 4748, 21}, 9, 3, 10)},
      {40, Int(0), '+', INT32_MIN, Rec(1, {-3648, -4748, -21}, 9, 3, 10)},
      {40, Int(-1), '-', INT32_MAX, Rec(1, {-3648, -4748, -21}, 9, 3, 10)},
      {40, Int(INT32_MAX), '+', INT32_MAX, Rec(0, {7294, 9496, 42}, 9, 3, 10)},
      {40, kHalf, '+', 0, Rec(0, {5000}, -1, 1, 4)},
      {40, kHalf, '-', 1, Rec(1, {-5000}, -1, 1, 4)},
      {40, kSmall, '+', 1, Rec(0, {9000, 5657, 7978, 9999, 9999}, -1, 5, 20)},
      {40, Rec(0, {1}, 160, 1, 1), '-', 1, FortyNines(9999, 159, 160, false)},
      {4, Rec(0, {3456, 9012, 5678, 1234}, 15, 4, 16), '+', 1,
       Rec(0, {3457, 9012, 5678, 1234}, 15, 4, 16)},
      {4, Rec(0, {1}, 16, 1, 1), '-', 1, Rec(0, {9999, 9999, 9999, 9999}, 15, 4, 16)},
      // At GM = 1 an integer keeps its top limb: 5 + 12345 is 5 + 10000.
      {1, Int(5), '+', 12345, Rec(0, {1}, 4, 1, 1)},
      {2, Int(0), '-', INT32_MIN, Rec(0, {4748, 21}, 9, 2, 6)},
      {4, Rec(0, {1}, 15, 1, 1), '-', 1, Rec(0, {9999, 9999, 9999, 999}, 14, 4, 15)},
  };
  for (const IntRow& row : kRows) {
    GmScope gm(row.gm);
    SCOPED_TRACE(Show(row.x) + " " + row.op + " " + std::to_string(row.e));
    CJD x = row.x;
    if (row.op == '-') {
      EXPECT_EQ(row.want.f_, minus(&x, row.e));
    } else {
      add(&x, row.e);
    }
    EXPECT_TRUE(SameRecord(row.want, x));
    EXPECT_TRUE(SumIsRight(row.x, IntegerRecord(row.e), row.op == '-', x));
    // Written with C++ long, as callers of the record operations do.
    CJD y = row.x;
    if (row.op == '-') {
      minus(&y, static_cast<long>(row.e));
    } else {
      add(&y, static_cast<long>(row.e));
    }
    EXPECT_TRUE(SameRecord(row.want, y));
  }
}

// ---- Every form against exact arithmetic ----------------------------------------------------

// A random valid record (the oracle's generator): 1 to gm limbs, any top digit count, limbs often
// 0 or 9999, the exponent mi, sometimes the value zero with either flag; limbs beyond the working
// length hold garbage.
CJD RandomRecord(oracle::Choices& c, int gm, std::int32_t mi) {
  oracle::RecordOptions options = oracle::TestRecords(gm, mi, 0);
  options.zero_percent = 4;
  options.garbage_above = true;
  return oracle::RandomRecord(c, options);
}

// A second operand for x: often close to it in exponent or value, often about GM limbs apart
// (where the far operand stops counting), sometimes very far apart; either sign.
CJD Partner(oracle::Choices& c, int gm, const CJD& x) {
  const std::uint32_t how = c.Below(100);
  if (how < 10) {  // the same value, possibly stored with more digits, either sign
    CJD y = x;
    for (int i = gm; i < cjd::kRecordLimbs; ++i) y.l[i] = static_cast<std::int32_t>(c.Below(100));
    return c.Percent(50) ? oracle::Negated(y, gm) : y;
  }
  std::int64_t delta;
  if (how < 55) {
    delta = c.Between(-8, 8);
  } else if (how < 75) {
    delta = c.Between(-4 * gm, 4 * gm);
  } else if (how < 95) {
    delta = (4 * gm + c.Between(-4, 12)) * (c.Percent(50) ? 1 : -1);
  } else {
    delta = c.Between(-3000, 3000);
  }
  return RandomRecord(c, gm, static_cast<std::int32_t>(x.mi + delta));
}

TEST(Add, PropertyEveryFormAgreesWithExactArithmetic) {
  oracle::EngineChoices c(424242);
  for (const PropertyRun& run : kPropertyRuns) {
    const std::int32_t gm = run.gm;
    GmScope scope(gm);
    for (int iter = 0; iter < run.iterations; ++iter) {
      const CJD x = RandomRecord(c, gm, static_cast<std::int32_t>(c.Between(-60, 60)));
      const CJD y = Partner(c, gm, x);
      SCOPED_TRACE(Show(x) + " and " + Show(y));
      for (const bool sub : {false, true}) {
        SCOPED_TRACE(sub ? "minus" : "add");
        {
          CJD a = x, b = y, r = RecFilled(0, {}, 0, 0, 0, kMagic);
          if (sub) {
            ASSERT_EQ(minus(&a, &b, &r), r.f_);
          } else {
            add(&a, &b, &r);
          }
          ASSERT_TRUE(SumIsRight(x, y, sub, r));
          ASSERT_TRUE(MagicKept(r, gm));
          ASSERT_TRUE(OperandKept(x, a));
          ASSERT_TRUE(OperandKept(y, b));
        }
        {
          CJD a = x, b = y;
          if (sub) {
            ASSERT_EQ(minus(&a, &b), a.f_);
          } else {
            add(&a, &b);
          }
          ASSERT_TRUE(SumIsRight(x, y, sub, a));
          ASSERT_TRUE(OperandKept(y, b));
        }
        {
          CJD a = x, b = y;
          if (sub) {
            minus(&a, &b, &b);
          } else {
            add(&a, &b, &b);
          }
          ASSERT_TRUE(SumIsRight(x, y, sub, b));
          ASSERT_TRUE(OperandKept(x, a));
        }
        {
          CJD a = x;
          if (sub) {
            minus(&a, &a, &a);
          } else {
            add(&a, &a, &a);
          }
          ASSERT_TRUE(SumIsRight(x, x, sub, a));
        }
        {
          const std::int32_t e = oracle::RandomInt32(c);
          CJD a = x;
          if (sub) {
            ASSERT_EQ(minus(&a, e), a.f_);
          } else {
            add(&a, e);
          }
          ASSERT_TRUE(SumIsRight(x, IntegerRecord(e), sub, a)) << "integer " << e;
        }
        {  // 64-bit integers, signed and unsigned, taken exactly
          const std::int64_t se = oracle::RandomInt64(c);
          const std::uint64_t ue = c.u64();
          CJD a = x, b = x;
          if (sub) {
            ASSERT_EQ(minus(&a, se), a.f_);
            ASSERT_EQ(minus(&b, ue), b.f_);
          } else {
            add(&a, se);
            add(&b, ue);
          }
          ASSERT_TRUE(SumIsRight(x, IntegerRecord(mpz_class(std::to_string(se))), sub, a))
              << "integer " << se;
          ASSERT_TRUE(SumIsRight(x, IntegerRecord(mpz_class(std::to_string(ue))), sub, b))
              << "integer " << ue;
        }
      }
    }
  }
}

// ---- Every kernel path against the oracle of record ---------------------------------------

using cjd::detail::KernelPath;

// The kernel paths this machine runs (kernel/dispatch.h), the portable one first.
std::vector<KernelPath> OfferedPaths() {
  std::vector<KernelPath> paths;
  for (int i = 0; i < cjd::detail::kKernelPaths; ++i) {
    const auto path = static_cast<KernelPath>(i);
    if (cjd::detail::kernel_path_available(path)) paths.push_back(path);
  }
  return paths;
}

// Forces a kernel path for a scope and restores the one in use before.
class PathScope {
 public:
  explicit PathScope(KernelPath path) : saved_(cjd::detail::kernel_path()) {
    EXPECT_TRUE(cjd::detail::force_kernel_path(path)) << cjd::detail::kernel_path_name(path);
  }
  ~PathScope() { cjd::detail::force_kernel_path(saved_); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;

 private:
  KernelPath saved_;
};

// What the oracle of record gives for x op y at the current GM: both operands aligned as the
// library aligns them (the alignment is not what this compares), then the old kernel.
CJD SerialWant(const CJD& x, const CJD& y, bool subtract, bool same_record) {
  const int n = oracle::WorkingLength();
  CJD a = x, b = y, scratch1, scratch2;
  const CJD* ax = cjd::detail::align_operand(&a, n, &scratch1);
  const CJD* ay = same_record ? ax : cjd::detail::align_operand(&b, n, &scratch2);
  CJD want = oracle::MagicRecord();
  oracle::SerialSum(*ax, *ay, subtract, n, &want);
  return want;
}

// x with every limb below gm of magnitude 9999 (same sign, same exponent of the leading digit).
CJD AllNines(CJD x, int gm) {
  const int lew = std::min<int>(x.lew, gm);
  for (int i = 0; i < lew; ++i) x.l[i] = x.f_ ? -9999 : 9999;
  if (lew > 0) x.le10 = 4 * lew;
  return x;
}

// A unit in the lowest digit place of x, of either sign: against a record of 9999 limbs, the
// carry or borrow that runs through every limb.
CJD LowestUnit(oracle::Choices& c, const CJD& x) {
  const auto low = static_cast<std::int32_t>(std::int64_t{x.mi} - x.le10 + 1);
  return c.Percent(50) ? Rec(0, {1}, low, 1, 1) : Rec(1, {-1}, low, 1, 1);
}

// Operand pairs of the shapes that matter to the kernel, chosen by `shape`.
struct Pair {
  CJD x, y;
};
constexpr int kPairShapes = 8;
Pair RandomPair(oracle::Choices& c, int gm, int shape) {
  const CJD x = RandomRecord(c, gm, static_cast<std::int32_t>(c.Between(-60, 60)));
  switch (shape) {
    case 0:  // near, about GM limbs apart, very far, the same value: RandomRecord's partners
      return {x, Partner(c, gm, x)};
    case 1: {  // full-length records a few digits apart: aligned forms of GM + 1 limbs
      oracle::RecordOptions o = oracle::TestRecords(gm, x.mi, 6);
      o.garbage_above = true;
      return {x, oracle::RandomRecord(c, o)};
    }
    case 2: {  // all 9999 limbs and a unit in the lowest place: the longest carry or borrow
      const CJD nines = AllNines(x, gm);
      const CJD unit = LowestUnit(c, nines);
      return c.Percent(50) ? Pair{nines, unit} : Pair{unit, nines};
    }
    case 3: {  // all 9999 limbs on both sides, either sign
      const CJD y =
          AllNines(RandomRecord(c, gm, static_cast<std::int32_t>(x.mi + c.Between(-8, 8))), gm);
      return {AllNines(x, gm), y};
    }
    case 4: {  // equal but for the lowest limb: a difference of one limb
      CJD y = x;
      if (y.lew > 1) y.l[0] = static_cast<std::int32_t>(c.Below(10000)) * (y.f_ ? -1 : 1);
      return {x, c.Percent(50) ? y : oracle::Negated(y, gm)};
    }
    case 5:  // the same value or its negation: a sum or difference of zero
      return {x, c.Percent(50) ? x : oracle::Negated(x, gm)};
    case 6: {  // a zero operand, either flag, any exponent
      const CJD zero = Rec(static_cast<std::int32_t>(c.Below(2)), {},
                           static_cast<std::int32_t>(c.Between(-200, 200)), 0, -4);
      return c.Percent(50) ? Pair{zero, x} : Pair{x, zero};
    }
    default: {  // far apart: one operand wholly below the limbs the result keeps
      const std::int64_t far = 4 * gm + 8 + c.Below(2000);
      return {x,
              RandomRecord(c, gm, static_cast<std::int32_t>(x.mi + (c.Percent(50) ? far : -far)))};
    }
  }
}

// Every form of x op y under the path in use: the three-operand form into a separate record, the
// compound form, the result in place of either operand, one record as both operands, and an
// int32 operand; each the oracle of record's record, field for field, and the exact sum.
void ExpectEveryFormAsSerial(oracle::Choices& c, const CJD& x, const CJD& y, bool sub) {
  const int gm = GM;
  const CJD want = SerialWant(x, y, sub, false);
  {
    CJD a = x, b = y, r = oracle::MagicRecord();
    const int flag = sub ? minus(&a, &b, &r) : (add(&a, &b, &r), r.f_);
    ASSERT_TRUE(SameRecord(want, r));
    ASSERT_EQ(flag, r.f_);
    ASSERT_TRUE(MagicKept(r, gm));
    ASSERT_TRUE(SumIsRight(x, y, sub, r));
    ASSERT_TRUE(OperandKept(x, a));
    ASSERT_TRUE(OperandKept(y, b));
  }
  {
    CJD a = x, b = y;
    const int flag = sub ? minus(&a, &b) : (add(&a, &b), a.f_);
    ASSERT_TRUE(SameRecord(want, a));
    ASSERT_EQ(flag, a.f_);
    ASSERT_TRUE(OperandKept(y, b));
  }
  {
    CJD a = x, b = y;
    if (sub) {
      minus(&a, &b, &a);
    } else {
      add(&a, &b, &a);
    }
    ASSERT_TRUE(SameRecord(want, a));
    a = x;
    if (sub) {
      minus(&a, &b, &b);
    } else {
      add(&a, &b, &b);
    }
    ASSERT_TRUE(SameRecord(want, b));
  }
  {
    const CJD self = SerialWant(x, x, sub, true);
    CJD a = x, r = oracle::MagicRecord();
    if (sub) {
      minus(&a, &a, &r);
    } else {
      add(&a, &a, &r);
    }
    ASSERT_TRUE(SameRecord(self, r));
    ASSERT_TRUE(SumIsRight(x, x, sub, r));
    a = x;
    if (sub) {
      minus(&a, &a);
    } else {
      add(&a, &a);
    }
    ASSERT_TRUE(SameRecord(self, a));
  }
  {
    const std::int32_t e = oracle::RandomInt32(c);
    CJD integer;
    fuzhi(&integer, e);
    const CJD want_e = SerialWant(x, integer, sub, false);
    CJD a = x;
    const int flag = sub ? minus(&a, e) : (add(&a, e), a.f_);
    ASSERT_TRUE(SameRecord(want_e, a)) << "integer " << e;
    ASSERT_EQ(flag, a.f_);
  }
}

TEST(Add, EveryKernelPathGivesTheSerialKernelsRecords) {
  for (const KernelPath path : OfferedPaths()) {
    PathScope scope(path);
    SCOPED_TRACE(cjd::detail::kernel_path_name(path));
    oracle::EngineChoices c(20261216);
    for (int gm = 1; gm <= cjd::kMaxRecordWorkingLength; ++gm) {
      GmScope length(gm);
      for (int i = 0; i < 12 * kPairShapes; ++i) {
        const Pair pair = RandomPair(c, gm, i % kPairShapes);
        for (const bool sub : {false, true}) {
          SCOPED_TRACE("GM " + std::to_string(gm) + ": " + Show(pair.x) + (sub ? " - " : " + ") +
                       Show(pair.y));
          ExpectEveryFormAsSerial(c, pair.x, pair.y, sub);
          if (::testing::Test::HasFatalFailure()) return;
        }
      }
    }
  }
}

// The top `keep` limbs of x as a record of its own: same sign and leading digit, the limbs below
// cut off (0 above).
CJD TopLimbs(const CJD& x, int keep) {
  CJD y = x;
  const int cut = x.lew - keep;
  for (int i = 0; i < cjd::kMaxRecordWorkingLength; ++i) y.l[i] = i < keep ? x.l[i + cut] : 0;
  y.lew = keep;
  y.le10 = x.le10 - 4 * cut;
  return y;
}

// Operands whose top limbs meet at one grid position with opposite contributions: the sum's sign
// lies below the top. A prefix of x against x: the contributions cancel over the prefix, unless
// one of its limbs is changed, and x's lower limbs decide, or the sum is zero when they are
// zero too; either operand first, either sign of the prefix, so that add and minus both meet
// opposite contributions.
TEST(Add, EveryKernelPathGivesTheSerialKernelsRecordsWhenTheTopsMeet) {
  for (const KernelPath path : OfferedPaths()) {
    PathScope scope(path);
    SCOPED_TRACE(cjd::detail::kernel_path_name(path));
    oracle::EngineChoices c(20261218);
    for (int gm = 1; gm <= cjd::kMaxRecordWorkingLength; ++gm) {
      GmScope length(gm);
      for (int i = 0; i < 24; ++i) {
        CJD x = RandomRecord(c, gm, static_cast<std::int32_t>(c.Between(-60, 60)));
        if (x.lew <= 0) continue;
        const int keep = 1 + static_cast<int>(c.Below(static_cast<std::uint32_t>(x.lew)));
        CJD y = TopLimbs(x, keep);
        switch (i % 3) {
          case 0:  // x's lower limbs zero: the sum of x and -y is zero
            for (int k = 0; k < x.lew - keep; ++k) x.l[k] = 0;
            break;
          case 1: {  // one limb of the prefix changed, the top one kept
            const int at = static_cast<int>(c.Below(static_cast<std::uint32_t>(keep)));
            if (at < keep - 1) {
              y.l[at] = static_cast<std::int32_t>(c.Below(10000)) * (y.f_ ? -1 : 1);
            }
            break;
          }
          default:  // x's lower limbs as they came
            break;
        }
        if (c.Percent(50)) y = oracle::Negated(y, gm);
        const Pair pair = c.Percent(50) ? Pair{x, y} : Pair{y, x};
        for (const bool sub : {false, true}) {
          SCOPED_TRACE("GM " + std::to_string(gm) + ": " + Show(pair.x) + (sub ? " - " : " + ") +
                       Show(pair.y));
          ExpectEveryFormAsSerial(c, pair.x, pair.y, sub);
          if (::testing::Test::HasFatalFailure()) return;
        }
      }
    }
  }
}

TEST(Add, KernelPathsAreOfferedAndForced) {
  const std::vector<KernelPath> offered = OfferedPaths();
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(KernelPath::kPortable, offered.front());
  const KernelPath before = cjd::detail::kernel_path();
  EXPECT_TRUE(cjd::detail::kernel_path_available(before));
  for (const KernelPath path : offered) {
    EXPECT_TRUE(cjd::detail::force_kernel_path(path));
    EXPECT_EQ(path, cjd::detail::kernel_path());
  }
  for (int i = 0; i < cjd::detail::kKernelPaths; ++i) {
    const auto path = static_cast<KernelPath>(i);
    if (cjd::detail::kernel_path_available(path)) continue;
    // A path the machine lacks is refused and changes nothing.
    const KernelPath current = cjd::detail::kernel_path();
    EXPECT_FALSE(cjd::detail::force_kernel_path(path));
    EXPECT_EQ(current, cjd::detail::kernel_path());
  }
  cjd::detail::force_kernel_path(before);
}

}  // namespace
