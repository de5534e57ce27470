// cjd::Decimal: a value type over the record, for C++ callers. Operations compute with the
// library's own functions (add, minus, xxxx, xchu) at the calling thread's working length GM, on
// copies, so that operands never change; comparisons are by value; refused text and division by
// zero throw. The record stays reachable for the C-style functions.
//
//   cjd::WorkingLength guard(4);
//   cjd::Decimal x("1.5"), y(3);
//   std::cout << (x * y + 1) / 2 << '\n';  // 2.75
#ifndef CJD_NUMBER_DECIMAL_H
#define CJD_NUMBER_DECIMAL_H

#include <cjd/base.h>

// Below C++17 <cjd/base.h> has stopped with its message; the rest is skipped so that it stays the
// only one.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) >= 201703L

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

#include <cjd/convert.h>
#include <cjd/record.h>

#if defined(__GNUC__)
#pragma GCC visibility push(default)
#endif

namespace cjd {

namespace decimal_detail {
// The built-in integer types a Decimal converts from exactly (bool is not a number here).
template <class T>
using Integer = std::enable_if_t<detail::is_integer_v<T> && !std::is_same_v<T, bool>, int>;
}  // namespace decimal_detail

// Invariants: the record is valid at every working length from its lew up (every limb from lew to
// the end of the record is 0), and the value zero is stored as fuzhi(&e, 0) stores it.
//
// Arithmetic: a + b, a - b, a * b and a / b are add, minus, xxxx and xchu at the current GM: exact
// when the result fits GM limbs, else truncated toward zero (the quotient to 4 * (GM - 1) digit
// places, as xchu computes it). An operand made under a longer working length than the current
// one first keeps its top GM limbs (truncated toward zero). Reading a value (comparison, text,
// conversion to double) always uses every limb it stores, whatever GM is now.
//
// Range: a result whose leading digit's exponent would pass kMaxExponent throws
// std::overflow_error (the operands are unchanged); one below kMinExponent is zero, as the
// C-style functions give it. Both are also noted in the thread's range status.
class Decimal {
 public:
  // Zero.
  Decimal();

  // The integer v, of any built-in integer type up to 128 bits: exact whenever its limbs fit GM
  // limbs (every 64-bit value from GM 5 up, every 128-bit one from GM 10; at smaller lengths a
  // value with lower zero limbs may still fit), else its top GM limbs truncated toward zero, as
  // the arithmetic keeps results. Built from the magnitude in the type's own width, so that no
  // value passes through a narrower type.
  template <class T, decimal_detail::Integer<T> = 0>
  explicit Decimal(T v) {
    std::int32_t limbs[kMaxIntegerLimbs];
    const int count = detail::integer_limbs(detail::magnitude_of(v), limbs);
    assign_integer(detail::is_negative(v), limbs, count);
  }

  // The value of ordinary decimal notation, read by cjd::parse (digits beyond 4 * GM significant
  // ones truncated). Throws std::invalid_argument naming parse's reason and offset when refused.
  explicit Decimal(std::string_view text);
  explicit Decimal(const char* text)
      : Decimal(text != nullptr ? std::string_view(text) : std::string_view()) {}
  explicit Decimal(const std::string& text) : Decimal(std::string_view(text)) {}

  // A copy of a record valid at the current GM (limbs from GM up are not taken). A non-zero
  // record with mi above kMaxExponent throws std::overflow_error; below kMinExponent it is zero.
  explicit Decimal(const CJD& record);

  Decimal& operator+=(const Decimal& b);
  Decimal& operator-=(const Decimal& b);
  Decimal& operator*=(const Decimal& b);
  // Throws std::domain_error for a zero divisor, and when GM is below 3 (xchu computes no
  // quotient there) for a non-zero dividend.
  Decimal& operator/=(const Decimal& b);

  template <class T, decimal_detail::Integer<T> = 0>
  Decimal& operator+=(T b) {
    return *this += Decimal(b);
  }
  template <class T, decimal_detail::Integer<T> = 0>
  Decimal& operator-=(T b) {
    return *this -= Decimal(b);
  }
  template <class T, decimal_detail::Integer<T> = 0>
  Decimal& operator*=(T b) {
    return *this *= Decimal(b);
  }
  template <class T, decimal_detail::Integer<T> = 0>
  Decimal& operator/=(T b) {
    return *this /= Decimal(b);
  }

  Decimal operator-() const;

  // cjd::to_string of the value (ordinary notation that parse reads back).
  std::string to_string() const;
  // The nearest double, ties to even, from every stored digit: what strtod gives for the value's
  // text. Beyond the largest finite double it is an infinity, below the smallest subnormal a
  // zero, of the value's sign. (turndbl, on the record, sums the top six limbs instead.)
  double to_double() const;
  // True for zero and for every value without a non-zero digit below the units digit.
  bool is_integer() const;
  // The record, for the C-style functions (which take it valid at the current GM).
  const CJD& record() const { return r_; }

  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  friend Decimal operator/(const Decimal& a, const Decimal& b);

 private:
  // Every limb 0, the fields for the caller to set: the destination of an operation.
  struct Blank {};
  explicit Decimal(Blank);

  // The integer of the given sign whose magnitude has the limbs limbs[0 .. count-1].
  void assign_integer(bool negative, const std::int32_t* limbs, int count);
  // a + b, or a - b.
  static Decimal sum(const Decimal& a, const Decimal& b, bool subtract);

  CJD r_;
};

// The arithmetic of two values, friends of the class, declared again in the namespace: a function
// first declared as a friend takes its visibility where it is defined, and the library's sources
// are compiled with hidden visibility, so the shared library would not export them.
Decimal operator+(const Decimal& a, const Decimal& b);
Decimal operator-(const Decimal& a, const Decimal& b);
Decimal operator*(const Decimal& a, const Decimal& b);
Decimal operator/(const Decimal& a, const Decimal& b);

// -1, 0 or 1 as a is below, equal to or above b in value: 3.0000 equals 3 however each is stored.
int compare(const Decimal& a, const Decimal& b);

inline bool operator==(const Decimal& a, const Decimal& b) {
  return compare(a, b) == 0;
}
inline bool operator!=(const Decimal& a, const Decimal& b) {
  return compare(a, b) != 0;
}
inline bool operator<(const Decimal& a, const Decimal& b) {
  return compare(a, b) < 0;
}
inline bool operator<=(const Decimal& a, const Decimal& b) {
  return compare(a, b) <= 0;
}
inline bool operator>(const Decimal& a, const Decimal& b) {
  return compare(a, b) > 0;
}
inline bool operator>=(const Decimal& a, const Decimal& b) {
  return compare(a, b) >= 0;
}

// Mixed use with built-in integers: the integer converts exactly (the integer constructor).
template <class T, decimal_detail::Integer<T> = 0>
inline Decimal operator+(const Decimal& a, T b) {
  return a + Decimal(b);
}
template <class T, decimal_detail::Integer<T> = 0>
inline Decimal operator+(T a, const Decimal& b) {
  return Decimal(a) + b;
}
template <class T, decimal_detail::Integer<T> = 0>
inline Decimal operator-(const Decimal& a, T b) {
  return a - Decimal(b);
}
template <class T, decimal_detail::Integer<T> = 0>
inline Decimal operator-(T a, const Decimal& b) {
  return Decimal(a) - b;
}
template <class T, decimal_detail::Integer<T> = 0>
inline Decimal operator*(const Decimal& a, T b) {
  return a * Decimal(b);
}
template <class T, decimal_detail::Integer<T> = 0>
inline Decimal operator*(T a, const Decimal& b) {
  return Decimal(a) * b;
}
template <class T, decimal_detail::Integer<T> = 0>
inline Decimal operator/(const Decimal& a, T b) {
  return a / Decimal(b);
}
template <class T, decimal_detail::Integer<T> = 0>
inline Decimal operator/(T a, const Decimal& b) {
  return Decimal(a) / b;
}
template <class T, decimal_detail::Integer<T> = 0>
inline bool operator==(const Decimal& a, T b) {
  return a == Decimal(b);
}
template <class T, decimal_detail::Integer<T> = 0>
inline bool operator==(T a, const Decimal& b) {
  return Decimal(a) == b;
}
template <class T, decimal_detail::Integer<T> = 0>
inline bool operator!=(const Decimal& a, T b) {
  return a != Decimal(b);
}
template <class T, decimal_detail::Integer<T> = 0>
inline bool operator!=(T a, const Decimal& b) {
  return Decimal(a) != b;
}
template <class T, decimal_detail::Integer<T> = 0>
inline bool operator<(const Decimal& a, T b) {
  return a < Decimal(b);
}
template <class T, decimal_detail::Integer<T> = 0>
inline bool operator<(T a, const Decimal& b) {
  return Decimal(a) < b;
}
template <class T, decimal_detail::Integer<T> = 0>
inline bool operator<=(const Decimal& a, T b) {
  return a <= Decimal(b);
}
template <class T, decimal_detail::Integer<T> = 0>
inline bool operator<=(T a, const Decimal& b) {
  return Decimal(a) <= b;
}
template <class T, decimal_detail::Integer<T> = 0>
inline bool operator>(const Decimal& a, T b) {
  return a > Decimal(b);
}
template <class T, decimal_detail::Integer<T> = 0>
inline bool operator>(T a, const Decimal& b) {
  return Decimal(a) > b;
}
template <class T, decimal_detail::Integer<T> = 0>
inline bool operator>=(const Decimal& a, T b) {
  return a >= Decimal(b);
}
template <class T, decimal_detail::Integer<T> = 0>
inline bool operator>=(T a, const Decimal& b) {
  return Decimal(a) >= b;
}

// Writes d.to_string().
std::ostream& operator<<(std::ostream& os, const Decimal& d);

}  // namespace cjd

#if defined(__GNUC__)
#pragma GCC visibility pop
#endif

#endif  // C++17
#endif  // CJD_NUMBER_DECIMAL_H
