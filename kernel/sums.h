// The carries of a sum of two limb strings, resolved without a carry chain.
//
// A sum or difference of two records is laid out on a grid of limbs, one value per limb: the
// limbs of the two operands added (or subtracted) where they overlap. Each operand's limbs have
// one sign and at most four digits, so a grid value lies within -19998 .. 19998, and within
// -9999 .. 9999 when the two contributions have opposite signs. The kernel turns such a grid into
// the limbs of its value: every limb of one sign, at most four digits, in place.
//
// Why no carry chain is needed: the sign of the value is the sign of the grid's top non-zero
// limb (with one sign throughout that is plain; with opposite signs every lower limb is below
// 10000 in magnitude, and sum(9999 * 10000^i, i < k) < 10000^k), so the magnitude u = |value| is
// formed limb by limb (each value negated when the sign is negative), and its carries are those of
// a sum of limbs in 0 .. 19999 with no limb receiving more than one carry:
//   - limbs of one sign: u_i = |t_i| in 0 .. 19998;
//   - opposite signs: u_i in -9999 .. 9999; adding 10000 to u_0 and 9999 to every higher limb of
//     the padded grid adds exactly 10000^L (L the padded width) and puts every limb in 0 .. 19999;
//     the carry out of the top is that 10000^L and is dropped.
// A limb then passes a carry up when it generates one (u_i >= 10000) or when it propagates the
// one it receives (u_i == 9999). With G and P those limbs' bit masks, the carries into the limbs
// are ((G << 1) + P) ^ P, one addition of masks across as many 64-bit words as the grid needs:
// each run of propagating limbs above a generating one is crossed by the binary carry of that
// addition (G and P never share a bit).
#ifndef CJD_KERNEL_SUMS_H
#define CJD_KERNEL_SUMS_H

#include <algorithm>
#include <cstdint>
#include <functional>

#include <cjd/base.h>
#include "kernel/contract.h"

// The grid never overlaps the operands; saying so lets the compiler vectorise the placing loops.
#if defined(__GNUC__)
#define CJD_SUMS_RESTRICT __restrict__
#else
#define CJD_SUMS_RESTRICT
#endif

namespace cjd::detail {

// Limbs of one group: the vector kernels work through the grid sixteen limbs at a time, one
// AVX-512 vector or four SSE2 vectors, whose comparison results pack into one 16-bit mask.
constexpr int kSumGroupLimbs = 16;

// Limbs of a sum's grid: two operands of at most GM + 1 limbs, at most GM + 1 apart, two limbs of
// headroom; rounded up to whole groups, which the vector kernels read and write through.
constexpr int kSumGridLimbs =
    (3 * kRecordLimbs + 2 + kSumGroupLimbs - 1) / kSumGroupLimbs * kSumGroupLimbs;

// Limbs kept free above the operands at the top of every grid: they hold any carry of the sum
// (|sum| < 2 * 10000^hi for operands below position hi).
constexpr int kSumHeadroomLimbs = 2;

// The largest magnitude of an operand's limb: four digits.
constexpr std::int32_t kMaxLimbMagnitude = kBase - 1;

// One operand on the grid: its limbs l[0] .. l[len-1] (one sign, at most four digits each) land
// at positions offset .. offset + len - 1, negated when `negate`. len 0 leaves it out. Only
// l[0] .. l[len-1] are read.
struct GridOperand {
  const std::int32_t* l;
  int len;
  int offset;
  bool negate;
};

// ---- The kernels' preconditions, for CJD_KERNEL_ASSERT -----------------------------------------

// The operand lies on the grid t[0] .. t[width-1] below its headroom (or is left out), and its
// limbs do not overlap the kSumGridLimbs-limb array at t.
inline bool fits_grid(const GridOperand& o, int width, const std::int32_t* t) {
  if (o.len == 0) return true;
  if (o.len < 0 || o.offset < 0 ||
      std::int64_t{o.offset} + o.len > std::int64_t{width} - kSumHeadroomLimbs) {
    return false;
  }
  const std::less<const std::int32_t*> before;
  return !before(o.l, t + kSumGridLimbs) || !before(t, o.l + o.len);
}

// The operand's limbs have at most four digits and one sign.
inline bool limbs_of_one_sign(const GridOperand& o) {
  bool positive = false, negative = false;
  for (int i = 0; i < o.len; ++i) {
    if (o.l[i] > kMaxLimbMagnitude || o.l[i] < -kMaxLimbMagnitude) return false;
    positive = positive || o.l[i] > 0;
    negative = negative || o.l[i] < 0;
  }
  return !(positive && negative);
}

// Whether contributions of both signs meet on the grid: the operands' non-zero limbs (negated
// when the operand says so) and the sticky limb. Operands within limbs_of_one_sign.
inline bool contributions_of_both_signs(const GridOperand& a, const GridOperand& b,
                                        std::int32_t sticky) {
  bool positive = sticky > 0, negative = sticky < 0;
  for (const GridOperand* o : {&a, &b}) {
    for (int i = 0; i < o->len; ++i) {
      if (o->l[i] == 0) continue;
      const bool limb_negative = (o->l[i] < 0) != o->negate;
      positive = positive || !limb_negative;
      negative = negative || limb_negative;
    }
  }
  return positive && negative;
}

// The preconditions every sum kernel below states, checked where it is written (a failure names
// that kernel): a width within the grid array, with room for the headroom; operands on the grid
// below it, apart from t, with limbs of at most four digits and one sign; a sticky limb of -1, 0
// or 1 standing for an operand that lies wholly below the other, so with at most one operand, and
// below it. The kernels that take opposite_signs check it as well.
#define CJD_EXPECT_SUM_GRID(a, b, sticky, width, t)                                                \
  do {                                                                                             \
    CJD_KERNEL_ASSERT((width) >= ::cjd::detail::kSumHeadroomLimbs &&                               \
                      (width) <= ::cjd::detail::kSumGridLimbs);                                    \
    CJD_KERNEL_ASSERT(::cjd::detail::fits_grid((a), (width), (t)) &&                               \
                      ::cjd::detail::fits_grid((b), (width), (t)));                                \
    CJD_KERNEL_ASSERT(::cjd::detail::limbs_of_one_sign(a) && ::cjd::detail::limbs_of_one_sign(b)); \
    CJD_KERNEL_ASSERT((sticky) >= -1 && (sticky) <= 1);                                            \
    CJD_KERNEL_ASSERT((sticky) == 0 ||                                                             \
                      (((a).len == 0 || (b).len == 0) && ((a).len == 0 || (a).offset >= 1) &&      \
                       ((b).len == 0 || (b).offset >= 1)));                                        \
  } while (false)

// The sum of a and b (and of `sticky`, a value of -1, 0 or 1 at position 0, where neither operand
// lies: it stands for an operand wholly below the other, which is then the only one) on the grid
// t[0] .. t[width-1] of a kSumGridLimbs-limb array: afterwards t holds the limbs of the sum, every
// one of them of its sign and at most four digits, and *used the limbs in use (the highest non-zero
// limb's index + 1, 0 for zero); limbs from width up to the next multiple of kSumGroupLimbs may
// have been written. Returns whether the sum is negative. The operands must fit the grid with the
// headroom free (offset + len <= width - kSumHeadroomLimbs, width <= kSumGridLimbs), not overlap
// t, and have contributions of opposite signs exactly when opposite_signs says so (a sticky limb
// counts as a contribution; CJD_EXPECT_SUM_GRID above). Runs the kernel path in use
// (kernel/dispatch.h); every path gives the same limbs.
bool sum_on_grid_vectors(const GridOperand& a, const GridOperand& b, std::int32_t sticky,
                         bool opposite_signs, int width, std::int32_t* t, int* used);

// The carry pass of sum_on_grid_serial over t[0] .. t[end-1], on the magnitude (the negated
// limbs when Negative) and written back with the sum's sign.
template <bool Negative>
inline void serial_carry_pass(std::int32_t* t, int end) {
  CJD_KERNEL_ASSERT(end >= 0 && end <= kSumGridLimbs);
  std::int32_t carry = 0;
  for (int i = 0; i < end; ++i) {
    const std::uint32_t limb = static_cast<std::uint32_t>(t[i]);
    const auto v = static_cast<std::int32_t>((Negative ? 0u - limb : limb) +
                                             static_cast<std::uint32_t>(carry));
    carry = static_cast<std::int32_t>(v >= kBase) - static_cast<std::int32_t>(v < 0);
    const std::uint32_t r =
        static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(carry) * kBase;
    t[i] = static_cast<std::int32_t>(Negative ? 0u - r : r);
  }
}

// sum_on_grid_vectors serially, for grids too narrow for vectors to pay and for processors
// without them: the sign first, from the top non-zero limb, then one floored carry pass over the
// magnitude, so that a negative sum needs no second pass. The magnitude's limbs lie in
// -9999 .. 19998, so with a carry of -1 .. 1 every value met lies in -10000 .. 19999 and passes
// one of -1, 0, 1 up; nothing carries past the limb above the top non-zero one. Limb arithmetic
// wraps, so that operands outside the contract give a wrong sum but never overflow. The contract
// is sum_on_grid_vectors', less opposite_signs, which this form does not need; t[0] ..
// t[width-1] are written.
inline bool sum_on_grid_serial(const GridOperand& a, const GridOperand& b, std::int32_t sticky,
                               int width, std::int32_t* CJD_SUMS_RESTRICT t, int* used) {
  CJD_EXPECT_SUM_GRID(a, b, sticky, width, t);
  for (int i = 0; i < width; ++i) t[i] = 0;
  const std::uint32_t flip_a = a.negate ? ~0u : 0u;  // (v ^ flip) - flip negates when flip is set
  for (int i = 0; i < a.len; ++i)
    t[a.offset + i] =
        static_cast<std::int32_t>((static_cast<std::uint32_t>(a.l[i]) ^ flip_a) - flip_a);
  const std::uint32_t flip_b = b.negate ? ~0u : 0u;
  for (int i = 0; i < b.len; ++i) {
    const std::uint32_t v = (static_cast<std::uint32_t>(b.l[i]) ^ flip_b) - flip_b;
    t[b.offset + i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(t[b.offset + i]) + v);
  }
  t[0] = static_cast<std::int32_t>(static_cast<std::uint32_t>(t[0]) +
                                   static_cast<std::uint32_t>(sticky));
  int top = width - 1;
  while (top >= 0 && t[top] == 0) --top;
  const bool negative = top >= 0 && t[top] < 0;
  const int end = top + 2 < width ? top + 2 : width;
  if (negative) {
    serial_carry_pass<true>(t, end);
  } else {
    serial_carry_pass<false>(t, end);
  }
  int in_use = end;
  while (in_use > 0 && t[in_use - 1] == 0) --in_use;
  *used = in_use;
  return negative;
}

// The sum's sign read from the operands instead of the grid, so that the placing pass can also
// be step 2: 1 when negative, 0 when not, -1 when the operands alone do not settle it cheaply
// (then the grid's top limb does). On the contract every operand's top limb is non-zero and of
// its contribution's sign:
//   - contributions of one sign: that sign;
//   - a sticky limb: the operand kept above it (at offset >= 1) outweighs it;
//   - opposite signs, tops at different positions: the higher top outweighs everything below it
//     (sum(9999 * 10000^i, i < k) < 10000^k);
//   - tops at one position: the highest position where the two contributions do not cancel,
//     read from the top over the shorter operand's limbs; when they cancel there and the operands
//     have one length the sum is zero, otherwise the longer one's lower limbs decide (left to
//     the grid).
inline int sign_from_operands(const GridOperand& a, const GridOperand& b, std::int32_t sticky,
                              bool opposite_signs) {
  if (a.len == 0 && b.len == 0) return sticky == 0 ? 0 : -1;
  if ((a.len > 0 && a.l[a.len - 1] == 0) || (b.len > 0 && b.l[b.len - 1] == 0)) return -1;
  const bool negative_a = a.len > 0 && (a.l[a.len - 1] < 0) != a.negate;
  const bool negative_b = b.len > 0 && (b.l[b.len - 1] < 0) != b.negate;
  if (b.len == 0) return negative_a ? 1 : 0;
  if (a.len == 0) return negative_b ? 1 : 0;
  if (!opposite_signs) return negative_a ? 1 : 0;
  if (sticky != 0) return -1;  // both operands kept: not a sticky limb's sum
  const int top_a = a.offset + a.len, top_b = b.offset + b.len;
  if (top_a != top_b) return (top_a > top_b ? negative_a : negative_b) ? 1 : 0;
  const int common = std::min(a.len, b.len);
  const std::int32_t* x = a.l + (a.len - common);
  const std::int32_t* y = b.l + (b.len - common);
  const std::uint32_t flip_x = a.negate ? ~0u : 0u, flip_y = b.negate ? ~0u : 0u;
  for (int k = common - 1; k >= 0; --k) {
    const std::uint32_t sum = ((static_cast<std::uint32_t>(x[k]) ^ flip_x) - flip_x) +
                              ((static_cast<std::uint32_t>(y[k]) ^ flip_y) - flip_y);
    if (sum != 0) return static_cast<std::int32_t>(sum) < 0 ? 1 : 0;
  }
  return a.len == b.len ? 0 : -1;
}

// The limbs in use that the sum of two operands (each with a non-zero top limb, or left out)
// most likely has: up to the higher operand's top position, one more when the contributions have
// one sign and their limbs at that position already reach 10000. Wrong only when a carry from
// below pushes the top over (a top of 9999), or when opposite contributions cancel the top limb.
inline int predicted_limbs_in_use(const GridOperand& a, const GridOperand& b, bool opposite_signs) {
  const int top_a = a.offset + a.len, top_b = b.offset + b.len;
  const int top = std::max(top_a, top_b);
  if (opposite_signs) return top;
  const auto magnitude = [](const GridOperand& o) {
    const std::int32_t v = o.l[o.len - 1];
    return v < 0 ? -std::int64_t{v} : std::int64_t{v};
  };
  const std::int64_t at_top = (a.len > 0 && top_a == top ? magnitude(a) : 0) +
                              (b.len > 0 && top_b == top ? magnitude(b) : 0);
  return top + (at_top >= kBase ? 1 : 0);
}

// The widest grid a kept-sum kernel takes (kernel/sums_sse2.h, kernel/sums_avx512.h): four
// groups, whose bits, one per limb, fill one 64-bit word.
constexpr int kKeptGroups = 4;
constexpr int kKeptLimbs = kKeptGroups * kSumGroupLimbs;
static_assert(kKeptLimbs == 64, "the masks of a kept grid fill one 64-bit word");

// A sum cut to its top n limbs, as the record operations keep it: whether it is negative, the
// limbs in use of the whole sum, how many low limbs were dropped (used - n when used > n, else 0)
// and the top kept limb (0 for zero). A kernel that declines (see kernel/sums_avx512.h) says so
// with used = -1 and has written nothing.
struct KeptSum {
  bool negative;
  int used;
  int drop;
  std::int32_t top_limb;
};

// Below this width the serial form is the faster one on every path.
constexpr int kSerialSumWidth = 16;

// sum_on_grid_vectors, or its serial form where that is the faster one; same contract.
inline bool sum_on_grid(const GridOperand& a, const GridOperand& b, std::int32_t sticky,
                        bool opposite_signs, int width, std::int32_t* t, int* used) {
  CJD_EXPECT_SUM_GRID(a, b, sticky, width, t);
  CJD_KERNEL_ASSERT(opposite_signs == contributions_of_both_signs(a, b, sticky));
  if (width <= kSerialSumWidth) return sum_on_grid_serial(a, b, sticky, width, t, used);
  return sum_on_grid_vectors(a, b, sticky, opposite_signs, width, t, used);
}

}  // namespace cjd::detail

#endif  // CJD_KERNEL_SUMS_H
