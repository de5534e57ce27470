// Long division of records.
#include <cstdint>
#include <utility>

#include "number/cjd.h"
#include "number/limbs.h"

using cjd_detail::clamp_count;
using cjd_detail::digit_count;
using cjd_detail::record_length;
using cjd_detail::wrap32;

namespace {

// The exponent both images are given, far above any working record's own, so that from then on
// only their digit strings matter.
constexpr std::int32_t kImageExponent = 1000;

// Scales e so that its top limb holds four digits, then shifts it so that the top limb lands at
// index GM-3 of image, made non-negative. The record e is only read.
void build_image(const CJD* e, int n, CJD* scratch, CJD* image) {
  const int lew = clamp_count(e->lew, n);
  const int top_digits = lew > 0 ? digit_count(e->l[lew - 1]) : 0;
  xxxx(e, fang(std::int32_t{10}, (4 - top_digits) % 4), scratch);
  lewmove(scratch, n - lew - 2, image);
  if (e->f_ == 1) minus(image);
  image->mi = kImageExponent;
}

// Non-negative integers in base 10^16 (four limbs to a word), least significant word first.
// The images are integers on one limb grid, so the digit loop can run on them in a wider base:
// every step below is exact integer arithmetic and gives the digits limb arithmetic would.
constexpr std::uint64_t kWordBase = 10000000000000000ULL;
constexpr int kLimbsPerWord = 4;
constexpr int kMaxWords = (kRecordLimbs + kLimbsPerWord - 1) / kLimbsPerWord + 2;
// m * word + carry for m <= 11 stays below 2^64: 11 * 10^16 + 11 < 1.8 * 10^19.
static_assert(11 * (kWordBase - 1) + 11 < UINT64_MAX / 2, "a word times a digit fits 64 bits");

struct Wide {
  std::uint64_t w[kMaxWords];
  int len;  // words in use: w[len-1] is non-zero, or len is 0 for zero

  void trim() {
    while (len > 0 && w[len - 1] == 0) --len;
  }
};

// The limbs l[0] .. l[count-1] (0..9999 each) as a wide integer.
Wide from_limbs(const std::int32_t* l, int count) {
  Wide x{};
  x.len = (count + kLimbsPerWord - 1) / kLimbsPerWord;
  for (int i = count - 1; i >= 0; --i) {
    x.w[i / kLimbsPerWord] = x.w[i / kLimbsPerWord] * kBase + static_cast<std::uint64_t>(l[i]);
  }
  x.trim();
  return x;
}

int compare(const Wide& a, const Wide& b) {
  if (a.len != b.len) return a.len < b.len ? -1 : 1;
  for (int i = a.len - 1; i >= 0; --i) {
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
  }
  return 0;
}

// x = r - m * d for 0 <= m <= 11. Returns false, leaving x unspecified, when m * d > r.
bool sub_mul(const Wide& r, const Wide& d, std::uint64_t m, Wide* x) {
  const int len = r.len > d.len ? r.len : d.len;
  std::uint64_t carry = 0;   // of m * d, in words
  std::uint64_t borrow = 0;  // of the subtraction
  for (int i = 0; i < len; ++i) {
    const std::uint64_t p = (i < d.len ? d.w[i] * m : 0) + carry;
    carry = p / kWordBase;
    const std::uint64_t sub = p % kWordBase + borrow;
    const std::uint64_t have = i < r.len ? r.w[i] : 0;
    borrow = have < sub ? 1 : 0;
    x->w[i] = have + (borrow != 0 ? kWordBase : 0) - sub;
  }
  if (carry != 0 || borrow != 0) return false;
  x->len = len;
  x->trim();
  return true;
}

// m * d for m <= 11.
Wide times(const Wide& d, std::uint64_t m) {
  Wide x{};
  std::uint64_t carry = 0;
  for (int i = 0; i < d.len; ++i) {
    const std::uint64_t p = d.w[i] * m + carry;
    x.w[i] = p % kWordBase;
    carry = p / kWordBase;
  }
  x.len = d.len;
  if (carry != 0) x.w[x.len++] = carry;
  x.trim();
  return x;
}

// d = floor(d / 10): the divisor image after one more digit place.
void divide_by_ten(Wide* d) {
  std::uint64_t rem = 0;
  for (int i = d->len - 1; i >= 0; --i) {
    const std::uint64_t w = d->w[i];
    d->w[i] = w / 10 + rem * (kWordBase / 10);
    rem = w % 10;
  }
  d->trim();
}

// About r / d from the leading words (d non-zero): accurate to far better than one unit, so at
// most one correction step follows. Ratios beyond any digit (a divisor image shortened far below
// the running remainder) come out as at least 10^16.
double estimate_ratio(const Wide& r, const Wide& d) {
  const int top = d.len - 1;
  if (r.len > d.len + 1) return double(kWordBase);
  auto word = [](const Wide& x, int i) { return i >= 0 && i < x.len ? double(x.w[i]) : 0.0; };
  const double base = double(kWordBase);
  const double rv = word(r, top + 1) * base + word(r, top) + word(r, top - 1) / base;
  const double dv = word(d, top) + word(d, top - 1) / base;
  return rv / dv;
}

}  // namespace

// Schoolbook long division on the digit strings.
//
// Phase 1 builds the images: the dividend and the divisor scaled so that their top limbs hold four
// digits, shifted to the top of the working area, made non-negative, and given one exponent; the
// first comparison aligns them so that both hold one digit in their top limb at index GM-2. From
// then on one limb index means one decimal weight in both, and they are integers E (dividend) and
// D (divisor) on that grid.
//
// Phase 2 finds one digit per place, from the top limb down to l[0], four places per limb. The
// running multiple S starts at 10 * D; at each place it is compared with E and reduced by D while
// it stays above E, at most eleven times; the number of reductions m gives the digit 10 - m (0 when
// eleven were not enough), an S equal to E ends the division (it was exact), and otherwise S takes
// back one D. Then D is divided by 10, truncating: once D has used up its digits, the last places
// are computed against a shortened divisor. With R = S - E > 0 this is m = min(ceil(R / D), 11),
// the end when R = m * D, and R -= (m - 1) * D: one estimate and one multiply-subtract per place.
//
// Phase 3 brings the quotient down to l[0] and sets its sign, counts, exponent and the flag.
int xchu(const CJD* a1, const CJD* a2, CJD* a3) {
  const int n = record_length();
  const std::int32_t f1 = a1->f_, f2 = a2->f_, m1 = a1->mi, m2 = a2->mi;

  // Phase 1. Both operands are read in full here, before a3 is written.
  CJD e1{}, e2j{}, scratch{};
  build_image(a1, n, &scratch, &e1);
  build_image(a2, n, &scratch, &e2j);
  if (zu_wlen(&e2j) == 0) {  // nothing would ever be taken from the running multiple
    fuzhi(a3, std::int32_t{0});
    return kNoQuotient;
  }
  if (zu_wlen(&e1) == 0) {  // every digit is 0: the quotient is zero
    fuzhi(a3, std::int32_t{0});
    return kQuotientFractional;
  }
  // cmp is 1 when the dividend's digit string, read with one digit before the point, is below the
  // divisor's: the first digit place then holds 0 and the exponent is one lower.
  const int cmp = cmpcjd(&e1, &e2j) < 0 ? 1 : 0;
  const Wide e = from_limbs(e1.l, zu_wlen(&e1));
  Wide d = from_limbs(e2j.l, zu_wlen(&e2j));
  Wide first{};  // R = 10 * D - E > 0: both images have one digit before the point
  sub_mul(times(d, 10), e, 1, &first);

  // Phase 2. R and the next R live in two buffers that trade places at every digit.
  fuzhi(a3, std::int32_t{0});
  const int places = 4 * (n - 1);
  Wide next{};
  Wide* r = &first;
  Wide* x = &next;  // R - m0 * D
  for (int t = 0; t < places && d.len > 0; ++t) {
    // The number of reductions m: the smallest m >= 1 with R - m * D <= 0, at most 11.
    const double q = estimate_ratio(*r, d);
    std::uint64_t m0 = q < 1.0 ? 0 : (q >= 10.0 ? 10 : static_cast<std::uint64_t>(q));
    while (!sub_mul(*r, d, m0, x)) --m0;
    int over = compare(*x, d);
    while (over > 0 && m0 < 10) {
      ++m0;
      sub_mul(*r, d, m0, x);
      over = compare(*x, d);
    }
    // Now R - m0 * D = x >= 0, and x <= D unless eleven reductions are not enough. The division
    // is exact when R = m0 * D, or R = (m0 + 1) * D.
    const bool exact = x->len == 0 || over == 0;
    const std::uint64_t m = x->len == 0 ? m0 : m0 + 1;
    const int digit = m >= 10 ? 0 : static_cast<int>(10 - m);
    static constexpr std::int32_t kPlace[] = {1000, 100, 10, 1};
    a3->l[n - 2 - t / 4] += digit * kPlace[t % 4];
    if (exact) break;
    std::swap(r, x);  // the multiple takes back one image: R - (m - 1) * D = R - m0 * D
    divide_by_ten(&d);
  }

  // Phase 3. Bring the lowest non-zero limb down to l[0].
  int b = 0;
  while (b < n && a3->l[b] == 0) ++b;
  if (b > 0 && b < n) {
    for (int i = 0; i + b < n; ++i) a3->l[i] = a3->l[i + b];
    cjd_detail::clear_limbs(a3->l, n - b, n);
  }

  // Trailing zero digits of l[0] are not significant for the flag.
  b = 0;
  for (std::int32_t v = a3->l[0]; v % 10 == 0 && b <= 3; v /= 10) ++b;

  a3->f_ = f1 != f2 ? 1 : 0;
  if (a3->f_ == 1) cjd_detail::negate_limbs(a3->l, 0, n);
  a3->lew = zu_wlen(a3);
  a3->le10 = zu_10len(a3);
  a3->mi = wrap32(std::int64_t{m1} - m2 - cmp);

  // Integral when the quotient is at least 1 and its significant digits end at the units place.
  const bool integral = a3->mi >= 0 && std::int64_t{a3->mi} + 1 >= std::int64_t{a3->le10} - b;
  return integral ? kQuotientIntegral : kQuotientFractional;
}
