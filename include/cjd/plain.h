// Plain limb arrays: exact non-negative integers in bare arrays of base-10000 limbs, least
// significant first, with no sign, exponent or length beside them. The value is the sum of
// a[i] * 10000^i over i = 0 .. GM-1, so every array the caller passes holds at least GM limbs
// (at least three for the assignment of an integer).
//
// Limits the caller keeps: 0 <= GM <= cjd::kMaxPlainWorkingLength (checked in builds with
// CJD_CHECK_CONTRACTS, clamped in others); operands non-negative with limbs 0..9999. Nothing here
// reports an error or throws, and nothing allocates. Installed, this header is <cjd/plain.h>.
#ifndef CJD_PLAIN_PLAIN_H
#define CJD_PLAIN_PLAIN_H

#include <cjd/base.h>

// Below C++17 <cjd/base.h> has stopped with its message; the rest is skipped so that it stays the
// only one.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) >= 201703L

#include <cjd/char_source.h>

#include <cstdint>
#include <cstdio>

#if defined(__GNUC__)
#pragma GCC visibility push(default)
#endif

namespace cjd {
// The largest divisor whose partial dividends (at most 10000 * divisor - 1) fit a 32-bit limb; the
// short division rewrites its dividend with them only up to this divisor.
constexpr std::int32_t kMaxLimbDivisor = 214748;
}  // namespace cjd

// Limbs in use: the index of the highest non-zero limb below GM, plus one (0 for zero).
int zu_wlen(const std::int32_t* a1);
// Decimal digits of the value (0 for zero).
int zu_10len(const std::int32_t* a1);
// Copies e[0 .. GM-1] := a[0 .. GM-1]; limbs at GM and above are left as they are.
void fuzhi(std::int32_t* e, const std::int32_t* a);
// Clears e[0 .. GM-1], then writes a into e[0], e[1], e[2] (whatever GM is).
void fuzhi(std::int32_t* e, std::int32_t a);
// a3 := a1 + a2, carried as far as it must go within the working length (a carry out of limb
// GM-1 is dropped: the sum is taken modulo 10000^GM). a3 may be a1 or a2.
void add(const std::int32_t* a1, const std::int32_t* a2, std::int32_t* a3);
// a3 := a1 * a2 modulo 10000^GM (the low GM limbs of the product). a3 may alias a factor.
void xxxx(const std::int32_t* a1, const std::int32_t* a2, std::int32_t* a3);
// a3 := a1 * e modulo 10000^GM, for 0 <= e.
void xxxx(const std::int32_t* a1, std::int32_t e, std::int32_t* a3);
// Short division: a3 := value(a1) / a2, returns value(a1) mod a2. For 1 <= a2 <= kMaxLimbDivisor
// every limb of a1 below its top limb is rewritten with its partial dividend (the array no longer
// holds its value); for larger divisors a1 is left as it was. A divisor of 0 or below divides
// nothing: a3 is cleared and -1 returned. a3 must not be a1.
std::int32_t xchu(std::int32_t* a1, std::int32_t a2, std::int32_t* a3);
// The same for the c most significant limbs in use only: a3 := (T / a2) * 10000^(d - c) with
// d = zu_wlen(a1) and T = value(a1) / 10000^(d - c); returns T mod a2. c is taken within 1 .. d;
// for c <= 0 nothing is divided (a3 cleared, 0 returned).
std::int32_t xchu(std::int32_t* a1, std::int32_t a2, std::int32_t* a3, int c);

// ---- Text forms (GBK where not ASCII) --------------------------------------------------------

// "xx", the decimal digits, "xx" on standard output. Zero prints "xx0xx".
void printpoint(const std::int32_t* e);
// The decimal digits, then the digit count as "（10^N）" (full-width brackets in GBK) and a line
// end. Zero writes "0（10^1）".
void fprintpo(std::FILE* fp, const std::int32_t* e);
// Shortened scientific form: leading digit, ".", the rest of the top limb, at most six lower
// limbs, then "x10^Exx", on standard output. Zero prints "0.x10^0xx".
void printsci(const std::int32_t* e);
// Reads one line (at most 99 characters are kept, the rest of the line is dropped) into a3 as a
// decimal integer, least significant limb first, then writes a line end to out. Characters other
// than decimal digits are skipped. a3's limbs are cleared over the working length first, and only
// the lowest GM limbs of a longer number are kept. Returns 1 when a line was read, 0 at end of
// input (a3 then holds zero and nothing is written).
int scanfsci(cjd::CharSource& in, std::FILE* out, std::int32_t* a3);
int scanfsci(std::int32_t* a3);

// ---- Other integer types --------------------------------------------------------------------
// Plain arrays take an integer in three limbs, whatever its type: a value of another integer type
// (C++ long, long long, unsigned, ...) is exact up to 999999999999 in magnitude; a wider one keeps
// its low twelve digits (its value modulo 10^12, as the arrays' arithmetic is modular), never a
// value narrowed to 32 bits. A divisor outside 1 .. INT32_MAX is refused as a divisor of 0 is.

namespace cjd {
// Plain arrays keep integers in three limbs: values modulo 10^12.
constexpr int kPlainIntegerLimbs = 3;
constexpr std::uint64_t kPlainIntegerModulus = std::uint64_t{kBase} * kBase * kBase;
// e[0 .. GM-1] cleared, then the low twelve digits of the magnitude in e[0], e[1], e[2], negated
// for a negative value (as the 32-bit assignment writes one).
void assign_plain_integer(std::int32_t* e, bool negative, std::uint64_t magnitude);
}  // namespace cjd

// The magnitude is reduced modulo 10^12 in its own width, so a 128-bit value is never first cut
// to 64 bits.
template <class T, cjd::detail::OtherInteger<T> = 0>
inline void fuzhi(std::int32_t* e, T a) {
  const auto m = cjd::detail::magnitude_of(a);
  cjd::assign_plain_integer(e, cjd::detail::is_negative(a),
                            static_cast<std::uint64_t>(m % cjd::kPlainIntegerModulus));
}
template <class T, cjd::detail::OtherInteger<T> = 0>
inline void xxxx(const std::int32_t* a1, T e, std::int32_t* a3) {
  std::int32_t a2[cjd::kRecordLimbs] = {};
  fuzhi(a2, e);
  xxxx(a1, a2, a3);
}
template <class T, cjd::detail::OtherInteger<T> = 0>
inline std::int32_t xchu(std::int32_t* a1, T a2, std::int32_t* a3) {
  const bool fits = !cjd::detail::is_negative(a2) && cjd::detail::magnitude_of(a2) <= INT32_MAX;
  return xchu(a1, fits ? static_cast<std::int32_t>(a2) : std::int32_t{0}, a3);
}
template <class T, cjd::detail::OtherInteger<T> = 0>
inline std::int32_t xchu(std::int32_t* a1, T a2, std::int32_t* a3, int c) {
  const bool fits = !cjd::detail::is_negative(a2) && cjd::detail::magnitude_of(a2) <= INT32_MAX;
  return xchu(a1, fits ? static_cast<std::int32_t>(a2) : std::int32_t{0}, a3, c);
}

#if defined(__GNUC__)
#pragma GCC visibility pop
#endif

#endif  // C++17
#endif  // CJD_PLAIN_PLAIN_H
