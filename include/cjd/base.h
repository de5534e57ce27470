// What every public header of cjd shares: the limb base, the record size, and the helpers that let
// the integer forms of the operations take any built-in integer type exactly.
#ifndef CJD_BASE_H
#define CJD_BASE_H

// Every public header includes this one before anything else. The headers are C++17 throughout
// (if constexpr, std::string_view, the _v traits): under an older standard the first of them would
// fail deep inside a declaration and the rest would pile more errors on it, so the compilation
// stops here with one message that says what to do, and the other headers skip their contents.
// MSVC leaves __cplusplus at 199711L unless told otherwise and gives its standard in _MSVC_LANG.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 201703L
#error "cjd needs C++17 or later: compile with -std=c++17"
#else

#include <cstdint>
#include <type_traits>

// The shared library is built with hidden visibility and exports what the public headers declare:
// each of them marks its declarations default-visible. Other compilers skip the pragma.
#if defined(__GNUC__)
#pragma GCC visibility push(default)
#endif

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

// The most limbs an integer of a built-in type needs: 39 digits for 128 bits.
constexpr int kMaxIntegerLimbs = 10;

namespace detail {

// The 128-bit integer types, where the compiler has them. The standard library counts them as
// integral only in its GNU dialects (-std=gnu++17), not under -std=c++17, so the library names
// them itself: every path that takes an integer takes them exactly in both dialects.
#if defined(__SIZEOF_INT128__)
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;
template <class T>
constexpr bool is_int128_v = std::is_same_v<T, Int128> || std::is_same_v<T, UInt128>;
template <class T>
constexpr bool is_signed_int128_v = std::is_same_v<T, Int128>;
#else
template <class T>
constexpr bool is_int128_v = false;
template <class T>
constexpr bool is_signed_int128_v = false;
#endif

// Every built-in integer type, bool and the character types included (they are integers to the
// language), the 128-bit ones in every dialect.
template <class T>
constexpr bool is_integer_v = std::is_integral_v<T> || is_int128_v<T>;
template <class T>
constexpr bool is_signed_integer_v =
    (std::is_integral_v<T> && std::is_signed_v<T>) || is_signed_int128_v<T>;

// Integer types other than the 32-bit one of the operations' own forms.
template <class T>
using OtherInteger = std::enable_if_t<is_integer_v<T> && !std::is_same_v<T, std::int32_t>, int>;

// The unsigned type that holds the magnitude of every value of T: 64 bits, or 128 for the
// 128-bit types.
template <class T, bool Wide = (sizeof(T) > sizeof(std::uint64_t))>
struct MagnitudeOf {
  using type = std::uint64_t;
};
#if defined(__SIZEOF_INT128__)
template <class T>
struct MagnitudeOf<T, true> {
  using type = UInt128;
};
#endif
template <class T>
using Magnitude = typename MagnitudeOf<T>::type;

template <class T>
constexpr bool is_negative(T a) {
  if constexpr (is_signed_integer_v<T>) {
    return a < 0;
  } else {
    static_cast<void>(a);
    return false;
  }
}

// |a| in the magnitude type; unsigned arithmetic makes the smallest signed value exact.
template <class T>
constexpr Magnitude<T> magnitude_of(T a) {
  using M = Magnitude<T>;
  return is_negative(a) ? M{0} - static_cast<M>(a) : static_cast<M>(a);
}

// The base-10000 limbs of the magnitude m, least significant first, in limbs[0 .. count-1] (at
// most kMaxIntegerLimbs); returns count, 0 for zero.
template <class M>
constexpr int integer_limbs(M m, std::int32_t* limbs) {
  int count = 0;
  for (; m != 0; m /= static_cast<M>(kBase)) {
    limbs[count++] = static_cast<std::int32_t>(m % static_cast<M>(kBase));
  }
  return count;
}

}  // namespace detail
}  // namespace cjd

#if defined(__GNUC__)
#pragma GCC visibility pop
#endif

#endif  // C++17
#endif  // CJD_BASE_H
