// The value type's arithmetic against exact rationals (GMP): + - * / and rounding to places, at any
// precision and in any rounding mode, on operands of any length the bytes describe.
//
// Input: one byte for the operation, two for the precision (1 .. 400), one for the mode, then two
// operands, each a byte of flags (sign, a run of nines or zeros inside), two bytes for its digit
// count (1 .. 400), its exponent in two bytes and its digits from the following bytes (0 once the
// input ends); for round, one more byte for the places (-20 .. 40).
//
// What must hold, from decimal.h: the result is the exact result rounded once to the context's
// precision in its mode (round: to the places, whatever the precision); inexact and rounded are
// raised exactly when the rounded result differs from the exact one; operands keep their values;
// nothing is thrown with every trap off, and the exponents used stay inside the range.
#include <cstddef>
#include <cstdint>
#include <string>

#include <cjd/decimal.h>
#include "fuzz/fuzz_support.h"
#include "oracle/rounding.h"

namespace {

struct Bytes {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  unsigned next() { return at < size ? data[at++] : 0; }
};

// An operand as text and as an exact rational: d digits (from bytes, or runs of 9 or 0 that make
// ties and carries likely), times 10^e.
struct Operand {
  std::string text;
  mpq_class value;
};

Operand ReadOperand(Bytes* in) {
  const unsigned flags = in->next();
  const unsigned d_high = in->next(), d_low = in->next(), e_high = in->next(), e_low = in->next();
  const int digits = 1 + static_cast<int>(d_high * 256u + d_low) % cjd::kMaxDigits;
  const int exponent = static_cast<int>(e_high * 256u + e_low) % 4001 - 2000;
  std::string d;
  for (int i = 0; i < digits; ++i) {
    const char run = (flags & 2u) != 0 ? '9' : '0';
    d += (flags & 4u) != 0 && i > 0 && i + 1 < digits ? run
                                                      : static_cast<char>('0' + in->next() % 10);
  }
  Operand o;
  o.text = ((flags & 1u) != 0 ? "-" : "") + d + "e" + std::to_string(exponent);
  o.value = mpq_class(mpz_class(((flags & 1u) != 0 ? "-" : "") + d, 10));
  if (exponent >= 0) {
    o.value *= mpq_class(mpz_class(oracle::Pow10(exponent)));
  } else {
    o.value /= mpq_class(mpz_class(oracle::Pow10(-exponent)));
  }
  o.value.canonicalize();
  return o;
}

mpq_class ExactOf(const cjd::Decimal& x) {
  mpq_class v;
  const std::string s = x.to_string();
  const std::size_t e = s.find('e');
  std::string mantissa = s.substr(0, e);
  std::int64_t exponent = e == std::string::npos ? 0 : std::stoll(s.substr(e + 1));
  const std::size_t point = mantissa.find('.');
  if (point != std::string::npos) {
    exponent -= static_cast<std::int64_t>(mantissa.size() - point - 1);
    mantissa.erase(point, 1);
  }
  v = mpq_class(mpz_class(mantissa, 10));
  if (exponent >= 0) {
    v *= mpq_class(mpz_class(oracle::Pow10(exponent)));
  } else {
    v /= mpq_class(mpz_class(oracle::Pow10(-exponent)));
  }
  v.canonicalize();
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in{data, size};
  const unsigned op = in.next() % 5;
  const unsigned p_high = in.next(), p_low = in.next();
  const int digits = 1 + static_cast<int>(p_high * 256u + p_low) % cjd::kMaxDigits;
  const auto mode = static_cast<cjd::Rounding>(in.next() % 8);
  const Operand a = ReadOperand(&in), b = ReadOperand(&in);

  cjd::Context c;
  c.digits = digits;
  c.rounding = mode;
  c.traps = cjd::Signal::none;
  cjd::LocalContext scope(c);
  const cjd::Decimal x(a.text), y(b.text);
  FUZZ_REQUIRE(ExactOf(x) == a.value && ExactOf(y) == b.value, "operands read exactly: " + a.text);
  cjd::clear_flags();

  mpq_class exact;
  oracle::Rounded want;
  cjd::Decimal got;
  std::string what;
  switch (op) {
    case 0:
      got = x + y;
      exact = a.value + b.value;
      what = "+";
      break;
    case 1:
      got = x - y;
      exact = a.value - b.value;
      what = "-";
      break;
    case 2:
      got = x * y;
      exact = a.value * b.value;
      what = "*";
      break;
    case 3:
      if (b.value == 0) return 0;
      got = x / y;
      exact = a.value / b.value;
      what = "/";
      break;
    default: {
      const int places = static_cast<int>(in.next() % 61) - 20;
      got = cjd::round(x, places, mode);
      want = oracle::RoundToExponent(a.value, 0, -places, mode);
      what = "round to " + std::to_string(places) + " places";
      break;
    }
  }
  if (op < 4) want = oracle::RoundToDigits(exact, 0, digits, mode);
  const std::string ops = a.text + " " + what + " " + b.text + " at " + std::to_string(digits) +
                          " digits, " + oracle::ModeName(mode) + ": want " +
                          oracle::ShowRounded(want) + ", got " + got.to_string();
  FUZZ_REQUIRE(ExactOf(got) == oracle::RationalOf(want), ops);
  const cjd::Signal flags = cjd::context().flags;
  FUZZ_REQUIRE(any(flags & cjd::Signal::inexact) == want.inexact, "inexact flag: " + ops);
  FUZZ_REQUIRE(any(flags & cjd::Signal::rounded) == want.inexact, "rounded flag: " + ops);
  FUZZ_REQUIRE(ExactOf(x) == a.value && ExactOf(y) == b.value, "operands unchanged: " + ops);
  return 0;
}
