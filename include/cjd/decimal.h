// cjd::Decimal: a decimal floating-point value type for C++, in the manner of Python's decimal
// module. A value is a sign, an integer coefficient of at most kMaxDigits decimal digits and a
// power of ten. Arithmetic gives the exact result rounded once to the calling thread's context:
// `digits` significant digits in one of eight rounding modes, with flags recording what happened
// and traps deciding which events throw.
//
//   cjd::Decimal price("19.99");
//   cjd::Decimal total = price * 3 * cjd::Decimal("1.0825");    // 64.917525: exact at 28 digits
//   std::cout << std::fixed << std::setprecision(2) << total;  // 64.92 (half-even)
//
//   cjd::Context c;
//   c.digits = 50;
//   cjd::LocalContext guard(c);                   // 50 digits until guard ends
//   std::cout << cjd::Decimal(1) / 7 << '\n';     //
//   0.14285714285714285714285714285714285714285714285714
//
// The record of the C-style functions stays reachable: Decimal(const CJD&) and record().
#ifndef CJD_NUMBER_DECIMAL_H
#define CJD_NUMBER_DECIMAL_H

#include <cjd/base.h>

// Below C++17 <cjd/base.h> has stopped with its message; the rest is skipped so that it stays the
// only one.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) >= 201703L

#include <cstddef>
#include <cstdint>
#include <functional>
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

// ---- The context ------------------------------------------------------------------------------

// The most significant digits a value holds, and the largest precision a context takes: every
// value up to 400 digits is constructed exactly, whatever the context, and a record of the
// C-style functions (at most 392 digits at the longest working length) always converts exactly.
constexpr int kMaxDigits = 400;
// The precision of a fresh thread's context: Python's default, so that results read the same as
// there; enough for money (a 28-digit amount of cents reaches 10^25) and for doubles (17 digits)
// with room to spare, and small enough that every result lives inside the value (no allocation).
constexpr int kDefaultDigits = 28;

// How a result with more digits than the context's precision is cut, as in Python's decimal
// module: the discarded part is compared with half a unit of the last kept digit.
enum class Rounding {
  half_even,    // to nearest, ties to the even digit (ROUND_HALF_EVEN, banker's rounding)
  half_up,      // to nearest, ties away from zero (ROUND_HALF_UP, school rounding)
  half_down,    // to nearest, ties toward zero (ROUND_HALF_DOWN)
  up,           // away from zero (ROUND_UP)
  down,         // toward zero: truncation (ROUND_DOWN)
  ceiling,      // toward +infinity (ROUND_CEILING)
  floor,        // toward -infinity (ROUND_FLOOR)
  zero_five_up  // away from zero if the last kept digit is 0 or 5, else toward zero (ROUND_05UP)
};

// The events an operation reports: bits of Context::flags (raised, never cleared by an
// operation) and of Context::traps (the events that throw).
enum class Signal : unsigned {
  none = 0,
  inexact = 1u << 0,            // a non-zero digit was discarded
  rounded = 1u << 1,            // digits were discarded (possibly zeros)
  underflow = 1u << 2,          // a non-zero result fell below 10^kMinExponent: it is zero
  overflow = 1u << 3,           // a result's leading digit passed 10^kMaxExponent
  division_by_zero = 1u << 4,   // a non-zero number divided by zero
  invalid_operation = 1u << 5,  // zero divided by zero, or a value that cannot be made
};
constexpr Signal operator|(Signal a, Signal b) {
  return static_cast<Signal>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr Signal operator&(Signal a, Signal b) {
  return static_cast<Signal>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr Signal operator~(Signal a) {
  return static_cast<Signal>(~static_cast<unsigned>(a) & 0x3Fu);
}
constexpr Signal& operator|=(Signal& a, Signal b) {
  return a = a | b;
}
constexpr Signal& operator&=(Signal& a, Signal b) {
  return a = a & b;
}
// True when s holds any event.
constexpr bool any(Signal s) {
  return s != Signal::none;
}

// The precision, rounding, traps and flags that arithmetic on Decimal values follows. Each thread
// has its own (cjd::context()), which starts as a default-constructed Context. A trapped event
// throws after its flag is raised, and the operation's destination is left unchanged:
//   division_by_zero, invalid_operation  std::domain_error
//   overflow                             std::overflow_error
//   underflow                            std::underflow_error
//   inexact, rounded                     std::range_error
// Untrapped, an overflow gives the largest magnitude of the result's sign at the context's
// precision (digits nines with the leading one at 10^kMaxExponent: there is no infinity), a
// division by zero the same for a non-zero dividend, and 0 / 0 gives zero. Python traps the same
// three events by default.
struct Context {
  int digits = kDefaultDigits;  // significant digits of every result, 1 .. kMaxDigits
  Rounding rounding = Rounding::half_even;
  Signal traps = Signal::division_by_zero | Signal::overflow | Signal::invalid_operation;
  Signal flags = Signal::none;
};

// The calling thread's context.
const Context& context();
// Makes c the calling thread's context. Throws std::invalid_argument, the context unchanged, for
// digits outside 1 .. kMaxDigits.
void set_context(const Context& c);
// Clears the given flags (all by default) of the calling thread's context.
void clear_flags(Signal which = ~Signal::none);

// Sets the calling thread's context for a scope and gives the earlier one back, flags included,
// when the scope ends (as Python's localcontext does). Throws std::invalid_argument, nothing
// changed, for digits outside 1 .. kMaxDigits.
class LocalContext {
 public:
  explicit LocalContext(const Context& c);
  ~LocalContext();
  LocalContext(const LocalContext&) = delete;
  LocalContext& operator=(const LocalContext&) = delete;

 private:
  Context saved_;
};

namespace decimal_detail {
// The built-in integer types a Decimal converts from exactly (bool is not a number here).
template <class T>
using Integer = std::enable_if_t<detail::is_integer_v<T> && !std::is_same_v<T, bool>, int>;

// Decimal words: base 10^16, least significant first, as the coefficient is stored.
constexpr std::uint64_t kWordBase = 10000000000000000u;
// A 128-bit magnitude has at most 39 digits: three words.
constexpr int kMaxIntegerWords = 3;

// The decimal words of the magnitude m in w[0 .. count-1]; returns count, 0 for zero.
template <class M>
constexpr int integer_words(M m, std::uint64_t* w) {
  int count = 0;
  for (; m != 0; m /= static_cast<M>(kWordBase)) {
    w[count++] = static_cast<std::uint64_t>(m % static_cast<M>(kWordBase));
  }
  return count;
}
}  // namespace decimal_detail

// ---- The value type ---------------------------------------------------------------------------

// Invariants: value = (-1)^negative * C * 10^exponent, where C, the coefficient, is held in
// decimal words (base 10^16, least significant first): size_ words, the top one non-zero, at most
// kMaxDigits digits in all. Zero has size_ 0, exponent 0 and is never negative. The leading
// digit's exponent, exponent + digits - 1, lies within kMinExponent .. kMaxExponent. Trailing zero
// digits may be stored (1.50 may be 150 * 10^-2): a Decimal is a value, compared, hashed and
// printed by value, so 3 and 3.000 are the same in every respect but storage.
//
// Storage: two words in the object (up to 32 digits, which covers the default precision and
// every 64-bit integer), on the heap beyond. sizeof(Decimal) is 24 bytes.
class Decimal {
 public:
  // Zero.
  Decimal() noexcept : local_{0, 0} {}

  // The integer v exactly, of any built-in integer type up to 128 bits. Implicit, as in
  // Boost.Multiprecision and gmpxx: the conversion never loses anything, so `price * 3`,
  // `total == 0` and `Decimal sum = 0` read as they would with a built-in type.
  template <class T, decimal_detail::Integer<T> = 0>
  Decimal(T v) : local_{0, 0} {  // NOLINT(google-explicit-constructor)
    std::uint64_t w[decimal_detail::kMaxIntegerWords] = {};
    const int count = decimal_detail::integer_words(detail::magnitude_of(v), w);
    assign_words(detail::is_negative(v), w, count, 0);
  }

  // The value of ordinary decimal notation, as cjd::parse reads it ("-12.50", "1e-7", ".5").
  // Exact up to kMaxDigits significant digits whatever the context; longer text is rounded to
  // kMaxDigits digits in the context's rounding mode, raising inexact (when a non-zero digit is
  // dropped) and rounded. Throws std::invalid_argument naming parse's reason and offset when the
  // text is refused.
  explicit Decimal(std::string_view text);
  explicit Decimal(const char* text)
      : Decimal(text != nullptr ? std::string_view(text) : std::string_view()) {}
  explicit Decimal(const std::string& text) : Decimal(std::string_view(text)) {}

  // The exact value of the double, rounded to the context when it has more digits than the
  // context's precision (0.1 is 0.1000000000000000055511151231257827021181583404541015625 exactly,
  // 0.1000000000000000055511151231 at 28 digits), raising inexact and rounded then. Explicit:
  // the binary value is rarely the decimal one meant. Throws std::invalid_argument for an infinity
  // or a NaN. -0.0 gives zero.
  explicit Decimal(double v);
  // Not from long double: its value would pass through a double, losing digits silently.
  explicit Decimal(long double v) = delete;

  // The record's value, read from its limbs below the current GM: exact (a record holds at most
  // 392 digits). A non-zero record with mi above kMaxExponent throws std::overflow_error; below
  // kMinExponent it is zero.
  explicit Decimal(const CJD& record);

  Decimal(const Decimal& other);
  Decimal(Decimal&& other) noexcept;
  Decimal& operator=(const Decimal& other);
  Decimal& operator=(Decimal&& other) noexcept;
  ~Decimal() {
    if (capacity_ != 0) release();
  }

  // The arithmetic, rounded once to the context (see Context for what is signalled and thrown).
  Decimal& operator+=(const Decimal& b);
  Decimal& operator-=(const Decimal& b);
  Decimal& operator*=(const Decimal& b);
  Decimal& operator/=(const Decimal& b);

  // Exact: a value's negation has the same digits.
  Decimal operator-() const;
  Decimal operator+() const { return *this; }

  // Ordinary notation that the text constructor reads back to the same value: "-" for a negative
  // value, "0" for zero, no trailing zeros after a point; plain digits ("123.45", "0.000123",
  // "1200") while the leading digit's exponent lies within -6 .. 20, scientific otherwise
  // ("1.2345e+21", "-5e-7"), as cjd::to_string writes records.
  std::string to_string() const;
  // The nearest double, ties to even, from every digit: what strtod gives for the value's text.
  // Beyond the largest finite double it is an infinity, below the smallest subnormal a zero, of
  // the value's sign.
  double to_double() const;
  // The record of the value at the current working length GM, for the C-style functions: its top
  // 4 * GM digits or fewer, as the limbs hold them from the lowest digit up, truncated toward zero
  // beyond (a record holds at most GM limbs).
  CJD record() const;

  bool is_zero() const { return size_ == 0; }
  bool is_negative() const { return negative_; }
  // True for zero and every value without a non-zero digit below the units digit.
  bool is_integer() const;
  // -1, 0 or 1.
  int sign() const { return size_ == 0 ? 0 : (negative_ ? -1 : 1); }
  // The number of significant digits (trailing zeros not counted), 0 for zero.
  int digits() const;
  // The exponent of the leading digit: floor(log10 |x|) for x non-zero, 0 for zero.
  std::int32_t leading_exponent() const;

  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  friend Decimal operator/(const Decimal& a, const Decimal& b);
  friend int compare(const Decimal& a, const Decimal& b);
  friend Decimal round(const Decimal& x, int places, Rounding mode);
  friend struct DecimalAccess;

 private:
  static constexpr int kLocalWords = 2;

  // The coefficient's words.
  const std::uint64_t* words() const { return capacity_ != 0 ? heap_ : local_; }
  // Sets the value to (-1)^negative * (w[0 .. count-1]) * 10^exponent, exactly; the top word is
  // non-zero (or count is 0). w may not lie in this value's own storage.
  void assign_words(bool negative, const std::uint64_t* w, int count, std::int32_t exponent);
  void release() noexcept;
  // Takes other's words (its heap block or a copy of its local words) and leaves it zero; the
  // other fields are the caller's.
  void take_storage(Decimal* other) noexcept;

  std::int32_t exponent_ = 0;  // of the coefficient's units digit
  std::uint8_t size_ = 0;      // coefficient words in use
  std::uint8_t capacity_ = 0;  // words of heap_, 0 while the words are local_
  bool negative_ = false;
  union {
    std::uint64_t local_[kLocalWords];
    std::uint64_t* heap_;
  };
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

// Mixed use with built-in integers: the integer converts exactly. (Written out so that template
// arguments are deduced from the integer's own type.)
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

// ---- Rounding to places ------------------------------------------------------------------------

// x rounded to `places` digits after the point in the given mode: round(2.675, 2) is 2.68 in
// half_even (the value is exactly 2.675), round(1234, -2) is 1200. The result is exact to those
// places whatever the context's precision (it may have more digits than the context holds);
// inexact and rounded are raised when a non-zero digit is discarded, overflow when rounding up
// carries the leading digit past 10^kMaxExponent.
Decimal round(const Decimal& x, int places, Rounding mode);
inline Decimal round(const Decimal& x, int places = 0) {
  return round(x, places, context().rounding);
}
// The integer toward zero, toward -infinity, toward +infinity; raise no flag.
Decimal trunc(const Decimal& x);
Decimal floor(const Decimal& x);
Decimal ceil(const Decimal& x);
// |x|, exact.
Decimal abs(const Decimal& x);

// ---- Streams -----------------------------------------------------------------------------------

// Writes x by the stream's flags. With std::fixed, precision() digits after the point; with
// std::scientific, one digit before the point and precision() after it, the exponent with at
// least two digits ("1.50e+03", "E" with std::uppercase); both rounded in the context's rounding
// mode. Otherwise every digit, as to_string writes it (the precision is not used: a decimal value
// is shown as it is). showpos, width, fill and the adjustment flags apply as for numbers.
std::ostream& operator<<(std::ostream& os, const Decimal& x);

// Reads one number in ordinary notation (skipping leading white space when skipws is set): the
// longest prefix of the input that the grammar of cjd::parse can continue, then the value as the
// text constructor makes it. Sets failbit, x unchanged, when that prefix is not a number.
std::istream& operator>>(std::istream& is, Decimal& x);

namespace literals {
// 19.99_dec, 1e-30_dec, 12'345.67_dec: the literal's text, exactly (digit separators skipped).
// Throws std::invalid_argument for text Decimal's constructor refuses (a hexadecimal literal).
Decimal operator""_dec(const char* text);
}  // namespace literals

}  // namespace cjd

namespace std {
// Equal values hash equal, however they are stored (3 and 3.000).
template <>
struct hash<cjd::Decimal> {
  std::size_t operator()(const cjd::Decimal& x) const noexcept;
};
}  // namespace std

#if defined(__GNUC__)
#pragma GCC visibility pop
#endif

#endif  // C++17
#endif  // CJD_NUMBER_DECIMAL_H
