// Ordinary decimal notation read from and written to strings, and the typed group syntax read from
// a string through the typed-number reader's core.
#include <cjd/convert.h>

#include <cstdint>
#include <string>
#include <string_view>

#include <cjd/cjd.h>
#include "kernel/limbs.h"
#include "kernel/text_out.h"
#include "number/operands.h"
#include "number/reader.h"
#include "number/text.h"

using cjd::ParseResult;
using cjd::detail::limbs_in_use;
using cjd::detail::Mantissa;
using cjd::detail::record_length;

namespace {

constexpr const char* kNoDigit = "expected a digit";

// Exponent digits are read saturating at this magnitude: far beyond any accepted leading
// exponent, and small enough that adding the digit count of any text in memory stays in 64 bits.
constexpr std::int64_t kExponentCap = 1000000000000000;  // 10^15

// to_string writes plain digits while the leading digit's exponent lies within these, and
// scientific notation outside them: the thresholds of ECMAScript's Number-to-String conversion.
constexpr std::int64_t kPlainLeadMin = -6;
constexpr std::int64_t kPlainLeadMax = 20;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

ParseResult refused(std::size_t offset, const char* reason) {
  ParseResult r;
  r.offset = offset;
  r.reason = reason;
  return r;
}

ParseResult accepted(std::size_t size, bool inexact) {
  ParseResult r;
  r.accepted = true;
  r.offset = size;
  r.inexact = inexact;
  return r;
}

// Characters of a string for the typed-number reader; the position tells the caller where the
// reader stopped.
class StringSource : public cjd::CharSource {
 public:
  explicit StringSource(std::string_view text) : text_(text) {}
  int get() override {
    return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : EOF;
  }
  void unget(int c) override {
    if (c != EOF && pos_ > 0) --pos_;
  }
  std::size_t pos() const { return pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// ---- The phases of parse, in the order it runs them ---------------------------------------------

// Sign and digits: [sign] digit* ['.' digit*] from the start of the text, which is not empty;
// returns the index after them. Whether any digit was read is the caller's test.
std::size_t read_mantissa(std::string_view text, Mantissa* m) {
  const std::size_t size = text.size();
  std::size_t i = 0;
  if (text[i] == '+' || text[i] == '-') {
    m->negative = text[i] == '-';
    ++i;
  }
  m->int_begin = i;
  while (i < size && is_digit(text[i])) ++i;
  m->int_end = i;
  m->point = i < size && text[i] == '.';
  if (m->point) ++i;
  m->frac_begin = i;
  while (i < size && is_digit(text[i])) ++i;
  m->frac_end = i;
  return i;
}

// The exponent: an optional ('e' | 'E') [sign] digit+ at text[*i], read saturating at
// kExponentCap into *exponent (0 without one); *i moves past it. Returns false, *i at the
// character that should have been a digit, when the marker has no digit after it.
bool read_exponent(std::string_view text, std::size_t* i, std::int64_t* exponent) {
  const std::size_t size = text.size();
  std::size_t k = *i;
  std::int64_t e = 0;
  if (k < size && (text[k] == 'e' || text[k] == 'E')) {
    ++k;
    bool negative = false;
    if (k < size && (text[k] == '+' || text[k] == '-')) {
      negative = text[k] == '-';
      ++k;
    }
    if (k == size || !is_digit(text[k])) {
      *i = k;
      return false;
    }
    do {
      if (e < kExponentCap) e = e * 10 + (text[k] - '0');
      ++k;
    } while (k < size && is_digit(text[k]));
    if (negative) e = -e;
  }
  *i = k;
  *exponent = e;
  return true;
}

// The leading digit and its exponent: the index of the first non-zero digit in *first and its
// place (the exponent of its digit before the text's exponent applies) in *place. An integer
// digit at index k has the place int_end - 1 - k, a fraction digit the place frac_begin - 1 - k.
// Returns false when every digit is zero.
bool leading_digit(std::string_view text, const Mantissa& m, std::size_t* first,
                   std::int64_t* place) {
  std::size_t k = m.int_begin;
  while (k < m.int_end && text[k] == '0') ++k;
  if (k < m.int_end) {
    *first = k;
    *place = static_cast<std::int64_t>(m.int_end - 1 - k);
    return true;
  }
  k = m.frac_begin;
  while (k < m.frac_end && text[k] == '0') ++k;
  if (k == m.frac_end) return false;
  *first = k;
  *place = -static_cast<std::int64_t>(k - m.frac_begin) - 1;
  return true;
}

// The kept digits: the first `room` significant digits from the leading one, the point skipped
// where it stands between the two digit ranges, then without trailing zeros. inexact tells
// whether a non-zero digit beyond them was dropped.
struct KeptDigits {
  char digit[cjd::kLimbDigits * cjd::kRecordLimbs];
  int len;
  bool inexact;
};

void keep_digits(std::string_view text, const Mantissa& m, std::size_t first, int room,
                 KeptDigits* kept) {
  int len = 0;
  bool inexact = false;
  for (std::size_t k = first; k < m.frac_end; ++k) {
    if (m.point && k == m.int_end) continue;
    if (len < room) {
      kept->digit[len++] = text[k];
    } else if (text[k] != '0') {
      inexact = true;
      break;
    }
  }
  while (kept->digit[len - 1] == '0') --len;  // the first digit is not 0
  kept->len = len;
  kept->inexact = inexact;
}

// The record: four digits from the right end of the kept digits to every limb, the rest to the
// top one, with the sign and the leading digit's exponent.
CJD record_of_digits(const KeptDigits& kept, bool negative, std::int64_t lead) {
  CJD r{};
  const int len = kept.len;
  const int limbs = (len + cjd::kLimbDigits - 1) / cjd::kLimbDigits;
  for (int j = 0; j < limbs; ++j) {
    const int end = len - cjd::kLimbDigits * j;
    const int begin = end > cjd::kLimbDigits ? end - cjd::kLimbDigits : 0;
    std::int32_t v = 0;
    for (int k = begin; k < end; ++k) v = v * 10 + (kept.digit[k] - '0');
    r.l[j] = negative ? -v : v;
  }
  r.f_ = negative ? 1 : 0;
  r.mi = static_cast<std::int32_t>(lead);
  r.lew = zu_wlen(&r);
  r.le10 = zu_10len(&r);
  return r;
}

}  // namespace

// Ordinary decimal notation (<cjd/convert.h>):
//
//   number   := [sign] mantissa [exponent]
//   mantissa := digit+ ['.' digit*] | '.' digit+
//   exponent := ('e' | 'E') [sign] digit+
//   sign     := '+' | '-'
//
// read in the phases above: sign and digits, the exponent, the leading digit and its exponent
// (scan_number, shared with the value type's reader); then the kept digits and the record.
ParseResult cjd::detail::scan_number(std::string_view text, NumberText* n) {
  const std::size_t size = text.size();
  if (size == 0) return refused(0, "empty input");

  Mantissa& m = n->mantissa;
  m = Mantissa{};
  std::size_t i = read_mantissa(text, &m);
  if (m.int_end == m.int_begin && m.frac_end == m.frac_begin) return refused(i, kNoDigit);
  std::int64_t exponent = 0;
  if (!read_exponent(text, &i, &exponent)) return refused(i, kNoDigit);
  if (i < size) return refused(i, "unexpected character");

  std::int64_t place = 0;
  n->zero = !leading_digit(text, m, &n->first, &place);
  if (n->zero) return accepted(size, false);
  n->lead = place + exponent;
  if (n->lead > cjd::kMaxExponent || n->lead < cjd::kMinExponent) {
    return refused(size, "exponent out of range");
  }
  return accepted(size, false);
}

ParseResult cjd::parse(std::string_view text, CJD* out) {
  cjd::detail::NumberText n;
  const ParseResult scanned = cjd::detail::scan_number(text, &n);
  if (!scanned) return scanned;
  if (n.zero) {
    CJD zero{};
    fuzhi(&zero, std::int32_t{0});
    *out = zero;
    return scanned;
  }
  // The first 4 * GM significant digits; any non-zero digit after them makes the result inexact.
  KeptDigits kept;
  keep_digits(text, n.mantissa, n.first, cjd::kLimbDigits * record_length("parse"), &kept);
  *out = record_of_digits(kept, n.mantissa.negative, n.lead);
  return accepted(text.size(), kept.inexact);
}

ParseResult cjd::parse_groups(std::string_view text, CJD* out) {
  StringSource in(text);
  CJD r{};
  int last = EOF;
  const char* why = "";
  switch (cjd::detail::read_typed_number(in, &r, last, why)) {
    case cjd::detail::ReadOutcome::kNumber:
      if (in.pos() != text.size()) return refused(in.pos(), "unexpected character");
      *out = r;
      return accepted(text.size(), false);
    case cjd::detail::ReadOutcome::kRefused:
      // The character that ended the attempt was read and not pushed back.
      return refused(last == EOF ? text.size() : in.pos() - 1, why);
    case cjd::detail::ReadOutcome::kEnd:
      break;
  }
  return refused(text.size(), why);
}

std::string cjd::to_string(const CJD& e) {
  const int top = limbs_in_use(e.l, record_length("to_string"));
  if (top == 0) return "0";

  // The digit string: the top limb without leading zeros, four digits for every lower limb, then
  // without its trailing zeros. Magnitudes in 64 bits, as the printed forms take them.
  std::string digits;
  {
    cjd::detail::TextOut out(&digits);
    const std::int64_t head = e.l[top - 1];
    out.decimal(head < 0 ? -head : head);
    for (int i = top - 2; i >= 0; --i) {
      const std::int64_t v = e.l[i];
      out.four_digits(v < 0 ? -v : v);
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  return cjd::detail::layout_number(e.l[top - 1] < 0, digits, e.mi);
}

std::string cjd::detail::layout_number(bool negative, std::string_view digits, std::int64_t lead) {
  std::string s = negative ? "-" : "";
  const auto len = static_cast<std::int64_t>(digits.size());
  if (lead < kPlainLeadMin || lead > kPlainLeadMax) {
    s += digits[0];
    if (len > 1) s.append(".").append(digits, 1, std::string::npos);
    s += lead < 0 ? "e-" : "e+";
    s += std::to_string(lead < 0 ? -lead : lead);
  } else if (lead < 0) {
    s.append("0.").append(static_cast<std::size_t>(-lead - 1), '0').append(digits);
  } else if (len <= lead + 1) {
    s.append(digits).append(static_cast<std::size_t>(lead + 1 - len), '0');
  } else {
    const auto units = static_cast<std::size_t>(lead + 1);
    s.append(digits, 0, units).append(".").append(digits, units, std::string::npos);
  }
  return s;
}
