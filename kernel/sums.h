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

#include <cstdint>

#include <cjd/base.h>

// The grid never overlaps the operands; saying so lets the compiler vectorise the placing loops.
#if defined(__GNUC__)
#define CJD_SUMS_RESTRICT __restrict__
#else
#define CJD_SUMS_RESTRICT
#endif

namespace cjd::detail {

// Limbs of a sum's grid: two operands of at most GM + 1 limbs, at most GM + 1 apart, two limbs of
// headroom; rounded up to whole groups of sixteen limbs, which the vector kernels read and write
// through.
constexpr int kSumGridLimbs = (3 * kRecordLimbs + 2 + 15) / 16 * 16;

// One operand on the grid: its limbs l[0] .. l[len-1] (one sign, at most four digits each) land
// at positions offset .. offset + len - 1, negated when `negate`. len 0 leaves it out.
struct GridOperand {
  const std::int32_t* l;
  int len;
  int offset;
  bool negate;
};

// The sum of a and b (and of `sticky`, a value of -1, 0 or 1 at position 0, where neither operand
// lies) on the grid t[0] .. t[width-1] of a kSumGridLimbs-limb array: afterwards t holds the limbs
// of the sum, every one of them of its sign and at most four digits, and *used the limbs in use
// (the highest non-zero limb's index + 1, 0 for zero); limbs from width up to the next multiple
// of sixteen may have been written. Returns whether the sum is negative. The operands' limb arrays
// are read in whole groups of four from l[0] up to len (a record's 100 limbs are). The operands
// must fit the grid with the two top limbs free (offset + len <= width - 2 <= kSumGridLimbs - 2),
// not overlap t, and have contributions of opposite signs exactly when opposite_signs says so (a
// sticky limb counts as a contribution). Runs the kernel path in use (kernel/dispatch.h); every
// path gives the same limbs.
bool sum_on_grid_vectors(const GridOperand& a, const GridOperand& b, std::int32_t sticky,
                         bool opposite_signs, int width, std::int32_t* t, int* used);

// The carry pass of sum_on_grid_serial over t[0] .. t[end-1], on the magnitude (the negated
// limbs when Negative) and written back with the sum's sign.
template <bool Negative>
inline void serial_carry_pass(std::int32_t* t, int end) {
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
// wraps, so that operands outside the contract give a wrong sum but never overflow.
inline bool sum_on_grid_serial(const GridOperand& a, const GridOperand& b, std::int32_t sticky,
                               int width, std::int32_t* CJD_SUMS_RESTRICT t, int* used) {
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

// Below this width the serial form is the faster one on every path.
constexpr int kSerialSumWidth = 16;

inline bool sum_on_grid(const GridOperand& a, const GridOperand& b, std::int32_t sticky,
                        bool opposite_signs, int width, std::int32_t* t, int* used) {
  if (width <= kSerialSumWidth) return sum_on_grid_serial(a, b, sticky, width, t, used);
  return sum_on_grid_vectors(a, b, sticky, opposite_signs, width, t, used);
}

}  // namespace cjd::detail

#endif  // CJD_KERNEL_SUMS_H
