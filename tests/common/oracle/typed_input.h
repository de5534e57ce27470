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
#ifndef CJD_TESTS_ORACLE_TYPED_INPUT_H
#define CJD_TESTS_ORACLE_TYPED_INPUT_H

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

// Reads one typed number at the working length gm from s, starting at pos.
Read read_number(std::string_view s, std::size_t pos, int gm);

// The plain-array line reader: one line (up to a newline or the end of input) of which the
// first 99 bytes count; its decimal digits, all other bytes skipped, form the integer.
struct Line {
  bool read = false;     // false: the input had already ended
  std::string digits;    // the digits taken, most significant first
  std::size_t next = 0;  // first byte left unread
};

Line read_line(std::string_view s, std::size_t pos);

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
bool goldbach_acceptable(const Number& n);

Dialogue run_dialogue(std::string_view s);

}  // namespace typed_input

#endif  // CJD_TESTS_ORACLE_TYPED_INPUT_H
