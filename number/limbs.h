// Internal limb helpers shared by the record operations and the plain limb arrays. Every repeated
// limb loop (digit count, limbs in use, carry pass, negation of a range) lives here once; each
// caller passes its own bounds.
#ifndef CJD_NUMBER_LIMBS_H
#define CJD_NUMBER_LIMBS_H

#include <cstdint>

#include "number/cjd.h"

namespace cjd_detail {

// GM as the record operations use it: clamped into 1 .. kMaxRecordWorkingLength so that no loop
// bound derived from it can leave the 100-limb record.
inline int record_length() {
  return GM < 1 ? 1 : (GM > kMaxRecordWorkingLength ? kMaxRecordWorkingLength : GM);
}

// GM as the plain limb arrays use it: never negative, never above the largest supported length
// (the arrays themselves belong to the caller and hold at least GM limbs).
inline int plain_length() {
  constexpr int kMaxPlain = kRecordLimbs - 1;
  return GM < 0 ? 0 : (GM > kMaxPlain ? kMaxPlain : GM);
}

// A stored limb count clamped into 0 .. n, for indexing: the operations trust the stored counts,
// but a count that a shift has pushed outside the working length must not address outside it.
inline int clamp_count(std::int32_t count, int n) {
  return count < 0 ? 0 : (count > n ? n : static_cast<int>(count));
}

// Decimal digits of |v|, counted by dividing by 10 with truncation; 0 for 0.
inline int digit_count(std::int64_t v) {
  // A normalised limb has at most four digits: counted by comparisons, without dividing.
  if (v > -kBase && v < kBase) {
    const std::int64_t a = v < 0 ? -v : v;
    return static_cast<int>(a >= 1000) + static_cast<int>(a >= 100) + static_cast<int>(a >= 10) +
           static_cast<int>(a >= 1);
  }
  int d = 0;
  while (v != 0) {
    v /= 10;
    ++d;
  }
  return d;
}

// Decimal digits of a limb string with lew limbs in use and the given top limb:
// 4 * (lew - 1) + the digits of the top limb, which is -4 for the value zero.
inline std::int32_t digit_string_length(int lew, std::int64_t top) {
  return lew > 0 ? 4 * (lew - 1) + digit_count(top) : -4;
}

// Limbs in use among l[0] .. l[n-1]: index of the highest non-zero limb plus one, 0 when none.
inline int limbs_in_use(const std::int32_t* l, int n) {
  int i = n - 1;
  while (i >= 0 && l[i] == 0) --i;
  return i + 1;
}

// True when some limb of l[0] .. l[len-1] has more than four digits. |v| <= 9999 exactly when
// v + 9999, wrapped to unsigned, is at most 2 * 9999; the loop has no early exit so that it runs
// branch-free over whole vectors.
inline bool any_wide_limb(const std::int32_t* l, int len) {
  constexpr std::uint32_t kMaxLimb = kBase - 1;
  std::uint32_t wide = 0;
  for (int i = 0; i < len; ++i)
    wide |= static_cast<std::uint32_t>(static_cast<std::uint32_t>(l[i]) + kMaxLimb > 2 * kMaxLimb);
  return wide != 0;
}

// Carry pass over l[from] .. l[to-1]: each limb keeps its remainder mod 10000 (truncating, with the
// dividend's sign) and passes the quotient up into the next limb; l[to] receives the last carry and
// is not reduced. For limbs of one sign the result has limbs of that sign with |l[i]| <= 9999.
template <class Limb>
inline void carry_pass(Limb* l, int from, int to) {
  for (int i = from; i < to; ++i) {
    l[i + 1] += l[i] / kBase;
    l[i] %= kBase;
  }
}

// Negates l[from] .. l[to-1]. Computed in unsigned arithmetic so that even a limb of INT32_MIN in a
// record a caller wrote by hand wraps instead of overflowing.
inline void negate_limbs(std::int32_t* l, int from, int to) {
  for (int i = from; i < to; ++i)
    l[i] = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(l[i]));
}

// Narrows a field computed in 64 bits from stored fields back to 32 bits, wrapping like 32-bit
// arithmetic. Fields derived from the counts of valid records never come near the limit.
inline std::int32_t wrap32(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

// Sets l[from] .. l[to-1] to 0.
inline void clear_limbs(std::int32_t* l, int from, int to) {
  for (int i = from; i < to; ++i) l[i] = 0;
}

// Aligns e for an operation that needs its exact value. When the aligned form fits the working
// length n, e is aligned in place (as zhengli does) and returned. A full-length record whose point
// is not on a limb boundary needs n + 1 limbs: e is then left exactly as it was, and its aligned
// form goes to scratch, which is returned. Either way the returned record's lew counts the limbs
// of the aligned form (at most n + 1) and its le10 their digits.
const CJD* align_operand(CJD* e, int n, CJD* scratch);

}  // namespace cjd_detail

#endif  // CJD_NUMBER_LIMBS_H
