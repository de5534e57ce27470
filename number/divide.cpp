// Long division of records.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include <cjd/cjd.h>
#include "kernel/binary_words.h"
#include "kernel/limbs.h"
#include "number/range.h"

using namespace cjd;
using namespace cjd::detail;

namespace {

// The shortest working length with room for the images.
constexpr int kMinDivisionLength = 3;
// Base-10^16 digits of an image: its limbs below GM-2, four to a digit.
constexpr int kImageDigits = kRecordLimbs / 4;

// Scales e so that its top limb holds four digits, then shifts it so that the top limb lands at
// index GM-3 of image, made non-negative. The record e is only read.
void build_image(const CJD* e, int n, CJD* scratch, CJD* image) {
  const int lew = clamp_count(e->lew, n);
  const int top_digits = lew > 0 ? digit_count(e->l[lew - 1]) : 0;
  xxxx(e, fang(std::int32_t{10}, (4 - top_digits) % 4), scratch);
  lewmove(scratch, n - lew - 2, image);
  if (e->f_ == 1) minus(image);
}

// The image of e in base-10^16 digits, least significant first: its digit string with the top
// limb scaled to four digits (times 10^s), placed with that limb at index GM-3, the limbs that
// fall below index 0 dropped, so the first 4 * (GM - 2) digits of the string. Records outside the
// contract take the limb operations above, which give what they always gave; for records within
// it both agree. Returns the number of digits, 0 for the value zero.
int image_digits(const CJD* e, int n, std::uint64_t* digits) {
  // The contract: f_ 0 or 1; every limb below n, negated when f_ is 1, within 0 .. 9999; lew the
  // limbs in use. The magnitudes are read once, without a branch per limb.
  const std::uint32_t flip = e->f_ == 1 ? ~std::uint32_t{0} : 0;
  // The magnitudes stand at buffer[kRecordLimbs + i], with room for zeros on both sides.
  std::uint32_t buffer[2 * kRecordLimbs + 4];
  std::uint32_t* const magnitude = buffer + kRecordLimbs;
  std::uint32_t bad = static_cast<std::uint32_t>(e->f_ != 0 && e->f_ != 1);
  for (int i = 0; i < n; ++i) {
    magnitude[i] = (static_cast<std::uint32_t>(e->l[i]) ^ flip) - flip;  // -l[i] or l[i]
    bad |= static_cast<std::uint32_t>(magnitude[i] > static_cast<std::uint32_t>(kBase - 1));
  }
  if (bad != 0 || e->lew != limbs_in_use(magnitude, n)) {
    CJD image{}, scratch{};
    build_image(e, n, &scratch, &image);
    return digits_from_limbs(image.l, zu_wlen(&image), digits);
  }
  const int lew = e->lew;
  if (lew == 0) return 0;
  static constexpr std::uint64_t kScale[] = {1, 10, 100, 1000};
  const int s = (4 - digit_count(e->l[lew - 1])) % 4;
  const std::uint64_t scale = kScale[s];
  // Image limb j holds record limb j - shift, scaled; four image limbs make one base-10^16 digit.
  // The groups read the magnitudes from index -shift (at least 2 - n) up to lew + 2 (at most
  // n + 2): the limbs from lew to n are 0 (lew is the limbs in use), the others are cleared here.
  // When limbs fall below index 0, their scaled value adds the top s digits of the highest of
  // them.
  const int width = n - 2, shift = width - lew, count = (width + 3) / 4;
  clear_limbs(magnitude, n, n + 4);
  if (shift > 0) clear_limbs(magnitude, -shift, 0);
  std::uint64_t carry = shift < 0 ? magnitude[-shift - 1] * scale / kBase : 0;
  constexpr std::uint64_t kTen16 = kTenPowers.p[16];
  for (int g = 0; g < count; ++g) {
    const std::uint32_t* q = magnitude + 4 * g - shift;
    const std::uint64_t group =
        ((std::uint64_t{q[3]} * kBase + q[2]) * kBase + q[1]) * kBase + q[0];
    // group * scale = high * 10^16 + low with high < 1000: the carry chain from one digit to the
    // next is an addition and a comparison, the divisions stay off it.
    const std::uint64_t scaled = group * scale;  // below 10^19 < 2^64
    const std::uint64_t high = scaled / kTen16, low = scaled - high * kTen16;
    const std::uint64_t v = low + carry;  // below 10^16 + 1000
    const bool over = v >= kTen16;
    digits[g] = over ? v - kTen16 : v;
    carry = high + (over ? 1 : 0);
  }
  return count;
}

// Writes the k digits of value (below 10^k) at the places t .. t+k-1 of a quotient of n limbs:
// place t has the weight 10^(3 - t % 4) in limb n-2-t/4, so the last digit of the block stands
// 4n-4-t-k places above the units of l[0]. The places of one block were 0 before.
void put_places(std::int32_t* l, int n, int t, int k, std::uint64_t value) {
  const int above = 4 * n - 4 - t - k;
  static constexpr std::uint64_t kShift[] = {1, 10, 100, 1000};
  const std::uint64_t v = value * kShift[above % 4];  // below 10^19 < 2^64
  // Five limbs from two halves below 10^8 and 10^11, so that no chain of divisions is long.
  // (v may reach 2^63, so these are the compiler's own divisions by constants.)
  constexpr std::uint64_t kTen4 = kTenPowers.p[4], kTen8 = kTenPowers.p[8];
  const std::uint64_t high = v / kTen8, low = v - high * kTen8;
  const std::uint64_t high_top = high / kTen4, low_top = low / kTen4;
  const std::uint64_t high_top_top = high_top / kTen4;
  const std::int32_t limbs[5] = {static_cast<std::int32_t>(low - low_top * kTen4),
                                 static_cast<std::int32_t>(low_top),
                                 static_cast<std::int32_t>(high - high_top * kTen4),
                                 static_cast<std::int32_t>(high_top - high_top_top * kTen4),
                                 static_cast<std::int32_t>(high_top_top)};
  const int first = above / 4;
  if (first + 5 <= n - 1) {
    // Five separate additions: packing the limbs into vectors from the stack stalled on the
    // stores just made.
    std::int32_t* out = l + first;
    out[0] += limbs[0];
    out[1] += limbs[1];
    out[2] += limbs[2];
    out[3] += limbs[3];
    out[4] += limbs[4];
  } else {
    for (int i = 0; first + i < n - 1; ++i) l[first + i] += limbs[i];
  }
}

// The number of places of the next block: the largest k <= 16 (and <= the places left) with
// D >= 13 * 10^(2k), read off D's bit length b as 2^(b-1) >= 13 * 10^(2k), that is
// b - 1 >= 3.7004 + 6.6439 k (both constants rounded up). 0 when D is below 2^11.
int block_places(int b, int left) {
  const int k = ((b - 1) * 1000 - 3701) / 6644;
  const int cap = left < kMaxTenPower ? left : kMaxTenPower;
  return k < 1 ? 0 : (k < cap ? k : cap);
}

// eps_k = sum over the places j of (m_j - 1) * floor(L / 10^j), where m_j - 1 is the digit of M at
// 10^(K-1-j), for blocks of K places known when compiling: every division by a power of ten
// becomes a multiplication by a constant.
template <int K, int J>
std::uint64_t eps_term(std::uint64_t big_m, std::uint64_t l) {
  const std::uint64_t digit =
      divide_by_ten_to<K - 1 - J>(big_m) - 10 * divide_by_ten_to<K - J>(big_m);
  return digit * divide_by_ten_to<J>(l);
}

template <int K, std::size_t... J>
std::uint64_t block_eps(std::uint64_t big_m, std::uint64_t l, std::index_sequence<J...>) {
  return (eps_term<K, static_cast<int>(J)>(big_m, l) + ...);
}

template <int K>
std::uint64_t block_eps_of(std::uint64_t big_m, std::uint64_t l) {
  return block_eps<K>(big_m, l, std::make_index_sequence<K>());
}

template <std::size_t... K>
std::uint64_t block_eps(int k, std::uint64_t big_m, std::uint64_t l, std::index_sequence<K...>) {
  using Eps = std::uint64_t (*)(std::uint64_t, std::uint64_t);
  static constexpr Eps kEps[] = {block_eps_of<static_cast<int>(K) + 1>...};
  return kEps[k - 1](big_m, l);
}

// The same for 1 <= k <= 16, each length through its own sum.
std::uint64_t block_eps(int k, std::uint64_t big_m, std::uint64_t l) {
  return block_eps(k, big_m, l, std::make_index_sequence<kMaxTenPower>());
}

// The digits of a block of k places from A = floor(R_t / H), rho = R_t - A * H (as a word, or
// 2^62 when larger: it is only compared with values below 13 * 10^16 < 2^62) and L = D_t mod 10^k
// (see xchu): the k digits as one number, a_k and eps_k for R_{t+k} = H * a_k + rho - eps_k, and
// whether the division ended within the block (the places after the end then hold 0).
struct BlockDigits {
  std::uint64_t digits, a_k, eps;
  bool exact;
};

BlockDigits decide_block(std::uint64_t a, std::uint64_t rho, std::uint64_t low, int k) {
  const std::uint64_t block = kTenPowers.p[k];
  const std::uint64_t big_m = divide_by_ten_to<1>(a);
  if ((a % 10 != 0 || a == 0) && big_m < block) {
    // No tie: the reductions are the digits of M.
    return {block - 1 - big_m, a - 10 * big_m, block_eps(k, big_m, low), false};
  }
  // Place by place on words, from the first place that can be a tie.
  std::uint64_t aj = a, digits = 0, eps = 0;
  int first = 0;
  if (a != 0 && big_m < block) {
    // A = Q 10^z with Q not a multiple of 10, z >= 1. The places j < k - z are no ties: there
    // a_j = A mod 10^(k-j+1) (for j > 0) is not a multiple of 10^(k-j), so m_j - 1 is the digit of
    // M at 10^(k-1-j) as above. From place k - z on, the loop goes on with a_(k-z) = A mod
    // 10^(z+1) = (Q mod 10) 10^z, the first k - z digits of 10^k - 1 - M and their eps, which is
    // eps_k without its last term (the digits of M below 10^(z-1) are 0).
    int z = 1;
    std::uint64_t q = big_m;
    while (z < k && q % 10 == 0) {
      q /= 10;
      ++z;
    }
    first = k - z;
    aj = q % 10 * kTenPowers.p[z];
    digits = (block - 1 - big_m) / kTenPowers.p[z];
    eps = block_eps(k, big_m, low) - q % 10 * divide_by_ten_to(low, first);
  }
  for (int j = first; j < k; ++j) {
    const std::uint64_t p = kTenPowers.p[k - j];
    const std::uint64_t lj = divide_by_ten_to(low, j);
    const std::uint64_t c = divide_by_ten_to(aj, k - j);
    std::uint64_t m = c + 1;
    bool exact = false;
    if (c != 0 && aj == c * p) {
      const std::uint64_t limit = eps + c * lj;
      if (rho <= limit) m = c;
      exact = rho == limit;
    }
    if (m > 11) {
      m = 11;
      exact = false;
    }
    digits = 10 * digits + (m >= 10 ? 0 : 10 - m);
    if (exact) return {digits * kTenPowers.p[k - 1 - j], 0, 0, true};
    aj -= (m - 1) * p;
    eps += (m - 1) * lj;
  }
  return {digits, aj, eps, false};
}

// The k places t .. t+k-1 as one block (see xchu), given D_t = H * 10^k + L: R_t = A * H + rho,
// the digits from A, then R_{t+k} = H * a_k + rho - eps_k in r. Returns true when the division
// ends within the block.
bool block_of_places(std::int32_t* l, int n, int t, int k, const Words* h, std::uint64_t low,
                     Words* r) {
  const int hb = bit_length(*h);
  const int shift = hb > 64 ? hb - 64 : 0;
  const TwoWords top = bits_from(*r, shift);
  std::uint64_t top_rest = 0;
  // A from the top 64 bits of H: never too small, at most one too large (A < 2^58).
  std::uint64_t a = divide_words(top.hi, top.lo, bits_from(*h, shift).lo, &top_rest);
  const int len = r->len > h->len ? r->len : h->len;
  for (int i = r->len; i < len; ++i) r->w[i] = 0;
  r->len = len;
  // With R = R' 2^s + r0 and H = H' 2^s + h0 (r0, h0 < 2^s), R - A H = (R' - A H') 2^s + r0 - A h0
  // >= (top_rest - A) 2^s: when top_rest >= A, A is exact. If, besides, the block has no tie, its
  // digits come from A alone and R_{t+k} = R_t - (A - a_k) H - eps_k: one multiply-subtract pass
  // with eps_k as its first borrow, instead of taking A H off and adding a_k H back.
  if (top_rest >= a && (a % 10 != 0 || a == 0)) {
    const std::uint64_t big_m = divide_by_ten_to<1>(a);
    if (big_m < kTenPowers.p[k]) {
      put_places(l, n, t, k, kTenPowers.p[k] - 1 - big_m);
      const bool fits = subtract_multiple(r, *h, 10 * big_m, block_eps(k, big_m, low));
      static_cast<void>(fits);  // R_{t+k} > 0
      return false;
    }
  }
  if (!subtract_multiple(r, *h, a, 0)) {
    do --a;
    while (!add_back(r, *h));
  }
  const std::uint64_t rho = r->len > 1 || (r->len == 1 && r->w[0] >> 62 != 0)
                                ? std::uint64_t{1} << 62
                                : (r->len == 1 ? r->w[0] : 0);
  const BlockDigits b = decide_block(a, rho, low, k);
  put_places(l, n, t, k, b.digits);
  if (b.exact) return true;
  add_multiple(r, *h, b.a_k);
  subtract_word(r, b.eps);
  return false;
}

// floor(r / h) for r < 2^63. With D < 2^59 a block has at most 8 places and the quotient is at
// most 10^9 + 1: the quotient of the two doubles (each within a relative 2^-53 of its integer)
// is then within 1 of it, and one comparison each way makes it exact. A larger quotient, which no
// record within the contract reaches, takes the integer division.
std::uint64_t word_quotient(std::uint64_t r, std::uint64_t h) {
  const double q = static_cast<double>(r) / static_cast<double>(h);
  if (!(q < 1e15)) return r / h;
  std::uint64_t a = static_cast<std::uint64_t>(q);
  std::uint64_t product = a * h;  // at most r + h < 2^64
  if (product > r) {
    --a;
    product -= h;
  } else if (r - product >= h) {
    ++a;
  }
  return a;
}

// The digits of consecutive places, gathered into one number of at most 16 digits before they
// are written: a few short blocks then cost one put_places instead of one each.
class PlaceDigits {
 public:
  PlaceDigits(std::int32_t* l, int n, int t) : l_(l), n_(n), first_(t) {}
  // Appends the k digits of value (below 10^k) at the next places.
  void append(int k, std::uint64_t value) {
    if (count_ + k > kMaxTenPower) flush();
    digits_ = digits_ * kTenPowers.p[k] + value;
    count_ += k;
  }
  void flush() {
    if (count_ == 0) return;
    put_places(l_, n_, first_, count_, digits_);
    first_ += count_;
    count_ = 0;
    digits_ = 0;
  }

 private:
  std::int32_t* l_;
  int n_, first_, count_ = 0;  // the gathered digits stand at the places first_ .. first_+count_-1
  std::uint64_t digits_ = 0;
};

// The places from t on once D < 2^59 (so R <= 10 D + 9 < 2^63): the same blocks and single places
// with D, H, R and rho in single words.
void places_on_words(std::int32_t* l, int n, int t, int places, std::uint64_t d, std::uint64_t r) {
  PlaceDigits out(l, n, t);
  while (t < places && d != 0) {
    const int k = block_places(64 - leading_zeros(d), places - t);
    if (k == 0) {
      // D < 2^11 and R <= 10 D + 9: a 32-bit division.
      std::uint64_t m = r >> 32 == 0
                            ? static_cast<std::uint32_t>(r + d - 1) / static_cast<std::uint32_t>(d)
                            : (r + d - 1) / d;
      if (m > 11) m = 11;
      out.append(1, m >= 10 ? 0 : 10 - m);
      if (r == m * d) break;
      r -= (m - 1) * d;
      d /= 10;
      ++t;
      continue;
    }
    const std::uint64_t h = divide_by_ten_to(d, k);
    const std::uint64_t a = word_quotient(r, h), rho = r - a * h;
    const BlockDigits b = decide_block(a, rho, d - h * kTenPowers.p[k], k);
    out.append(k, b.digits);
    if (b.exact) break;
    r = rho + b.a_k * h - b.eps;
    d = h;
    t += k;
  }
  out.flush();
}

}  // namespace

// Schoolbook long division on the digit strings.
//
// Phase 1 builds the images: the dividend and the divisor scaled so that their top limbs hold four
// digits, shifted to the top of the working area (limb GM-3) and made non-negative, so that their
// leading digits stand at one place; only their digit strings matter from then on. Taken ten times
// over, so that each holds one digit in its top limb at index GM-2, one limb index means one
// decimal weight in both, and they are integers E (dividend) and D (divisor) on that grid.
//
// Phase 2 finds one digit per place, from the top limb down to l[0], four places per limb. The
// running multiple S starts at 10 * D; at each place it is compared with E and reduced by D while
// it stays above E, at most eleven times; the number of reductions m gives the digit 10 - m (0 when
// eleven were not enough), an S equal to E ends the division (it was exact), and otherwise S takes
// back one D. Then D is divided by 10, truncating: once D has used up its digits, the last places
// are computed against a shortened divisor. With R = S - E > 0 this is m = min(ceil(R / D), 11),
// the end when R = m * D, and R -= (m - 1) * D.
//
// The places are found a block of k at a time, on binary words. Write the divisor at the block's
// first place t as D_t = H * 10^k + L with L < 10^k. Each later divisor is the one before divided
// by ten and truncated, so D_{t+j} = H * 10^(k-j) + L_j with L_j = floor(L / 10^j) < 10^(k-j),
// exactly, shortened divisors included. Divide once: R_t = A * H + rho with 0 <= rho < H. Then,
// after j places with reductions m_0 .. m_{j-1},
//   R_{t+j} = H * a_j + rho - eps_j,  a_j = A - sum (m_i - 1) 10^(k-i),  eps_j = sum (m_i - 1) L_i,
// and place j compares R_{t+j} - m * D_{t+j} = H * (a_j - m 10^(k-j)) + rho - (eps_j + m L_j)
// with 0. Every m_i - 1 is at most 10 and L_i < 10^(k-i), so eps_j + m L_j stays below
// 10 * 10^k * 10/9 + 10^k < 13 * 10^k; with H >= 13 * 10^k (the block's condition, D_t >= 13 *
// 10^(2k)) and 0 <= rho < H, the sign is that of the word a_j - m 10^(k-j) when it is not 0, and
// that of rho - (eps_j + m L_j) when it is. So the whole block runs on words: with c = floor(a_j /
// 10^(k-j)), m = c + 1 when 10^(k-j) does not divide a_j (or a_j = 0); otherwise the tie is decided
// by rho against eps_j + c L_j (m = c when rho is not above it, and the division ends when they
// are equal; m = c + 1 when it is above).
//
// R_t <= 10 * D_t + 9 at every place (R_0 < 10 D_0; a step leaves R in (0, D_t), or at most 9
// after eleven reductions), so A <= 10^(k+1) and c <= 10 at the first place. When A is not a
// multiple of 10 (or is 0), no a_j is a non-zero multiple of its power of ten, no place is a tie
// and a_{j+1} = a_j mod 10^(k-j): the m_j - 1 are the decimal digits of M = floor(A / 10), and the
// block's digits 10 - m_j are those of 10^k - 1 - M, when M < 10^k (otherwise the first place took
// eleven reductions). Then a_k = A mod 10, and R_{t+k} = H * a_k + rho - eps_k, D_{t+k} = H.
// A block with a tie, or with M = 10^k, is decided place by place on the same words (when A ends
// in z zeros, only from place k - z on: no earlier place can be a tie). A block without one needs
// no rho: R_{t+k} = R_t - 10 M H - eps_k, one multiply-subtract pass once A is known to be exact.
// Once D is below 2^59 (R then below 2^63), D, H, R and rho are single words; the last places,
// once D is below 2^11 and no block fits, go one at a time.
//
// Phase 3 brings the quotient down to l[0] and sets its sign, counts, exponent and the flag.
int xchu(const CJD* a1, const CJD* a2, CJD* a3) {
  const int n = record_length("xchu");
  CJD_EXPECT_RECORD(a1, n, "xchu", "a1");
  CJD_EXPECT_RECORD(a2, n, "xchu", "a2");
  const std::int32_t f1 = a1->f_, f2 = a2->f_, m1 = a1->mi, m2 = a2->mi;
  // The images put their top limb at GM-3 and align it into GM-2: below three limbs there is no
  // room for them, and no quotient.
  if (n < kMinDivisionLength) {
    fuzhi(a3, std::int32_t{0});
    return kNoQuotient;
  }

  // Phase 1. Both operands are read in full here, before a3 is written.
  std::uint64_t e_digits[kImageDigits], d_digits[kImageDigits];
  const int e_count = image_digits(a1, n, e_digits);
  const int d_count = image_digits(a2, n, d_digits);
  if (d_count == 0) {  // nothing would ever be taken from the running multiple
    fuzhi(a3, std::int32_t{0});
    return kNoQuotient;
  }
  if (e_count == 0) {  // every digit is 0: the quotient is zero
    fuzhi(a3, std::int32_t{0});
    return kQuotientFractional;
  }
  // The divisor image and the integers its base-10^16 digits from b up make, P_b = floor(image /
  // 10^(16 b)): on the grid below they are the divisors D_(1 + 16 b), so blocks of 16 places
  // from place 1 on find H and L without dividing.
  Words e, prefix[kImageDigits];
  words_from_digits(e_digits, e_count, &e);
  prefixes_from_digits(d_digits, d_count, prefix);
  // Both images have their leading digit at the same place, so their integers compare as their
  // digit strings: cmp is 1 when the dividend's, read with one digit before the point, is below
  // the divisor's; the first digit place then holds 0 and the exponent is one lower.
  const int cmp = compare(e, prefix[0]) < 0 ? 1 : 0;
  // The grid of the digit loop has one place more: the images times 10, their leading digit alone
  // in the limb at GM-2. The divisor's later divisions by 10 truncate on this grid.
  multiply_by_word(&e, 10);
  Words r = prefix[0];  // R = 10 * D - E > 0: both images have one digit before the point
  multiply_by_word(&r, 100);
  subtract(&r, e);

  // Phase 2. Place 0 is a block of one place: D_0 = 10 * P_0, so H = P_0 and L = 0. Then D_t
  // runs through P_0, P_1, ... while the blocks have 16 places; a shorter block divides D_t by
  // 10^k itself, into two buffers that trade places.
  // The quotient starts from the zero record's limbs, clear up to l[max(GM, 9)] as fuzhi leaves
  // them; phase 3 sets every other field.
  clear_limbs(a3->l, 0, std::max(n, 9) + 1);
  const int places = 4 * (n - 1);
  bool done = false;
  int t = 0;
  if (prefix[0].len > 1 || prefix[0].w[0] >> 55 != 0) {
    done = block_of_places(a3->l, n, 0, 1, &prefix[0], 0, &r);
    t = 1;
  } else {
    // D_0 < 2^59: every place on words.
    places_on_words(a3->l, n, 0, places, 10 * prefix[0].w[0], r.w[0]);
    done = true;
  }
  Words buffers[2];
  const Words* dp = &prefix[0];
  int prefix_index = 0;  // D_t = P_prefix_index while it is not negative
  while (t < places && dp->len > 0 && !done) {
    if (dp->len == 1 && dp->w[0] >> 59 == 0) {
      places_on_words(a3->l, n, t, places, dp->w[0], r.len > 0 ? r.w[0] : 0);
      break;
    }
    const int k = block_places(bit_length(*dp), places - t);
    const Words* hp = nullptr;
    std::uint64_t low = 0;
    if (k == kMaxTenPower && prefix_index >= 0 && prefix_index + 1 < d_count &&
        d_digits[prefix_index] < kTenPowers.p[kMaxTenPower]) {
      hp = &prefix[prefix_index + 1];
      low = d_digits[prefix_index];
      ++prefix_index;
    } else {
      Words* next = dp == &buffers[0] ? &buffers[1] : &buffers[0];
      low = divide_by_power_of_ten(*dp, k, next);
      hp = next;
      prefix_index = -1;
    }
    done = block_of_places(a3->l, n, t, k, hp, low, &r);
    dp = hp;  // D_{t+k} = H
    t += k;
  }

  // Phase 3. Bring the lowest non-zero limb down to l[0].
  const int lowest = cjd::detail::lowest_limb_in_use(a3->l, n);
  if (lowest > 0) cjd::detail::shift_limbs(a3->l, -lowest, n, a3->l);

  // Trailing zero digits of l[0] are not significant for the flag.
  const int b = cjd::detail::trailing_zero_digits(a3->l[0]);

  a3->f_ = f1 != f2 ? 1 : 0;
  if (a3->f_ == 1) cjd::detail::negate_limbs(a3->l, 0, n);
  const int lew = limbs_in_use(a3->l, n);
  a3->lew = lew;
  a3->le10 = digit_string_length(lew, lew > 0 ? a3->l[lew - 1] : 0);
  set_result_exponent(a3, std::int64_t{m1} - m2 - cmp, n);

  // Integral when the quotient is at least 1 and its significant digits end at the units place.
  const bool integral = a3->mi >= 0 && std::int64_t{a3->mi} + 1 >= std::int64_t{a3->le10} - b;
  return integral ? kQuotientIntegral : kQuotientFractional;
}
