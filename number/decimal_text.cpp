// cjd::Decimal's text: construction from text and from doubles, the printed forms, the stream
// operators and the literal.
#include <cjd/decimal.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "kernel/coefficients.h"
#include "number/decimal_internal.h"
#include "number/text.h"

namespace cjd {

using detail::kDecimalWordDigits;
using detail::Unrounded;

namespace {

// ---- Digits to words and back -------------------------------------------------------------------

// The coefficient of the digit characters d[0 .. len-1] (most significant first) in r->w.
void words_of_digits(const char* d, int len, Unrounded* r) {
  int n = 0;
  for (int end = len; end > 0; end -= kDecimalWordDigits) {
    const int begin = std::max(end - kDecimalWordDigits, 0);
    std::uint64_t w = 0;
    for (int k = begin; k < end; ++k) w = w * 10 + static_cast<std::uint64_t>(d[k] - '0');
    r->w[n++] = w;
  }
  r->n = detail::words_in_use(r->w, n);
}

// The digits of the coefficient w[0 .. n-1] (n >= 1), without leading zeros.
std::string digits_of_words(const std::uint64_t* w, int n) {
  std::string s(static_cast<std::size_t>(kDecimalWordDigits) * static_cast<std::size_t>(n), '0');
  char* out = s.data();
  out = std::to_chars(out, out + kDecimalWordDigits, w[n - 1]).ptr;
  for (int i = n - 2; i >= 0; --i) {
    // Sixteen digits with their leading zeros: written right-aligned into a zeroed slot.
    char slot[kDecimalWordDigits];
    const char* end = std::to_chars(slot, slot + kDecimalWordDigits, w[i]).ptr;
    const auto len = end - slot;
    std::fill(out, out + (kDecimalWordDigits - len), '0');
    std::copy(slot, slot + len, out + (kDecimalWordDigits - len));
    out += kDecimalWordDigits;
  }
  s.resize(static_cast<std::size_t>(out - s.data()));
  return s;
}

// The digits of a non-zero value without its trailing zeros, and the exponent of the last one.
std::string significant_digits(const Decimal& x, std::int64_t* lowest) {
  std::string d = digits_of_words(DecimalAccess::words(x), DecimalAccess::size(x));
  const std::size_t kept = d.find_last_not_of('0') + 1;
  *lowest = std::int64_t{DecimalAccess::exponent(x)} + static_cast<std::int64_t>(d.size() - kept);
  d.resize(kept);
  return d;
}

// ---- Reading ------------------------------------------------------------------------------------

[[noreturn]] void refuse(const ParseResult& p) {
  throw std::invalid_argument(std::string("cjd::Decimal: ") + p.reason + " at offset " +
                              std::to_string(p.offset));
}

// The value of text that cjd::parse's grammar accepts, rounded to `digits` significant digits in
// the given mode when it has more (raising inexact and rounded then), into *out. The first
// kMaxDigits + 1 significant digits are kept and any non-zero digit after them is a sticky part,
// so that a single rounding decides from exact information.
void read_text(std::string_view text, int digits, Rounding mode, Decimal* out) {
  detail::NumberText n;
  const ParseResult p = detail::scan_number(text, &n);
  if (!p) refuse(p);
  Unrounded r;
  if (!n.zero) {
    char kept[kMaxDigits + 1];
    int len = 0;
    bool sticky = false;
    detail::for_each_significant_digit(text, n, [&](char c) {
      if (len <= kMaxDigits) {
        kept[len++] = c;
      } else if (c != '0') {
        sticky = true;
      }
    });
    // Trailing zeros go unless a digit beyond them is non-zero: the cut that rounds then needs
    // every kept place, so that what it discards holds that digit's trace.
    if (!sticky) {
      while (kept[len - 1] == '0') --len;  // the leading digit is not 0
    }
    words_of_digits(kept, len, &r);
    r.exponent = n.lead - len + 1;
    r.negative = n.mantissa.negative;
    r.sticky = sticky;
  }
  detail::deliver(&r, digits, mode, Signal::none, out);
}

}  // namespace

Decimal::Decimal(std::string_view text) : local_{0, 0} {
  read_text(text, kMaxDigits, context().rounding, this);
}

Decimal::Decimal(double v) : local_{0, 0} {
  if (!std::isfinite(v)) throw std::invalid_argument("cjd::Decimal: the double is not finite");
  if (v == 0) return;
  // Every double is a dyadic fraction whose exact decimal expansion has at most 767 significant
  // digits: written with that many, the text is the exact value.
  constexpr int kExactDoubleDigits = 767;
  char text[kExactDoubleDigits + 32];
  const std::to_chars_result written = std::to_chars(
      text, text + sizeof text, v, std::chars_format::scientific, kExactDoubleDigits - 1);
  const Context& c = context();
  read_text(std::string_view(text, static_cast<std::size_t>(written.ptr - text)), c.digits,
            c.rounding, this);
}

namespace literals {
Decimal operator""_dec(const char* text) {
  std::string s(text);
  s.erase(std::remove(s.begin(), s.end(), '\''), s.end());
  return Decimal(s);
}
}  // namespace literals

// ---- Writing ------------------------------------------------------------------------------------

std::string Decimal::to_string() const {
  if (size_ == 0) return "0";
  std::int64_t lowest = 0;
  const std::string d = significant_digits(*this, &lowest);
  return detail::layout_number(negative_, d, lowest + static_cast<std::int64_t>(d.size()) - 1);
}

double Decimal::to_double() const {
  if (size_ == 0) return 0.0;
  const double sign = negative_ ? -1.0 : 1.0;
  const std::int64_t lead = leading_exponent();
  // Far outside the doubles the answer needs no digits: above 10^400 every value is beyond the
  // largest finite double (about 1.8 * 10^308), below 10^-399 every value is under half the
  // smallest subnormal (about 4.9 * 10^-324) and rounds to zero.
  constexpr std::int64_t kBeyondDouble = 400;
  if (lead > kBeyondDouble) return sign * HUGE_VAL;
  if (lead < -kBeyondDouble) return sign * 0.0;
  // The digits with the exponent of the lowest one, read by the standard library's conversion,
  // which rounds correctly (to nearest, ties to even) and depends on no locale.
  std::string text = digits_of_words(words(), size_);
  text += 'e';
  text += std::to_string(std::int64_t{exponent_});
  double v = 0.0;
  const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), v);
  if (read.ec == std::errc::result_out_of_range) v = lead > 0 ? HUGE_VAL : 0.0;
  return sign * v;
}

namespace {

// x cut below 10^lowest in the mode, for printing: no signal raised, no range applied.
Unrounded cut_for_printing(const Decimal& x, std::int64_t lowest, Rounding mode) {
  Unrounded r;
  const std::uint64_t* w = DecimalAccess::words(x);
  r.n = DecimalAccess::size(x);
  std::copy(w, w + r.n, r.w);
  r.exponent = DecimalAccess::exponent(x);
  r.negative = x.is_negative();
  detail::cut_below(&r, lowest, mode);
  return r;
}

// Fixed notation with `places` digits after the point (none, and no point, for 0 places).
std::string fixed_text(const Decimal& x, std::int64_t places, Rounding mode, bool point) {
  const Unrounded r = cut_for_printing(x, -places, mode);
  std::string d = r.n == 0 ? std::string("0") : digits_of_words(r.w, r.n);
  std::int64_t e = r.n == 0 ? -places : r.exponent;
  // d * 10^e with e >= -places: the integer digits are those above the point.
  if (e > 0) {
    d.append(static_cast<std::size_t>(e), '0');
    e = 0;
  }
  const auto frac = static_cast<std::size_t>(-e);
  if (d.size() <= frac) d.insert(0, frac - d.size() + 1, '0');
  std::string s = x.is_negative() ? "-" : "";
  s.append(d, 0, d.size() - frac);
  if (places > 0 || point) s += '.';
  s.append(d, d.size() - frac, std::string::npos);
  s.append(static_cast<std::size_t>(places) - frac, '0');
  return s;
}

// Scientific notation with `places` digits after the point and at least two exponent digits.
std::string scientific_text(const Decimal& x, std::int64_t places, Rounding mode, bool point,
                            bool upper) {
  std::string d = "0";
  std::int64_t lead = 0;
  if (!x.is_zero()) {
    Unrounded r = cut_for_printing(x, x.leading_exponent() - places, mode);
    // Rounding up may carry into one digit more (9.99 to 10.0): cut once more, a zero.
    if (detail::coefficient_digits(r.w, r.n) > places + 1) {
      detail::cut_below(&r, r.exponent + 1, mode);
    }
    d = digits_of_words(r.w, r.n);
    lead = r.exponent + static_cast<std::int64_t>(d.size()) - 1;
  }
  d.resize(static_cast<std::size_t>(places) + 1, '0');
  std::string s = x.is_negative() ? "-" : "";
  s += d[0];
  if (places > 0 || point) s += '.';
  s.append(d, 1, std::string::npos);
  s += upper ? 'E' : 'e';
  s += lead < 0 ? '-' : '+';
  const std::string exponent = std::to_string(lead < 0 ? -lead : lead);
  if (exponent.size() < 2) s += '0';
  s += exponent;
  return s;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Decimal& x) {
  const std::ios_base::fmtflags flags = os.flags();
  const std::ios_base::fmtflags field = flags & std::ios_base::floatfield;
  // A negative precision means the default, as for printf.
  const std::int64_t places = os.precision() < 0 ? 6 : static_cast<std::int64_t>(os.precision());
  const bool point = (flags & std::ios_base::showpoint) != 0;
  const bool upper = (flags & std::ios_base::uppercase) != 0;
  const Rounding mode = context().rounding;
  std::string s;
  if (field == std::ios_base::fixed) {
    s = fixed_text(x, places, mode, point);
  } else if (field == std::ios_base::scientific) {
    s = scientific_text(x, places, mode, point, upper);
  } else {
    s = x.to_string();
    if (upper) std::replace(s.begin(), s.end(), 'e', 'E');
  }
  if ((flags & std::ios_base::showpos) != 0 && s[0] != '-') s.insert(0, 1, '+');

  // The padding, as the stream pads a number: after the sign with `internal`.
  const std::streamsize width = os.width();
  os.width(0);
  const auto size = static_cast<std::streamsize>(s.size());
  if (width > size) {
    const auto pad = static_cast<std::size_t>(width - size);
    const std::ios_base::fmtflags adjust = flags & std::ios_base::adjustfield;
    if (adjust == std::ios_base::left) {
      s.append(pad, os.fill());
    } else if (adjust == std::ios_base::internal && (s[0] == '-' || s[0] == '+')) {
      s.insert(1, pad, os.fill());
    } else {
      s.insert(0, pad, os.fill());
    }
  }
  return os.write(s.data(), static_cast<std::streamsize>(s.size()));
}

// ---- Reading from a stream ----------------------------------------------------------------------

std::istream& operator>>(std::istream& is, Decimal& x) {
  const std::istream::sentry ok(is);
  if (!ok) return is;
  // The longest prefix that the grammar can still continue: [sign] digits [. digits]
  // [e [sign] digits], taken a character at a time.
  enum class Part { sign, mantissa, exponent_sign, exponent };
  Part part = Part::sign;
  bool point = false;
  std::string text;
  std::streambuf* in = is.rdbuf();
  for (;;) {
    const std::streambuf::int_type c = in->sgetc();
    if (std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof())) {
      is.setstate(std::ios_base::eofbit);
      break;
    }
    const char ch = std::streambuf::traits_type::to_char_type(c);
    const bool digit = ch >= '0' && ch <= '9';
    bool take = false;
    switch (part) {
      case Part::sign:
        take = digit || ch == '+' || ch == '-' || ch == '.';
        point = ch == '.';
        part = Part::mantissa;
        break;
      case Part::mantissa:
        if (digit || (ch == '.' && !point)) {
          take = true;
          point = point || ch == '.';
        } else if (ch == 'e' || ch == 'E') {
          take = true;
          part = Part::exponent_sign;
        }
        break;
      case Part::exponent_sign:
        take = digit || ch == '+' || ch == '-';
        part = Part::exponent;
        break;
      case Part::exponent:
        take = digit;
        break;
    }
    if (!take) break;
    text += ch;
    in->sbumpc();
  }
  try {
    x = Decimal(text);
  } catch (const std::invalid_argument&) {
    is.setstate(std::ios_base::failbit);
  }
  return is;
}

}  // namespace cjd
