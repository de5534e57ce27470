// The exact quotient of two coefficients (number/quotient.h).
#include "number/quotient.h"

#include "kernel/binary_words.h"
#include "kernel/coefficients.h"
#include "kernel/contract.h"
#include "kernel/words.h"
#include "number/images.h"

namespace cjd::detail {

// Long division in base 10^16 on binary working integers: R = R * 10^16 + the next dividend word,
// then the quotient word floor(R / B) and R -= that multiple of B, so that R < B after each step
// and R < 10^16 B before it (the quotient word is below 10^16). The estimate divides the top 128
// bits of R by the top 64 of B (B's top bit set in them when B has more than 64 bits): never too
// small, and at most one too large, which one add-back corrects.
int exact_quotient(const std::uint64_t* a, int na, int s, const std::uint64_t* b, int nb,
                   std::uint64_t* q, bool* remainder) {
  CJD_KERNEL_ASSERT(na >= 0 && s >= 0 && nb >= 1 && nb <= kMaxCoefficientWords && b[nb - 1] != 0);
  std::uint64_t dividend[kMaxWorkWords + 1];
  const int n = shift_up(a, na, s, dividend);
  CJD_KERNEL_ASSERT(n <= kMaxWorkWords);
  if (n == 0) {
    *remainder = false;
    return 0;
  }
  if (nb == 1) {
    // One word: r * 10^16 + word divided by b in two words at every step.
    int count = 0;
    *remainder = detail::divide_by_word(dividend, n, b[0], q, &count) != 0;
    return count;
  }

  Words divisor;
  binary_from_decimal_words(b, nb, &divisor);
  const int bits = bit_length(divisor);
  const int shift = bits > 64 ? bits - 64 : 0;
  const std::uint64_t top = bits_from(divisor, shift).lo;
  Words r;
  r.len = 0;
  for (int i = n - 1; i >= 0; --i) {
    times_word_base_plus(&r, dividend[i]);
    if (compare(r, divisor) < 0) {
      q[i] = 0;
      continue;
    }
    const TwoWords head = bits_from(r, shift);
    std::uint64_t rest = 0;
    std::uint64_t word = divide_words(head.hi, head.lo, top, &rest);
    if (!subtract_multiple(&r, divisor, word, 0)) {
      do --word;
      while (!add_back(&r, divisor));
    }
    q[i] = word;
  }
  *remainder = r.len != 0;
  return words_in_use(q, n);
}

}  // namespace cjd::detail
