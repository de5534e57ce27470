// The reader of typed numbers in the group syntax.
#include "kernel/limbs.h"
#include "number/cjd.h"

using namespace cjd;
using namespace cjd::detail;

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

enum class Outcome { kNumber, kRefused, kEnd };

// One attempt at a number. On kRefused, last is the character that ended the attempt.
Outcome read_once(CharSource& in, CJD* a3, int& last) {
  const int n = record_length("scanfsci");
  std::int32_t groups[kRecordLimbs];
  int count = 0;
  bool negative = false;

  // Phase 1: the groups, each ended by the character directly after its digits.
  for (;;) {
    int c = skip_space(in);
    last = c;
    if (c == EOF) return Outcome::kEnd;
    if (count == n) return Outcome::kRefused;                    // more than GM groups
    if (count == 1 && groups[0] == 0) return Outcome::kRefused;  // 0 cannot lead a number
    if (c == '-' || c == '+') {
      if (count > 0) return Outcome::kRefused;  // only the first is signed
      negative = c == '-';
      c = in.get();
      last = c;
    }
    if (!is_digit(c)) return c == EOF ? Outcome::kEnd : Outcome::kRefused;
    std::int32_t value = 0;
    int typed = 0;
    while (is_digit(c)) {
      if (++typed > kLimbDigits) return Outcome::kRefused;  // a group has 1 to 4 digits
      value = value * 10 + (c - '0');
      c = in.get();
      last = c;
    }
    groups[count++] = value;
    if (c == EOF) return Outcome::kEnd;
    if (c == 'e' || c == 'E') break;
    // The number must end with its exponent; a carriage return ends the line as a newline does.
    if (c == '\n' || c == '\r') return Outcome::kRefused;
    // Any other character separates this group from the next.
  }

  // Phase 2: the exponent, "%d"-like: white space, an optional sign, at least one digit. The
  // character after its digits stays unread.
  int c = skip_space(in);
  last = c;
  if (c == EOF) return Outcome::kEnd;
  bool exp_negative = false;
  if (c == '-' || c == '+') {
    exp_negative = c == '-';
    c = in.get();
    last = c;
  }
  if (!is_digit(c)) return c == EOF ? Outcome::kEnd : Outcome::kRefused;
  std::int64_t exponent = 0;
  while (is_digit(c)) {
    if (exponent <= kMaxTypedExponent) exponent = exponent * 10 + (c - '0');
    c = in.get();
    last = c;
  }
  if (exponent > kMaxTypedExponent) return Outcome::kRefused;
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
  return Outcome::kNumber;
}

}  // namespace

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
    switch (read_once(in, a3, last)) {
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
