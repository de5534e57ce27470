// Plain limb arrays: counts, assignment, addition, multiplication and short division.
#include <algorithm>

#include <cjd/plain.h>
#include "kernel/limbs.h"
#include "number/operands.h"

using namespace cjd;
using namespace cjd::detail;

namespace {

static_assert(cjd::kMaxPlainWorkingLength == kRecordLimbs - 1,
              "plain_length() clamps to this bound");

// A column adds at most kRecordLimbs products of two limbs; 64 bits hold them without carrying.
static_assert(std::int64_t{kRecordLimbs} * (kBase - 1) * (kBase - 1) < INT64_MAX / 2,
              "column sums fit in 64 bits");

// carry_pass over the product's columns t[0] .. t[to-1], kept in unsigned words: each column is
// read as the signed value its word holds and carried as carry_pass carries it (truncating, with
// the column's sign), the carry added with wrapping. Wherever the signed columns would not
// overflow, the words end holding exactly the limbs carry_pass gives; elsewhere they hold some
// value, and no operation overflows.
void carry_wrapping_columns(std::uint64_t* t, int to) {
  for (int i = 0; i < to; ++i) {
    const auto column = static_cast<std::int64_t>(t[i]);
    t[i + 1] += static_cast<std::uint64_t>(column / kBase);
    t[i] = static_cast<std::uint64_t>(column % kBase);
  }
}

}  // namespace

int zu_wlen(const std::int32_t* a1) {
  return limbs_in_use(a1, plain_length("zu_wlen"));
}

int zu_10len(const std::int32_t* a1) {
  const int b = zu_wlen(a1);
  if (b == 0) return 0;
  // A negative top limb (outside the arrays' domain) has no digits counted.
  const std::int32_t top = a1[b - 1];
  return 4 * (b - 1) + (top > 0 ? digit_count(top) : 0);
}

void fuzhi(std::int32_t* e, const std::int32_t* a) {
  const int n = plain_length("fuzhi");
  for (int i = 0; i < n; ++i) e[i] = a[i];
}

void fuzhi(std::int32_t* e, std::int32_t a) {
  cjd::assign_plain_integer(e, a < 0, cjd::detail::magnitude_of(a));
}

void cjd::assign_plain_integer(std::int32_t* e, bool negative, std::uint64_t magnitude) {
  clear_limbs(e, 0, plain_length("fuzhi"));
  // Three limbs, written whatever GM is: every 32-bit value, and the low twelve digits of a wider
  // one.
  std::int32_t limbs[kMaxIntegerLimbs] = {};
  cjd::detail::integer_limbs(magnitude % kPlainIntegerModulus, limbs);
  keep_top_limbs(limbs, kPlainIntegerLimbs, kPlainIntegerLimbs, e);
  if (negative) negate_limbs(e, 0, kPlainIntegerLimbs);
}

void add(const std::int32_t* a1, const std::int32_t* a2, std::int32_t* a3) {
  const int n = plain_length("add");
  const int m = std::max(zu_wlen(a1), zu_wlen(a2));
  // Every limb of a3 in the working length is written: the sum, its carries, zeros above; a carry
  // out of the top limb is dropped. The operands are read in full before a3 is written, so a3 may
  // be either of them.
  std::int64_t t[kRecordLimbs + 1];
  for (int i = 0; i < n; ++i) t[i] = i < m ? std::int64_t{a1[i]} + a2[i] : 0;
  t[n] = 0;
  carry_pass(t, 0, n);
  keep_top_limbs(t, n, n, a3);
}

void xxxx(const std::int32_t* a1, const std::int32_t* a2, std::int32_t* a3) {
  const int n = plain_length("xxxx");
  const int a = zu_wlen(a1);
  const int b = zu_wlen(a2);
  // Only the columns the product can reach, and the one its last carry goes to, are used. The
  // columns are summed in unsigned 64-bit words, which wrap: limbs of at most four digits give
  // exact sums (see the bound above), held in two's complement, while the limbs of any int32_t
  // array a caller wrote outside the domain give some result without overflowing.
  std::uint64_t t[2 * kRecordLimbs + 2];
  clear_limbs(t, 0, a + b + 1);
  for (int i = 0; i < b; ++i) {
    const auto y = static_cast<std::uint64_t>(a2[i]);
    if (y == 0) continue;
    for (int j = 0; j < a; ++j) t[i + j] += y * static_cast<std::uint64_t>(a1[j]);
  }
  carry_wrapping_columns(t, a + b);
  // The factors have been read in full: a3 may alias either. Limbs from GM up are dropped, and
  // nothing is written there.
  keep_top_limbs(t, std::min(a + b + 1, n), n, a3);
}

void xxxx(const std::int32_t* a1, std::int32_t e, std::int32_t* a3) {
  std::int32_t a2[kRecordLimbs] = {};
  fuzhi(a2, e);
  xxxx(a1, a2, a3);
}

namespace {

// Short division of a1[low .. d-1] (d = limbs in use) by a2 > 0, from the top limb down; the
// quotient limbs go to a3 at their own positions, the rest of a3 is 0. Partial dividends are
// formed in 64 bits and stored back into a1 only while they fit a limb.
std::int32_t short_divide(std::int32_t* a1, std::int32_t a2, std::int32_t* a3, int d, int low) {
  const int n = plain_length("xchu");
  std::int64_t q[kRecordLimbs + 1] = {};
  std::int64_t r = 0;
  for (int i = d - 1; i >= low; --i) {
    const std::int64_t p = a1[i] + kBase * r;
    if (a2 <= kMaxLimbDivisor) a1[i] = static_cast<std::int32_t>(p);
    q[i] = p / a2;
    r = p % a2;
  }
  // A normalised dividend gives quotient limbs below 10000 already; an unnormalised one passes
  // the excess up. The top limb of the working length is not reduced.
  carry_pass(q, 0, n - 1);
  keep_top_limbs(q, n, n, a3);
  return static_cast<std::int32_t>(r);
}

}  // namespace

std::int32_t xchu(std::int32_t* a1, std::int32_t a2, std::int32_t* a3) {
  if (a2 <= 0) {
    clear_limbs(a3, 0, plain_length("xchu"));
    return -1;
  }
  const int d = zu_wlen(a1);
  return short_divide(a1, a2, a3, d, 0);
}

std::int32_t xchu(std::int32_t* a1, std::int32_t a2, std::int32_t* a3, int c) {
  if (a2 <= 0) {
    clear_limbs(a3, 0, plain_length("xchu"));
    return -1;
  }
  const int d = zu_wlen(a1);
  if (c <= 0) {
    clear_limbs(a3, 0, plain_length("xchu"));
    return 0;
  }
  if (c > d) c = d;
  return short_divide(a1, a2, a3, d, d - c);
}
