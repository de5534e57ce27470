/*
 * Multiplies two records by schoolbook sums over words of two limbs and stores the top n limbs.
 * Lengths, flags and exponents are read first, WordProduct then forms the full carried product in
 * a local buffer, and the output is written last, which is what allows a3 to alias a factor. The
 * product's words carry its sign, so the split into limbs relies on division truncating toward
 * zero.
 */
#include "oracle/pair_product.h"

#include <cstdint>

namespace oracle {

namespace {

constexpr std::int64_t kLimbBase = cjd::kBase;
constexpr std::int64_t kPairBase = kLimbBase * kLimbBase;
constexpr int kMaxPairs = cjd::kRecordLimbs / 2 + 1;

// Decimal digits of |v|, 0 for 0, by repeated division.
int Digits(std::int64_t v) {
  int d = 0;
  for (; v != 0; v /= 10) ++d;
  return d;
}

// 4 * (used - 1) + the digits of the top limb; -4 for no limb.
std::int64_t DigitLength(int used, std::int64_t top) {
  return used > 0 ? 4 * (used - 1) + Digits(top) : -4;
}

// Limbs l[0] .. l[len-1] as base-10^8 words, the signs as they stand.
void PackPairs(const std::int32_t* l, int len, std::int64_t* w) {
  for (int i = 0; i < (len + 1) / 2; ++i) {
    // An odd length leaves the last limb without a partner, and 0 stands in so that l[len] is not
    // read. Limbs 1234, 5678, 9 pack to 56781234 and 9.
    const std::int64_t high = 2 * i + 1 < len ? l[2 * i + 1] : 0;
    w[i] = l[2 * i] + high * kLimbBase;
  }
}

// Magnitudes as base-10^8 words when every limb has at most four digits and all share one sign.
bool PackMagnitudes(const std::int32_t* l, int len, std::uint32_t* w) {
  bool positive = false, negative = false, wide = false;
  for (int i = 0; i < len; ++i) {
    positive = positive || l[i] > 0;
    negative = negative || l[i] < 0;
    wide = wide || l[i] < -(kLimbBase - 1) || l[i] > kLimbBase - 1;
  }
  // On false w is left unwritten, and the caller takes the signed path.
  if ((positive && negative) || wide) return false;
  const std::int32_t sign = negative ? -1 : 1;
  for (int i = 0; i < (len + 1) / 2; ++i) {
    const std::int32_t high = 2 * i + 1 < len ? l[2 * i + 1] : 0;
    // At most 9999 * 10000 + 9999 = 99999999, which fits in 32 bits.
    w[i] =
        static_cast<std::uint32_t>(sign * (l[2 * i] + high * static_cast<std::int32_t>(kLimbBase)));
  }
  return true;
}

// Column sums in wrapping unsigned 64-bit arithmetic into t[0] .. t[px + py].
template <class Word>
void ColumnSums(const Word* x, int px, const Word* y, int py, std::uint64_t* t) {
  // Products reach index px + py - 2 at most; the two entries above it start at 0 to receive
  // carries.
  for (int k = 0; k <= px + py; ++k) t[k] = 0;
  for (int i = 0; i < py; ++i) {
    for (int j = 0; j < px; ++j)
      t[i + j] += static_cast<std::uint64_t>(y[i]) * static_cast<std::uint64_t>(x[j]);
  }
}

// The product's words with its sign, carried in base 10^8 (truncating); returns the top index.
int WordProduct(const std::int32_t* la, int na, const std::int32_t* lb, int nb, std::int64_t* t) {
  const int px = (na + 1) / 2, py = (nb + 1) / 2;
  const int columns = px + py;
  std::uint64_t u[2 * kMaxPairs + 1];
  std::uint32_t ux[kMaxPairs], uy[kMaxPairs];
  if (PackMagnitudes(la, na, ux) && PackMagnitudes(lb, nb, uy)) {
    // Each product is below 10^16, so a 64-bit column has room for about 1800 of them before
    // wrapping.
    ColumnSums(ux, px, uy, py, u);
    for (int k = 0; k < columns; ++k) {
      u[k + 1] += u[k] / kPairBase;
      u[k] %= kPairBase;
    }
    // PackMagnitudes has admitted one sign per factor, so the top limb speaks for the rest. A zero
    // top limb counts as positive.
    const bool negative = na > 0 && nb > 0 && ((la[na - 1] < 0) != (lb[nb - 1] < 0));
    for (int k = 0; k <= columns; ++k) {
      const auto v = static_cast<std::int64_t>(u[k]);
      t[k] = negative ? -v : v;
    }
    return columns;
  }
  std::int64_t x[kMaxPairs], y[kMaxPairs];
  PackPairs(la, na, x);
  PackPairs(lb, nb, y);
  ColumnSums(x, px, y, py, u);
  // Arithmetic modulo 2^64 yields the bits of the signed sum: -2 times 3 is stored as 2^64 - 6 and
  // reads back as -6.
  for (int k = 0; k <= columns; ++k) t[k] = static_cast<std::int64_t>(u[k]);
  // The carry adds in unsigned arithmetic, wrapping like the sums.
  for (int k = 0; k < columns; ++k) {
    // Carry and remainder both take the word's sign: -250000000 leaves -50000000 and carries -2.
    const std::int64_t carry = t[k] / kPairBase;
    t[k] %= kPairBase;
    t[k + 1] = static_cast<std::int64_t>(static_cast<std::uint64_t>(t[k + 1]) +
                                         static_cast<std::uint64_t>(carry));
  }
  return columns;
}

int Clamp(std::int32_t count, int n) {
  return count < 0 ? 0 : (count > n ? n : static_cast<int>(count));
}

}  // namespace

void PairColumnProduct(const CJD* a1, const CJD* a2, CJD* a3, int n) {
  const int la = Clamp(a1->lew, n);
  const int lb = Clamp(a2->lew, n);
  const std::int32_t f = a1->f_ != a2->f_ ? 1 : 0;
  const std::int64_t d1 = DigitLength(la, la > 0 ? a1->l[la - 1] : 0);
  const std::int64_t d2 = DigitLength(lb, lb > 0 ? a2->l[lb - 1] : 0);
  // Added in 64 bits, since two 32-bit exponents can exceed 32 bits.
  const std::int64_t mi = std::int64_t{a1->mi} + a2->mi;

  std::int64_t t[2 * kMaxPairs + 1];
  const int columns = WordProduct(a1->l, la, a2->l, lb, t);
  std::int32_t limbs[2 * cjd::kRecordLimbs + 4];
  const int width = 2 * columns + 2;
  for (int k = 0; k <= columns; ++k) {
    // Both halves keep the sign: -12345678 splits into -5678 and -1234.
    limbs[2 * k] = static_cast<std::int32_t>(t[k] % kLimbBase);
    limbs[2 * k + 1] = static_cast<std::int32_t>(t[k] / kLimbBase);
  }
  int used = width;
  while (used > 0 && limbs[used - 1] == 0) --used;

  const int top = n > 9 ? n : 9;
  // For n = 4 this clears l[4] to l[9], for n = 20 only l[20].
  for (int i = n; i <= top; ++i) a3->l[i] = 0;
  // With n = 4 and 7 limbs used, 3 are dropped and limbs 3 .. 6 move to 0 .. 3.
  const int drop = used > n ? used - n : 0;
  for (int i = 0; i < n; ++i) a3->l[i] = i + drop < used ? limbs[i + drop] : 0;
  a3->f_ = f;
  a3->lew = used - drop;
  a3->le10 = static_cast<std::int32_t>(DigitLength(a3->lew, used > 0 ? limbs[used - 1] : 0));
  const std::int64_t digits = DigitLength(used, used > 0 ? limbs[used - 1] : 0);
  // A product has d1 + d2 digits or one fewer, and the longer case raises the exponent: 25 * 4 =
  // 100 has 2 + 1 digits and adds 1, while 20 * 3 = 60 does not. The length before dropping limbs
  // is used, as le10 no longer counts the dropped ones.
  const std::int64_t lead = mi + (digits == d1 + d2 ? 1 : 0);
  // Going through unsigned keeps the low 32 bits, so an exponent out of range wraps.
  a3->mi = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(lead)));
}

}  // namespace oracle
