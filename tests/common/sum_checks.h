// What every sum and difference of records must satisfy, checked against exact arithmetic, and the
// kernel paths the sums run on: shared by the addition suite's property tests, the sums' kernel
// suite and the runner of the documented cases.
#ifndef CJD_TESTS_COMMON_SUM_CHECKS_H
#define CJD_TESTS_COMMON_SUM_CHECKS_H

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kernel/dispatch.h"
#include "support.h"

// The kernel paths of the sums this machine runs (kernel/dispatch.h), the portable one first.
inline std::vector<cjd::detail::KernelPath> OfferedPaths() {
  std::vector<cjd::detail::KernelPath> paths;
  for (int i = 0; i < cjd::detail::kKernelPaths; ++i) {
    const auto path = static_cast<cjd::detail::KernelPath>(i);
    if (cjd::detail::kernel_path_available(path)) paths.push_back(path);
  }
  return paths;
}

// Positions of the lowest limb of a record's exact aligned form (the weight of the limb at
// position k is 10000^k); for a zero record the lowest position that its fraction-limb count
// gives, floor((mi + 4) / 4).
inline int LowestLimb(const CJD& e) {
  if (ValueOf(e) == 0) return static_cast<int>(oracle::FloorDiv(std::int64_t{e.mi} + 4, 4));
  return static_cast<int>(oracle::FloorDiv(std::int64_t{e.mi} - e.le10 + 1, 4));
}

// Checks a sum or difference x + y or x - y of the records x and y (as they were before the
// call) against exact arithmetic: the exact sum of the two values, truncated toward zero to its
// top GM limbs on the limb grid of the units digit (oracle::TruncatedSum). The result's lowest
// limb is the lower of the operands' lowest limbs (a zero operand leaves the other's), raised as
// far as the truncation needs.
inline ::testing::AssertionResult SumIsRight(const CJD& x, const CJD& y, bool subtract,
                                             const CJD& got) {
  const int gm = GM;
  const oracle::Dec vx = oracle::ValueOf(x, gm);
  const oracle::Dec vy = subtract ? oracle::Negate(oracle::ValueOf(y, gm)) : oracle::ValueOf(y, gm);
  const oracle::Dec want = oracle::TruncatedSum(vx, vy, gm);
  const int lx = LowestLimb(x), ly = LowestLimb(y);
  const bool zx = oracle::IsZero(vx), zy = oracle::IsZero(vy);
  std::int64_t low = zx ? ly : (zy ? lx : std::min(lx, ly));
  if (zx && zy) low = std::min(lx, ly);
  if (!oracle::IsZero(want)) low = std::max(low, oracle::FloorDiv(oracle::Lead(want), 4) - gm + 1);
  const ::testing::AssertionResult valid = ValidRecord(got, gm);
  if (!valid) return valid;
  const oracle::Dec value = oracle::ValueOf(got, gm);
  if (oracle::Compare(value, want) != 0) {
    return ::testing::AssertionFailure() << "value " << oracle::ShowDec(value) << ", want "
                                         << oracle::ShowDec(want) << " in " << Show(got);
  }
  if (std::int64_t{got.mi} - got.le10 + 1 != 4 * low) {
    return ::testing::AssertionFailure() << "lowest digit at 10^" << got.mi - got.le10 + 1
                                         << ", want 10^" << 4 * low << " in " << Show(got);
  }
  return ::testing::AssertionSuccess();
}

// An operand after the call: the same value in aligned form, same flag; or, when its aligned form
// needs GM + 1 limbs, exactly the record it was.
inline ::testing::AssertionResult OperandKept(const CJD& before, const CJD& after) {
  const int gm = GM;
  if (ValueOf(before) == 0) {
    // Nothing to align; the digit count of a zero is not looked at by any operation.
    CJD want = before;
    want.le10 = after.le10;
    return SameRecord(want, after);
  }
  if (oracle::AlignedLimbCount(before, gm) > gm) return Untouched(before, after);
  if (ValueOf(after) != ValueOf(before)) {
    return ::testing::AssertionFailure() << "operand " << Show(before) << " became " << Show(after);
  }
  if (after.f_ != before.f_ || after.mi != before.mi ||
      std::int64_t{after.mi} - after.le10 + 1 != 4 * std::int64_t{LowestLimb(before)}) {
    return ::testing::AssertionFailure()
           << "operand " << Show(before) << " not aligned as " << Show(after);
  }
  return ::testing::AssertionSuccess();
}

#endif  // CJD_TESTS_COMMON_SUM_CHECKS_H
