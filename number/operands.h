// The operands of the record and plain-array operations, as the operations take them in: the
// working length GM read and held to its range, and record operands aligned for the operations
// that need their exact value. These read the record CJD and the global GM, so they sit here, one
// layer above the limb kernels (kernel/), which see limb arrays, lengths and words only and are
// handed the bounds worked out here. The plain arrays' length is read here too: it is the same
// global with another range.
#ifndef CJD_NUMBER_OPERANDS_H
#define CJD_NUMBER_OPERANDS_H

#include <cstdint>

#include <cjd/cjd.h>
#include "kernel/limbs.h"
#include "number/contract.h"

namespace cjd::detail {

// ---- Working lengths ----------------------------------------------------------------------------

// GM as the record operations use it: checked in builds with contracts, clamped into
// 1 .. kMaxRecordWorkingLength otherwise, so that no loop bound derived from it can leave the
// 100-limb record.
inline int record_length(const char* function) {
  CJD_EXPECT_RECORD_LENGTH(function);
  static_cast<void>(function);
  return GM < 1 ? 1 : (GM > kMaxRecordWorkingLength ? kMaxRecordWorkingLength : GM);
}

// GM as the plain limb arrays use it: never negative, never above the largest supported length
// (the arrays themselves belong to the caller and hold at least GM limbs).
inline int plain_length(const char* function) {
  CJD_EXPECT_PLAIN_LENGTH(function);
  static_cast<void>(function);
  return GM < 0 ? 0 : (GM > kMaxPlainWorkingLength ? kMaxPlainWorkingLength : GM);
}

// ---- Alignment for operations that need the exact value ----------------------------------------

// True when the lowest digit of e, read from its top stored limb and mi alone, lies on a limb
// boundary. On the contract the lowest digit of e has the exponent mi + 1 - a - 4 * (lew - 1),
// a the digit count of the top limb, so e is aligned exactly when a = mi + 1 modulo 4: the top
// limb's magnitude lies in the one digit range that residue names (1000..9999 for 0, 1..9 for 1,
// 10..99 for 2, 100..999 for 3). Residues mod 4 survive 32-bit wrapping. A zero top limb, one of
// more than four digits, or a count outside 1 .. n answers false and takes the full path.
inline bool aligned_by_top_limb(const CJD* e, int n) {
  static constexpr std::uint32_t kLowest[4] = {1000, 1, 10, 100};
  static constexpr std::uint32_t kSpan[4] = {8999, 8, 89, 899};
  const std::uint32_t top_index = static_cast<std::uint32_t>(e->lew) - 1u;
  if (top_index >= static_cast<std::uint32_t>(n)) return false;
  const std::int32_t top = e->l[top_index];
  const std::uint32_t magnitude =
      top < 0 ? 0u - static_cast<std::uint32_t>(top) : static_cast<std::uint32_t>(top);
  const std::uint32_t residue = (static_cast<std::uint32_t>(e->mi) + 1u) & 3u;
  return magnitude - kLowest[residue] <= kSpan[residue];
}

// The full alignment behind align_operand: trusts nothing but the limbs below n (limbs of more
// than four digits are carried, the limbs in use counted afresh). Same contract and result as
// align_operand. Defined in number/record.cpp.
const CJD* align_exactly(CJD* e, int n, CJD* scratch);

// Aligns e for an operation that needs its exact value, e within the operations' contract (limbs
// of at most four digits and one sign, lew the limbs in use). When the aligned form fits the
// working length n, e is aligned in place (as zhengli does) and returned. A full-length record
// whose point is not on a limb boundary needs n + 1 limbs: e is then left exactly as it was, and
// its aligned form goes to scratch, which is returned. Either way the returned record's lew counts
// the limbs of the aligned form (at most n + 1) and its le10 their digits. A record already
// aligned (the common case for every operand seen twice) is recognised in O(1), inline.
inline const CJD* align_operand(CJD* e, int n, CJD* scratch) {
  return aligned_by_top_limb(e, n) ? e : align_exactly(e, n, scratch);
}

}  // namespace cjd::detail

#endif  // CJD_NUMBER_OPERANDS_H
