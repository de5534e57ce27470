// Text conversions of records for C++ callers: ordinary decimal notation read from and written to
// strings, the typed group syntax read from a string, and the library's two printed forms as
// strings. Nothing here prints, reads a stream or throws; records are valid at the calling
// thread's working length GM, as everywhere in the library.
#ifndef CJD_NUMBER_CONVERT_H
#define CJD_NUMBER_CONVERT_H

#include <cjd/base.h>

// Below C++17 <cjd/base.h> has stopped with its message; the rest is skipped so that it stays the
// only one.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) >= 201703L

#include <cstddef>
#include <string>
#include <string_view>

#include <cjd/record.h>

#if defined(__GNUC__)
#pragma GCC visibility push(default)
#endif

namespace cjd {

// What a reader made of its text. Accepted: true, offset is the text's size, reason is "".
// Refused: offset is the index of the first character the reader could not take (the text's size
// when the text ended too early), reason says why in a few words (a string literal), and the
// destination record is left as it was.
struct ParseResult {
  bool accepted = false;
  std::size_t offset = 0;
  const char* reason = "";
  bool inexact = false;  // accepted, and some non-zero digit was dropped (see parse)

  explicit operator bool() const { return accepted; }
};

// Reads ordinary decimal notation; the whole text must be one number:
//
//   number   := [sign] mantissa [exponent]
//   mantissa := digit+ ['.' digit*] | '.' digit+
//   exponent := ('e' | 'E') [sign] digit+
//   sign     := '+' | '-'
//
// Nothing else is taken: no white space, group separators, hexadecimal, inf or nan.
//
// The exponent of the leading (first non-zero) digit must lie within the records' exponent range,
// kMinExponent .. kMaxExponent (+-999999999), so that every record an operation produces reads
// back from its to_string; otherwise the text is refused with "exponent out of range" at its
// end, where the whole number has been read. A zero is accepted with any exponent and becomes
// the value zero as fuzhi(out, 0) makes it (f_ 0, also for "-0").
//
// The record keeps the first 4 * GM significant digits (leading and trailing zeros skipped), laid
// on limbs as a typed number is: four digits in every limb but the top one, which holds the rest
// (1 to 4). Further digits are dropped, truncating toward zero; inexact tells whether a dropped
// digit was non-zero. Every limb of *out is written, those above the value with 0.
ParseResult parse(std::string_view text, CJD* out);

// Reads one typed number in the group syntax (the grammar of the console reader scanfsci) with
// the reader's own core, and gives the record scanfsci gives for it; the whole text must be that
// number (nothing may follow the exponent's digits). inexact is always false: the syntax cannot
// hold more digits than the working length. Limbs of *out beyond those scanfsci writes are set to
// 0.
ParseResult parse_groups(std::string_view text, CJD* out);

// The value in ordinary notation that parse reads back to the same value: "-" for a negative
// value, "0" for zero, and no trailing zeros after a point. Plain digits ("123.45", "0.000123",
// "1200") while the leading digit's exponent lies within -6 .. 20; otherwise scientific with one
// digit before the point and a signed exponent ("1.2345e+21", "-5e-7"). These are the thresholds
// of ECMAScript's Number-to-String conversion. The record is only read.
std::string to_string(const CJD& e);

// Exactly the bytes printpoint prints for e (the record itself is not aligned: a copy is).
std::string to_fixed_string(const CJD& e);
// Exactly the bytes printsci prints for e.
std::string to_sci_string(const CJD& e);

}  // namespace cjd

#if defined(__GNUC__)
#pragma GCC visibility pop
#endif

#endif  // C++17
#endif  // CJD_NUMBER_CONVERT_H
