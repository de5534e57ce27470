/*
 * Parses typed numbers and lines from a string by position, and replays a whole dialogue on top of
 * that. attempt tries one number and tells success, refusal and end of input apart; read_number
 * repeats it after each refused line. run_dialogue passes a single position through its pauses and
 * number reads, so each step starts where the last one stopped.
 */
#include "oracle/typed_input.h"

namespace typed_input {

namespace {

bool space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool digit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// One attempt from pos. Sets refused_at when the attempt was refused (the offending byte's
// position; the input's size when the input ended just there), returns true for a number.
bool attempt(std::string_view s, std::size_t pos, int gm, Number* out, std::size_t* next,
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
    // The count is checked before the byte itself, so with gm = 4 whatever follows the fourth
    // separator and its white space is refused at once, digit or not.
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
    // A sign can be the separator too: "12-34e5" gives the groups 12 and 34, and the minus does
    // not negate anything.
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
  // Leading zeros are already skipped, down to one digit, so "e00012" passes as 12. The refusal
  // points just past the digits, which may be the newline itself, and then only that newline is
  // dropped.
  if (i - first_digit > 4) return *refused_at = i, false;               // above 9999
  std::int32_t e = 0;
  for (std::size_t k = first_digit; k < i; ++k) e = e * 10 + (at(k) - '0');
  n.exponent = negative_exponent ? -e : e;
  *out = n;
  *next = i;
  return true;
}

}  // namespace

Read read_number(std::string_view s, std::size_t pos, int gm) {
  Read r;
  for (;;) {
    std::size_t refused_at = 0;
    bool ended = false;
    if (attempt(s, pos, gm, &r.value, &r.next, &refused_at, &ended)) {
      r.number = true;
      return r;
    }
    if (ended) {
      r.next = s.size();
      return r;
    }
    // Counted before the line is dropped, so a refusal also counts when no newline follows and the
    // read ends without a number.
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

Line read_line(std::string_view s, std::size_t pos) {
  Line line;
  if (pos >= s.size()) {
    line.next = s.size();
    return line;
  }
  line.read = true;
  std::size_t k = pos;
  // taken counts bytes of every kind, so skipped letters use up the 99 as well. The loop still
  // runs to the newline, which keeps the tail of a long line out of the next read.
  for (std::size_t taken = 0; k < s.size() && s[k] != '\n'; ++k, ++taken) {
    if (taken < 99 && digit(static_cast<unsigned char>(s[k]))) line.digits += s[k];
  }
  line.next = k < s.size() ? k + 1 : k;
  return line;
}

bool goldbach_acceptable(const Number& n) {
  const std::string d = n.digits();
  // The first digit has the weight 10^exponent, so an exponent one below the digit count puts the
  // last digit at the units: "1234e3" passes, while "12e2" is refused although 120 is even.
  return !n.zero() && !n.negative && static_cast<std::int64_t>(d.size()) == n.exponent + 1 &&
         (d.back() - '0') % 2 == 0;
}

Dialogue run_dialogue(std::string_view s) {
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
    // A refused number takes no answer byte; the next read starts directly after its exponent.
    if (!goldbach_acceptable(n)) {
      ++d.data_errors;
      continue;
    }
    d.goldbach.push_back(n.digits());
    const int answer = pause();
    // The answer is whatever directly follows the exponent: "4e0n6e0" verifies 4 and 6, then gets
    // -1 at the end of input, which leaves the loop and still completes with status 0.
    if (answer != 'n' && answer != 'N') break;
  }
  pause();
  pause();
  d.status = 0;
  return d;
}

}  // namespace typed_input
