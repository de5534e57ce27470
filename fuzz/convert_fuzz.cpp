// The string readers fed arbitrary bytes, at the working lengths 40 and 4.
//
// parse: it must accept exactly the texts an independent reading of ordinary notation accepts
// with the leading digit's exponent within the exponent range (+-999999999); a refused text leaves
// the record as it was; an accepted one gives a valid record holding the text's value read with
// GMP, truncated toward zero to its first 4 * GM significant digits, with inexact telling whether
// that dropped anything; and to_string of that record reads back, by parse and by GMP, to the same
// value.
//
// parse_groups: it must accept exactly when the typed-number reader, fed the same bytes, reads
// one number at its first attempt and consumes every byte (the independent model of the group
// syntax decides), and then give the record scanfsci gives.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <cjd/cjd.h>
#include <cjd/convert.h>
#include "fuzz/fuzz_support.h"
#include "oracle/typed_input.h"

namespace {

constexpr long kMaxLead = cjd::kMaxExponent;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Ordinary notation read with GMP. Returns false when the text is not [sign] digits with at most
// one point and at least one digit, then optionally e or E, [sign], at least one digit. For an
// accepted text, zero tells whether the value is zero, and in_range whether the leading digit's
// exponent lies within +-kMaxLead; value is set when both allow.
bool ReadOrdinary(std::string_view s, bool* zero, bool* in_range, fuzz::Dec* value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string digits;
  std::int64_t scale = 0;  // digits after the point
  bool point = false;
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) {
      digits += s[i];
      if (point) ++scale;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits.empty()) return false;
  mpz_class exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exp_negative = s[i++] == '-';
    const std::size_t begin = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == begin) return false;
    exponent = mpz_class(std::string(s.substr(begin, i - begin)), 10);
    if (exp_negative) exponent = -exponent;
  }
  if (i != s.size()) return false;

  const mpz_class m(digits, 10);
  *zero = m == 0;
  *in_range = true;
  if (*zero) return true;
  const mpz_class lead = exponent - scale + oracle::DigitCount(m) - 1;
  *in_range = lead >= -kMaxLead && lead <= kMaxLead;
  if (*in_range) {
    const mpz_class e = exponent - scale;  // |lead| <= kMaxLead and scale < the text's size
    *value = fuzz::Dec{negative ? mpz_class(-m) : m, e.get_si()};
  }
  return true;
}

// The value truncated toward zero to its first k significant digits.
fuzz::Dec TruncateToDigits(const fuzz::Dec& d, std::int64_t k) {
  const std::int64_t digits = oracle::DigitCount(d.m);
  if (digits <= k) return d;
  mpz_class m;
  mpz_tdiv_q(m.get_mpz_t(), d.m.get_mpz_t(), oracle::Pow10(digits - k).get_mpz_t());
  return fuzz::Dec{m, d.e + digits - k};
}

CJD Filled() {
  return oracle::MagicRecord();
}

void CheckParse(std::string_view in, int gm) {
  const std::string context = "GM " + std::to_string(gm) + ": parse";
  bool zero = false, in_range = false;
  fuzz::Dec exact;
  const bool grammar = ReadOrdinary(in, &zero, &in_range, &exact);

  CJD r = Filled();
  const CJD before = r;
  const cjd::ParseResult p = cjd::parse(in, &r);
  FUZZ_REQUIRE(bool(p) == (grammar && in_range),
               context + (p ? " accepted" : std::string(" refused: ") + p.reason));
  if (!p) {
    fuzz::RequireUnchanged(before, r, context + " refused");
    const bool range = std::strcmp(p.reason, "exponent out of range") == 0;
    FUZZ_REQUIRE(range == grammar, context + ": reason " + p.reason);
    FUZZ_REQUIRE(range ? p.offset == in.size() : p.offset <= in.size(),
                 context + ": offset " + std::to_string(p.offset));
    return;
  }
  FUZZ_REQUIRE(p.offset == in.size() && p.reason[0] == '\0', context + ": accepted fields");
  fuzz::RequireValid(r, gm, context.c_str());
  if (zero) {
    FUZZ_REQUIRE(!p.inexact && r.lew == 0 && r.f_ == 0 && r.mi == -1,
                 context + ": zero " + oracle::Show(r, gm));
    return;
  }
  const fuzz::Dec kept = TruncateToDigits(exact, 4 * std::int64_t{gm});
  fuzz::RequireValue(r, gm, kept, context.c_str());
  FUZZ_REQUIRE(p.inexact == (oracle::Compare(kept, exact) != 0), context + ": inexact flag");

  // The round trip.
  const std::string text = cjd::to_string(r);
  bool text_zero = true, text_in_range = false;
  fuzz::Dec shown;
  FUZZ_REQUIRE(ReadOrdinary(text, &text_zero, &text_in_range, &shown) && !text_zero &&
                   text_in_range && oracle::Compare(shown, kept) == 0,
               context + ": to_string gave " + text);
  CJD back = Filled();
  const cjd::ParseResult q = cjd::parse(text, &back);
  FUZZ_REQUIRE(q && !q.inexact, context + ": " + text + " not read back");
  fuzz::RequireValue(back, gm, kept, (context + " of to_string " + text).c_str());
}

void CheckParseGroups(std::string_view in, int gm) {
  const std::string context = "GM " + std::to_string(gm) + ": parse_groups";
  const typed_input::Read want = typed_input::read_number(in, 0, gm);
  const bool whole = want.number && want.refusals == 0 && want.next == in.size();

  CJD r = Filled();
  const CJD before = r;
  const cjd::ParseResult p = cjd::parse_groups(in, &r);
  FUZZ_REQUIRE(bool(p) == whole,
               context + (p ? " accepted" : std::string(" refused: ") + p.reason));
  if (!p) {
    fuzz::RequireUnchanged(before, r, context + " refused");
    FUZZ_REQUIRE(p.offset <= in.size(), context + ": offset " + std::to_string(p.offset));
    return;
  }
  FUZZ_REQUIRE(!p.inexact && p.offset == in.size(), context + ": accepted fields");
  oracle::MemorySource source = fuzz::Source(std::string(in));
  oracle::CapturedStream out;
  CJD typed = Filled();
  FUZZ_REQUIRE(scanfsci(source, out.stream(), &typed) == 1, context + ": scanfsci read nothing");
  FUZZ_REQUIRE(
      typed.f_ == r.f_ && typed.mi == r.mi && typed.lew == r.lew && typed.le10 == r.le10,
      context + ": fields " + oracle::Show(r, gm) + ", scanfsci " + oracle::Show(typed, gm));
  for (int i = 0; i < gm; ++i) {
    FUZZ_REQUIRE(typed.l[i] == r.l[i], context + ": limb " + std::to_string(i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  for (const int gm : {40, 4}) {
    GM = gm;
    CheckParse(in, gm);
    CheckParseGroups(in, gm);
  }
  GM = 40;
  return 0;
}
