// Internal: the core of the typed-number reader, shared by scanfsci (which answers refusals on its
// output stream and reads again) and the string reader parse_groups (which reports them).
#ifndef CJD_NUMBER_READER_H
#define CJD_NUMBER_READER_H

#include <cjd/cjd.h>

namespace cjd::detail {

enum class ReadOutcome { kNumber, kRefused, kEnd };

// One attempt at a typed number in the group syntax (grammar at scanfsci) from in. kNumber: a3
// holds the number and the character after the exponent's digits is pushed back. kRefused: last
// is the character that ended the attempt (read, not pushed back). kEnd: the input ended inside
// the attempt or before it. a3 is written only for kNumber. why names the fault ("" for kNumber);
// it points to a string literal.
ReadOutcome read_typed_number(cjd::CharSource& in, CJD* a3, int& last, const char*& why);

}  // namespace cjd::detail

#endif  // CJD_NUMBER_READER_H
