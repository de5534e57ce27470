// Division of records: xchu(CJD*, CJD*, CJD*).
//
// The quotient is computed by long division on the operands' digit strings: both are placed with
// their leading digit 4 * (GM - 2) decimal places above the units digit of l[0], the divisor image
// is divided by 10 (truncating) after every digit place, and at most 4 * (GM - 1) digit places are
// computed. The documented examples, whole records and flags, are data (data/cases/divide.cases,
// run by cases_test). The tests here check
//   - against an exact model of that long division (GMP integers), every field of the result for
//     random valid records at GM = 40 and GM = 4, and at GM = 5, 7 and 12; for dividends that are
//     the divisor times a short integer, where the digit loop meets the dividend and ends early;
//     and for a table of short integers at GM = 4;
//   - against the same model at every GM from 1 to 98 (the digit loop works in blocks of places):
//     full-length dividends by divisors of 1 .. GM limbs, all-9999 records, exact quotients that
//     end at every kind of place (inside a block, at its edges, among the last single places), and
//     dividends built to meet a tie R = m * D (or to miss it by one) at a chosen place;
//   - against exact rational arithmetic, that every digit place computed with an exact divisor
//     image is the digit of the exact quotient;
//   - at GM = 4, the flag of integer divisions;
//   - the correction sum of a block of places (kernel/correction_sum.h), in both of its forms,
//     against its definition digit by digit;
//   - the multiply-subtract pass of the digit loop (kernel/binary_words.h) and the passes that
//     build the images' binary words (number/images.h) against GMP integers;
//   - that operands are only read (all 100 limbs and every field) and that limbs beyond the working
//     length, filled with a magic value, neither change nor take part.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <cjd/cjd.h>
#include "kernel/binary_words.h"
#include "kernel/correction_sum.h"
#include "number/images.h"
#include "oracle/generator.h"
#include "support.h"

namespace {

using oracle::kNeverALimb;
using oracle::Pow10;

// The value zero as the assignment of 0 makes it.
CJD Zero() {
  return Rec(0, {}, -1, 0, -4);
}

// The decimal digit string of a record (the limbs in use below GM).
std::string DigitString(const CJD& e) {
  return oracle::DigitString(e, oracle::WorkingLength());
}

// Fills every limb at index GM and above with the magic value (outside the working length a
// valid record may hold anything).
CJD WithMagicAbove(CJD e) {
  for (int i = GM; i < cjd::kRecordLimbs; ++i) e.l[i] = kNeverALimb;
  return e;
}

struct Outcome {
  CJD quotient;
  int flag;
};

// Divides copies of the operands (magic above GM) into a magic-filled result, and checks that the
// operands come back unchanged in every field and limb.
Outcome Divide(const CJD& dividend, const CJD& divisor) {
  CJD a1 = WithMagicAbove(dividend);
  CJD a2 = WithMagicAbove(divisor);
  const CJD a1_before = a1;
  const CJD a2_before = a2;
  Outcome out{oracle::MagicRecord(), 0};
  out.flag = xchu(&a1, &a2, &out.quotient);
  EXPECT_TRUE(Untouched(a1_before, a1)) << "dividend changed";
  EXPECT_TRUE(Untouched(a2_before, a2)) << "divisor changed";
  return out;
}

// Exact model of the long division as documented, on GMP integers. The images hold the first
// 4 * (GM - 2) digits of each digit string with the leading digit at 10^(4 * (GM - 2)).
struct Model {
  CJD quotient;
  int flag;
};

Model ModelDivide(const CJD& dividend, const CJD& divisor) {
  const int width = 4 * (GM - 2);
  const std::string s1 = DigitString(dividend).substr(0, static_cast<std::size_t>(width));
  const std::string s2 = DigitString(divisor).substr(0, static_cast<std::size_t>(width));
  const mpz_class e1 = mpz_class(s1, 10) * Pow10(width - static_cast<long>(s1.size()) + 1);
  mpz_class e2j = mpz_class(s2, 10) * Pow10(width - static_cast<long>(s2.size()) + 1);
  const int smaller = e1 < e2j ? 1 : 0;
  mpz_class e2s = 10 * e2j;

  std::vector<std::int32_t> limbs(static_cast<std::size_t>(GM), 0);
  bool done = false;
  for (int j = GM - 2; j >= 0 && !done; --j) {
    for (std::int32_t k = 1000; k >= 1 && !done; k /= 10) {
      int i = 10;
      int d = cmp(e2s, e1);
      while (d > 0 && i >= 0) {
        e2s -= e2j;
        --i;
        d = cmp(e2s, e1);
      }
      limbs[static_cast<std::size_t>(j)] += (i > 0 ? i : 0) * k;
      if (d == 0) {
        done = true;
        break;
      }
      e2s += e2j;
      e2j /= 10;  // truncating: non-negative
    }
  }
  int b = 0;
  while (limbs[static_cast<std::size_t>(b)] == 0) ++b;  // the quotient is never zero here
  CJD q = Rec(0, {}, 0, 0, 0);
  for (int i = b; i < GM; ++i) q.l[i - b] = limbs[static_cast<std::size_t>(i)];
  int top = GM - 1;
  while (q.l[top] == 0) --top;
  q.lew = top + 1;
  q.le10 = 4 * top + static_cast<int>(std::to_string(q.l[top]).size());
  int zeros = 0;
  for (std::int32_t t = q.l[0]; t % 10 == 0 && zeros <= 3; t /= 10) ++zeros;
  q.f_ = dividend.f_ != divisor.f_ ? 1 : 0;
  if (q.f_ == 1)
    for (int i = 0; i < GM; ++i) q.l[i] = -q.l[i];
  q.mi = dividend.mi - divisor.mi - smaller;
  const int flag = (q.mi >= 0 && q.mi + 1 >= q.le10 - zeros) ? 0 : 1;
  return Model{q, flag};
}

// The flag that the result's own fields give: 0 exactly when the quotient is at least 1 in
// magnitude and has no digit below the units place (trailing zeros of l[0] left out).
int FlagOf(const CJD& q) {
  int zeros = 0;
  for (std::int32_t t = q.l[0]; t % 10 == 0 && zeros <= 3; t /= 10) ++zeros;
  return (q.mi >= 0 && q.mi + 1 >= q.le10 - zeros) ? 0 : 1;
}

// floor(v * 10^n) for v >= 0 and any n.
mpz_class ScaledFloor(const mpq_class& v, long n) {
  mpq_class s = n >= 0 ? mpq_class(v * Pow10(n)) : mpq_class(v / Pow10(-n));
  mpz_class out;
  mpz_fdiv_q(out.get_mpz_t(), s.get_num_mpz_t(), s.get_den_mpz_t());
  return out;
}

// Checks the digit places computed with an exact divisor image against the exact quotient of the
// two (possibly shortened) digit strings, and the sign and exponent against exact arithmetic.
void ExpectExactPlaces(const CJD& dividend, const CJD& divisor, const CJD& q) {
  const int width = 4 * (GM - 2);
  const std::string s1 = DigitString(dividend).substr(0, static_cast<std::size_t>(width));
  const std::string s2 = DigitString(divisor).substr(0, static_cast<std::size_t>(width));
  // The digit strings as numbers with one digit before the point.
  const mpq_class x1(mpz_class(s1, 10), Pow10(static_cast<long>(s1.size()) - 1));
  const mpq_class x2(mpz_class(s2, 10), Pow10(static_cast<long>(s2.size()) - 1));
  mpq_class ratio = x1 / x2;
  ratio.canonicalize();
  // Place t has the weight 10^(m1 - m2 - t); places 0 .. width - n + 1 use an exact image.
  const long exact_places = width - static_cast<long>(s2.size()) + 1;
  const long last = std::min<long>(exact_places, 4L * (GM - 1) - 1);
  const long shift = static_cast<long>(dividend.mi) - divisor.mi;
  mpq_class magnitude = abs(ValueOf(q));
  EXPECT_EQ(ScaledFloor(ratio, last), ScaledFloor(magnitude, last - shift))
      << "digit places 0.." << last << " differ from the exact quotient";
  EXPECT_EQ(q.mi, shift - (ratio < 1 ? 1 : 0));
  EXPECT_EQ(q.f_, dividend.f_ != divisor.f_ ? 1 : 0);
  EXPECT_EQ(ValueOf(q) < 0, dividend.f_ != divisor.f_);
}

// Random valid records (the oracle's generator): 1 .. limbs limbs (short ones more often, and at
// and near the limit), limbs often sparse or 0 and 9999, often a short top limb, either sign,
// exponents within spread of 0. The limbs from `limbs` up are 0.
CJD RandomRecord(oracle::Choices& c, int limbs, int spread) {
  CJD e = oracle::RandomRecord(c, oracle::TestRecords(limbs, 0, spread));
  for (int i = limbs; i < cjd::kRecordLimbs; ++i) e.l[i] = 0;
  return e;
}

// The quotient, flag and exact places of one division, against the model and exact arithmetic.
void CheckDivision(const CJD& a1, const CJD& a2) {
  SCOPED_TRACE("GM " + std::to_string(GM) + ": dividend " + Show(a1) + " divisor " + Show(a2));
  const Outcome got = Divide(a1, a2);
  const Model want = ModelDivide(a1, a2);
  EXPECT_TRUE(SameRecord(want.quotient, got.quotient));
  EXPECT_EQ(want.flag, got.flag);
  EXPECT_EQ(FlagOf(got.quotient), got.flag);
  ExpectExactPlaces(a1, a2, got.quotient);
}

void CheckRandomDivisions(std::int32_t gm, int count, unsigned seed, int spread = 60) {
  GmScope scope(gm);
  oracle::EngineChoices c(seed);
  for (int n = 0; n < count; ++n) {
    // Divisors with short digit strings keep many exact places; the generator mixes both kinds.
    const CJD a1 = RandomRecord(c, gm, spread);
    const CJD a2 = RandomRecord(c, gm, spread);
    CheckDivision(a1, a2);
    if (::testing::Test::HasFailure()) return;  // one failing case is enough to read
  }
}

TEST(Divide, RandomRecordsAtWorkingLength40) {
  CheckRandomDivisions(40, 10000, 20240601u);
}

TEST(Divide, RandomRecordsAtWorkingLength4) {
  CheckRandomDivisions(4, 60000, 20240602u);
}

// Working lengths beside the demo's two, where the images' top limb stands elsewhere.
TEST(Divide, RandomRecordsAtOtherWorkingLengths) {
  unsigned seed = 20261215u;
  for (std::int32_t gm : {5, 7, 12}) CheckRandomDivisions(gm, 600, seed++, 40);
}

// Dividends built exactly (GMP) as the divisor times a short integer, so that the digit loop meets
// the dividend and the division ends early.
TEST(Divide, ExactQuotientsEndEarly) {
  oracle::EngineChoices c(7u);
  for (std::int32_t gm : {4, 40}) {
    GmScope scope(gm);
    for (int k = 0; k < 400 && !HasFailure(); ++k) {
      const CJD divisor = RandomRecord(c, std::max(1, gm / 2), 40);
      const mpz_class factor = 1 + c.Below(100000);
      const CJD dividend =
          oracle::RecordOf(oracle::Multiply(oracle::ValueOf(divisor, gm), oracle::Dec{factor, 0}));
      CheckDivision(dividend, divisor);
    }
  }
}

// Short integers at the working length of the Goldbach verification.
TEST(Divide, ShortIntegersAtTheGoldbachLength) {
  GmScope scope(4);
  for (std::int32_t x :
       {1, 2, 9, 97, 100, 9999, 10000, 12346, 54637321, 99999999, 100000000, 2147483647}) {
    for (std::int32_t y : {1, 2, 3, 7, 68, 99, 9973, 10007, 68839411})
      CheckDivision(Int(x), Int(y));
  }
}

// At GM = 4: a divisor that divides a dividend below 100000000 gives the exact quotient and the
// flag 0; one that does not gives the flag 1 when both digit strings have at most 9 digits.
void CheckIntegerDivision(std::int32_t n, std::int32_t d) {
  SCOPED_TRACE(std::to_string(n) + " / " + std::to_string(d));
  const Outcome got = Divide(Int(n), Int(d));
  if (n % d == 0) {
    EXPECT_EQ(cjd::kQuotientIntegral, got.flag);
    EXPECT_EQ(mpq_class(n / d), ValueOf(got.quotient));
  } else if (oracle::DigitCount(std::int64_t{n}) + oracle::DigitCount(std::int64_t{d}) <= 9) {
    EXPECT_EQ(cjd::kQuotientFractional, got.flag);
  }
}

TEST(Divide, IntegerFlagAtWorkingLength4) {
  GmScope scope(4);
  for (std::int32_t n = 1; n <= 300 && !HasFailure(); ++n)
    for (std::int32_t d = 1; d <= n + 2 && !HasFailure(); ++d) CheckIntegerDivision(n, d);

  std::mt19937 rng(77u);
  for (int k = 0; k < 60000 && !HasFailure(); ++k) {
    const int digits = std::uniform_int_distribution<int>(1, 8)(rng);
    std::int32_t top = 1;
    for (int i = 0; i < digits; ++i) top *= 10;
    std::int32_t n = std::uniform_int_distribution<std::int32_t>(1, top - 1)(rng);
    std::int32_t d = std::uniform_int_distribution<std::int32_t>(1, n)(rng);
    if (k % 2 == 0) {
      // Make d divide n: n becomes the largest multiple of d not above it.
      const int qdigits =
          std::uniform_int_distribution<int>(0, oracle::DigitCount(std::int64_t{n}) - 1)(rng);
      std::int32_t qmax = 1;
      for (int i = 0; i < qdigits; ++i) qmax *= 10;
      d = std::max<std::int32_t>(1, n / std::uniform_int_distribution<std::int32_t>(1, qmax)(rng));
      n -= n % d;
    }
    CheckIntegerDivision(n, d);
  }
}

// ---- Every working length: the division by blocks of places against the model ----------------
//
// The digit loop decides its places in blocks of up to 16 on binary words and falls back to single
// places at ties and at the end; these tests take the model above as the oracle at every working
// length, with the operands that reach those paths.

// Below three limbs there is no room for the images: zero and the flag 2, whatever the operands.
void CheckEveryWorkingLengthDivision(const CJD& a1, const CJD& a2) {
  if (GM >= 3) {
    CheckDivision(a1, a2);
    return;
  }
  SCOPED_TRACE("GM " + std::to_string(GM) + ": dividend " + Show(a1) + " divisor " + Show(a2));
  const Outcome got = Divide(a1, a2);
  EXPECT_TRUE(SameRecord(Zero(), got.quotient));
  EXPECT_EQ(cjd::kNoQuotient, got.flag);
}

// A random digit string of the given length, its first digit not 0 and, when `last_nonzero`, its
// last one neither.
std::string RandomDigits(oracle::Choices& c, int length, bool last_nonzero) {
  std::string s;
  for (int i = 0; i < length; ++i) {
    const bool nonzero = i == 0 || (last_nonzero && i == length - 1);
    s += static_cast<char>('0' + (nonzero ? 1 + c.Below(9) : c.Below(10)));
  }
  return s;
}

// A place of the quotient: any of them, or one next to a multiple of 16, where blocks of places
// begin and end.
int RandomPlace(oracle::Choices& c, int places) {
  if (c.Percent(50)) return static_cast<int>(c.Below(static_cast<std::uint32_t>(places)));
  const int edge = 16 * static_cast<int>(c.Below(static_cast<std::uint32_t>(places / 16 + 1)));
  const int place = edge - 1 + static_cast<int>(c.Below(3));
  return place < 0 ? 0 : (place >= places ? places - 1 : place);
}

std::int32_t RandomExponent(oracle::Choices& c) {
  return static_cast<std::int32_t>(c.Between(-60, 60));
}

// Full-length dividends and divisors of 1 .. GM limbs (every pattern of the generator: random,
// all 9999, zeros between the ends, edge limbs, runs, sparse, a few top limbs), either sign.
TEST(Divide, BlocksOfPlacesAtEveryWorkingLength) {
  oracle::EngineChoices c(20261216u);
  for (std::int32_t gm = 1; gm <= 98 && !HasFailure(); ++gm) {
    GmScope scope(gm);
    for (int k = 0; k < 120 && !HasFailure(); ++k) {
      const CJD a1 = RandomRecord(c, gm, 60);
      const int limbs = 1 + static_cast<int>(c.Below(static_cast<std::uint32_t>(gm)));
      const CJD a2 = RandomRecord(c, limbs, 60);
      CheckEveryWorkingLengthDivision(a1, a2);
      // The same divisor into a dividend of as many limbs: nearby digit strings, quotients
      // around 1 (the first place 0 or 9).
      CheckEveryWorkingLengthDivision(RandomRecord(c, limbs, 60), a2);
    }
  }
}

// Records whose limbs are all 9999, of every count, against random records and each other.
TEST(Divide, AllNinesAtEveryWorkingLength) {
  oracle::EngineChoices c(20261217u);
  for (std::int32_t gm = 1; gm <= 98 && !HasFailure(); ++gm) {
    GmScope scope(gm);
    for (int lew = 1; lew <= gm && !HasFailure(); ++lew) {
      const CJD nines = FromDigits(
          c.Percent(50), std::string(4 * static_cast<std::size_t>(lew), '9'), RandomExponent(c));
      const CJD other = RandomRecord(c, gm, 60);
      CheckEveryWorkingLengthDivision(nines, other);
      CheckEveryWorkingLengthDivision(other, nines);
      const int lew2 = 1 + static_cast<int>(c.Below(static_cast<std::uint32_t>(gm)));
      CheckEveryWorkingLengthDivision(
          nines, FromDigits(c.Percent(50), std::string(4 * static_cast<std::size_t>(lew2), '9'),
                            RandomExponent(c)));
    }
  }
}

// Dividends that are the divisor times an integer whose last non-zero digit falls on a chosen
// place (any place, or one next to a block's edge): the exact quotient ends the division there,
// inside a block, at its first or last place, or in the single places at the end. The divisor is
// short enough for the product to keep all its digits.
TEST(Divide, ExactQuotientsEndAtEveryPlace) {
  oracle::EngineChoices c(20261218u);
  for (std::int32_t gm = 3; gm <= 98 && !HasFailure(); ++gm) {
    GmScope scope(gm);
    const int width = 4 * (gm - 2);
    for (int k = 0; k < 60 && !HasFailure(); ++k) {
      const int place = RandomPlace(c, width - 1);  // the quotient needs one digit of divisor
      const int divisor_digits =
          1 + static_cast<int>(c.Below(static_cast<std::uint32_t>(width - place - 1)));
      const std::string y = RandomDigits(c, divisor_digits, c.Percent(50));
      const mpz_class q(RandomDigits(c, place + 1, true), 10);
      const mpz_class x = mpz_class(y, 10) * q;
      CheckEveryWorkingLengthDivision(FromDigits(c.Percent(50), x.get_str(), RandomExponent(c)),
                                      FromDigits(c.Percent(50), y, RandomExponent(c)));
    }
  }
}

// The divisor image of the model (its grid, ten times the image): the first 4 (GM - 2) digits of
// the digit string with the leading digit at 10^(4 (GM - 2)).
mpz_class ModelDivisorImage(const CJD& divisor) {
  const int width = 4 * (GM - 2);
  const std::string s = DigitString(divisor).substr(0, static_cast<std::size_t>(width));
  return mpz_class(s, 10) * Pow10(width - static_cast<long>(s.size()) + 1);
}

// A dividend whose division by `divisor` reaches, at place `at`, a running difference R of
// m * D + delta, D the divisor image at that place (shortened there when the divisor's digit
// string is long): delta = 0 is a tie that ends the division at that place, delta = +-1 one that
// just misses. The dividend is built backwards from that place, R growing by a random multiple
// 0 .. 9 of each earlier divisor image, and kept when the R at place 0 leaves 10 * D - R as the
// image of a digit string; false when no draw does. This only shapes the operands: the model
// gives the expected quotient.
bool DividendReaching(oracle::Choices& c, const CJD& divisor, int at, int m, int delta,
                      CJD* dividend) {
  const int width = 4 * (GM - 2);
  std::vector<mpz_class> d(static_cast<std::size_t>(at) + 1);
  d[0] = ModelDivisorImage(divisor);
  for (std::size_t i = 1; i < d.size(); ++i) d[i] = d[i - 1] / 10;
  const mpz_class r_at = m * d.back() + delta;
  if (d.back() == 0 || r_at <= 0 || (at > 0 && r_at >= d[d.size() - 2])) return false;
  for (int attempt = 0; attempt < 60; ++attempt) {
    mpz_class r = r_at;
    for (int i = at - 1; i >= 0; --i) r += c.Below(10) * d[static_cast<std::size_t>(i)];
    const mpz_class e = 10 * d[0] - r;
    if (e < Pow10(width) || e >= Pow10(width + 1) || e % 10 != 0) continue;
    const mpz_class digits = e / 10;
    *dividend = FromDigits(c.Percent(50), digits.get_str(), RandomExponent(c));
    return true;
  }
  return false;
}

// Ties at chosen places: R = m * D exactly (the division ends there) or one away from it, with
// full-length divisors (whose images shorten from the second place on) and shorter ones.
TEST(Divide, TiesAtEveryPlace) {
  oracle::EngineChoices c(20261219u);
  for (std::int32_t gm = 3; gm <= 98 && !HasFailure(); ++gm) {
    GmScope scope(gm);
    const int places = 4 * (gm - 1);
    for (int k = 0; k < 60 && !HasFailure(); ++k) {
      const int limbs =
          c.Percent(50) ? gm : 1 + static_cast<int>(c.Below(static_cast<std::uint32_t>(gm)));
      const CJD divisor = RandomRecord(c, limbs, 60);
      const int at = RandomPlace(c, places);
      const int m = 1 + static_cast<int>(c.Below(c.Percent(10) ? 11 : 9));
      const int delta = static_cast<int>(c.Below(4)) - 1;  // -1, 0, 0, 1
      CJD dividend;
      if (DividendReaching(c, divisor, at, m, delta > 1 ? 0 : delta, &dividend))
        CheckEveryWorkingLengthDivision(dividend, divisor);
    }
  }
}

// The correction sum of a block of sixteen places, sum over j of (the digit of M at 10^(15-j)) *
// floor(L / 10^j), digit by digit as defined, against both forms of kernel/correction_sum.h: a
// table of edges (zero, single digits at either end, all nines, the eight-digit halves' borders)
// in every pairing, then random pairs, M often short (a shorter block, scaled up) or L short.
TEST(Divide, CorrectionSumAgreesWithItsDefinition) {
  const auto power = [](int k) {
    std::uint64_t p = 1;
    for (int i = 0; i < k; ++i) p *= 10;
    return p;
  };
  const auto definition = [&power](std::uint64_t m, std::uint64_t l) {
    std::uint64_t sum = 0;
    for (int j = 0; j < 16; ++j) sum += m / power(15 - j) % 10 * (l / power(j));
    return sum;
  };
  const auto check = [&definition](std::uint64_t m, std::uint64_t l) {
    SCOPED_TRACE("M " + std::to_string(m) + " L " + std::to_string(l));
    EXPECT_EQ(definition(m, l), cjd::detail::correction_sum(m, l));
    EXPECT_EQ(definition(m, l), cjd::detail::correction_sum_portable(m, l));
  };
  const std::uint64_t edges[] = {0,
                                 1,
                                 9,
                                 10,
                                 99999999,
                                 100000000,
                                 100000001,
                                 1000000000000000,
                                 9000000000000000,
                                 9999999999999999,
                                 9999999900000000,
                                 1234567890123456};
  for (std::uint64_t m : edges)
    for (std::uint64_t l : edges) check(m, l);
  std::mt19937_64 rng(20261217u);
  const std::uint64_t word = power(16);
  for (int k = 0; k < 100000 && !HasFailure(); ++k) {
    std::uint64_t m = rng() % word, l = rng() % word;
    if (k % 3 == 1) m -= m % power(static_cast<int>(rng() % 16));
    if (k % 3 == 2) l /= power(static_cast<int>(rng() % 16));
    check(m, l);
  }
}

// A random word, half the time one at the extremes (2^64 - 1, 0 or 1), so that carries and borrows
// reach their largest values.
std::uint64_t ExtremeWord(std::mt19937_64& rng) {
  switch (rng() % 4) {
    case 0:
      return ~std::uint64_t{0};
    case 1:
      return rng() % 2;
    default:
      return rng();
  }
}

// The words w[0 .. count-1] as one GMP integer, least significant first.
mpz_class WordsValue(const std::uint64_t* w, int count) {
  mpz_class v = 0;
  for (int i = count - 1; i >= 0; --i) {
    v <<= 64;
    v += mpz_class(std::to_string(w[i]), 10);
  }
  return v;
}

// multiply_subtract_words(w, h, count, a, carry) leaves W - (a H + carry) modulo 2^(64 count) in w
// and returns what it takes from above: (W' - (W - a H - carry)) / 2^(64 count), with W and H the
// integers of the words. Words at the extremes (0, 1, 2^64 - 1) often, so that every carry and
// borrow reaches its largest value, and counts of 1 .. 23 words.
TEST(Divide, MultiplySubtractWordsAgreesWithGmp) {
  std::mt19937_64 rng(20261218u);
  const auto word = [&rng] { return ExtremeWord(rng); };
  for (int k = 0; k < 20000 && !HasFailure(); ++k) {
    const int count = 1 + static_cast<int>(rng() % 23);
    std::uint64_t w[23], h[23];
    for (int i = 0; i < count; ++i) {
      w[i] = word();
      h[i] = word();
    }
    const std::uint64_t a = word(), carry = word();
    const mpz_class before = WordsValue(w, count);
    const mpz_class taken = mpz_class(std::to_string(a), 10) * WordsValue(h, count) +
                            mpz_class(std::to_string(carry), 10);
    const std::uint64_t out = cjd::detail::multiply_subtract_words(w, h, count, a, carry);
    const mpz_class after = WordsValue(w, count);
    SCOPED_TRACE("count " + std::to_string(count) + " a " + std::to_string(a));
    // W' = W - a H - carry + out 2^(64 count), with 0 <= W' < 2^(64 count).
    const mpz_class shifted = mpz_class(std::to_string(out), 10) << (64 * count);
    EXPECT_EQ(before - taken + shifted, after);
  }
}

// times_word_base_pass(in, out, count, carry) leaves the low 64 count bits of In 10^16 + carry in
// out and returns the rest; times_word_base_passes does two such passes at once, one in place.
// Words at the extremes often, counts of 1 .. 23 words.
TEST(Divide, TimesWordBasePassesAgreeWithGmp) {
  std::mt19937_64 rng(20261219u);
  const auto word = [&rng] { return ExtremeWord(rng); };
  const auto number = [](std::uint64_t v) { return mpz_class(std::to_string(v), 10); };
  const mpz_class base = number(10000000000000000u);
  for (int k = 0; k < 20000 && !HasFailure(); ++k) {
    const int count = 1 + static_cast<int>(rng() % 23);
    std::uint64_t x[23], from[23], to[23];
    for (int i = 0; i < count; ++i) {
      x[i] = word();
      from[i] = word();
    }
    const std::uint64_t x_carry = word(), carry = word();
    const mpz_class x_value = WordsValue(x, count) * base + number(x_carry);
    const mpz_class value = WordsValue(from, count) * base + number(carry);
    SCOPED_TRACE("count " + std::to_string(count));
    const std::uint64_t out = cjd::detail::times_word_base_pass(from, to, count, carry);
    EXPECT_EQ(value, WordsValue(to, count) + (number(out) << (64 * count)));
    std::uint64_t x_out = x_carry, out2 = carry;
    cjd::detail::times_word_base_passes(x, &x_out, from, to, count, &out2);
    EXPECT_EQ(x_value, WordsValue(x, count) + (number(x_out) << (64 * count)));
    EXPECT_EQ(value, WordsValue(to, count) + (number(out2) << (64 * count)));
  }
}

}  // namespace
