// An independent reading of what a person types, for the hostile-input test and the fuzz targets:
// the group syntax of typed numbers, the plain-array line syntax, and how the demonstration
// dialogue consumes its input. It is written from the grammar alone and shares no code with the
// library's readers, so that the two can be compared byte for byte.
//
// Typed numbers (white space is ' ', '\t', '\n', '\v', '\f', '\r'):
//
//   number   := ws* first (sep ws* group)* mark ws* exponent
//   first    := ['-' | '+'] digit{1,4}        a first group of 0 stands alone
//   group    := digit{1,4}                    at most GM groups in all
//   sep      := any byte but 'e', 'E', a newline and a carriage return, directly after a group
//   mark     := 'e' | 'E', directly after the last group
//   exponent := ['-' | '+'] digit+            at most 9999 in magnitude
//
// An attempt is refused at the first byte that cannot continue it (a group that begins where no
// further group may stand is refused at its first byte); the refusal writes one message line and
// drops the input up to and including the next newline, then the whole number is read again.
// End of input anywhere in an attempt, or while dropping, ends the read without a number.
#ifndef CJD_TESTS_TYPED_INPUT_MODEL_H
#define CJD_TESTS_TYPED_INPUT_MODEL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace typed_input {

constexpr int kMaxExponent = 9999;

// A number as typed: its groups, first group first, the sign of the first group, the exponent.
struct Number {
  std::vector<std::int32_t> groups;
  bool negative = false;
  std::int32_t exponent = 0;

  // The value is zero exactly when the one group is 0.
  bool zero() const { return groups.size() == 1 && groups[0] == 0; }
  // The digit string: the first group without leading zeros, four digits for each later group.
  std::string digits() const {
    std::string s = std::to_string(groups[0]);
    for (std::size_t k = 1; k < groups.size(); ++k) {
      const std::string g = std::to_string(groups[k]);
      s += std::string(4 - g.size(), '0') + g;
    }
    return s;
  }
};

// The result of one number read: a number, or the end of the input.
struct Read {
  bool number = false;   // false: the input ended first
  Number value;          // when number
  std::size_t next = 0;  // first byte left unread
  int refusals = 0;      // "error! input again:" lines written during the read
};

namespace model_detail {

inline bool space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool digit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// One attempt from pos. Sets refused_at when the attempt was refused (the offending byte's
// position; the input's size when the input ended just there), returns true for a number.
inline bool attempt(std::string_view s, std::size_t pos, int gm, Number* out, std::size_t* next,
                    std::size_t* refused_at, bool* ended) {
  const std::size_t size = s.size();
  std::size_t i = pos;
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  auto skip_space = [&] {
    while (i < size && space(at(i))) ++i;
  };
  *ended = false;
  *refused_at = size;
  Number n;

  for (;;) {
    skip_space();
    if (i == size) return *ended = true, false;
    // A group starts here. Is one allowed?
    const bool first = n.groups.empty();
    if (!first && static_cast<int>(n.groups.size()) >= gm) return *refused_at = i, false;
    if (!first && n.groups[0] == 0) return *refused_at = i, false;
    if (first && (at(i) == '-' || at(i) == '+')) {
      n.negative = at(i) == '-';
      ++i;
      if (i == size) return *ended = true, false;
    }
    if (!digit(at(i))) return *refused_at = i, false;
    std::int32_t v = 0;
    for (int count = 0; i < size && digit(at(i)); ++i) {
      if (++count > 4) return *refused_at = i, false;
      v = v * 10 + (at(i) - '0');
    }
    n.groups.push_back(v);
    if (i == size) return *ended = true, false;
    if (at(i) == 'e' || at(i) == 'E') {
      ++i;
      break;
    }
    if (at(i) == '\n' || at(i) == '\r') return *refused_at = i, false;
    ++i;  // the separator
  }

  skip_space();
  if (i == size) return *ended = true, false;
  bool negative_exponent = false;
  if (at(i) == '-' || at(i) == '+') {
    negative_exponent = at(i) == '-';
    ++i;
    if (i == size) return *ended = true, false;
  }
  if (!digit(at(i))) return *refused_at = i, false;
  std::size_t first_digit = i;
  while (i < size && digit(at(i))) ++i;
  while (first_digit + 1 < i && at(first_digit) == '0') ++first_digit;  // leading zeros
  if (i - first_digit > 4) return *refused_at = i, false;               // above 9999
  std::int32_t e = 0;
  for (std::size_t k = first_digit; k < i; ++k) e = e * 10 + (at(k) - '0');
  n.exponent = negative_exponent ? -e : e;
  *out = n;
  *next = i;
  return true;
}

}  // namespace model_detail

// Reads one typed number at the working length gm from s, starting at pos.
inline Read read_number(std::string_view s, std::size_t pos, int gm) {
  Read r;
  for (;;) {
    std::size_t refused_at = 0;
    bool ended = false;
    if (model_detail::attempt(s, pos, gm, &r.value, &r.next, &refused_at, &ended)) {
      r.number = true;
      return r;
    }
    if (ended) {
      r.next = s.size();
      return r;
    }
    ++r.refusals;
    // Drop the rest of the line, from the offending byte up to and including the newline.
    std::size_t k = refused_at;
    while (k < s.size() && s[k] != '\n') ++k;
    if (k == s.size()) {
      r.next = s.size();
      return r;
    }
    pos = k + 1;
  }
}

// The plain-array line reader: one line (up to a newline or the end of input) of which the
// first 99 bytes count; its decimal digits, all other bytes skipped, form the integer.
struct Line {
  bool read = false;     // false: the input had already ended
  std::string digits;    // the digits taken, most significant first
  std::size_t next = 0;  // first byte left unread
};

inline Line read_line(std::string_view s, std::size_t pos) {
  Line line;
  if (pos >= s.size()) {
    line.next = s.size();
    return line;
  }
  line.read = true;
  std::size_t k = pos;
  for (std::size_t taken = 0; k < s.size() && s[k] != '\n'; ++k, ++taken) {
    if (taken < 99 && model_detail::digit(static_cast<unsigned char>(s[k]))) line.digits += s[k];
  }
  line.next = k < s.size() ? k + 1 : k;
  return line;
}

// How the demonstration dialogue consumes its input: three pauses; two numbers at GM = 40; the
// factorial table's two pauses; then Goldbach numbers at GM = 4, each followed by one answer byte
// ("n" or "N" asks for another number); then the two pauses of the exit. A pause takes one byte,
// or the two bytes of "\r\n" (or nothing at the end of input); a number read at the end of input
// ends the run with status 1.
struct Dialogue {
  int status = 0;                     // 0 complete, 1 ended during a number read
  bool table_written = false;         // the run reached the factorial table
  int refusals = 0;                   // "error! input again:" lines
  int data_errors = 0;                // Goldbach numbers refused as not positive and even
  std::vector<std::string> goldbach;  // digit strings of the Goldbach numbers verified
};

// A Goldbach number must be a positive even integer as typed: not zero, not negative, its digit
// string ending at the units digit, its last digit even.
inline bool goldbach_acceptable(const Number& n) {
  const std::string d = n.digits();
  return !n.zero() && !n.negative && static_cast<std::int64_t>(d.size()) == n.exponent + 1 &&
         (d.back() - '0') % 2 == 0;
}

inline Dialogue run_dialogue(std::string_view s) {
  Dialogue d;
  std::size_t pos = 0;
  auto pause = [&] {
    if (pos < s.size() && s[pos] == '\r' && pos + 1 < s.size() && s[pos + 1] == '\n') {
      pos += 2;
      return static_cast<int>('\n');
    }
    return pos < s.size() ? static_cast<int>(static_cast<unsigned char>(s[pos++])) : -1;
  };
  auto number = [&](int gm, Number* n) {
    const Read r = read_number(s, pos, gm);
    d.refusals += r.refusals;
    pos = r.next;
    if (r.number) *n = r.value;
    return r.number;
  };

  for (int k = 0; k < 3; ++k) pause();
  Number n;
  if (!number(40, &n) || !number(40, &n)) return d.status = 1, d;
  pause();
  pause();
  d.table_written = true;
  for (;;) {
    if (!number(4, &n)) return d.status = 1, d;
    if (!goldbach_acceptable(n)) {
      ++d.data_errors;
      continue;
    }
    d.goldbach.push_back(n.digits());
    const int answer = pause();
    if (answer != 'n' && answer != 'N') break;
  }
  pause();
  pause();
  d.status = 0;
  return d;
}

}  // namespace typed_input

#endif  // CJD_TESTS_TYPED_INPUT_MODEL_H
