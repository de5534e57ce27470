// What the suites of the value type and its functions share: the rounding modes and the default
// traps as a table, a context from its parts, signal names for messages, and exact values read
// from decimal text by GMP (never by the library).
#ifndef CJD_TESTS_DECIMAL_VALUES_H
#define CJD_TESTS_DECIMAL_VALUES_H

#include <gmpxx.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include <cjd/decimal.h>
#include "oracle/exact.h"

namespace decimal_values {

inline constexpr cjd::Rounding kModes[] = {cjd::Rounding::half_even, cjd::Rounding::half_up,
                                           cjd::Rounding::half_down, cjd::Rounding::up,
                                           cjd::Rounding::down,      cjd::Rounding::ceiling,
                                           cjd::Rounding::floor,     cjd::Rounding::zero_five_up};
inline constexpr std::int64_t kMaxExp = 999999999;
inline constexpr cjd::Signal kDefaultTraps =
    cjd::Signal::division_by_zero | cjd::Signal::overflow | cjd::Signal::invalid_operation;
inline constexpr cjd::Signal kInexact = cjd::Signal::inexact | cjd::Signal::rounded;

inline cjd::Context Ctx(int digits, cjd::Rounding mode = cjd::Rounding::half_even,
                        cjd::Signal traps = kDefaultTraps) {
  cjd::Context c;
  c.digits = digits;
  c.rounding = mode;
  c.traps = traps;
  return c;
}

inline std::string Name(cjd::Signal s) {
  static const char* const kNames[] = {"inexact",  "rounded",          "underflow",
                                       "overflow", "division_by_zero", "invalid_operation"};
  std::string out;
  for (int i = 0; i < 6; ++i) {
    if (any(s & static_cast<cjd::Signal>(1u << i)))
      out += std::string(out.empty() ? "" : "|") + kNames[i];
  }
  return out.empty() ? "none" : out;
}

// The value of decimal text ("-12.5e3", "1.2345e+21", "-125e-2", "0.0144") as m * 10^e, read by
// GMP: the form to_string writes and the tables use. Anything else stops the test program.
inline oracle::Dec ParseExact(const std::string& text) {
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative || (i < text.size() && text[i] == '+')) ++i;
  std::string digits;
  std::int64_t e = 0;
  bool point = false;
  for (; i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.');
       ++i) {
    if (text[i] == '.') {
      point = true;
    } else {
      digits += text[i];
      if (point) --e;
    }
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    e += std::stoll(text.substr(i + 1));
  } else if (i != text.size() || digits.empty()) {
    oracle::OracleFailure("not decimal text: " + text);
  }
  oracle::Dec d{mpz_class(digits, 10), e};
  if (negative) d.m = -d.m;
  return d;
}

// d with its trailing zero digits taken into the exponent: equal values have equal forms.
inline oracle::Dec Normal(oracle::Dec d) {
  if (d.m == 0) return oracle::Dec{};
  while (mpz_divisible_ui_p(d.m.get_mpz_t(), 10) != 0) {
    d.m /= 10;
    ++d.e;
  }
  return d;
}

}  // namespace decimal_values

#endif  // CJD_TESTS_DECIMAL_VALUES_H
