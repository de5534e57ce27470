// The limb kernels' preconditions in the checked builds: a kernel called outside them stops with
// one line naming the kernel and the broken condition, while the edges their contracts take (empty
// ranges, the empty carry pass, shifts of any size, arrays worked on in place, a pointer into the
// middle of an array) run as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kernel/limbs.h"

namespace {

namespace k = cjd::detail;

#ifdef CJD_CHECK_CONTRACTS

struct BrokenCall {
  const char* kernel;  // the name the message gives
  std::function<void()> call;
};

TEST(KernelContractDeathTest, BrokenPreconditionsNameTheKernel) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  static std::int32_t l[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  static std::int32_t out[8];
  static std::int64_t wide[8];
  const BrokenCall kRows[] = {
      {"clamp_count", [] { k::clamp_count(3, -1); }},
      {"digit_string_length", [] { k::digit_string_length(-1, 0); }},
      {"limbs_in_use", [] { k::limbs_in_use(l, -1); }},
      {"limbs_in_use", [] { k::limbs_in_use(wide, -1); }},
      {"lowest_limb_in_use", [] { k::lowest_limb_in_use(l, -1); }},
      {"any_wide_limb", [] { k::any_wide_limb(l, -1); }},
      {"highest_mismatch", [] { k::highest_mismatch(l, out, -1); }},
      {"carry_pass", [] { k::carry_pass(wide, 3, 1); }},
      {"clear_limbs", [] { k::clear_limbs(l, 5, 2); }},
      {"negate_limbs", [] { k::negate_limbs(l, 5, 2); }},
      {"keep_top_limbs", [] { k::keep_top_limbs(l, -1, 4, out); }},
      {"keep_top_limbs", [] { k::keep_top_limbs(l, 4, -1, out); }},
      {"keep_top_limbs", [] { k::keep_top_limbs(l, 6, 4, l + 1); }},  // a moved part of t
      {"shift_limbs", [] { k::shift_limbs(l, 1, -1, out); }},
      {"shift_limbs", [] { k::shift_limbs(l, 1, 4, l + 2); }},  // a moved part of src
  };
  for (const BrokenCall& row : kRows) {
    SCOPED_TRACE(row.kernel);
    EXPECT_DEATH(row.call(), std::string("cjd: ") + row.kernel + ": precondition failed: ");
  }
}

#endif

// What the contracts allow runs in every build; the expected limbs are written out by hand.
TEST(KernelContract, EdgesTheContractsTake) {
  std::int64_t t[6] = {1, 2, 3, 4, 5, 6};
  k::carry_pass(t, 0, -1);  // the empty pass of a working length 0
  k::carry_pass(t, 2, 2);
  EXPECT_EQ((std::int64_t{1}), t[0]);
  EXPECT_EQ((std::int64_t{6}), t[5]);

  std::int32_t l[6] = {1, 2, 3, 4, 5, 6};
  k::clear_limbs(l, 3, 3);
  k::negate_limbs(l, 4, 4);
  k::clear_limbs(l + 4, -2, 0);  // below a pointer into the middle
  const std::int32_t cleared[6] = {1, 2, 0, 0, 5, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(cleared[i], l[i]) << i;

  std::int32_t in_place[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(2, k::keep_top_limbs(in_place, 6, 4, in_place));
  const std::int32_t kept[4] = {3, 4, 5, 6};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(kept[i], in_place[i]) << i;

  for (int shift : {100, -100, 4, -4}) {
    std::int32_t s[4] = {1, 2, 3, 4};
    k::shift_limbs(s, shift, 4, s);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(0, s[i]) << shift << " " << i;
  }
  std::int32_t none[1] = {7};
  EXPECT_EQ(0, k::limbs_in_use(none, 0));
  EXPECT_EQ(-4, k::digit_string_length(0, 0));
  EXPECT_EQ(0, k::clamp_count(5, 0));
}

// The top limbs kept from 32-bit limbs (the form the sums use, four limbs a vector) against the
// plain loop of the same kernel over 64-bit limbs: every count of limbs in use and kept up to
// forty, so that every alignment of the dropped limbs to a vector and every tail is met, with the
// arrays exactly as long as the contract lets the kernel touch (the sanitizers see any access
// past them), apart and in place.
TEST(KernelContract, TopLimbsKeptAsTheSimpleLoopKeepsThem) {
  for (int used = 0; used <= 40; ++used) {
    for (int n = 0; n <= 40; ++n) {
      std::vector<std::int64_t> wide(static_cast<std::size_t>(used));
      std::vector<std::int32_t> t(static_cast<std::size_t>(used));
      for (int i = 0; i < used; ++i) {
        t[static_cast<std::size_t>(i)] = 100 * i + 7;
        wide[static_cast<std::size_t>(i)] = 100 * i + 7;
      }
      std::vector<std::int32_t> want(static_cast<std::size_t>(n), -1);
      const int want_drop = k::keep_top_limbs(wide.data(), used, n, want.data());

      std::vector<std::int32_t> apart(static_cast<std::size_t>(n), -1);
      EXPECT_EQ(want_drop, k::keep_top_limbs(t.data(), used, n, apart.data())) << used << " " << n;
      EXPECT_EQ(want, apart) << "apart: used " << used << ", n " << n;

      std::vector<std::int32_t> in_place(static_cast<std::size_t>(std::max(used, n)), -1);
      std::copy(t.begin(), t.end(), in_place.begin());
      EXPECT_EQ(want_drop, k::keep_top_limbs(in_place.data(), used, n, in_place.data()))
          << used << " " << n;
      EXPECT_TRUE(std::equal(want.begin(), want.end(), in_place.begin()))
          << "in place: used " << used << ", n " << n;
    }
  }
}

}  // namespace
