// Multiplication of records, and by a 32-bit integer in either order.
#include <algorithm>

#include "kernel/limbs.h"
#include "number/cjd.h"

using namespace cjd;
using namespace cjd::detail;

namespace {

// The column sums run on pairs of limbs, one base-10^8 word each: a quarter of the partial
// products. A column adds at most kRecordLimbs / 2 products below 10^16 each.
constexpr std::int64_t kPairBase = std::int64_t{kBase} * kBase;
constexpr int kMaxPairs = kRecordLimbs / 2 + 1;
static_assert(std::int64_t{kMaxPairs} * (kPairBase - 1) * (kPairBase - 1) < INT64_MAX / 2,
              "column sums of limb pairs fit in 64 bits");

// l[0] .. l[len-1] as base-10^8 words; limbs of one sign give words of that sign.
void pack_pairs(const std::int32_t* l, int len, std::int64_t* w) {
  for (int i = 0; i < (len + 1) / 2; ++i) {
    const std::int64_t high = 2 * i + 1 < len ? l[2 * i + 1] : 0;
    w[i] = l[2 * i] + high * kBase;
  }
}

// The magnitudes of l[0] .. l[len-1] as base-10^8 words, when every limb has at most four digits
// and all share one sign (as in every aligned record); false otherwise.
bool pack_magnitudes(const std::int32_t* l, int len, std::uint32_t* w) {
  std::uint32_t positive = 0, negative = 0;
  for (int i = 0; i < len; ++i) {
    positive |= static_cast<std::uint32_t>(l[i] > 0);
    negative |= static_cast<std::uint32_t>(l[i] < 0);
  }
  if ((positive & negative) != 0 || cjd::detail::any_wide_limb(l, len)) return false;
  const std::int32_t sign = negative != 0 ? -1 : 1;
  for (int i = 0; i < (len + 1) / 2; ++i) {
    const std::int32_t high = 2 * i + 1 < len ? l[2 * i + 1] : 0;
    w[i] = static_cast<std::uint32_t>(sign * (l[2 * i] + high * kBase));
  }
  return true;
}

// Schoolbook column sums of the words x[0 .. px-1] and y[0 .. py-1] into t[0 .. px+py], formed in
// unsigned 64-bit arithmetic, which wraps instead of overflowing.
template <class Word>
void column_sums(const Word* x, int px, const Word* y, int py, std::uint64_t* t) {
  clear_limbs(t, 0, px + py + 1);
  for (int i = 0; i < py; ++i) {
    const auto b = static_cast<std::uint64_t>(y[i]);
    if (b == 0) continue;
    for (int j = 0; j < px; ++j) t[i + j] += b * static_cast<std::uint64_t>(x[j]);
  }
}

// The product's base-10^8 words t[0 .. columns] with the product's sign; returns columns. Factors
// whose limbs each share one sign and have at most four digits (every valid record) multiply as
// magnitudes below 10^8, where the compiler forms 32 x 32 -> 64-bit products, and the column sums
// are carried as magnitudes; negating the carried magnitudes gives the words a signed product
// would (truncating division commutes with negation). Other factors, outside the operation's
// contract, are multiplied as signed words in wrapping arithmetic: exact while the column sums fit
// 63 bits, and free of overflow whatever the limbs hold.
int word_product(const std::int32_t* la, int na, const std::int32_t* lb, int nb, std::int64_t* t) {
  const int px = (na + 1) / 2, py = (nb + 1) / 2;
  const int columns = px + py;
  std::uint64_t u[2 * kMaxPairs + 1];
  std::uint32_t ux[kMaxPairs], uy[kMaxPairs];
  if (pack_magnitudes(la, na, ux) && pack_magnitudes(lb, nb, uy)) {
    column_sums(ux, px, uy, py, u);
    cjd::detail::carry_pass<kPairBase>(u, 0, columns);
    const bool negative = na > 0 && nb > 0 && ((la[na - 1] < 0) != (lb[nb - 1] < 0));
    for (int k = 0; k <= columns; ++k) {
      const auto v = static_cast<std::int64_t>(u[k]);
      t[k] = negative ? -v : v;
    }
    return columns;
  }
  std::int64_t x[kMaxPairs], y[kMaxPairs];
  pack_pairs(la, na, x);
  pack_pairs(lb, nb, y);
  column_sums(x, px, y, py, u);
  for (int k = 0; k <= columns; ++k) t[k] = static_cast<std::int64_t>(u[k]);
  cjd::detail::carry_pass<kPairBase>(t, 0, columns);
  return columns;
}

}  // namespace

// Schoolbook product of the two limb strings, carried once over a grid wide enough for the whole
// product. Limbs of one sign give column sums of the product's sign, so the truncating carry keeps
// negated limbs negated and yields the same limbs a column-by-column limb product would. The
// factors are read in full before a3 is written, so a3 may alias them.
void xxxx(const CJD* a1, const CJD* a2, CJD* a3) {
  const int n = record_length("xxxx");
  CJD_EXPECT_RECORD(a1, n, "xxxx", "a1");
  CJD_EXPECT_RECORD(a2, n, "xxxx", "a2");
  const int la = clamp_count(a1->lew, n);
  const int lb = clamp_count(a2->lew, n);
  const std::int32_t f = a1->f_ != a2->f_ ? 1 : 0;
  const std::int64_t d1 = cjd::detail::digit_string_length(la, la > 0 ? a1->l[la - 1] : 0);
  const std::int64_t d2 = cjd::detail::digit_string_length(lb, lb > 0 ? a2->l[lb - 1] : 0);
  const std::int64_t mi = std::int64_t{a1->mi} + a2->mi;

  std::int64_t t[2 * kMaxPairs + 1];
  const int columns = word_product(a1->l, la, a2->l, lb, t);

  // Back to limbs; a product longer than the working length keeps its most significant GM limbs.
  std::int32_t limbs[2 * kRecordLimbs + 4];
  const int width = 2 * columns + 2;
  for (int k = 0; k <= columns; ++k) {
    limbs[2 * k] = static_cast<std::int32_t>(t[k] % kBase);
    limbs[2 * k + 1] = static_cast<std::int32_t>(t[k] / kBase);
  }
  const int used = limbs_in_use(limbs, width);

  // The factors have been read in full: a3 may alias either.
  cjd::detail::clear_limbs(a3->l, n, std::max(n, 9) + 1);
  const int drop = cjd::detail::keep_top_limbs(limbs, used, n, a3->l);
  a3->f_ = f;
  a3->lew = used - drop;
  a3->le10 = cjd::detail::digit_string_length(a3->lew, used > 0 ? limbs[used - 1] : 0);
  // The leading parts multiply to 10 or more exactly when the product has as many digits as both
  // factors together; then the leading digit is one place higher.
  const std::int64_t digits =
      cjd::detail::digit_string_length(used, used > 0 ? limbs[used - 1] : 0);
  a3->mi = wrap32(mi + (digits == d1 + d2 ? 1 : 0));
}

void xxxx(const CJD* a1, std::int32_t e, CJD* a3) {
  CJD c;
  fuzhi(&c, e);
  xxxx(a1, &c, a3);
}

void xxxx(std::int32_t e, const CJD* a2, CJD* a3) {
  CJD c;
  fuzhi(&c, e);
  xxxx(&c, a2, a3);
}
