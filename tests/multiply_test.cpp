// Multiplication of records, and by an integer in either order, against exact arithmetic and the
// pair kernel. The documented cases are data (data/cases/multiply.cases, run by cases_test).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "oracle/generator.h"
#include "oracle/pair_product.h"
#include "support.h"

namespace {

// ---- One record as both factors -------------------------------------------------------------

// The square of a record read twice through one address: the factor is only read.
TEST(Xxxx, SquareOfOneRecord) {
  GmScope gm(40);
  const CJD big = Rec(0, {214, 3421, 2222, 1234}, 16, 4, 16);  // 1.234222234210214e16
  CJD y = big, r;
  xxxx(&y, &y, &r);
  EXPECT_TRUE(Untouched(big, y));
  EXPECT_EQ(ValueOf(big) * ValueOf(big), ValueOf(r));
}

// ---- Products against exact arithmetic ------------------------------------------------------

// A record and its exact value: its limbs as one integer, e the exponent of its lowest stored
// digit.
struct Factor {
  CJD e;
  oracle::Dec v;
};

Factor Of(const CJD& e, int gm) {
  return Factor{e, oracle::ValueOf(e, gm)};
}

// A random valid record (the oracle's generator), sometimes the value zero with either flag; the
// limbs beyond the working length hold garbage, never read.
Factor RandomFactor(oracle::Choices& c, int gm) {
  oracle::RecordOptions options = oracle::TestRecords(gm, 0, 80);
  options.zero_percent = 4;
  options.garbage_above = true;
  return Of(oracle::RandomRecord(c, options), gm);
}

// Checks a product against the exact product of the limb strings: its digit string is that
// product, or the product's top GM limbs (truncated toward zero) when it is longer; the lowest
// digit has the exponent of the factors' lowest digits together (plus 4 per dropped limb).
::testing::AssertionResult ProductIsRight(const Factor& a, const Factor& b, const CJD& got) {
  const int gm = GM;
  const std::int32_t flag = a.e.f_ != b.e.f_ ? 1 : 0;
  if (got.f_ != flag)
    return ::testing::AssertionFailure() << "f_ " << got.f_ << " in " << Show(got);
  const ::testing::AssertionResult valid = ValidRecord(got, gm, flag);
  if (!valid) return valid;
  if (oracle::IsZero(a.v) || oracle::IsZero(b.v)) {
    if (got.mi != a.e.mi + b.e.mi) return ::testing::AssertionFailure() << "mi in " << Show(got);
    return ::testing::AssertionSuccess();
  }
  const oracle::Dec kept = oracle::TruncatedProduct(a.v, b.v, gm);
  mpz_class stored = 0;
  for (int i = got.lew - 1; i >= 0; --i) stored = stored * 10000 + got.l[i];
  if (stored != kept.m) {
    return ::testing::AssertionFailure()
           << "limbs " << stored.get_str() << ", want " << kept.m.get_str() << " in " << Show(got);
  }
  if (std::int64_t{got.mi} - got.le10 + 1 != kept.e) {
    return ::testing::AssertionFailure() << "lowest digit at 10^" << got.mi - got.le10 + 1
                                         << ", want 10^" << kept.e << " in " << Show(got);
  }
  return ::testing::AssertionSuccess();
}

TEST(Xxxx, PropertyEveryFormAgreesWithExactArithmetic) {
  oracle::EngineChoices c(99173);
  for (const PropertyRun& run : kPropertyRuns) {
    const std::int32_t gm = run.gm;
    GmScope scope(gm);
    for (int iter = 0; iter < run.iterations; ++iter) {
      const Factor a = RandomFactor(c, gm);
      const Factor b = RandomFactor(c, gm);
      SCOPED_TRACE(Show(a.e) + " x " + Show(b.e));
      {
        CJD r = RecFilled(0, {}, 0, 0, 0, kMagic);
        xxxx(&a.e, &b.e, &r);
        ASSERT_TRUE(ProductIsRight(a, b, r));
        ASSERT_TRUE(MagicKept(r, std::max({gm, 9, a.e.lew + b.e.lew}) + 1));
        // The value, as the exact value of the record.
        if (!oracle::IsZero(a.v) && !oracle::IsZero(b.v) && (a.e.lew + b.e.lew) <= gm) {
          ASSERT_EQ(ValueOf(a.e) * ValueOf(b.e), ValueOf(r));
        }
      }
      {
        CJD x = a.e;
        xxxx(&x, &b.e, &x);
        ASSERT_TRUE(ProductIsRight(a, b, x));
        CJD y = b.e;
        xxxx(&a.e, &y, &y);
        ASSERT_TRUE(ProductIsRight(a, b, y));
        CJD z = a.e;
        xxxx(&z, &z, &z);
        ASSERT_TRUE(ProductIsRight(a, a, z));
      }
      {
        const std::int32_t k = oracle::RandomInt32(c);
        const Factor f = Of(Int(k), gm);
        CJD r, s;
        xxxx(&a.e, k, &r);
        ASSERT_TRUE(ProductIsRight(a, f, r)) << "integer " << k;
        xxxx(k, &a.e, &s);
        ASSERT_TRUE(ProductIsRight(f, a, s)) << "integer " << k;
      }
    }
  }
}

// ---- Against the pair kernel, the product of record ------------------------------------------

// The product by xxxx and by the pair kernel (oracle/pair_product.h), both written over the same
// filled record: every field and all limbs must agree, those left alone included.
::testing::AssertionResult SameAsPairKernel(const CJD& a, const CJD& b) {
  CJD want = oracle::MagicRecord(), got = oracle::MagicRecord();
  oracle::PairColumnProduct(&a, &b, &want, oracle::WorkingLength());
  xxxx(&a, &b, &got);
  return Untouched(want, got);
}

// A random valid record of exactly len limbs (the oracle's generator, every pattern and top digit
// count), the limbs from the working length up never a limb.
CJD RecordOfLength(oracle::Choices& c, int len, int gm) {
  const oracle::RecordOptions options = oracle::TestRecords(len, 0, 60);
  CJD e;
  do {
    e = oracle::RandomRecord(c, options);
  } while (e.lew != len);
  for (int i = len; i < gm; ++i) e.l[i] = 0;
  return e;
}

// Random factors at every working length: a factor of every length 1 .. GM against one of any
// length and against a full-length one, and two full-length ones, in random signs.
TEST(Xxxx, EveryLengthAgreesWithPairKernelAndExactArithmetic) {
  oracle::EngineChoices c(40417);
  for (std::int32_t gm = 1; gm <= cjd::kMaxRecordWorkingLength; ++gm) {
    GmScope scope(gm);
    for (int len = 1; len <= gm; ++len) {
      const int other = 1 + static_cast<int>(c.Below(static_cast<std::uint32_t>(gm)));
      const std::pair<CJD, CJD> kPairs[] = {
          {RecordOfLength(c, len, gm), RecordOfLength(c, other, gm)},
          {RecordOfLength(c, len, gm), RecordOfLength(c, gm, gm)},
          {RecordOfLength(c, gm, gm), RecordOfLength(c, gm, gm)},
      };
      for (const auto& [a, b] : kPairs) {
        SCOPED_TRACE("GM " + std::to_string(gm) + ": " + Show(a) + " x " + Show(b));
        ASSERT_TRUE(SameAsPairKernel(a, b));
        CJD r;
        xxxx(&a, &b, &r);
        ASSERT_TRUE(ProductIsRight(Of(a, gm), Of(b, gm), r));
      }
    }
  }
}

// Factors whose products put runs of 9 and of 0 at the kept limbs' lower end: 10^k - 1 (all 9999
// limbs are the largest column sums), 10^k + 1, 10^k - 10^(k/2), and random digits, at lengths
// around the limb and word boundaries and the working length, in both signs, and zero. Their
// products, such as (10^k - 1)^2 = 10^(2k) - 2 10^k + 1 and (10^k - 1)(10^k + 1) = 10^(2k) - 1,
// leave the limbs just below the kept ones at 9999 or 0, where a carry from the columns below
// them decides the kept limbs or just fails to.
TEST(Xxxx, CarryBoundaryProductsAgreeWithPairKernelAndExactArithmetic) {
  oracle::EngineChoices c(5521);
  for (std::int32_t gm = 1; gm <= cjd::kMaxRecordWorkingLength; ++gm) {
    GmScope scope(gm);
    const int most = 4 * gm;
    const int kLengths[] = {1,
                            3,
                            4,
                            5,
                            8,
                            9,
                            16,
                            17,
                            std::max(1, most / 2),
                            std::max(1, most - 5),
                            most - 1,
                            most,
                            1 + static_cast<int>(c.Below(static_cast<std::uint32_t>(most)))};
    std::vector<std::string> shapes;
    for (const int k : kLengths) {
      if (k < 1 || k > most) continue;
      shapes.push_back(std::string(static_cast<std::size_t>(k), '9'));
      if (k >= 2) {
        shapes.push_back("1" + std::string(static_cast<std::size_t>(k - 2), '0') + "1");
        shapes.push_back(std::string(static_cast<std::size_t>(k - k / 2), '9') +
                         std::string(static_cast<std::size_t>(k / 2), '0'));
      }
      std::string digits(static_cast<std::size_t>(k), '0');
      for (char& d : digits) d = static_cast<char>('0' + c.Below(10));
      digits[0] = static_cast<char>('1' + c.Below(9));
      shapes.push_back(digits);
    }
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      for (std::size_t j = i; j < shapes.size(); ++j) {
        const bool negative = c.Below(2) == 0;
        const CJD a =
            FromDigits(negative, shapes[i], static_cast<std::int32_t>(c.Between(-40, 40)));
        const CJD b =
            FromDigits(!negative, shapes[j], static_cast<std::int32_t>(c.Between(-40, 40)));
        SCOPED_TRACE("GM " + std::to_string(gm) + ": " + Show(a) + " x " + Show(b));
        ASSERT_TRUE(SameAsPairKernel(a, b));
        ASSERT_TRUE(SameAsPairKernel(a, oracle::Negated(b, gm)));
        CJD r;
        xxxx(&a, &b, &r);
        ASSERT_TRUE(ProductIsRight(Of(a, gm), Of(b, gm), r));
      }
    }
    const CJD kZeros[] = {Int(0), Rec(1, {}, -1, 0, -4), Rec(0, {}, 12, 0, -4)};
    for (const CJD& zero : kZeros) {
      for (const std::string& shape : {shapes.front(), shapes.back()}) {
        const CJD x = FromDigits(c.Below(2) == 0, shape, 3);
        SCOPED_TRACE("GM " + std::to_string(gm) + ": " + Show(zero) + " x " + Show(x));
        ASSERT_TRUE(SameAsPairKernel(zero, x));
        ASSERT_TRUE(SameAsPairKernel(x, zero));
        ASSERT_TRUE(SameAsPairKernel(zero, zero));
      }
    }
  }
}

}  // namespace
