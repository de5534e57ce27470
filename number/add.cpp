// Addition and subtraction of records, and their compound forms.
#include <algorithm>

#include "number/cjd.h"
#include "number/limbs.h"

using cjd_detail::clamp_count;
using cjd_detail::record_length;
using cjd_detail::wrap32;

namespace {

// Fraction-limb count of an aligned record: the stored limbs below the limb that holds the units
// digit, lew - floor((mi + 4) / 4); negative when the lowest limb lies above the units limb.
std::int64_t fraction_limbs(const CJD* e, int n) {
  const std::int64_t q = std::int64_t{e->mi} + 4;
  const std::int64_t floor_q4 = q >= 0 ? q / 4 : -((-q + 3) / 4);
  return clamp_count(e->lew, n) - floor_q4;
}

// The one addition behind every form: a3 = a1 + (subtract ? -aa2 : aa2). Both operands are
// aligned in place first (values unchanged); they are read before a3 is written, so a3 may be
// either of them, and a1 may be aa2.
//
// The operand with the smaller fraction-limb count moves up by the difference, so the units limbs
// line up and the result takes the larger count p. The exact sum is formed over a wide limb grid,
// brought to limbs of one sign, and, when it needs more than GM limbs, cut to its top GM limbs
// (truncated toward zero; p falls by the limbs dropped). Only l[0] .. l[GM-1] and the fields of a3
// are written.
void add_values(CJD* a1, CJD* aa2, bool subtract, CJD* a3) {
  const int n = record_length();
  zhengli(a1);
  if (aa2 != a1) zhengli(aa2);
  // Aligned records count their limbs in use exactly.
  const int len1 = clamp_count(a1->lew, n);
  const int len2 = clamp_count(aa2->lew, n);
  const std::int64_t ca = fraction_limbs(a1, n);
  const std::int64_t cb = fraction_limbs(aa2, n);

  // Where each operand's limbs go on the grid: offset, or -1 for an operand left out.
  int off1 = -1, off2 = -1;
  std::int64_t p;
  if (len1 == 0 || len2 == 0) {
    // A zero leaves the other operand's limbs where they are (the division relies on this).
    p = len1 == 0 && len2 == 0 ? std::max(ca, cb) : (len1 == 0 ? cb : ca);
    if (len1 > 0) off1 = 0;
    if (len2 > 0) off2 = 0;
  } else if (std::int64_t{a1->mi} - aa2->mi >= 4 * n || std::int64_t{aa2->mi} - a1->mi >= 4 * n) {
    // The operand with the smaller exponent lies wholly below the working precision.
    const bool first = a1->mi > aa2->mi;
    p = first ? ca : cb;
    (first ? off1 : off2) = 0;
  } else {
    // Exponents less than 4 * GM apart keep both offsets below 2 * GM.
    p = std::max(ca, cb);
    off1 = static_cast<int>(p - ca);
    off2 = static_cast<int>(p - cb);
  }

  // Two limbs above the operands hold any carry (|sum| < 2 * 10000^hi). Aligned operands have
  // limbs of one sign with at most four digits, so every grid value stays within +-19998 and
  // 32 bits are ample.
  const int hi = std::max(off1 < 0 ? 0 : off1 + len1, off2 < 0 ? 0 : off2 + len2);
  const int width = hi + 2;
  std::int32_t t[3 * kRecordLimbs + 2];
  for (int i = 0; i < width; ++i) t[i] = 0;
  if (off1 >= 0) {
    for (int i = 0; i < len1; ++i) t[off1 + i] += a1->l[i];
  }
  if (off2 >= 0) {
    if (subtract) {
      for (int i = 0; i < len2; ++i) t[off2 + i] -= aa2->l[i];
    } else {
      for (int i = 0; i < len2; ++i) t[off2 + i] += aa2->l[i];
    }
  }

  // One sign for every limb: carry with floored division so that every limb but the top is in
  // 0..9999; a negative top then means a negative value, whose magnitude is carried the same way.
  // With the incoming carry every value met lies in -19999..19999, so its floored quotient is one
  // of -2..1 and is found by comparisons.
  auto floor_carry = [&]() {
    std::int32_t carry = 0;
    for (int i = 0; i + 1 < width; ++i) {
      const std::int32_t v = t[i] + carry;
      carry = static_cast<std::int32_t>(v >= kBase) - static_cast<std::int32_t>(v < 0) -
              static_cast<std::int32_t>(v < -kBase);
      t[i] = v - carry * kBase;
    }
    t[width - 1] += carry;
  };
  floor_carry();
  const bool negative = t[width - 1] < 0;
  if (negative) {
    for (int i = 0; i < width; ++i) t[i] = -t[i];
    floor_carry();
  }

  int used = width;
  while (used > 0 && t[used - 1] == 0) --used;
  const int drop = used > n ? used - n : 0;
  p -= drop;

  a3->f_ = negative ? 1 : 0;
  for (int i = 0; i < n; ++i) {
    const std::int32_t v = i + drop < used ? t[i + drop] : 0;
    a3->l[i] = negative ? -v : v;
  }
  a3->lew = used - drop;
  a3->le10 = cjd_detail::digit_string_length(a3->lew, used > 0 ? t[used - 1] : 0);
  // The lowest limb has the weight 10000^-p, so the leading digit has the exponent le10 - 4p - 1.
  a3->mi = wrap32(std::int64_t{a3->le10} - 4 * p - 1);
}

}  // namespace

void add(CJD* a1, CJD* aa2, CJD* a3) {
  add_values(a1, aa2, false, a3);
}

void add(CJD* a1, CJD* a2) {
  add_values(a1, a2, false, a1);
}

void add(CJD* a1, std::int32_t e) {
  CJD a2;
  fuzhi(&a2, e);
  add_values(a1, &a2, false, a1);
}

int minus(CJD* a1, CJD* a2, CJD* a3) {
  add_values(a1, a2, true, a3);
  return a3->f_;
}

int minus(CJD* a1, CJD* a2) {
  add_values(a1, a2, true, a1);
  return a1->f_;
}

int minus(CJD* a1, std::int32_t a2) {
  // Subtracting the assigned record avoids negating a2, which overflows for INT32_MIN.
  CJD a3;
  fuzhi(&a3, a2);
  add_values(a1, &a3, true, a1);
  return a1->f_;
}
