// The sum kernels of kernel/sums.h called directly, on every kernel path this machine runs,
// against the grid's value computed with GMP. The record operations reach only the grids their
// layouts make (and the vector kernels only above kSerialSumWidth); these reach the rest: grids
// of every width from the narrowest on every kernel, operands shorter than a vector at every
// offset, operand arrays exactly as long as their limbs (so that the sanitizers see any read
// past them), and the preconditions as checks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/dispatch.h"
#include "kernel/sums.h"
#include "kernel/sums_avx2.h"
#include "kernel/sums_avx512.h"
#include "kernel/sums_sse2.h"
#include "oracle/generator.h"
#include "sum_checks.h"
#include "support.h"

namespace {

using cjd::detail::GridOperand;
using cjd::detail::KernelPath;
using cjd::detail::kSumGridLimbs;
using cjd::detail::kSumGroupLimbs;

// The grids are aligned as number/add.cpp aligns its grid: to whole groups.
constexpr std::size_t kGroupBytes = kSumGroupLimbs * sizeof(std::int32_t);

// One operand's limbs, held at exactly their length.
struct Operand {
  std::vector<std::int32_t> limbs;
  int offset = 0;
  bool negate = false;
  GridOperand grid() const {
    return {limbs.data(), static_cast<int>(limbs.size()), offset, negate};
  }
};

// The value the kernel is given: each operand's limbs l[i] at the weight 10000^(offset + i),
// negated when it says so, and the sticky limb at 10000^0.
mpz_class GridValue(const GridOperand& a, const GridOperand& b, std::int32_t sticky) {
  mpz_class value = sticky;
  for (const GridOperand* o : {&a, &b}) {
    for (int i = 0; i < o->len; ++i) {
      mpz_class weight;
      mpz_ui_pow_ui(weight.get_mpz_t(), 10000, static_cast<unsigned long>(o->offset + i));
      value += (o->negate ? -o->l[i] : o->l[i]) * weight;
    }
  }
  return value;
}

// Checks the kernel's output against the value: the return tells the value's sign, every limb
// of t[0] .. t[width-1] is of that sign with at most four digits, they make the value, and used
// counts the limbs up to the highest non-zero one.
::testing::AssertionResult SumIs(const mpz_class& want, bool negative, const std::int32_t* t,
                                 int width, int used) {
  if (negative != (want < 0)) {
    return ::testing::AssertionFailure() << "sign " << negative << " for " << want.get_str();
  }
  mpz_class got = 0;
  int highest = -1;
  for (int i = width - 1; i >= 0; --i) {
    if (t[i] < -9999 || t[i] > 9999 || (t[i] < 0 && !negative) || (t[i] > 0 && negative)) {
      return ::testing::AssertionFailure() << "limb t[" << i << "] = " << t[i];
    }
    if (t[i] != 0 && highest < 0) highest = i;
    got = got * 10000 + t[i];
  }
  if (got != want) {
    return ::testing::AssertionFailure() << got.get_str() << " instead of " << want.get_str();
  }
  if (used != highest + 1) {
    return ::testing::AssertionFailure() << "used " << used << " instead of " << highest + 1;
  }
  return ::testing::AssertionSuccess();
}

// A random operand of len limbs of one sign at the offset: the magnitudes drawn from 0 .. 9999,
// all 9999 (the longest carry runs), or mostly zero; the top limb non-zero unless `zero_top`.
Operand RandomOperand(oracle::Choices& c, int len, int offset, bool zero_top) {
  Operand o;
  o.offset = offset;
  o.negate = c.Percent(50);
  const bool negative = c.Percent(50);
  const auto shape = c.Below(3);
  for (int i = 0; i < len; ++i) {
    std::int32_t m = shape == 0   ? static_cast<std::int32_t>(c.Below(10000))
                     : shape == 1 ? 9999
                                  : (c.Percent(20) ? static_cast<std::int32_t>(c.Below(10000)) : 0);
    if (i == len - 1) m = zero_top ? 0 : std::max<std::int32_t>(m, 1);
    o.limbs.push_back(negative ? -m : m);
  }
  return o;
}

// The sign of an operand's contribution: 1, -1, or 0 when its limbs are all zero.
int ContributionSign(const Operand& o) {
  for (const std::int32_t limb : o.limbs) {
    if (limb != 0) return (limb < 0) != o.negate ? -1 : 1;
  }
  return 0;
}

// Runs every kernel entry on the case under every offered path, each on a grid filled with
// values the kernel must not rely on.
void ExpectEveryKernel(const Operand& x, const Operand& y, std::int32_t sticky, int width) {
  const GridOperand a = x.grid(), b = y.grid();
  const int sa = ContributionSign(x), sb = ContributionSign(y);
  const bool opposite = std::min({sa, sb, sticky}) < 0 && std::max({sa, sb, sticky}) > 0;
  const mpz_class want = GridValue(a, b, sticky);
  const KernelPath saved = cjd::detail::kernel_path();
  for (const KernelPath path : OfferedPaths()) {
    ASSERT_TRUE(cjd::detail::force_kernel_path(path));
    SCOPED_TRACE(cjd::detail::kernel_path_name(path));
    for (int entry = 0; entry < 3; ++entry) {
      alignas(kGroupBytes) std::int32_t t[kSumGridLimbs];
      std::fill(t, t + kSumGridLimbs, kMagic);
      int used = -1;
      const bool negative =
          entry == 0   ? cjd::detail::sum_on_grid(a, b, sticky, opposite, width, t, &used)
          : entry == 1 ? cjd::detail::sum_on_grid_vectors(a, b, sticky, opposite, width, t, &used)
                       : cjd::detail::sum_on_grid_serial(a, b, sticky, width, t, &used);
      ASSERT_TRUE(SumIs(want, negative, t, width, used)) << "entry " << entry;
      // Nothing beyond the whole groups over the width is written.
      const int padded = (width + kSumGroupLimbs - 1) / kSumGroupLimbs * kSumGroupLimbs;
      for (int i = padded; i < kSumGridLimbs; ++i) ASSERT_EQ(kMagic, t[i]) << "t[" << i << "]";
    }
  }
  cjd::detail::force_kernel_path(saved);
}

std::string Describe(const Operand& x, const Operand& y, std::int32_t sticky, int width) {
  const auto one = [](const Operand& o) {
    std::string s = (o.negate ? "-[" : "[");
    for (const std::int32_t limb : o.limbs) s += std::to_string(limb) + " ";
    return s + "]@" + std::to_string(o.offset);
  };
  return "width " + std::to_string(width) + ": " + one(x) + " + " + one(y) + " + sticky " +
         std::to_string(sticky);
}

// Every width up to five groups, operands of every length up to the width's room at random
// offsets, with and without a sticky limb.
TEST(Sums, EveryKernelGivesTheGridsValueAtEveryWidth) {
  oracle::EngineChoices c(20261231);
  for (int width = cjd::detail::kSumHeadroomLimbs; width <= 80; ++width) {
    const int room = width - cjd::detail::kSumHeadroomLimbs;
    for (int i = 0; i < 24; ++i) {
      // A sticky limb stands for an operand wholly below the other: it comes with one operand
      // at most, which lies above it.
      const bool with_sticky = room >= 1 && i % 4 == 3;
      const int low = with_sticky ? 1 : 0;
      const int len_a = static_cast<int>(c.Below(static_cast<std::uint32_t>(room - low + 1)));
      const int len_b =
          with_sticky ? 0 : static_cast<int>(c.Below(static_cast<std::uint32_t>(room + 1)));
      const Operand x = RandomOperand(
          c, len_a,
          low + static_cast<int>(c.Below(static_cast<std::uint32_t>(room - low - len_a + 1))),
          c.Percent(5));
      const Operand y = RandomOperand(
          c, len_b, static_cast<int>(c.Below(static_cast<std::uint32_t>(room - len_b + 1))),
          c.Percent(5));
      const std::int32_t sticky = with_sticky ? (c.Percent(50) ? 1 : -1) : 0;
      SCOPED_TRACE(Describe(x, y, sticky, width));
      ExpectEveryKernel(x, y, sticky, width);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// Opposite contributions whose tops meet at one position: one operand a copy of the other's top
// limbs, so that they cancel there and the sign lies lower (or the sum is zero), at every
// alignment of the two operands to a vector's lanes.
TEST(Sums, EveryKernelGivesTheGridsValueWhenTheTopsCancel) {
  oracle::EngineChoices c(20261232);
  for (int width = 4; width <= 72; width += 3) {
    const int room = width - cjd::detail::kSumHeadroomLimbs;
    for (int len = 1; len <= room; len += 1 + len / 8) {
      Operand x = RandomOperand(
          c, len, static_cast<int>(c.Below(static_cast<std::uint32_t>(room - len + 1))), false);
      const int keep = 1 + static_cast<int>(c.Below(static_cast<std::uint32_t>(len)));
      Operand y;
      y.limbs.assign(x.limbs.end() - keep, x.limbs.end());
      y.offset = x.offset + len - keep;
      y.negate = !x.negate;
      if (c.Percent(30)) std::fill(x.limbs.begin(), x.limbs.end() - keep, 0);
      SCOPED_TRACE(Describe(x, y, 0, width));
      ExpectEveryKernel(x, y, 0, width);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// The widest grid: two operands of a record's limbs as far apart as the grid allows.
TEST(Sums, EveryKernelGivesTheGridsValueOnTheWidestGrid) {
  oracle::EngineChoices c(20261233);
  const int width = kSumGridLimbs;
  const int len = cjd::kRecordLimbs;
  for (int i = 0; i < 16; ++i) {
    const Operand x = RandomOperand(c, len, static_cast<int>(c.Below(4)), false);
    const Operand y = RandomOperand(c, len, width - 2 - len - static_cast<int>(c.Below(4)), false);
    SCOPED_TRACE(Describe(x, y, 0, width));
    ExpectEveryKernel(x, y, 0, width);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// ---- Sums kept in registers -------------------------------------------------------------------

// A kernel that sums a short grid in registers and writes the sum's top n limbs straight out,
// given the sum's sign and its limbs in use as its caller predicts them (sum_on_grid's operands).
using KeptKernel = cjd::detail::KeptSum (*)(const GridOperand&, const GridOperand&, std::int32_t,
                                            bool, bool, int, int, int, std::int32_t*);
struct KeptKernelRow {
  const char* name;
  KernelPath path;  // the processor must offer it
  KeptKernel kernel;
  int narrowest_n;  // the shortest working length it takes
};

std::vector<KeptKernelRow> KeptKernels() {
  std::vector<KeptKernelRow> rows;
#ifdef CJD_SUMS_SSE2
  rows.push_back({"sse2", KernelPath::kSse2,
                  [](const GridOperand& a, const GridOperand& b, std::int32_t sticky, bool opposite,
                     bool negative, int used, int width, int n, std::int32_t* out) {
                    return cjd::detail::sum_sse2_keeping_top(a, b, sticky, opposite, negative, used,
                                                             width, n, out);
                  },
                  cjd::detail::kSse2Lanes});
#endif
#ifdef CJD_SUMS_KEPT_AVX2
  rows.push_back({"avx2", KernelPath::kAvx2,
                  [](const GridOperand& a, const GridOperand& b, std::int32_t sticky, bool opposite,
                     bool negative, int used, int width, int n, std::int32_t* out) {
                    return cjd::detail::sum_avx2_keeping_top(a, b, sticky, opposite, negative, used,
                                                             width, n, out);
                  },
                  cjd::detail::kAvx2KeptLanes});
#endif
#ifdef CJD_SUMS_KEPT_AVX512
  rows.push_back({"avx512", KernelPath::kAvx512,
                  [](const GridOperand& a, const GridOperand& b, std::int32_t sticky, bool opposite,
                     bool negative, int used, int width, int n, std::int32_t* out) {
                    return cjd::detail::sum_avx512_keeping_top(a, b, sticky, opposite, negative,
                                                               used, width, n, out);
                  },
                  kSumGroupLimbs});
#endif
  return rows;
}

// The magnitude's base-10000 limbs, lowest first.
std::vector<std::int32_t> MagnitudeLimbs(mpz_class v) {
  std::vector<std::int32_t> limbs;
  v = abs(v);
  while (v != 0) {
    const mpz_class low = v % 10000;
    limbs.push_back(static_cast<std::int32_t>(low.get_si()));
    v /= 10000;
  }
  return limbs;
}

// On grids of 17 to 64 limbs, with the sign the operands tell: given the limbs in use the sum
// has, out[0] .. out[n-1] hold its top n limbs with its sign (0 above them), and the kernel tells
// how many it dropped and the top one; given the other count it may be given (the grid's top
// position or one above) it declines and writes nothing: the carry out of the top that a 9999
// passes on, a top limb that cancels.
// Nothing at or beyond out[n] is ever written. The operands lie in record-long arrays with
// garbage beyond their limbs, which the kernels may read but must not use; out is the second
// operand's own array in some cases (every limb is read before one is written).
TEST(Sums, KeptKernelsKeepTheTopLimbsOrDecline) {
  oracle::EngineChoices c(20261218);
  for (const KeptKernelRow& row : KeptKernels()) {
    if (!cjd::detail::kernel_path_available(row.path)) continue;
    SCOPED_TRACE(row.name);
    for (int width = kSumGroupLimbs + 1; width <= cjd::detail::kKeptLimbs; ++width) {
      const int room = width - cjd::detail::kSumHeadroomLimbs;
      for (int i = 0; i < 60; ++i) {
        // One case in four has a sticky limb: then the second operand is left out, and the first
        // lies above position 0.
        const bool with_sticky = i % 4 == 3;
        const int len_a = 1 + static_cast<int>(c.Below(static_cast<std::uint32_t>(room - 1)));
        const int len_b =
            with_sticky ? 0 : 1 + static_cast<int>(c.Below(static_cast<std::uint32_t>(room)));
        Operand x = RandomOperand(
            c, len_a, static_cast<int>(c.Below(static_cast<std::uint32_t>(room - len_a + 1))),
            false);
        Operand y = RandomOperand(
            c, len_b, static_cast<int>(c.Below(static_cast<std::uint32_t>(room - len_b + 1))),
            false);
        const std::int32_t sticky = with_sticky ? (c.Percent(50) ? 1 : -1) : 0;
        // The record sums never negate the first operand.
        x.negate = false;
        // The grid is as wide as the higher operand reaches.
        Operand& higher = with_sticky || x.offset + len_a >= y.offset + len_b ? x : y;
        higher.offset = room - static_cast<int>(higher.limbs.size());
        if (with_sticky) y.offset = 0;
        const bool opposite =
            ContributionSign(x) * (with_sticky ? sticky : ContributionSign(y)) < 0;
        const int sign = cjd::detail::sign_from_operands(x.grid(), y.grid(), sticky, opposite);
        if (sign < 0) continue;  // the grid, not the operands, tells the sign: not these kernels'
        const mpz_class want = GridValue(x.grid(), y.grid(), sticky);
        const std::vector<std::int32_t> magnitude = MagnitudeLimbs(want);
        const int used = static_cast<int>(magnitude.size());
        const int n = row.narrowest_n + static_cast<int>(c.Below(static_cast<std::uint32_t>(
                                            cjd::kMaxRecordWorkingLength - row.narrowest_n + 1)));
        // The kernels take the grid's top position or one above it as the guess.
        const int top = room;
        for (const int guess : {top, top + 1}) {
          SCOPED_TRACE(Describe(x, y, sticky, width) + ", n " + std::to_string(n) + ", guess " +
                       std::to_string(guess));
          std::vector<std::int32_t> a_limbs(cjd::kRecordLimbs, kMagic);
          std::copy(x.limbs.begin(), x.limbs.end(), a_limbs.begin());
          std::vector<std::int32_t> out(cjd::kRecordLimbs, kMagic);
          std::vector<std::int32_t> b_limbs = out;
          std::copy(y.limbs.begin(), y.limbs.end(), b_limbs.begin());
          const bool in_place = c.Percent(50);
          if (in_place) out = b_limbs;
          GridOperand a = x.grid(), b = y.grid();
          a.l = a_limbs.data();
          b.l = in_place ? out.data() : b_limbs.data();
          const std::vector<std::int32_t> before = out;
          const cjd::detail::KeptSum got =
              row.kernel(a, b, sticky, opposite, sign == 1, guess, width, n, out.data());
          if (guess != used) {
            ASSERT_EQ(-1, got.used);
            ASSERT_EQ(before, out);
            continue;
          }
          ASSERT_EQ(used, got.used);
          ASSERT_EQ(want < 0, got.negative);
          const int drop = used > n ? used - n : 0;
          ASSERT_EQ(drop, got.drop);
          const std::int32_t s = want < 0 ? -1 : 1;
          for (int k = 0; k < cjd::kRecordLimbs; ++k) {
            const std::int32_t expect = k >= n            ? before[k]
                                        : k + drop < used ? s * magnitude[k + drop]
                                                          : 0;
            ASSERT_EQ(expect, out[k]) << "out[" << k << "]";
          }
          ASSERT_EQ(s * magnitude[used - 1], got.top_limb);
        }
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

#ifdef CJD_CHECK_CONTRACTS

// Each precondition broken on its own, the rest kept, stops sum_on_grid naming the condition.
TEST(SumsDeathTest, BrokenPreconditionsAreCaught) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  alignas(kGroupBytes) std::int32_t t[kSumGridLimbs] = {};
  int used = 0;
  const std::int32_t five[] = {5, 0, 7};
  const std::int32_t mixed[] = {5, -3};
  const std::int32_t wide[] = {10000};
  const GridOperand ok{five, 3, 1, false};
  const GridOperand none{nullptr, 0, 0, false};
  struct Row {
    GridOperand a, b;
    std::int32_t sticky;
    bool opposite;
    int width;
    const char* what;
  };
  const Row kRows[] = {
      {ok, none, 0, false, kSumGridLimbs + 16, "width"},
      {ok, none, 0, false, 1, "width"},
      {ok, none, 0, false, 5, "fits_grid"},  // the top limb in the headroom
      {{five, 3, -1, false}, none, 0, false, 8, "fits_grid"},
      {{five, -1, 0, false}, none, 0, false, 8, "fits_grid"},
      {{t + 4, 3, 1, false}, none, 0, false, 8, "fits_grid"},  // the operand inside the grid
      {{mixed, 2, 1, false}, none, 0, false, 8, "limbs_of_one_sign"},
      {{wide, 1, 1, false}, none, 0, false, 8, "limbs_of_one_sign"},
      {ok, none, 2, false, 8, "sticky"},
      {{five, 3, 0, false}, none, 1, false, 8, "sticky"},  // a sticky limb under the operand
      {ok, ok, 1, false, 8, "sticky"},                     // a sticky limb with two operands
      {ok, none, 0, true, 8, "opposite_signs"},
      {ok, none, -1, false, 8, "opposite_signs"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    EXPECT_DEATH(
        cjd::detail::sum_on_grid(row.a, row.b, row.sticky, row.opposite, row.width, t, &used),
        std::string("cjd: sum_on_grid: precondition failed: .*") + row.what);
  }
}

#endif

// The tests above run every path this machine offers: a vector path that the processor has must
// be among them, so that none is left untested where it could run. Each is named as
// CJD_KERNEL_PATH spells it.
TEST(Sums, EveryPathTheProcessorRunsIsOffered) {
  const std::vector<KernelPath> offered = OfferedPaths();
  const auto has = [&offered](KernelPath path) {
    return std::find(offered.begin(), offered.end(), path) != offered.end();
  };
  EXPECT_TRUE(has(KernelPath::kPortable));
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  EXPECT_TRUE(has(KernelPath::kSse2));
  EXPECT_EQ(__builtin_cpu_supports("avx2") != 0, has(KernelPath::kAvx2));
  EXPECT_EQ(__builtin_cpu_supports("avx512f") != 0, has(KernelPath::kAvx512));
#endif
  const char* const kNames[] = {"portable", "sse2", "avx2", "avx512"};
  static_assert(sizeof kNames / sizeof kNames[0] == cjd::detail::kKernelPaths, "a name a path");
  for (int i = 0; i < cjd::detail::kKernelPaths; ++i) {
    EXPECT_STREQ(kNames[i], cjd::detail::kernel_path_name(static_cast<KernelPath>(i)));
  }
}

}  // namespace
