// Ordinary decimal notation read from and written to strings, and the typed group syntax read from
// a string through the typed-number reader's core.
#include <cjd/convert.h>

#include <cstdint>
#include <string>
#include <string_view>

#include <cjd/cjd.h>
#include "kernel/limbs.h"
#include "kernel/text_out.h"
#include "number/reader.h"

using cjd::ParseResult;
using cjd::detail::limbs_in_use;
using cjd::detail::record_length;

namespace {

constexpr const char* kNoDigit = "expected a digit";

// Exponent digits are read saturating at this magnitude: far beyond any accepted leading
// exponent, and small enough that adding the digit count of any text in memory stays in 64 bits.
constexpr std::int64_t kExponentCap = 1000000000000000;  // 10^15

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

}  // namespace

ParseResult cjd::parse(std::string_view text, CJD* out) {
  const std::size_t size = text.size();
  if (size == 0) return refused(0, "empty input");
  std::size_t i = 0;

  // Phase 1: sign, integer digits, point, fraction digits. With no point the fraction is the
  // empty range at the end of the integer digits.
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t int_begin = i;
  while (i < size && is_digit(text[i])) ++i;
  const std::size_t int_end = i;
  const bool point = i < size && text[i] == '.';
  if (point) ++i;
  const std::size_t frac_begin = i;
  while (i < size && is_digit(text[i])) ++i;
  const std::size_t frac_end = i;
  if (int_end == int_begin && frac_end == frac_begin) return refused(i, kNoDigit);

  // Phase 2: the exponent, saturating (see kExponentCap).
  std::int64_t exponent = 0;
  if (i < size && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
      exp_negative = text[i] == '-';
      ++i;
    }
    if (i == size || !is_digit(text[i])) return refused(i, kNoDigit);
    while (i < size && is_digit(text[i])) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (exp_negative) exponent = -exponent;
  }
  if (i < size) return refused(i, "unexpected character");

  // Phase 3: the leading digit and its exponent. An integer digit at index k has the place
  // int_end - 1 - k, a fraction digit the place frac_begin - 1 - k.
  std::size_t first = int_begin;
  while (first < int_end && text[first] == '0') ++first;
  std::int64_t place;
  if (first < int_end) {
    place = static_cast<std::int64_t>(int_end - 1 - first);
  } else {
    first = frac_begin;
    while (first < frac_end && text[first] == '0') ++first;
    if (first == frac_end) {
      CJD zero{};
      fuzhi(&zero, std::int32_t{0});
      *out = zero;
      return accepted(size, false);
    }
    place = -static_cast<std::int64_t>(first - frac_begin) - 1;
  }
  const std::int64_t lead = place + exponent;
  if (lead > cjd::kMaxExponent || lead < cjd::kMinExponent) {
    return refused(size, "exponent out of range");
  }

  // Phase 4: the first 4 * GM significant digits; any non-zero digit after them makes the result
  // inexact. The point is skipped where it stands between the two digit ranges.
  const int n = record_length("parse");
  const int room = cjd::kLimbDigits * n;
  char digits[cjd::kLimbDigits * cjd::kRecordLimbs];
  int len = 0;
  bool inexact = false;
  for (std::size_t k = first; k < frac_end; ++k) {
    if (point && k == int_end) continue;
    if (len < room) {
      digits[len++] = text[k];
    } else if (text[k] != '0') {
      inexact = true;
      break;
    }
  }
  while (digits[len - 1] == '0') --len;  // the first digit is not 0

  // Phase 5: the record. Four digits from the right end to every limb, the rest to the top one.
  CJD r{};
  const int limbs = (len + cjd::kLimbDigits - 1) / cjd::kLimbDigits;
  for (int j = 0; j < limbs; ++j) {
    const int end = len - cjd::kLimbDigits * j;
    const int begin = end > cjd::kLimbDigits ? end - cjd::kLimbDigits : 0;
    std::int32_t v = 0;
    for (int k = begin; k < end; ++k) v = v * 10 + (digits[k] - '0');
    r.l[j] = negative ? -v : v;
  }
  r.f_ = negative ? 1 : 0;
  r.mi = static_cast<std::int32_t>(lead);
  r.lew = zu_wlen(&r);
  r.le10 = zu_10len(&r);
  *out = r;
  return accepted(size, inexact);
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

  std::string s = e.l[top - 1] < 0 ? "-" : "";
  const std::int64_t lead = e.mi;
  const auto len = static_cast<std::int64_t>(digits.size());
  if (lead < -6 || lead >= 21) {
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
