// The primality test of the Goldbach verification, apart from the console so that the benchmark
// program runs the same test.
#include <cstdint>

#include "demo/sections.h"

namespace {

// The value of e when it is a non-negative integer that fits 63 bits; false otherwise.
bool to_integer(const CJD* e, std::uint64_t* value) {
  const int lew = zu_wlen(e);
  if (lew == 0) {
    *value = 0;
    return true;
  }
  if (e->f_ == 1 || e->l[lew - 1] < 0) return false;
  const int digits = zu_10len(e);
  // The lowest stored digit has the exponent mi - digits + 1.
  const std::int64_t low_exponent = std::int64_t{e->mi} - digits + 1;
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
  std::uint64_t v = 0;
  for (int i = lew - 1; i >= 0; --i) {
    if (v > (kLimit - 1) / cjd::kBase) return false;
    v = v * cjd::kBase + static_cast<std::uint64_t>(e->l[i]);
  }
  for (std::int64_t k = low_exponent; k < 0; ++k) {  // digits below the units place must be 0
    if (v % 10 != 0) return false;
    v /= 10;
  }
  for (std::int64_t k = 0; k < low_exponent; ++k) {
    if (v > (kLimit - 1) / 10) return false;
    v *= 10;
  }
  *value = v;
  return true;
}

// Trial division by 2, 3 and then 6k - 1, 6k + 1 up to the square root: the same verdict as
// trying every integer from 2 up to half the number, in a fraction of the divisions.
bool is_prime_or_one(std::uint64_t n) {
  if (n == 1 || n == 2 || n == 3) return true;
  if (n < 2 || n % 2 == 0 || n % 3 == 0) return false;
  for (std::uint64_t d = 5; d <= n / d; d += 6) {
    if (n % d == 0 || n % (d + 2) == 0) return false;
  }
  return true;
}

}  // namespace

int ss(const CJD* a1) {
  std::uint64_t n = 0;
  return to_integer(a1, &n) && n >= 1 && is_prime_or_one(n) ? 1 : 0;
}
