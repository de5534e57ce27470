// Ordinary decimal notation, the parts that the record's conversions (number/convert.cpp) and
// the value type's (number/decimal_text.cpp) share: the reading of the grammar up to the leading
// digit and its exponent, and the layout of a digit string as plain or scientific text.
#ifndef CJD_NUMBER_TEXT_H
#define CJD_NUMBER_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <cjd/convert.h>

namespace cjd::detail {

// The mantissa's parts as indices into the text: the integer digits int_begin .. int_end - 1,
// the point, the fraction digits frac_begin .. frac_end - 1. With no point the fraction is the
// empty range at the end of the integer digits.
struct Mantissa {
  bool negative = false;
  std::size_t int_begin = 0, int_end = 0;
  bool point = false;
  std::size_t frac_begin = 0, frac_end = 0;
};

// A text the grammar of cjd::parse accepted: its mantissa, whether every digit is zero, and
// otherwise the index of the leading digit and that digit's exponent (within the records' range).
struct NumberText {
  Mantissa mantissa;
  bool zero = true;
  std::size_t first = 0;
  std::int64_t lead = 0;
};

// Reads the text as cjd::parse does, up to the leading digit's exponent; refuses what parse
// refuses, with the same offset and reason. inexact is false.
ParseResult scan_number(std::string_view text, NumberText* n);

// Calls digit(c) for each digit character of the mantissa from the leading one to its end, the
// point skipped.
template <class Digit>
void for_each_significant_digit(std::string_view text, const NumberText& n, Digit digit) {
  const Mantissa& m = n.mantissa;
  for (std::size_t k = n.first; k < m.frac_end; ++k) {
    if (m.point && k == m.int_end) continue;
    digit(text[k]);
  }
}

// The digit string (no leading or trailing zeros, not empty) of a value whose leading digit has
// the exponent lead, as cjd::to_string lays it out: plain digits while lead lies within -6 .. 20,
// scientific notation otherwise.
std::string layout_number(bool negative, std::string_view digits, std::int64_t lead);

}  // namespace cjd::detail

#endif  // CJD_NUMBER_TEXT_H
