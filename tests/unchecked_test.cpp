// The library as release builds have it, without the contract checks, on records outside the
// contract that a caller may write by hand: what it computes with them, and that it computes it
// without undefined behaviour (this suite runs under the sanitizers too).
#include <cstdint>

#include "support.h"

namespace {

// A limb of more than four digits multiplies as it stands.
TEST(Unchecked, WideLimbsMultiplyAsTheyStand) {
  struct Row {
    CJD a1, a2, want;
  };
  const Row kRows[] = {
      {Rec(0, {12000}, 4, 1, 5), Int(2), Rec(0, {4000, 2}, 4, 2, 5)},
      {Rec(1, {-12000}, 4, 1, 5), Int(-3), Rec(0, {6000, 3}, 4, 2, 5)},
  };
  GmScope gm(40);
  for (const Row& row : kRows) {
    SCOPED_TRACE(Show(row.a1) + " x " + Show(row.a2));
    CJD r = RecFilled(0, {}, 0, 0, 0, kMagic);
    xxxx(&row.a1, &row.a2, &r);
    EXPECT_TRUE(SameRecord(row.want, r));
    EXPECT_TRUE(MagicKept(r, 41));
  }
}

// Limbs of 2147483647: exact while the column sums fit 63 bits, and never an overflow.
TEST(Unchecked, LargestLimbsMultiplyWithoutOverflow) {
  GmScope gm(40);
  const CJD big = Rec(0, {2147483647}, 9, 1, 10);
  CJD r = RecFilled(0, {}, 0, 0, 0, kMagic);
  xxxx(&big, &big, &r);
  EXPECT_EQ(mpq_class(mpz_class("4611686014132420609")), ValueOf(r));
  EXPECT_TRUE(MagicKept(r, 41));

  // Forty such limbs: the column sums wrap. Whatever the product holds, it is written within
  // l[0] .. l[GM-1] and the fields.
  CJD wide = RecFilled(0, {}, 159, 40, 160, 0);
  for (int i = 0; i < 40; ++i) wide.l[i] = 2147483647;
  CJD negative = wide;
  for (int i = 0; i < 40; ++i) negative.l[i] = -2147483647 - 1;
  negative.f_ = 1;
  for (const CJD* other : {&wide, &negative}) {
    r = RecFilled(0, {}, 0, 0, 0, kMagic);
    xxxx(&wide, other, &r);
    EXPECT_TRUE(MagicKept(r, 41));
    EXPECT_GE(r.lew, 0);
    EXPECT_LE(r.lew, 40);
  }
}

}  // namespace
