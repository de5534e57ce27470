// cjd: extended-precision decimal numbers in base-10000 limbs.
//
// The record CJD holds a signed decimal floating-point value as up to kRecordLimbs limbs with the
// decimal exponent of its leading digit. Every operation is a free function over records passed by
// address; the destination is the first argument of fuzhi and the last of every other operation
// that produces a record. The one global, GM, is the working length (one per thread): every loop
// over limbs covers l[0] .. l[GM-1]. Integer arithmetic is 32-bit (std::int32_t) throughout the
// interface.
//
// Limits the caller keeps (nothing here reports an error or throws):
//   - while records are in use, 1 <= GM <= cjd::kMaxRecordWorkingLength;
//   - operands are valid records (see the invariants at CJD) unless a function says otherwise.
// A build with CJD_CHECK_CONTRACTS checks these on entry to each operation and aborts with a
// message naming the operation and the field; other builds clamp GM into range and never read or
// write outside the record, whatever the fields hold.
//
// Installed, this header is <cjd/record.h>; it includes <cjd/base.h> (the base and the record
// size, shared with <cjd/plain.h>) and <cjd/char_source.h> (the readers' character source). It
// defines no macro: <cjd/cjd.h> adds MAX and MIN for the programs that use them.
#ifndef CJD_RECORD_H
#define CJD_RECORD_H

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

// value = N * 10^(mi - le10 + 1), N = sum of l[i] * 10000^i over the limbs in use.
// Invariants of a valid record:
//   - |l[i]| <= 9999 and all limbs share one sign; f_ is 1 for a negative value, else 0
//     (a negative value stores every limb negated);
//   - l[lew] .. l[GM-1] are 0; lew = zu_wlen(e) <= GM; le10 = zu_10len(e);
//   - mi is the exponent of the leading digit (the first digit of |l[lew-1]|);
//   - the value zero has every limb 0, lew 0 and le10 -4.
// A record may store trailing zero digits, so one value has several records: compare values with
// cmpcjd, never field by field.
struct CJD {
  std::int32_t f_;
  std::int32_t l[cjd::kRecordLimbs];
  std::int32_t mi;
  std::int32_t lew;
  std::int32_t le10;
};

namespace cjd {

// ---- The exponent range -----------------------------------------------------------------------
// Every record's leading digit has an exponent mi within kMinExponent .. kMaxExponent (the value
// zero, which has no leading digit, may carry any mi). Why this bound: two exponents in range
// combine, in a product or a quotient, to at most 2 * 10^9 + 1 in magnitude, and every exponent
// an operation derives from its operands (the lowest stored digit's, mi - le10 + 1, and the sum
// of two of those; the sums' limb positions, a quarter of that) stays within 2 * 10^9 + 800:
// inside the 32-bit field (2^31 - 1 is about 2.147 * 10^9) with more than 10^8 to spare. The
// operations compute these exponents in 64 bits and then hold the result to the range:
//   - above it, a result saturates to the largest magnitude of its sign at the working length
//     (every one of the GM limbs 9999, mi = kMaxExponent): what truncation toward zero gives in
//     a bounded format, as IEEE 754's rounding toward zero does;
//   - below it, a result becomes the value zero (as fuzhi(e, 0) stores it).
// Operands in the range give results in the range or these. kMaxExponent + 1 is a multiple of
// four, so the saturated record is aligned at every working length.
constexpr std::int32_t kMaxExponent = 999999999;
constexpr std::int32_t kMinExponent = -kMaxExponent;

// What the calling thread's operations met since the status was last taken. Nothing has to read
// it: the operations never report an error.
struct RangeStatus {
  bool overflow = false;   // a result above the range was saturated
  bool underflow = false;  // a non-zero result below the range became zero
};
// Returns the calling thread's status and clears it.
RangeStatus take_range_status();

}  // namespace cjd

// The working length: limbs l[0] .. l[GM-1] take part in every operation. Initially 40 in every
// thread; each thread has its own, so threads computing at different lengths do not race. It is
// initialised with a constant, never by code; saying so where it is declared lets every use reach
// the thread's copy directly, without first calling a check for a dynamic initialiser (a check
// that GCC's undefined-behaviour sanitizer misreads as a store through a null pointer).
#if defined(__clang__)
[[clang::require_constant_initialization]] extern thread_local std::int32_t GM;
#elif defined(__GNUC__) && __GNUC__ >= 10
__constinit extern thread_local std::int32_t GM;
#else
extern thread_local std::int32_t GM;
#endif

namespace cjd {

// Sets the calling thread's working length for a scope and restores the previous one when the
// scope ends: cjd::WorkingLength guard(4);
class WorkingLength {
 public:
  // Throws std::invalid_argument, before anything changes, for gm outside
  // 1 .. kMaxRecordWorkingLength (the lengths at which records can be computed), in every build.
  explicit WorkingLength(std::int32_t gm);
  ~WorkingLength() { GM = saved_; }
  WorkingLength(const WorkingLength&) = delete;
  WorkingLength& operator=(const WorkingLength&) = delete;

 private:
  std::int32_t saved_;
};

}  // namespace cjd

// ---- Counts, assignment, powers, alignment, conversion --------------------------------------

// Limbs in use: index of the highest non-zero limb below GM, plus one (0 for zero).
int zu_wlen(const CJD* a1);
// Decimal digits in the limbs in use: 4 * (limbs - 1) + digits of the top limb (-4 for zero).
int zu_10len(const CJD* a1);
// Assigns the integer a: clears l[0] .. l[max(GM, 9)], then writes the value exactly, on the limb
// grid of its units digit. A value longer than GM limbs (only possible below GM = 3) keeps its top
// GM limbs, truncated toward zero, and the exponent of its leading digit. Other integer types,
// 64-bit and unsigned ones included, are taken exactly by the forms at the end of this header.
void fuzhi(CJD* e, std::int32_t a);
// a^j by repeated multiplication (j >= 0) or repeated division by a (j < 0).
double fang(double a, int j);
// a^j in 32-bit arithmetic that wraps on overflow; for j <= 0, 1 divided by a, -j times,
// truncating.
std::int32_t fang(std::int32_t a, int j);
// Aligns the decimal point on a limb boundary, in place; the value is unchanged. When the aligned
// form would need GM + 1 limbs, the lowest limb is dropped (the value is truncated below the
// working precision) so that the record keeps at most GM limbs. The operations that align their
// operands (add, minus, cmpcjd, printpoint, fprintpo) never lose that limb: they leave such an
// operand as it was and work on an aligned copy.
void zhengli(CJD* e);
// The value as a double, from the top six limbs; f_ is not read.
double turndbl(const CJD* e);

// ---- Shift, negation, comparison ------------------------------------------------------------

// Copies a1 into a2 moved by a whole limbs (towards the top for a > 0). a = 0 copies the whole
// record. Otherwise l[0] .. l[GM-1] of a2 are rewritten, limbs pushed past either end are lost, and
// lew, le10, mi follow arithmetically (lew + a, le10 + 4a, mi + 4a) without recounting.
void lewmove(const CJD* a1, int a, CJD* a2);
// Negates the value in place: flips f_ and every limb of the working length.
void minus(CJD* a1);
// Three-way comparison of the values: 1, 0 or -1. Aligns both records in place first (a record
// whose aligned form needs GM + 1 limbs is left as it was and compared with every digit); a record
// storing more limbs counts as larger in magnitude than an equal value stored with fewer. The value
// zero compares by value, whatever its stored flag and exponent.
int cmpcjd(CJD* a1, CJD* a2);

// ---- Addition and subtraction ---------------------------------------------------------------
// The result is the exact sum of the operands' values, truncated toward zero to its top GM limbs
// on the limb grid of the units digit, whatever the operands' distance: far apart with equal
// signs that is the larger operand; with opposite signs it is that operand moved toward zero by
// one unit of its lowest kept limb. The units limbs line up and the result keeps the finer of
// the two operands' lowest limbs, as far as GM limbs allow; a zero operand leaves the other's
// limbs in place. The sums align their record operands in place (values unchanged), except an
// operand whose aligned form needs GM + 1 limbs, which is left as it was and read with every
// digit. Results may alias operands.

void add(CJD* a1, CJD* aa2, CJD* a3);  // a3 = a1 + aa2 (writes l[0] .. l[GM-1] and the fields)
void add(CJD* a1, CJD* a2);            // a1 += a2
void add(CJD* a1, std::int32_t e);     // a1 += e
int minus(CJD* a1, CJD* a2, CJD* a3);  // a3 = a1 - a2; returns f_ of a3
int minus(CJD* a1, CJD* a2);           // a1 -= a2; returns f_ of a1
int minus(CJD* a1, std::int32_t a2);   // a1 -= a2; returns f_ of a1

// ---- Multiplication -------------------------------------------------------------------------
// The product of the two values; factors are only read and may alias the result. A product longer
// than GM limbs keeps its top GM limbs (truncated toward zero). f_ is 1 when the factors' flags
// differ, even for a zero product.

void xxxx(const CJD* a1, const CJD* a2, CJD* a3);
void xxxx(const CJD* a1, std::int32_t e, CJD* a3);
void xxxx(std::int32_t e, const CJD* a2, CJD* a3);

// ---- Division -------------------------------------------------------------------------------
// Long division of a1 by a2 into a3, truncated to at most 4 * (GM - 1) digit places; the last
// places use a divisor image shortened by the repeated division by 10. Operands are only read.
// Returns 0 when the computed quotient is an integer of magnitude >= 1, 1 otherwise (also for a
// zero dividend, whose quotient is zero), and 2 for a zero divisor (the quotient is then zero).
// The images of the operands need three limbs: at GM 1 and 2 no quotient is computed (zero, 2).
namespace cjd {
constexpr int kQuotientIntegral = 0;
constexpr int kQuotientFractional = 1;
constexpr int kNoQuotient = 2;
}  // namespace cjd
int xchu(const CJD* a1, const CJD* a2, CJD* a3);

// ---- Text forms -----------------------------------------------------------------------------

// Fixed-point form "#", sign, every stored digit, "(10^mi)#" on standard output. Aligns the record
// in place (value unchanged; a record whose aligned form needs GM + 1 limbs is left as it was and
// printed with every digit). Zero prints "#+0.(10^0)#".
void printpoint(CJD* e);
// The same text on fp, followed by a line end.
void fprintpo(std::FILE* fp, CJD* e);
// Dump of the fields: "label=ck:f_F." then l[GM-1] .. l[0] each followed by ",", then
// "miMlewLle10.D" and a line end. The record is only read.
void chakan(const char* str, const CJD* e);
void chakan(const CJD* e);
// Scientific form "#", sign, leading digit, ".", up to 28 further digits in groups of four, then
// "x10^mi#", on standard output. The record is only read. Zero prints "#+0.x10^0#".
void printsci(const CJD* e);

// Typed numbers are refused when their exponent lies outside this range: it keeps every exponent
// that the operations derive from two typed numbers far inside 32 bits, and the fixed-point forms
// of their results short enough to show.
namespace cjd {
constexpr int kMaxTypedExponent = 9999;
}  // namespace cjd

// Reads one typed number in the group syntax (grammar at its definition) from in into a3, writing
// "error! input again:" for refused input and "Your number is %le\n" for the accepted value to out.
// Returns 1 when a number was read, 0 at end of input (a3 is then the value zero).
int scanfsci(cjd::CharSource& in, std::FILE* out, CJD* a3);
// The same on standard input and standard output.
int scanfsci(CJD* a3);

// ---- Other integer types --------------------------------------------------------------------
// Calls written with C++ long, long long, unsigned, the 128-bit types or any other integer type
// take the argument's value exactly (up to five limbs for 64 bits, ten for 128); a value longer
// than the working length keeps its top GM limbs, truncated toward zero. Without these, a long
// argument would be ambiguous between the integer and the double or pointer forms.

namespace cjd {
// Assigns the integer whose magnitude has the base-10000 limbs limbs[0 .. count-1] (least
// significant first, each 0 .. 9999, count at most kMaxIntegerLimbs), negated when negative is
// set, exactly as fuzhi assigns a 32-bit value: l[0] .. l[max(GM, 9)] cleared, the value on the
// limb grid of its units digit, the top GM limbs of a longer one.
void assign_integer(CJD* e, bool negative, const std::int32_t* limbs, int count);
}  // namespace cjd

namespace cjd::detail {
template <class T>
void assign_any_integer(CJD* e, T a) {
  std::int32_t limbs[kMaxIntegerLimbs];
  const int count = integer_limbs(magnitude_of(a), limbs);
  assign_integer(e, is_negative(a), limbs, count);
}

template <class T>
CJD record_of(T a) {
  CJD c;
  assign_any_integer(&c, a);
  return c;
}
}  // namespace cjd::detail

// a^j wraps like 32-bit arithmetic, so for j > 0 the base's residue modulo 2^32 gives the same
// power; for j <= 0 only whether |a| is 0, 1 or larger matters.
template <class T, cjd::detail::OtherInteger<T> = 0>
inline std::int32_t fang(T a, int j) {
  const auto m = cjd::detail::magnitude_of(a);
  if (j > 0 || m <= 1) {
    return fang(static_cast<std::int32_t>(static_cast<std::uint32_t>(a)), j);
  }
  return j == 0 ? 1 : 0;
}
template <class T, cjd::detail::OtherInteger<T> = 0>
inline void fuzhi(CJD* e, T a) {
  cjd::detail::assign_any_integer(e, a);
}
template <class T, cjd::detail::OtherInteger<T> = 0>
inline void add(CJD* a1, T e) {
  CJD c = cjd::detail::record_of(e);
  add(a1, &c);
}
template <class T, cjd::detail::OtherInteger<T> = 0>
inline int minus(CJD* a1, T a2) {
  CJD c = cjd::detail::record_of(a2);
  return minus(a1, &c);
}
template <class T, cjd::detail::OtherInteger<T> = 0>
inline void xxxx(const CJD* a1, T e, CJD* a3) {
  const CJD c = cjd::detail::record_of(e);
  xxxx(a1, &c, a3);
}
template <class T, cjd::detail::OtherInteger<T> = 0>
inline void xxxx(T e, const CJD* a2, CJD* a3) {
  const CJD c = cjd::detail::record_of(e);
  xxxx(&c, a2, a3);
}

#if defined(__GNUC__)
#pragma GCC visibility pop
#endif

#endif  // C++17
#endif  // CJD_RECORD_H
