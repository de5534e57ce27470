// The reader of typed numbers in the group syntax.
#include <cjd/cjd.h>
#include "kernel/limbs.h"
#include "number/operands.h"
#include "number/reader.h"

using namespace cjd;
using namespace cjd::detail;
using Outcome = cjd::detail::ReadOutcome;

namespace {

bool is_digit(int c) {
  return c >= '0' && c <= '9';
}
bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Next character that is not white space (newlines included), or EOF.
int skip_space(CharSource& in) {
  int c = in.get();
  while (is_space(c)) c = in.get();
  return c;
}

constexpr const char* kNoDigit = "expected a digit";

// Ends an attempt that did not give a number, saying why.
Outcome stop(Outcome outcome, const char*& why, const char* reason) {
  why = reason;
  return outcome;
}

}  // namespace

namespace cjd::detail {

Outcome read_typed_number(CharSource& in, CJD* a3, int& last, const char*& why) {
  const int n = record_length("scanfsci");
  std::int32_t groups[kRecordLimbs];
  int count = 0;
  bool negative = false;

  // Phase 1: the groups, each ended by the character directly after its digits.
  for (;;) {
    int c = skip_space(in);
    last = c;
    if (c == EOF) return stop(Outcome::kEnd, why, count == 0 ? "empty input" : kNoDigit);
    if (count == n) return stop(Outcome::kRefused, why, "more groups than the working length");
    if (count == 1 && groups[0] == 0)
      return stop(Outcome::kRefused, why, "a first group of 0 must stand alone");
    if (c == '-' || c == '+') {
      if (count > 0) return stop(Outcome::kRefused, why, "sign on a later group");
      negative = c == '-';
      c = in.get();
      last = c;
    }
    if (!is_digit(c)) return stop(c == EOF ? Outcome::kEnd : Outcome::kRefused, why, kNoDigit);
    std::int32_t value = 0;
    int typed = 0;
    while (is_digit(c)) {
      if (++typed > kLimbDigits)
        return stop(Outcome::kRefused, why, "more than four digits in a group");
      value = value * 10 + (c - '0');
      c = in.get();
      last = c;
    }
    groups[count++] = value;
    if (c == EOF) return stop(Outcome::kEnd, why, "expected e and an exponent");
    if (c == 'e' || c == 'E') break;
    // The number must end with its exponent; a carriage return ends the line as a newline does.
    if (c == '\n' || c == '\r') return stop(Outcome::kRefused, why, "line end after a group");
    // Any other character separates this group from the next.
  }

  // Phase 2: the exponent, "%d"-like: white space, an optional sign, at least one digit. The
  // character after its digits stays unread.
  int c = skip_space(in);
  last = c;
  if (c == EOF) return stop(Outcome::kEnd, why, kNoDigit);
  bool exp_negative = false;
  if (c == '-' || c == '+') {
    exp_negative = c == '-';
    c = in.get();
    last = c;
  }
  if (!is_digit(c)) return stop(c == EOF ? Outcome::kEnd : Outcome::kRefused, why, kNoDigit);
  std::int64_t exponent = 0;
  while (is_digit(c)) {
    if (exponent <= kMaxTypedExponent) exponent = exponent * 10 + (c - '0');
    c = in.get();
    last = c;
  }
  if (exponent > kMaxTypedExponent) return stop(Outcome::kRefused, why, "exponent out of range");
  in.unget(c);

  // Phase 3: the record. The first group goes to the highest limb in use, the last to l[0].
  fuzhi(a3, std::int32_t{0});
  for (int k = 0; k < count; ++k) a3->l[count - 1 - k] = groups[k];
  a3->mi = static_cast<std::int32_t>(exp_negative ? -exponent : exponent);
  a3->lew = zu_wlen(a3);
  a3->le10 = zu_10len(a3);
  // A typed zero is the value zero with f_ 0, whatever sign it was typed with.
  a3->f_ = negative && a3->lew > 0 ? 1 : 0;
  if (a3->f_ == 1) cjd::detail::negate_limbs(a3->l, 0, n);
  why = "";
  return Outcome::kNumber;
}

}  // namespace cjd::detail

// Grammar of a typed number (white space is ' ', '\t', '\n', '\v', '\f', '\r'):
//
//   number   := ws* first (sep ws* group)* mark ws* exponent
//   first    := ['-' | '+'] digit{1,4}        a first group of 0 stands alone
//   group    := digit{1,4}                    at most GM groups in all
//   sep      := any character but 'e', 'E', a newline and a carriage return, directly after a
//               group
//   mark     := 'e' | 'E', directly after the last group
//   exponent := ['-' | '+'] digit+            at most kMaxTypedExponent in magnitude
//
// The digit string is the first group's digits followed by four digits for every later group
// (missing ones are leading zeros); its first digit has the weight 10^exponent. Whatever does not
// fit, a line end ("\n" or "\r\n") directly after a group included, is answered with "error! input
// again:", the rest of that line is dropped and the whole number is read again. What follows the
// exponent's digits stays unread.
int scanfsci(cjd::CharSource& in, std::FILE* out, CJD* a3) {
  for (;;) {
    int last = EOF;
    const char* why = "";
    switch (cjd::detail::read_typed_number(in, a3, last, why)) {
      case Outcome::kNumber:
        std::fprintf(out, "Your number is %le\n", turndbl(a3));
        return 1;
      case Outcome::kEnd:
        fuzhi(a3, std::int32_t{0});
        return 0;
      case Outcome::kRefused:
        std::fputs("error! input again:\n", out);
        for (int c = last; c != '\n'; c = in.get()) {
          if (c == EOF) {
            fuzhi(a3, std::int32_t{0});
            return 0;
          }
        }
        break;
    }
  }
}

int scanfsci(CJD* a3) {
  cjd::StdinSource in(stdin);
  return scanfsci(in, stdout, a3);
}
