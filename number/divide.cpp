// Long division of records: the digit loop of xchu on binary words, between the images of the
// operands (number/images.h) and the quotient's limbs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include <cjd/cjd.h>
#include "kernel/binary_words.h"
#include "kernel/contract.h"
#include "kernel/correction_sum.h"
#include "kernel/limbs.h"
#include "kernel/words.h"
#include "number/contract.h"
#include "number/images.h"
#include "number/operands.h"
#include "number/range.h"

using namespace cjd;
using namespace cjd::detail;

namespace {

// ---- The thresholds of the digit loop (see xchu) -----------------------------------------------

// A block has at most the sixteen places of one decimal word: from place 1 on, a block of 16
// places steps from one prefix of the divisor's image to the next, which gives its H and L without
// dividing; and within 16 places the quantities of a block stay single words (13 * 10^16 < 2^62
// below).
constexpr int kMaxBlockPlaces = kDecimalWordDigits;
static_assert(kMaxBlockPlaces <= kMaxDivisorTenPower, "every block divides D by 10^k alone");

// The first block alone has seventeen places: D_0 = 10 P_0 = P_1 10^17 + 10 w_0 (w_0 the lowest
// decimal word of the divisor's image) gives its H and L without dividing, and leaves the next
// block at P_1. Its quantities stay single words too: A <= 10^18 + 9 < 2^60, eps and every
// eps_j + m L_j below 13 * 10^17 < 2^62.
constexpr int kFirstBlockPlaces = kDecimalWordDigits + 1;
static_assert(13 * kTenPowers[kFirstBlockPlaces] < std::uint64_t{1} << 62, "single words");

// A place takes at most eleven reductions of the running multiple: R <= 10 D + 9 at every place,
// so m = min(ceil(R / D), 11), and eleven leave the digit 0.
constexpr std::uint64_t kMaxReductions = 11;

// A block of k places needs D_t >= 13 * 10^(2k) (see xchu). It is read off D's bit length b as
// 2^(b-1) >= 13 * 10^(2k), that is b - 1 >= log2(13) + k log2(100), here in thousandths, both
// logarithms rounded up so that the k read off never exceeds the one D allows.
constexpr int kLog2Of13Thousandths = 3701;   // log2(13) = 3.70044
constexpr int kLog2Of100Thousandths = 6644;  // log2(100) = 6.64386

// The number of places of the next block for D of b bits: the largest k <= 16 (and <= the places
// left) with 2^(b-1) >= 13 * 10^(2k). 0 when D is below 2^kSinglePlaceBits.
constexpr int block_places(int b, int left) {
  const int k = ((b - 1) * 1000 - kLog2Of13Thousandths) / kLog2Of100Thousandths;
  const int cap = left < kMaxBlockPlaces ? left : kMaxBlockPlaces;
  return k < 1 ? 0 : (k < cap ? k : cap);
}

// From this many bits on, block_places allows a block of sixteen places (when that many are
// left), read off without its division.
constexpr int kFullBlockBits = 112;
static_assert(block_places(kFullBlockBits, kMaxBlockPlaces) == kMaxBlockPlaces &&
                  block_places(kFullBlockBits - 1, kMaxBlockPlaces) < kMaxBlockPlaces,
              "the least bit length of a sixteen-place block");

// Below 2^11 not even a block of one place fits (it needs D >= 1300 > 2^10, read off as D >= 2^11).
// The places go one at a time from below 2^30 on (places_on_words): ceil(R / D) is then one
// multiplication by a reciprocal of D that does not wait for R, where a block (of at most three
// places there) waits for a quotient and its correction.
constexpr int kSinglePlaceBits = 11;
static_assert(block_places(kSinglePlaceBits, kMaxBlockPlaces) == 0 &&
                  block_places(kSinglePlaceBits + 1, kMaxBlockPlaces) == 1,
              "blocks of one place start at 2^11");
constexpr int kPlaceByPlaceBits = 30;
static_assert(kPlaceByPlaceBits > kSinglePlaceBits, "every divisor with blocks of no place");

// From a divisor below 2^59 on, R <= 10 D + 9 stays below 2^63: D, H, R and rho are single words
// and the remaining places run on them (places_on_words).
constexpr int kWordDivisorBits = 59;
// The first place divides by D_0 = 10 P_0 (P_0 the divisor's image): P_0 below 2^55 keeps D_0
// below 2^59, as 10 < 2^4.
constexpr int kWordFirstPrefixBits = kWordDivisorBits - 4;
// rho is only compared with eps_j + m L_j < 13 * 10^16 < 2^62 (see xchu): a larger one is held as
// 2^62.
constexpr int kRhoBits = 62;
// The quotient of two doubles, each within a relative 2^-53 of its integer, is within about
// 3 * 2^-53 of the integers' quotient relatively: below 10^15, less than 1/2 absolutely.
constexpr double kDoubleQuotientLimit = 1e15;

// ---- Blocks of places --------------------------------------------------------------------------

// eps_k = sum over the places j of (m_j - 1) * floor(L / 10^j), where m_j - 1 is the digit of M at
// 10^(K-1-j), for short blocks of K places known when compiling: every division by a power of ten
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

// Up to this many places the sum term by term costs less than the sixteen-place one of
// kernel/correction_sum.h.
constexpr int kShortEpsPlaces = 4;

template <std::size_t... K>
std::uint64_t short_block_eps(int k, std::uint64_t big_m, std::uint64_t l,
                              std::index_sequence<K...>) {
  using Eps = std::uint64_t (*)(std::uint64_t, std::uint64_t);
  static constexpr Eps kEps[] = {block_eps_of<static_cast<int>(K) + 1>...};
  return kEps[k - 1](big_m, l);
}

// The same for 1 <= k <= 16 (M < 10^k, L < 10^k): a longer block is the sixteen-place sum of
// M 10^(16-k), whose digits below 10^(16-k) are 0 and take nothing.
std::uint64_t block_eps(int k, std::uint64_t big_m, std::uint64_t l) {
  if (k <= kShortEpsPlaces)
    return short_block_eps(k, big_m, l, std::make_index_sequence<kShortEpsPlaces>());
  return correction_sum(big_m * kTenPowers[kMaxBlockPlaces - k], l);
}

// The digits of a block of k places from A = floor(R_t / H), rho = R_t - A * H (as a word, or
// 2^62 when larger) and L = D_t mod 10^k (see xchu): the k digits as one number, a_k and eps_k for
// R_{t+k} = H * a_k + rho - eps_k, and whether the division ended within the block (the places
// after the end then hold 0).
struct BlockDigits {
  std::uint64_t digits, a_k, eps;
  bool exact;
};

// The block place by place on words, from the first place that can be a tie (decide_block below
// takes the blocks without one).
BlockDigits decide_block_by_places(std::uint64_t a, std::uint64_t rho, std::uint64_t low, int k) {
  const std::uint64_t block = kTenPowers[k];
  const std::uint64_t big_m = divide_by_ten_to<1>(a);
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
    aj = q % 10 * kTenPowers[z];
    digits = (block - 1 - big_m) / kTenPowers[z];
    eps = block_eps(k, big_m, low) - q % 10 * divide_by_ten_to(low, first);
  }
  for (int j = first; j < k; ++j) {
    const std::uint64_t p = kTenPowers[k - j];
    const std::uint64_t lj = divide_by_ten_to(low, j);
    const std::uint64_t c = divide_by_ten_to(aj, k - j);
    std::uint64_t m = c + 1;
    bool exact = false;
    if (c != 0 && aj == c * p) {
      const std::uint64_t limit = eps + c * lj;
      if (rho <= limit) m = c;
      exact = rho == limit;
    }
    if (m > kMaxReductions) {
      m = kMaxReductions;
      exact = false;
    }
    digits = 10 * digits + (m >= 10 ? 0 : 10 - m);
    if (exact) return {digits * kTenPowers[k - 1 - j], 0, 0, true};
    aj -= (m - 1) * p;
    eps += (m - 1) * lj;
  }
  return {digits, aj, eps, false};
}

inline BlockDigits decide_block(std::uint64_t a, std::uint64_t rho, std::uint64_t low, int k) {
  const std::uint64_t block = kTenPowers[k];
  const std::uint64_t big_m = divide_by_ten_to<1>(a);
  // No tie (A not a multiple of 10, or 0, or rho above every eps_j + c L_j below 13 * 10^k that a
  // tie would compare it with): the reductions are the digits of M.
  if ((a % 10 != 0 || a == 0 || rho >= 13 * block) && big_m < block)
    return {block - 1 - big_m, a - 10 * big_m, block_eps(k, big_m, low), false};
  return decide_block_by_places(a, rho, low, k);
}

// A = floor(R_t / H) from the top bits of R_t and H when they settle it, with a lower bound of
// rho = R_t - A H.
struct BlockQuotient {
  std::uint64_t a;
  std::uint64_t rho_floor;  // rho >= rho_floor, which is held as 2^62 when larger
  bool exact;               // whether a is floor(R_t / H); otherwise at most one too large
};

// The quotient of R_t by H, as the top 64 bits of H (from bit s) divide the bits of R_t from bit s:
// A' = floor(R' / H'), never too small and at most one too large (A < 2^60, H' >= 2^63), with
// R' - A' H' = top_rest.
//   - s = 0: H is H', A' is A and top_rest is rho.
//   - 0 < s < 64: with R = R' 2^s + r0 and H = H' 2^s + h0 (r0, h0 < 2^s),
//     R - A' H = top_rest 2^s + r0 - A' h0 >= (top_rest - A') 2^s: A' is A when top_rest >= A'.
//   - s >= 64: the next 64 bits of both, h1 and r1, count as well: with h0, r0 < 2^(s-64),
//     R - A' H = rem 2^(s-64) + r0 - A' h0, rem = top_rest 2^64 + r1 - A' h1. A negative rem makes
//     R - A' H negative, so A = A' - 1 and rem grows by H'' = H' 2^64 + h1 (to above 2^126);
//     then R - A H > (rem - A) 2^(s-64), and A is exact when rem >= A. Only a quotient near a
//     multiple of H at 128 bits of precision is left undecided.
// The 64 bits of x from bit 64 j + b up (0 <= b < 64), from the words x[j] and x[j+1]: on x86-64
// one double shift (shrd, which leaves x[j] as it is for b = 0); otherwise the second shift goes
// in two steps, so that b = 0 takes nothing from x[j+1].
inline std::uint64_t bits_at(const std::uint64_t* x, int j, int b) {
#if defined(__x86_64__) && defined(__GNUC__)
  std::uint64_t bits = x[j];
  __asm__("shrdq %%cl, %1, %0" : "+r"(bits) : "r"(x[j + 1]), "c"(b) : "cc");
  return bits;
#else
  return (x[j] >> b) | ((x[j + 1] << 1) << (63 - b));
#endif
}

// R's words are read up to index H's length + 1, those above R's length as 0 (the running
// remainder keeps them so, see start_division); H has at least one word, and a zero word above
// them (read, with no effect, when its top word is full). Inlined into both callers: as a call it
// saved and restored six registers once a block.
[[gnu::always_inline]] inline BlockQuotient block_quotient(const Words& r, const Words& h) {
  const int hb = bit_length(h);
  const int shift = hb > 64 ? hb - 64 : 0;
  // R < 2^60 H (the quotient is below 2^60), so R's bits from `shift` up fit two words: the
  // words j .. j+2 of R, j + 2 <= H's length + 1; and H's top 64 bits lie within its length.
  const int j = shift / 64, b = shift % 64;
  const std::uint64_t h_top = bits_at(h.w, j, b);
  const TwoWords top = {bits_at(r.w, j, b), bits_at(r.w, j + 1, b)};
  std::uint64_t top_rest = 0;
  // Within the contract R < 2^60 H keeps the quotient in one word; a record outside it may not.
  std::uint64_t a = divide_words_modulo(top.hi, top.lo, h_top, &top_rest);
  const std::uint64_t cap = std::uint64_t{1} << kRhoBits;
  if (shift == 0) return {a, top_rest < cap ? top_rest : cap, true};
  if (shift < 64) {
    if (top_rest < a) return {a, 0, false};
    // rho >= margin 2^s, held as 2^62 when that is larger (never for a margin of 0).
    const std::uint64_t margin = top_rest - a;
    if (margin == 0) return {a, 0, true};
    const bool large = shift >= kRhoBits || margin >> (kRhoBits - shift) != 0;
    return {a, large ? cap : margin << shift, true};
  }
  const int below = shift - 64;
  const std::uint64_t h_next = bits_at(h.w, j - 1, b), r_next = bits_at(r.w, j - 1, b);
  const TwoWords p = multiply_words(a, h_next);  // p.hi < 2^60
  std::uint64_t lo = r_next - p.lo;
  const std::uint64_t borrow = r_next < p.lo ? 1 : 0;
  std::uint64_t hi = top_rest - p.hi - borrow;
  if (top_rest < p.hi + borrow) {
    --a;
    lo += h_next;
    hi += h_top + (lo < h_next ? 1 : 0);
  }
  if (hi == 0 && lo < a) return {a, 0, false};
  // rem - A, as hi 2^64 + lo, at least 0; rho >= (rem - A) 2^(s-64), held as 2^62 when larger.
  hi -= lo < a ? 1 : 0;
  lo -= a;
  if (hi == 0 && lo == 0) return {a, 0, true};
  const bool large = hi != 0 || below >= kRhoBits || lo >> (kRhoBits - below) != 0;
  return {a, large ? cap : lo << below, true};
}

// The k places t .. t+k-1 as one block (see xchu), given D_t = H * 10^k + L: R_t = A * H + rho,
// the digits from A, then R_{t+k} = H * a_k + rho - eps_k in r. Returns true when the division
// ends within the block. Inlined where it is called, so that a k known there (16, or 1) folds its
// powers of ten and its choice of the correction sum.
[[gnu::always_inline]] inline bool block_of_places(PlaceDigits* out, int k, const Words* h,
                                                   std::uint64_t low, Words* r) {
  // The passes below run over the longer of R and H; block_quotient reads R one word further,
  // where the words above R's length are 0.
  CJD_KERNEL_ASSERT(h->len >= 1 && h->len + 2 <= kMaxBinaryWords);
  CJD_KERNEL_ASSERT(r->len > h->len + 1 || r->w[h->len + 1] == 0);
  r->len = r->len > h->len ? r->len : h->len;
  const BlockQuotient q = block_quotient(*r, *h);
  std::uint64_t a = q.a;
  // When A is exact and the block has no tie, its digits come from A alone and R_{t+k} = R_t -
  // (A - a_k) H - eps_k: one multiply-subtract pass with eps_k as its first borrow, instead of
  // taking A H off and adding a_k H back. No place is a tie when A is not a multiple of 10 (or is
  // 0), nor when rho exceeds every eps_j + c L_j (below 13 * 10^k) that a tie compares it with.
  if (q.exact && (a % 10 != 0 || a == 0 || q.rho_floor >= 13 * kTenPowers[k])) {
    const std::uint64_t big_m = divide_by_ten_to<1>(a);
    if (big_m < kTenPowers[k]) {
      out->append(k, kTenPowers[k] - 1 - big_m);
      // R_{t+k} > 0: the division did not end within the block, so nothing is taken past zero.
      // eps_k goes last, off the multiply-subtract pass: its sum then overlaps the pass, and the
      // next block's quotient, read from the top words, does not wait for it.
      [[maybe_unused]] const bool fits = subtract_multiple(r, *h, 10 * big_m, 0);
      CJD_KERNEL_ASSERT(fits);
      subtract_word(r,
                    k == kMaxBlockPlaces ? correction_sum(big_m, low) : block_eps(k, big_m, low));
      return false;
    }
  }
  if (!subtract_multiple(r, *h, a, 0)) {
    do --a;
    while (!add_back(r, *h));
  }
  const std::uint64_t rho_cap = std::uint64_t{1} << kRhoBits;
  const std::uint64_t rho = r->len > 1 || (r->len == 1 && r->w[0] >> kRhoBits != 0)
                                ? rho_cap
                                : (r->len == 1 ? r->w[0] : 0);
  const BlockDigits b = decide_block(a, rho, low, k);
  out->append(k, b.digits);
  if (b.exact) return true;
  add_multiple(r, *h, b.a_k);
  subtract_word(r, b.eps);
  return false;
}

// ---- Places on single words --------------------------------------------------------------------

// floor(r / h) for r < 2^63, given 1 / h as a double. With D < 2^59 a block has at most 8 places
// and the quotient is at most 10^9 + 1: r times the reciprocal, three roundings of 2^-53 each, is
// then within 1 of it (kDoubleQuotientLimit), and one comparison each way makes it exact. A larger
// quotient, which no record within the contract reaches, takes the integer division. The
// reciprocal depends on the divisors alone, which do not wait for the running remainder: only a
// multiplication stays on the chain from one block to the next.
// The conversions go through signed words, which take one instruction each way (r < 2^63, and q
// below kDoubleQuotientLimit when converted back).
std::uint64_t word_quotient(std::uint64_t r, std::uint64_t h, double reciprocal) {
  const double q = static_cast<double>(static_cast<std::int64_t>(r)) * reciprocal;
  if (!(q < kDoubleQuotientLimit)) return r / h;
  std::uint64_t a = static_cast<std::uint64_t>(static_cast<std::int64_t>(q));
  const std::uint64_t product = a * h;  // at most r + h < 2^64
  if (product > r) {
    --a;
  } else if (r - product >= h) {
    ++a;
  }
  return a;
}

// ceil(r / d) for d < 2^30 (kPlaceByPlaceBits) and r <= 10 d + 9: x = r + d - 1 < 2^34, x d < 2^64,
// so the high word of x * c with c = ceil(2^64 / d) is floor(x / d), as x (c d - 2^64) < x d <
// 2^64. c depends on d alone, off the chain of r.
std::uint64_t single_place_reductions(std::uint64_t r, std::uint64_t d) {
  const std::uint64_t x = r + d - 1;
  if (d == 1) return x;
  const std::uint64_t c = ~std::uint64_t{0} / d + 1;
  return multiply_high(x, c);
}

// The places from t on once D < 2^59 (so R <= 10 D + 9 < 2^63): the same blocks and single places
// with D, H, R and rho in single words.
void places_on_words(PlaceDigits* out, int t, int places, std::uint64_t d, std::uint64_t r) {
  while (t < places && d != 0) {
    if (d >> kPlaceByPlaceBits == 0) {
      // R <= 10 D + 9.
      std::uint64_t m = single_place_reductions(r, d);
      if (m > kMaxReductions) m = kMaxReductions;
      out->append(1, m >= 10 ? 0 : 10 - m);
      if (r == m * d) break;
      r -= (m - 1) * d;
      d /= 10;
      ++t;
      continue;
    }
    const int k = block_places(64 - leading_zeros(d), places - t);
    const std::uint64_t h = divide_by_ten_to(d, k);
    const double reciprocal = 1.0 / static_cast<double>(static_cast<std::int64_t>(h));
    const std::uint64_t a = word_quotient(r, h, reciprocal), rho = r - a * h;
    const BlockDigits b = decide_block(a, rho, d - h * kTenPowers[k], k);
    out->append(k, b.digits);
    if (b.exact) break;
    r = rho + b.a_k * h - b.eps;
    d = h;
    t += k;
  }
}

// ---- The phases of xchu ------------------------------------------------------------------------

// Where the digit loop starts: the divisor's image in decimal words, the prefixes they make, the
// running remainder at place 0, and whether the dividend's digit string is below the divisor's.
struct DivisionStart {
  std::uint64_t d_words[kMaxImageWords];
  int d_count;
  Words prefix[kMaxImageWords];  // P_b = floor(divisor image / 10^(16 b))
  Words r;                       // R = 10 * D_0 - E, its words above its length 0
  int cmp;                       // 1 when the dividend's digit string is below the divisor's
  bool outside;                  // whether either operand is outside the contract
};

// R = 100 D - 10 E in place of E (r), D given: both images have one digit before the point, so
// E < 10 D and R > 0, below 100 D: at most one word longer than D, and E at most that long too.
// Word by word, 100 d + carry and 10 e + carry as 128-bit sums, the second taken from the first.
void hundred_times_minus_ten_times(const Words& d, Words* r) {
  const int len = d.len > r->len ? d.len : r->len;
  CJD_KERNEL_ASSERT(len + 1 <= kMaxBinaryWords);
  std::uint64_t up = 0, down = 0;  // the carries of 100 D and of 10 E plus the borrows
  for (int i = 0; i < len; ++i) {
    const TwoWords a = multiply_words(i < d.len ? d.w[i] : 0, 100);
    const TwoWords b = multiply_words(i < r->len ? r->w[i] : 0, 10);
    const std::uint64_t a_lo = a.lo + up, b_lo = b.lo + down;
    up = a.hi + (a_lo < up ? 1 : 0);
    down = b.hi + (b_lo < down ? 1 : 0) + (a_lo < b_lo ? 1 : 0);
    r->w[i] = a_lo - b_lo;
  }
  r->w[len] = up - down;
  r->len = len + 1;
  trim(r);
}

// start_division's answer when neither operand is zero and the digit loop runs (the flags are
// 0 .. 2).
constexpr int kRunDigitLoop = -1;

// Phase 1: the images. Reads both operands in full (before the quotient is written). Returns
// kNoQuotient for a zero divisor image, kQuotientFractional for a zero dividend image (the
// quotient is zero), kRunDigitLoop otherwise, with s filled in.
int start_division(const CJD* a1, const CJD* a2, int n, DivisionStart* s) {
  std::uint64_t e_words[kMaxImageWords];
  bool outside = false;
  const int e_count = image_words(a1, n, e_words, &outside);
  s->d_count = image_words(a2, n, s->d_words, &outside);
  s->outside = outside;
  if (s->d_count == 0) return kNoQuotient;  // nothing would ever be taken from the running multiple
  if (e_count == 0) return kQuotientFractional;  // every digit is 0
  // Both images have their leading digit at the same place, so their integers compare as their
  // digit strings, word by word from the top: cmp is 1 when the dividend's, read with one digit
  // before the point, is below the divisor's; the first digit place then holds 0 and the exponent
  // is one lower.
  // The images have one count of words; only images of records outside the contract may differ,
  // and the shorter one then has zero words above.
  const int count = e_count > s->d_count ? e_count : s->d_count;
  for (int i = s->d_count; i < count; ++i) s->d_words[i] = 0;
  s->d_count = count;
  const auto e_word = [&e_words, e_count](int i) { return i < e_count ? e_words[i] : 0; };
  const auto d_word = [s](int i) { return i < s->d_count ? s->d_words[i] : 0; };
  int top = count - 1;
  while (top >= 0 && e_word(top) == d_word(top)) --top;
  s->cmp = top >= 0 && e_word(top) < d_word(top) ? 1 : 0;
  // The grid of the digit loop has one place more: the images times 10, their leading digit alone
  // in the limb at GM-2. The divisor's later divisions by 10 truncate on this grid. R = 10 * D_0 -
  // E = 100 D - 10 E > 0 (both images have one digit before the point).
  if (count == 1) {
    // One word each (GM <= 6): R and P_0 are single words, 100 D < 10^18, and every place runs on
    // words.
    s->r.w[0] = 100 * d_word(0) - 10 * e_word(0);
    s->r.len = 1;
    s->prefix[0].w[0] = d_word(0);
    s->prefix[0].len = 1;
    // Only an image of a record outside the contract makes P_0 so large that blocks run: they
    // read R's words above its length as 0 (see below).
    s->r.w[1] = 0;
    s->r.w[2] = 0;
    return kRunDigitLoop;
  }
  // The prefixes of the divisor's image in binary words: on the grid they are the divisors
  // D_(1 + 16 b), so blocks of 16 places from place 1 on find H and L without dividing. Beside
  // them, E in binary words, and R = 100 P_0 - 10 E from the two.
  if (!outside) {
    for (int i = e_count; i < count; ++i) e_words[i] = 0;
    binary_and_prefixes_from_decimal_words(e_words, count, &s->r, s->d_words, count, s->prefix);
    hundred_times_minus_ten_times(s->prefix[0], &s->r);
  } else {
    // The image of a record outside the contract may have words of 10^16 or more, or its leading
    // digit elsewhere (R then below zero): R as it always was for them, from decimal words first.
    // Each word's 100 d - 10 e + carry lies within -10^17 - 10 .. 10^18 + 99 for words below
    // 10^16, its carry (floored) within -10 .. 100, so the words are taken up by 11 * 10^16 to
    // divide without a sign; other words give what that arithmetic gives.
    std::uint64_t r_words[kMaxImageWords + 1];
    constexpr std::uint64_t kLift = 11 * kDecimalWordBase;
    std::uint64_t carry = 11;  // the carry, plus 11
    for (int i = 0; i < count; ++i) {
      const std::uint64_t v = 100 * d_word(i) + kLift + carry - 11 - 10 * e_word(i);
      carry = v / kDecimalWordBase;
      r_words[i] = v - carry * kDecimalWordBase;
    }
    r_words[count] = carry - 11;
    binary_and_prefixes_from_decimal_words(r_words, count + 1, &s->r, s->d_words, count, s->prefix);
  }
  // The words of R above its length, up to two above P_0's (R <= 10 D_0 + 9 is at most one word
  // longer), are 0 from here on: every pass on R leaves the words above its new length 0 (a
  // subtraction that comes out negative is added back before R is trimmed), so the blocks read
  // them (block_quotient) without clearing them first.
  CJD_KERNEL_ASSERT(s->prefix[0].len + 2 <= kMaxBinaryWords);
  for (int i = s->r.len; i < s->prefix[0].len + 2; ++i) s->r.w[i] = 0;
  return kRunDigitLoop;
}

// The places 0 .. 16 as one block of kFirstBlockPlaces, when the divisor's image has two decimal
// words or more and the block needs no place-by-place decision (neither a tie nor eleven
// reductions at its first place, nor an A that block_quotient leaves undecided): D_0 = 10 P_0 =
// P_1 10^17 + 10 w_0, so H = P_1 and L = 10 w_0, and with d the digit of M at 10^16,
//   eps_17(M, 10 w_0) = d 10 w_0 + sum over j = 1 .. 16 of (digit of M at 10^(16-j)) floor(w_0 /
//   10^(j-1)) = 10 d w_0 + eps(M mod 10^16, w_0),
// the sixteen-place sum of kernel/correction_sum.h. Returns false, R's value unchanged, otherwise:
// the first place then goes alone.
bool first_block(PlaceDigits* out, int places, DivisionStart* s) {
  constexpr int k = kFirstBlockPlaces;
  // Records outside the contract take the places as they always did (their R may break the
  // bounds above).
  if (s->outside || s->d_count < 2 || places < k) return false;
  const Words& h = s->prefix[1];
  // The block's condition H >= 13 * 10^k (see xchu).
  if (h.len < 2 && h.w[0] < 13 * kTenPowers[k]) return false;
  Words* r = &s->r;
  r->len = r->len > h.len ? r->len : h.len;  // over zero words (start_division)
  const BlockQuotient q = block_quotient(*r, h);
  const std::uint64_t a = q.a;
  if (!q.exact || !(a % 10 != 0 || a == 0 || q.rho_floor >= 13 * kTenPowers[k])) return false;
  const std::uint64_t big_m = divide_by_ten_to<1>(a);
  if (big_m >= kTenPowers[k]) return false;
  const std::uint64_t w0 = s->d_words[0];
  const std::uint64_t top = divide_by_ten_to<kDecimalWordDigits>(big_m);  // 0 .. 9
  const std::uint64_t rest = big_m - top * kDecimalWordBase;
  out->append(1, 9 - top);
  out->append(kDecimalWordDigits, kDecimalWordBase - 1 - rest);
  // As in block_of_places: no tie, so R_17 > 0 and nothing is taken past zero.
  [[maybe_unused]] const bool fits = subtract_multiple(r, h, 10 * big_m, 0);
  CJD_KERNEL_ASSERT(fits);
  subtract_word(r, 10 * top * w0 + correction_sum(rest, w0));
  return true;
}

// The blocks from place t on, where D_t = P_prefix_index (0 or 1): D_t runs through the prefixes
// while the blocks have 16 places; a shorter block divides D_t by 10^k itself, into two buffers
// that trade places. Once D_t is below 2^59 the rest runs on words.
void run_blocks(PlaceDigits* out, int t, int prefix_index, int places, DivisionStart* s) {
  Words buffers[2];
  // D_t = P_prefix_index while prefix_index is not negative.
  const Words* dp = &s->prefix[prefix_index];
  while (t < places && dp->len > 0) {
    if (dp->len == 1 && dp->w[0] >> kWordDivisorBits == 0) {
      places_on_words(out, t, places, dp->w[0], s->r.len > 0 ? s->r.w[0] : 0);
      return;
    }
    const int bits = bit_length(*dp);
    if (bits >= kFullBlockBits && places - t >= kMaxBlockPlaces && prefix_index >= 0 &&
        prefix_index + 1 < s->d_count && s->d_words[prefix_index] < kDecimalWordBase) {
      // H and L from the prefixes, and k known when compiling, as for most blocks.
      const Words* hp = &s->prefix[prefix_index + 1];
      if (block_of_places(out, kMaxBlockPlaces, hp, s->d_words[prefix_index], &s->r)) return;
      ++prefix_index;
      dp = hp;  // D_{t+k} = H
      t += kMaxBlockPlaces;
      continue;
    }
    const int k = block_places(bits, places - t);
    Words* next = dp == &buffers[0] ? &buffers[1] : &buffers[0];
    const std::uint64_t low = divide_by_power_of_ten(*dp, k, next);
    next->w[next->len] = 0;  // the zero word above H (block_quotient)
    prefix_index = -1;
    if (block_of_places(out, k, next, low, &s->r)) return;
    dp = next;  // D_{t+k} = H
    t += k;
  }
}

// Phase 2: every place. When D_0 = 10 P_0 is below 2^59, every place on words; otherwise a first
// block of seventeen places (first_block), or of one place (D_0 = 10 P_0, so H = P_0 and L = 0),
// and the blocks after it.
void digit_loop(PlaceDigits* out, int places, DivisionStart* s) {
  const Words& p0 = s->prefix[0];
  if (p0.len == 1 && p0.w[0] >> kWordFirstPrefixBits == 0) {
    places_on_words(out, 0, places, 10 * p0.w[0], s->r.w[0]);
    return;
  }
  if (first_block(out, places, s)) {
    run_blocks(out, kFirstBlockPlaces, 1, places, s);
    return;
  }
  if (!block_of_places(out, 1, &p0, 0, &s->r)) run_blocks(out, 1, 0, places, s);
}

// Phase 3: brings the quotient's lowest non-zero limb down to l[0], sets its sign, counts and
// exponent, and returns the flag. The limbs of a negative quotient are negated already
// (PlaceDigits::finish).
int finish_quotient(CJD* a3, int n, bool negative, std::int64_t exponent) {
  const int lowest = cjd::detail::lowest_limb_in_use(a3->l, n);
  if (lowest > 0) cjd::detail::shift_limbs(a3->l, -lowest, n, a3->l);

  // Trailing zero digits of l[0] are not significant for the flag.
  const int b = cjd::detail::trailing_zero_digits(a3->l[0]);

  a3->f_ = negative ? 1 : 0;
  const int lew = limbs_in_use(a3->l, n);
  a3->lew = lew;
  a3->le10 = digit_string_length(lew, lew > 0 ? a3->l[lew - 1] : 0);
  set_result_exponent(a3, exponent, n);

  // Integral when the quotient is at least 1 and its significant digits end at the units place.
  const bool integral = a3->mi >= 0 && std::int64_t{a3->mi} + 1 >= std::int64_t{a3->le10} - b;
  return integral ? kQuotientIntegral : kQuotientFractional;
}

}  // namespace

// Schoolbook long division on the digit strings.
//
// Phase 1 builds the images (number/images.h): the dividend and the divisor scaled so that their
// top limbs hold four digits, shifted to the top of the working area (limb GM-3) and made
// non-negative, so that their leading digits stand at one place; only their digit strings matter
// from then on. Taken ten times over, so that each holds one digit in its top limb at index GM-2,
// one limb index means one decimal weight in both, and they are integers E (dividend) and D
// (divisor) on that grid.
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
// The blocks of sixteen places step from one prefix of the divisor's image to the next (H and L
// come without dividing); the first block, from D_0 = 10 P_0, has seventeen to reach P_1.
// Once D is below 2^59 (R then below 2^63), D, H, R and rho are single words; the last places,
// once D is below 2^30, go one at a time, each by a reciprocal of D (a block of one place would
// no longer fit below 2^11 anyway).
//
// Phase 3 brings the quotient down to l[0] and sets its sign, counts, exponent and the flag.
int xchu(const CJD* a1, const CJD* a2, CJD* a3) {
  const int n = record_length("xchu");
  CJD_EXPECT_RECORD(a1, n, "xchu", "a1");
  CJD_EXPECT_RECORD(a2, n, "xchu", "a2");
  const std::int32_t f1 = a1->f_, f2 = a2->f_, m1 = a1->mi, m2 = a2->mi;
  // The images put their top limb at GM-3 and align it into GM-2: below three limbs there is no
  // room for them, and no quotient.
  if (n < kMinImageLength) {
    fuzhi(a3, std::int32_t{0});
    return kNoQuotient;
  }

  DivisionStart s;
  const int settled = start_division(a1, a2, n, &s);
  if (settled != kRunDigitLoop) {
    fuzhi(a3, std::int32_t{0});
    return settled;
  }

  // The quotient's places fill l[0] .. l[n-2]; above them its limbs are clear up to
  // l[max(GM, 9)], as fuzhi leaves them (room for the widest integer); phase 3 sets every other
  // field.
  const int places = 4 * (n - 1);
  PlaceDigits out(a3->l, n);
  digit_loop(&out, places, &s);
  out.finish(f1 != f2);
  clear_limbs(a3->l, n - 1, std::max(n, kMaxIntegerLimbs - 1) + 1);

  return finish_quotient(a3, n, f1 != f2, std::int64_t{m1} - m2 - s.cmp);
}
