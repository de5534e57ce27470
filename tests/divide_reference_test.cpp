// The division's result pinned down step by step: a reference that runs the digit loop literally
// (up to eleven comparisons and subtractions of whole records per digit place, the divisor image
// divided by 10 with the plain short division), compared field by field with the library's
// division on many operands, so that a faster digit loop keeps every digit, count and flag.
#include <algorithm>
#include <random>

#include "plain/plain.h"
#include "support.h"

namespace {

int DigitCount(std::int64_t v) {
  int d = 0;
  for (; v != 0; v /= 10) ++d;
  return d;
}

// The exponent both images are given, far above any working record's own, so that from then on
// only their digit strings matter.
constexpr std::int32_t kImageExponent = 1000;

// Scales e so that its top limb holds four digits, then shifts it so that the top limb lands at
// index GM-3 of image, made non-negative. The record e is only read.
void build_image(const CJD* e, int n, CJD* scratch, CJD* image) {
  const int lew = std::min(std::max(e->lew, 0), n);
  const int top_digits = lew > 0 ? DigitCount(e->l[lew - 1]) : 0;
  xxxx(e, fang(std::int32_t{10}, (4 - top_digits) % 4), scratch);
  lewmove(scratch, n - lew - 2, image);
  if (e->f_ == 1) minus(image);
  image->mi = kImageExponent;
}

// Schoolbook long division on the digit strings.
//
// Working records: e1 the dividend image (fixed), e2j the divisor image (divided by 10 after every
// digit), e2s the running multiple (starts at ten divisor images; images are taken away and added
// back), e2z scratch. After the first comparison aligns them, both images hold one digit in their
// top limb at index GM-2 and carry the exponent 1000: one limb index means one decimal weight in
// all of them, so sums and differences never need realigning and equal values have equal limbs.
int ReferenceXchu(const CJD* a1, const CJD* a2, CJD* a3) {
  const int n =
      GM < 1 ? 1 : (GM > cjd::kMaxRecordWorkingLength ? cjd::kMaxRecordWorkingLength : GM);
  int yu = cjd::kQuotientFractional;
  const std::int32_t f1 = a1->f_, f2 = a2->f_, m1 = a1->mi, m2 = a2->mi;

  // Phase 1: the images. Both operands are read in full here, before a3 is written.
  CJD e1{}, e2j{}, e2s{}, e2z{};
  build_image(a1, n, &e2z, &e1);
  build_image(a2, n, &e2z, &e2j);
  if (zu_wlen(&e2j) == 0) {  // nothing ever leaves a zero running multiple: no quotient
    fuzhi(a3, std::int32_t{0});
    return cjd::kNoQuotient;
  }
  if (zu_wlen(&e1) == 0) {  // every digit is 0: the quotient is zero
    fuzhi(a3, std::int32_t{0});
    return cjd::kQuotientFractional;
  }
  fuzhi(a3, std::int32_t{0});

  // cmp is 1 when the dividend's digit string, read with one digit before the point, is below
  // the divisor's: the first digit place then holds 0 and the exponent is one lower.
  const int cmp = cmpcjd(&e1, &e2j) < 0 ? 1 : 0;
  xxxx(&e2j, std::int32_t{10}, &e2s);

  // Phase 2: one digit per place, from the top limb down to l[0], four places per limb.
  bool exact = false;
  for (int j = n - 2; j >= 0 && !exact; --j) {
    for (std::int32_t k = 1000; k >= 1 && !exact; k /= 10) {
      int i = 10;
      int d = cmpcjd(&e2s, &e1);
      while (d > 0 && i >= 0) {
        minus(&e2s, &e2j);
        --i;
        d = cmpcjd(&e2s, &e1);
      }
      // i ends at -1 only when eleven images still left the multiple above the dividend: the
      // divisor image has lost digits to the divisions by 10, and the digit is taken as 0.
      a3->l[j] += (i > 0 ? i : 0) * k;
      if (d == 0) {
        exact = true;  // the multiple equals the dividend image: the division is exact
        break;
      }
      add(&e2s, &e2j);
      // The next place: the divisor image divided by 10 (truncating), the multiple kept, so
      // that it stands at ten times the next digit's range.
      xchu(e2j.l, std::int32_t{10}, e2z.l);
      fuzhi(e2j.l, e2z.l);
      e2j.mi -= 1;
      e2j.lew = zu_wlen(&e2j);
    }
  }

  // Phase 3: bring the lowest non-zero limb down to l[0].
  int b = 0;
  while (b < n && a3->l[b] == 0) ++b;
  if (b == n) b = 0;
  lewmove(a3, -b, &e2s);
  *a3 = e2s;

  // Trailing zero digits of l[0] are not significant for the flag.
  b = 0;
  for (std::int32_t t = a3->l[0]; t % 10 == 0 && b <= 3; t /= 10) ++b;

  a3->f_ = f1 != f2 ? 1 : 0;
  if (a3->f_ == 1) {
    minus(a3);  // negates the limbs and flips f_, which must stay 1
    a3->f_ = 1;
  }
  a3->lew = zu_wlen(a3);
  a3->le10 = zu_10len(a3);
  a3->mi = static_cast<std::int32_t>(std::int64_t{m1} - m2 - cmp);

  // Integral when the quotient is at least 1 and its significant digits end at the units place.
  if (a3->mi >= 0 && std::int64_t{a3->mi} + 1 >= std::int64_t{a3->le10} - b) {
    yu = cjd::kQuotientIntegral;
  }
  return yu;
}

// A random valid record of 1 .. max_limbs limbs, exponent in -40..40, either sign.
CJD RandomRecord(std::mt19937& rng, int max_limbs) {
  std::uniform_int_distribution<int> limbs_dist(1, max_limbs);
  std::uniform_int_distribution<int> limb(0, 9999);
  std::uniform_int_distribution<int> exponent(-40, 40);
  const int limbs = limbs_dist(rng);
  CJD e = Rec(0, {}, 0, 0, 0);
  for (int i = 0; i < limbs; ++i) e.l[i] = limb(rng);
  // Sparse limbs make exact quotients and long runs of zero digits likely.
  if (rng() % 3 == 0) {
    for (int i = 0; i < limbs - 1; ++i) {
      if (rng() % 2 == 0) e.l[i] = 0;
    }
  }
  if (e.l[limbs - 1] == 0) e.l[limbs - 1] = 1 + static_cast<int>(rng() % 9999);
  e.lew = zu_wlen(&e);
  e.le10 = zu_10len(&e);
  e.mi = exponent(rng);
  if (rng() % 2 == 0) minus(&e);
  return e;
}

void ExpectSameDivision(const CJD& dividend, const CJD& divisor) {
  CJD a = dividend, b = divisor, fast = Rec(0, {}, 0, 0, 0), slow = Rec(0, {}, 0, 0, 0);
  const int fast_flag = xchu(&a, &b, &fast);
  CJD c = dividend, d = divisor;
  const int slow_flag = ReferenceXchu(&c, &d, &slow);
  SCOPED_TRACE("GM " + std::to_string(GM) + ": " + Show(dividend) + " / " + Show(divisor));
  EXPECT_EQ(slow_flag, fast_flag);
  EXPECT_TRUE(SameRecord(slow, fast));
  EXPECT_TRUE(SameRecord(dividend, a)) << "dividend changed";
  EXPECT_TRUE(SameRecord(divisor, b)) << "divisor changed";
}

}  // namespace

TEST(DivisionAgainstLiteralLoop, RandomOperandsAtSeveralWorkingLengths) {
  std::mt19937 rng(20261215);
  for (int gm : {4, 5, 7, 12, 40}) {
    GmScope scope(gm);
    const int cases = gm == 40 ? 300 : 600;
    for (int k = 0; k < cases; ++k) {
      ExpectSameDivision(RandomRecord(rng, gm), RandomRecord(rng, gm));
    }
  }
}

TEST(DivisionAgainstLiteralLoop, ExactQuotientsEndEarly) {
  // Dividends built as divisor times a short integer, so the loop meets the dividend exactly.
  std::mt19937 rng(7);
  for (int gm : {4, 40}) {
    GmScope scope(gm);
    for (int k = 0; k < 400; ++k) {
      const CJD divisor = RandomRecord(rng, std::max(1, gm / 2));
      CJD factor;
      fuzhi(&factor, static_cast<std::int32_t>(rng() % 100000) + 1);
      CJD dividend = Rec(0, {}, 0, 0, 0);
      xxxx(&divisor, &factor, &dividend);
      ExpectSameDivision(dividend, divisor);
    }
  }
}

TEST(DivisionAgainstLiteralLoop, ShortIntegersAtTheGoldbachLength) {
  GmScope scope(4);
  for (std::int32_t x :
       {1, 2, 9, 97, 100, 9999, 10000, 12346, 54637321, 99999999, 100000000, 2147483647}) {
    for (std::int32_t y : {1, 2, 3, 7, 68, 99, 9973, 10007, 68839411}) {
      CJD a, b;
      fuzhi(&a, x);
      fuzhi(&b, y);
      ExpectSameDivision(a, b);
    }
  }
}
