// Addition and subtraction of records in every form: three operands, compound, with an integer,
// with the result in place of an operand, and with one record as both operands, on random
// operands against exact arithmetic and on every kernel path against the oracle of record. The
// documented cases are data (data/cases/add.cases, run by cases_test).
#include <algorithm>
#include <string>
#include <vector>

#include "kernel/dispatch.h"
#include "kernel/limbs.h"
#include "number/operands.h"
#include "oracle/generator.h"
#include "oracle/serial_sum.h"
#include "sum_checks.h"
#include "support.h"

namespace {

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
