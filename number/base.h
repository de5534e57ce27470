// What every public header of cjd shares: the limb base, the record size, and the helpers that let
// the integer forms of the operations take any built-in integer type exactly.
#ifndef CJD_BASE_H
#define CJD_BASE_H

#include <cstdint>
#include <type_traits>

namespace cjd {

constexpr std::int32_t kBase = 10000;  // one limb holds four decimal digits
constexpr int kLimbDigits = 4;
constexpr int kRecordLimbs = 100;
// Alignment may carry into l[GM] and the zero assignment clears l[GM]; two limbs of headroom keep
// every access inside the record.
constexpr int kMaxRecordWorkingLength = kRecordLimbs - 2;
// The largest working length for plain limb arrays: the factorial table runs 100-limb arrays at 99.
constexpr int kMaxPlainWorkingLength = kRecordLimbs - 1;
static_assert(std::int64_t{kBase - 1} * (kBase - 1) <= INT32_MAX, "a limb product fits in 32 bits");

namespace detail {

// Integer types other than the 32-bit one of the operations' own forms.
template <class T>
using OtherInteger =
    std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, std::int32_t>, int>;

template <class T>
constexpr bool is_negative(T a) {
  if constexpr (std::is_signed_v<T>) {
    return a < 0;
  } else {
    return false;
  }
}

// |a| in 64 bits; unsigned arithmetic makes the smallest signed value exact.
template <class T>
constexpr std::uint64_t magnitude_of(T a) {
  return is_negative(a) ? 0 - static_cast<std::uint64_t>(a) : static_cast<std::uint64_t>(a);
}

}  // namespace detail
}  // namespace cjd

#endif  // CJD_BASE_H
