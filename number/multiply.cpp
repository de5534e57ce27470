// Multiplication of records, and by a 32-bit integer in either order.
#include <algorithm>

#include <cjd/cjd.h>
#include "kernel/coefficients.h"
#include "kernel/limbs.h"
#include "kernel/words.h"
#include "number/contract.h"
#include "number/operands.h"
#include "number/range.h"

using namespace cjd;
using namespace cjd::detail;

namespace {

// ---- The pair kernel: base-10^8 words in 64-bit arithmetic ----------------------------------
// The portable product, and the one for factors outside the operation's contract wherever the
// compiler has 128-bit integers.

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
// 63 bits. Their carry adds in unsigned arithmetic too, wrapping like the sums, so that no limbs
// whatever make it overflow.
int pair_product(const std::int32_t* la, int na, const std::int32_t* lb, int nb, std::int64_t* t) {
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
  for (int k = 0; k < columns; ++k) {
    const std::int64_t carry = t[k] / kPairBase;
    t[k] %= kPairBase;
    t[k + 1] = static_cast<std::int64_t>(static_cast<std::uint64_t>(t[k + 1]) +
                                         static_cast<std::uint64_t>(carry));
  }
  return columns;
}

// The product's limbs limbs[0 .. used-1] from its base-10^8 words; returns used.
int pair_limbs(const std::int32_t* la, int na, const std::int32_t* lb, int nb,
               std::int32_t* limbs) {
  std::int64_t t[2 * kMaxPairs + 1];
  const int columns = pair_product(la, na, lb, nb, t);
  for (int k = 0; k <= columns; ++k) {
    limbs[2 * k] = static_cast<std::int32_t>(t[k] % kBase);
    limbs[2 * k + 1] = static_cast<std::int32_t>(t[k] / kBase);
  }
  return limbs_in_use(limbs, 2 * columns + 2);
}

// ---- The decimal-word kernel: base-10^16 words, 64 x 64 -> 128-bit products ------------------

#if defined(CJD_HAVE_INT128)
#define CJD_DECIMAL_WORD_PRODUCT 1

// The columns below s are skipped only when drop >= 4 s + 6 (below): their sum L stays below
// 10^20 10^(16 s), five limbs above column s, and at least one limb more (g >= 1 below) must lie
// between those five and the kept limbs.
constexpr int kSkipMargin = 6;

// The product's limbs limbs[drop .. used-1] (drop = max(used - n, 0), the limbs that are kept,
// as magnitudes) when both factors have the contract's shape; returns used, or -1 for
// other factors (nothing is written then).
//
// Columns below the kept limbs. The product is P = T + L with T the columns from s up and L the
// columns below s: L = sum over k < s of C_k 10^(16k), each column C_k a sum of at most
// M = min(px, py) <= kMaxDecimalWords products below (10^16 - 1)^2, so
//   L <= M (10^16 - 1)^2 (10^(16s) - 1) / (10^16 - 1) < M (10^16 - 1) 10^(16s) < 10^20 10^(16s).
// T is formed and carried exactly (a multiple of 10^(16s)); let u be its limbs in use and
// drop = u - n, D = 10^(4 drop). The kept limbs are floor(P / D), the same as floor(T / D) when
// (T mod D) + L < D. Write T mod D = (A 10^20 + Z) 10^(16s) with Z < 10^20 and A the limbs
// 4s + 5 .. drop - 1 of T (g = drop - 4s - 5 >= 1 of them): then
//   (T mod D) + L < (A 10^20 + 2 10^20) 10^(16s) = (A + 2) 10^20 10^(16s) <= D
// as soon as A <= 10^(4g) - 2, which holds whenever limb drop - 1 of T is not 9999 (with that top
// limb at most 9998, A <= 10^(4g) - 10^(4g-4) - 1). Then P also has u limbs in use (it lies below
// (floor(T / D) + 1) D <= 10^(4u)) and the same kept limbs, and the columns below s are not
// formed. Otherwise (the limbs just below the kept ones are 9999, as in (10^k - 1)^2) the whole
// product is formed. s is chosen so that drop >= 4s + 6 when the factors' top limbs are not 0:
// the product of la and lb limbs has at least la + lb - 1 in use.
int decimal_word_limbs_kept(const std::int32_t* la, int na, const std::int32_t* lb, int nb, int n,
                            std::int32_t* limbs) {
  // Each factor's magnitudes, checked against the contract's shape in the same pass: limbs of the
  // sign of the top limb. Others, a top limb of 0 included (only in records written by hand), go
  // to the pair kernel.
  std::uint64_t x[kMaxDecimalWords], y[kMaxDecimalWords];
  if (!pack_magnitude_decimal_words(la, na, na > 0 && la[na - 1] < 0, x) ||
      !pack_magnitude_decimal_words(lb, nb, nb > 0 && lb[nb - 1] < 0, y))
    return -1;
  if (na == 0 || nb == 0) return 0;
  const int px = (na + kLimbsPerDecimalWord - 1) / kLimbsPerDecimalWord;
  const int py = (nb + kLimbsPerDecimalWord - 1) / kLimbsPerDecimalWord;
  const int top = px + py - 1;
  std::uint64_t r[2 * kMaxDecimalWords];
  const int least_drop = na + nb - 1 - n;
  // The lowest column formed, s = floor((least_drop - 6) / 4), so that drop >= 4 s + 6; none is
  // skipped below least_drop = 4 + 6.
  int from = least_drop >= kLimbsPerDecimalWord + kSkipMargin
                 ? (least_drop - kSkipMargin) / kLimbsPerDecimalWord
                 : 0;
  int used = 0;
  for (;;) {
    decimal_word_columns(x, px, y, py, from, r);
    int k = top;
    while (k >= from && r[k] == 0) --k;
    used = k < from ? 0 : kLimbsPerDecimalWord * k + decimal_word_limbs(r[k]);
    const int drop = used > n ? used - n : 0;
    if (from > 0 && drop < kLimbsPerDecimalWord * from + kSkipMargin) {
      from = 0;
      continue;
    }
    // The kept limbs and the one below them, which the skipped columns' bound reads.
    unpack_decimal_words(r, drop > 0 ? (drop - 1) / kLimbsPerDecimalWord : 0, k, limbs);
    if (from == 0 || limbs[drop - 1] != kBase - 1) break;
    from = 0;
  }
  return used;
}

#endif  // CJD_HAVE_INT128

}  // namespace

// Schoolbook product of the two limb strings. Limbs of one sign give a product of magnitudes with
// the sign of the factors' top limbs, truncated toward zero to its top GM limbs; negated, those
// are the limbs a column-by-column limb product with a truncating carry would give. The factors
// are read in full before a3 is written, so a3 may alias them.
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

  // The product's limbs: at least those from drop = max(used - GM, 0) up to used - 1.
  std::int32_t limbs[2 * kRecordLimbs + 4];
  int used = -1;
  bool negate = false;  // the limbs are magnitudes of a negative product
#ifdef CJD_DECIMAL_WORD_PRODUCT
  used = decimal_word_limbs_kept(a1->l, la, a2->l, lb, n, limbs);
  negate = used > 0 && (a1->l[la - 1] < 0) != (a2->l[lb - 1] < 0);
#endif
  if (used < 0) {
    used = pair_limbs(a1->l, la, a2->l, lb, limbs);
    negate = false;
  }

  // The factors have been read in full: a3 may alias either. The limbs above GM are clear up to
  // l[max(GM, 9)], as fuzhi leaves them (room for the widest integer). A product longer than the
  // working length keeps its most significant GM limbs.
  cjd::detail::clear_limbs(a3->l, n, std::max(n, kMaxIntegerLimbs - 1) + 1);
  const int drop = used > n ? used - n : 0;
  // The top n limbs, negated in the same pass for a negative product of magnitudes (in unsigned
  // arithmetic: the pair kernel's limbs of factors outside the contract may be any 32 bits).
  const std::uint32_t flip = negate ? ~std::uint32_t{0} : 0;
  for (int i = 0; i < used - drop; ++i)
    a3->l[i] =
        static_cast<std::int32_t>((static_cast<std::uint32_t>(limbs[i + drop]) ^ flip) - flip);
  cjd::detail::clear_limbs(a3->l, used - drop, n);
  a3->f_ = f;
  a3->lew = used - drop;
  a3->le10 = cjd::detail::digit_string_length(a3->lew, used > 0 ? limbs[used - 1] : 0);
  // The leading parts multiply to 10 or more exactly when the product has as many digits as both
  // factors together; then the leading digit is one place higher.
  const std::int64_t digits =
      cjd::detail::digit_string_length(used, used > 0 ? limbs[used - 1] : 0);
  set_result_exponent(a3, mi + (digits == d1 + d2 ? 1 : 0), n);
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
