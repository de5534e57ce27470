// Non-negative integers in base 10^16 (four limbs to a word), least significant word first: the
// working images of the long division of records. The images are integers on one limb grid, so the
// digit loop runs on them in this wider base; every operation here is exact integer arithmetic and
// gives the digits that limb arithmetic would.
#ifndef CJD_NUMBER_WIDE_H
#define CJD_NUMBER_WIDE_H

#include <cstdint>

#include "number/cjd.h"

namespace cjd::detail {

constexpr std::uint64_t kWordBase = 10000000000000000ULL;
constexpr int kLimbsPerWord = 4;
constexpr int kMaxWords = (kRecordLimbs + kLimbsPerWord - 1) / kLimbsPerWord + 2;

struct Wide {
  std::uint64_t w[kMaxWords];
  int len;  // words in use: w[len-1] is non-zero, or len is 0 for zero
};

// The limbs l[0] .. l[count-1] (0..9999 each) as a wide integer.
Wide wide_from_limbs(const std::int32_t* l, int count);
// -1, 0 or 1 as a is below, equal to or above b.
int compare(const Wide& a, const Wide& b);
// x = r - m * d for 0 <= m <= 11. Returns false, leaving x unspecified, when m * d > r.
bool subtract_multiple(const Wide& r, const Wide& d, std::uint64_t m, Wide* x);
// m * d for m <= 11.
Wide times(const Wide& d, std::uint64_t m);
// d = floor(d / 10).
void divide_by_ten(Wide* d);
// About r / d from the leading words (d non-zero): accurate to far better than one unit, so at
// most one correction step follows. Ratios beyond any digit (a divisor shortened far below r)
// come out as at least 10^16.
double estimate_ratio(const Wide& r, const Wide& d);

}  // namespace cjd::detail

#endif  // CJD_NUMBER_WIDE_H
