// The library as release builds have it, without the contract checks, on records outside the
// contract that a caller may write by hand: what it computes with them, and that it computes it
// without undefined behaviour (this suite runs under the sanitizers too).
#include <cstdint>
#include <string>

#include <cjd/plain.h>
#include "oracle/generator.h"
#include "oracle/pair_product.h"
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

// Hand-written factors outside the contract give the limbs the pair kernel gives
// (oracle/pair_product.h), every field and all limbs alike: limbs of mixed signs, limbs of more
// than four digits (within 10^5, where the column sums stay exact, and of any 32 bits), a top
// limb of 0 under limbs of one sign, and counts that say more or fewer limbs than are in use.
TEST(Unchecked, OutOfContractProductsAgreeWithPairKernel) {
  enum Change { kFlipOne, kWideOne, kAnyOne, kZeroTop, kLongerCount, kNegativeCount, kChanges };
  oracle::EngineChoices c(7211);
  for (std::int32_t gm = 1; gm <= cjd::kMaxRecordWorkingLength; ++gm) {
    GmScope scope(gm);
    const oracle::RecordOptions options = oracle::TestRecords(gm, 0, 60);
    for (int iter = 0; iter < 60; ++iter) {
      CJD a = oracle::RandomRecord(c, options);
      const CJD b = oracle::RandomRecord(c, options);
      for (int i = gm; i < cjd::kRecordLimbs; ++i) a.l[i] = 0;
      const int at = static_cast<int>(c.Below(static_cast<std::uint32_t>(a.lew > 0 ? a.lew : 1)));
      switch (static_cast<Change>(iter % kChanges)) {
        case kFlipOne:
          a.l[at] = a.l[at] == 0 ? 1 : -a.l[at];
          break;
        case kWideOne:
          a.l[at] = static_cast<std::int32_t>(c.Between(-99999, 99999));
          break;
        case kAnyOne:
          a.l[at] = c.i32();
          break;
        case kZeroTop:
          if (a.lew > 0) a.l[a.lew - 1] = 0;
          break;
        case kLongerCount:
          a.lew = static_cast<std::int32_t>(c.Between(a.lew, gm + 2));
          break;
        default:
          a.lew = -1 - static_cast<std::int32_t>(c.Below(3));
          break;
      }
      SCOPED_TRACE("GM " + std::to_string(gm) + ": " + Show(a) + " x " + Show(b));
      for (const bool swap : {false, true}) {
        CJD want = oracle::MagicRecord(), got = oracle::MagicRecord();
        oracle::PairColumnProduct(swap ? &b : &a, swap ? &a : &b, &want, gm);
        xxxx(swap ? &b : &a, swap ? &a : &b, &got);
        ASSERT_TRUE(Untouched(want, got));
      }
    }
  }
}

// Plain arrays whose GM limbs are all INT32_MAX or all INT32_MIN, far outside the arrays' 0..9999:
// the column sums leave 64 bits at once. Whatever the product holds, it is computed without
// overflow (the sanitizer build checks that), written within a3[0] .. a3[GM-1] only, and leaves
// the factors as they were; with a3 the first factor it is the same product.
TEST(Unchecked, ExtremeLimbArraysMultiplyWithoutOverflow) {
  constexpr std::int32_t kExtremes[] = {INT32_MAX, INT32_MIN};
  for (const std::int32_t gm : {40, 99}) {
    GmScope scope(gm);
    for (const std::int32_t x : kExtremes) {
      for (const std::int32_t y : kExtremes) {
        SCOPED_TRACE("GM " + std::to_string(gm) + ": limbs " + std::to_string(x) + " x " +
                     std::to_string(y));
        Limbs a1, a2, magic;
        for (int i = 0; i < cjd::kRecordLimbs; ++i) {
          a1.l[i] = i < gm ? x : kMagic;
          a2.l[i] = i < gm ? y : kMagic;
          magic.l[i] = kMagic;
        }
        const Limbs f1 = a1, f2 = a2;
        Limbs r = magic;
        xxxx(a1.l, a2.l, r.l);
        for (int i = gm; i < cjd::kRecordLimbs; ++i) ASSERT_EQ(kMagic, r.l[i]) << "limb " << i;
        EXPECT_TRUE(SameLimbs(f1, a1));
        EXPECT_TRUE(SameLimbs(f2, a2));

        // In place: the same limbs, as the factors are read in full before a3 is written.
        xxxx(a1.l, a2.l, a1.l);
        EXPECT_TRUE(SameLimbs(r, a1));
        EXPECT_TRUE(SameLimbs(f2, a2));
      }
    }
  }
}

// Exponents outside the range, up to the ends of 32 bits, as a caller may write them: every
// operation computes its exponent in 64 bits and holds the result to the range, so nothing wraps,
// and every result's exponent lies in the range (a zero takes -1).
TEST(Unchecked, ExponentsOutsideTheRangeNeverWrap) {
  const std::int32_t kExponents[] = {INT32_MAX, INT32_MIN, cjd::kMaxExponent + 1,
                                     cjd::kMinExponent - 1, 0};
  for (const std::int32_t gm : {4, 40}) {
    GmScope scope(gm);
    for (const std::int32_t ea : kExponents) {
      for (const std::int32_t eb : kExponents) {
        SCOPED_TRACE("GM " + std::to_string(gm) + ", exponents " + std::to_string(ea) + " and " +
                     std::to_string(eb));
        const CJD a = FromDigits(false, "12345", ea);
        const CJD b = FromDigits(true, "678", eb);
        auto in_range = [](const CJD& r) {
          return r.mi >= cjd::kMinExponent && r.mi <= cjd::kMaxExponent;
        };
        CJD x = a, y = b, r;
        add(&x, &y, &r);
        EXPECT_TRUE(in_range(r)) << Show(r);
        x = a, y = b;
        minus(&x, &y, &r);
        EXPECT_TRUE(in_range(r)) << Show(r);
        xxxx(&a, &b, &r);
        EXPECT_TRUE(in_range(r)) << Show(r);
        xchu(&a, &b, &r);
        EXPECT_TRUE(in_range(r)) << Show(r);
        lewmove(&a, 3, &r);
        EXPECT_TRUE(in_range(r)) << Show(r);
        x = a;
        EXPECT_NE(0, cmpcjd(&x, &y));
        static_cast<void>(turndbl(&a));
      }
    }
  }
  cjd::take_range_status();
}

// Limbs far outside four digits break the division's bound on its running remainder, so that a
// word quotient no longer fits one word: the hardware division would trap and the portable one
// would correct its estimate for a very long time. The division still ends, writes nothing beyond
// its reach, and gives its quotient an exponent in the range.
TEST(Unchecked, DivisionOfWideLimbsEnds) {
  struct Row {
    CJD a1, a2;
  };
  const Row kRows[] = {
      {Rec(0, {9900, 9399, 9}, 24, 3, 9), Rec(0, {-1084209922, 1}, 44, 2, 5)},
      {Rec(1, {0, -700, -300, -4000}, 8, 4, 16), Rec(0, {INT32_MIN, 2}, -24, 2, 5)},
      {Rec(1, {-9999, -9129, -4999, -9999, -9997, -7999}, -45, 6, 24),
       Rec(0, {0, 800, INT32_MIN, 9}, -12, 4, 13)},
  };
  GmScope gm(6);
  for (const Row& row : kRows) {
    SCOPED_TRACE(Show(row.a1) + " / " + Show(row.a2));
    CJD r = RecFilled(0, {}, 0, 0, 0, kMagic);
    xchu(&row.a1, &row.a2, &r);
    EXPECT_TRUE(MagicKept(r, cjd::kMaxIntegerLimbs));
    EXPECT_TRUE(r.mi >= cjd::kMinExponent && r.mi <= cjd::kMaxExponent) << Show(r);
  }
}

}  // namespace
