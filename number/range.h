// Holding results to the exponent range (kMinExponent .. kMaxExponent at the record): the one
// place where an operation's exponent, computed in 64 bits, becomes the 32-bit field, and where
// the thread's range status is kept.
#ifndef CJD_NUMBER_RANGE_H
#define CJD_NUMBER_RANGE_H

#include <cstdint>

#include <cjd/cjd.h>

namespace cjd::detail {

// Records an overflow or an underflow in the calling thread's status.
void note_overflow();
void note_underflow();
// Whether the calling thread's status holds an overflow, without clearing it.
bool overflow_noted();
// Gives the thread back an earlier status, with what it has noted since added to it.
void restore_range_status(const RangeStatus& earlier);

// The result of an operation whose limbs l[0] .. l[n-1] and counts are written, with the leading
// digit's exponent mi leaving the range: saturated (above) or zero (below), the status noted. A
// result that is already zero becomes the zero of fuzhi(e, 0) (f_ 0, mi -1), with nothing noted.
// Limbs from n up are not touched.
void leave_range(CJD* r, std::int64_t mi, int n);

// Sets r->mi = mi when it lies in the range, else as leave_range says.
inline void set_result_exponent(CJD* r, std::int64_t mi, int n) {
  if (mi >= kMinExponent && mi <= kMaxExponent) {
    r->mi = static_cast<std::int32_t>(mi);
    return;
  }
  leave_range(r, mi, n);
}

}  // namespace cjd::detail

#endif  // CJD_NUMBER_RANGE_H
