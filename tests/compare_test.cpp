// Shift by whole limbs, negation in place and the three-way comparison of values: the checks a
// table cannot hold. The documented cases are data (data/cases/compare.cases, run by cases_test).
#include <random>
#include <string>
#include <utility>

#include "support.h"

namespace {

// ---- Shift by whole limbs -------------------------------------------------------------------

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
