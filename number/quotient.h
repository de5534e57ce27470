// The exact quotient of two coefficients (kernel/coefficients.h), for the value type's correctly
// rounded division: the quotient's digits and whether a remainder is left. It runs on the long
// division's working integers (kernel/binary_words.h) and its images' conversion from decimal
// words (number/images.h): the divisor once in binary, then one quotient word per step, estimated
// from the top bits as the blocks of xchu estimate theirs and corrected by the same
// multiply-subtract and add-back passes. Unlike xchu, nothing of the divisor is ever dropped.
#ifndef CJD_NUMBER_QUOTIENT_H
#define CJD_NUMBER_QUOTIENT_H

#include <cstdint>

namespace cjd::detail {

// q = floor(a * 10^s / b) for s >= 0, with a of na words (na >= 0) and b of nb words in use
// (1 <= nb <= kMaxCoefficientWords), a * 10^s of at most kMaxWorkWords words. Writes the quotient
// to q (room for kMaxWorkWords words), returns its words in use and sets *remainder when
// a * 10^s is not a multiple of b.
int exact_quotient(const std::uint64_t* a, int na, int s, const std::uint64_t* b, int nb,
                   std::uint64_t* q, bool* remainder);

}  // namespace cjd::detail

#endif  // CJD_NUMBER_QUOTIENT_H
