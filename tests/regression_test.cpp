// Faults found by the fuzz targets, each kept as a test before it was fixed. A new finding goes in
// here as a DISABLED_ test first and is enabled together with its fix.
#include <string>

#include "support.h"

namespace {

// The value zero as assignment gives it (mi -1), and with other exponents that the operations
// give it: a product with a zero factor has mi = the sum of the factors' exponents (and f_ 1 when
// the factors' signs differ), a typed "0e7" has mi 7.
CJD Zero(std::int32_t mi, std::int32_t f = 0) {
  CJD z;
  fuzhi(&z, 0);
  z.mi = mi;
  z.f_ = f;
  return z;
}

// Found by cjd_fuzz_arith: cmpcjd orders a zero operand by its stored exponent instead of by its
// value, so that zero from fuzhi(e, 0) compares above 0.001, and a zero with f_ 1 (the product of
// zero and a negative number) below an equal zero with f_ 0.
TEST(Regression, ComparisonWithZeroIsByValue) {
  struct Row {
    const char* name;
    CJD a, b;
    int want;
  };
  const Row rows[] = {
      {"0 against 0.001", Zero(-1), Rec(0, {1}, -3, 1, 1), -1},
      {"0.001 against 0", Rec(0, {1}, -3, 1, 1), Zero(-1), 1},
      {"0 against -0.001", Zero(-1), Rec(1, {-1}, -3, 1, 1), 1},
      {"0 with mi 7 against 5", Zero(7), Rec(0, {5}, 0, 1, 1), -1},
      {"0 with mi 7 against -5", Zero(7), Rec(1, {-5}, 0, 1, 1), 1},
      {"0 with f_ 1 against 0", Zero(0, 1), Zero(-1), 0},
      {"0 against 0 with mi 7", Zero(-1), Zero(7), 0},
  };
  for (const Row& row : rows) {
    CJD a = row.a, b = row.b;
    EXPECT_EQ(row.want, cmpcjd(&a, &b)) << row.name;
  }
}

// Found by cjd_fuzz_divide: at the working lengths 1 and 2 the division has no room for its
// images (their top limb stands at GM - 3). It must refuse plainly: the flag 2 ("no quotient")
// and the value zero, whatever the operands, and never touch a limb below l[0]. From GM 3 on the
// same operands divide exactly.
TEST(Regression, DivisionAtWorkingLengthsOneAndTwo) {
  struct Row {
    std::int32_t a, b;
    int flag_at_3;
    mpq_class value_at_3;
  };
  const Row rows[] = {{6, 3, cjd::kQuotientIntegral, 2},
                      {7, 2, cjd::kQuotientFractional, mpq_class(7, 2)}};
  for (const Row& row : rows) {
    for (const std::int32_t gm : {1, 2}) {
      GmScope scope(gm);
      CJD a, b, q;
      fuzhi(&a, row.a);
      fuzhi(&b, row.b);
      EXPECT_EQ(cjd::kNoQuotient, xchu(&a, &b, &q)) << row.a << " / " << row.b << " at GM " << gm;
      EXPECT_EQ(0, ValueOf(q)) << row.a << " / " << row.b << " at GM " << gm;
    }
    GmScope scope(3);
    CJD a, b, q;
    fuzhi(&a, row.a);
    fuzhi(&b, row.b);
    EXPECT_EQ(row.flag_at_3, xchu(&a, &b, &q)) << row.a << " / " << row.b << " at GM 3";
    EXPECT_EQ(row.value_at_3, ValueOf(q)) << row.a << " / " << row.b << " at GM 3";
  }
}

// Found by cjd_fuzz_arith: aligning a zero whose mi is not 3 modulo 4 adds the alignment shift to
// its le10, so that the zero operand of an addition, a comparison or a display ends with le10 -3,
// -2 or -1 instead of the -4 of the value zero.
TEST(Regression, AlignmentKeepsTheDigitCountOfZero) {
  for (const std::int32_t mi : {0, 1, 2, 7, -2}) {
    CJD z = Zero(mi);
    zhengli(&z);
    EXPECT_EQ(-4, z.le10) << "zhengli, mi " << mi;
    EXPECT_EQ(0, z.lew) << "zhengli, mi " << mi;

    CJD a = Zero(mi), b, r;
    fuzhi(&b, 5);
    add(&a, &b, &r);
    EXPECT_EQ(-4, a.le10) << "the zero operand of add, mi " << mi;

    a = Zero(mi);
    cmpcjd(&a, &b);
    EXPECT_EQ(-4, a.le10) << "the zero operand of cmpcjd, mi " << mi;
  }
}

}  // namespace
