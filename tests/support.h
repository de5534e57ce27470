// Shared helpers of the test suites: records written as in the documentation, field-by-field
// comparison with readable output, the working length set for one test, captured output, and the
// exact value of a record for the GMP oracle.
#ifndef CJD_TESTS_SUPPORT_H
#define CJD_TESTS_SUPPORT_H

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "number/cjd.h"

// Sets GM for the lifetime of the object and restores it afterwards.
using GmScope = cjd::WorkingLength;

// Fill of limbs that an operation must not reach.
constexpr std::int32_t kMagic = 7777;

// The working lengths of the property tests: the demo's two, and the largest that records allow
// (with fewer cases, since each costs more).
struct PropertyRun {
  std::int32_t gm;
  int iterations;
};
constexpr PropertyRun kPropertyRuns[] = {{40, 3000}, {4, 3000}, {98, 300}};

// A record {f_, {l[0], l[1], ...}, mi, lew, le10}; every other limb is 0.
CJD Rec(std::int32_t f, std::initializer_list<std::int32_t> limbs, std::int32_t mi,
        std::int32_t lew, std::int32_t le10);
// The same with every limb not listed set to fill (to catch writes beyond an operation's reach).
CJD RecFilled(std::int32_t f, std::initializer_list<std::int32_t> limbs, std::int32_t mi,
              std::int32_t lew, std::int32_t le10, std::int32_t fill);

// A record from its sign, its digit string (the top limb's digits first, no leading zero) and the
// exponent of its leading digit. Limbs are filled from the right end, four digits each.
CJD FromDigits(bool negative, const std::string& digits, std::int32_t mi);

// floor(v / 4): the limb that holds the digit of weight 10^v.
int FloorDiv4(std::int64_t v);

// The record the assignment of a gives.
CJD Int(std::int32_t a);

// "{f_, {l[0], ...}, mi, lew, le10}" with the limbs up to the highest non-zero one below GM.
std::string Show(const CJD& e);

// Every field and the limbs l[0] .. l[GM-1] equal; on failure both records are printed.
::testing::AssertionResult SameRecord(const CJD& want, const CJD& got);

// Every field and all 100 limbs equal: for records that an operation only reads or must leave as
// they were.
::testing::AssertionResult Untouched(const CJD& before, const CJD& after);

// Limbs from .. to-1 of e still hold the fill.
::testing::AssertionResult MagicKept(const CJD& e, int from, int to = cjd::kRecordLimbs,
                                     std::int32_t fill = kMagic);

// The invariants of a valid record at the current GM (at CJD in number/cjd.h): limbs of at most
// four digits and one sign, f_ telling it (0 for zero), lew and le10 the counts, the limbs from lew
// to GM-1 zero.
::testing::AssertionResult IsValidRecord(const CJD& e);

// Everything fn writes to standard output (through stdio or the file descriptor).
std::string CaptureStdout(const std::function<void()>& fn);

// The exact value of a record: its digit string (limb magnitudes, top limb without leading
// zeros) with the leading digit at weight 10^mi, negative when the top limb is. Zero for a record
// with no non-zero limb below GM.
mpq_class ValueOf(const CJD& e);
// The record an integer operand stands for at the current GM, computed with GMP: the integer
// truncated toward zero to its top GM limbs on the limb grid of its units digit, its limbs from
// the lowest kept one at l[0], mi the exponent of its leading digit.
CJD IntegerRecord(const mpz_class& v);

// A record holding the exact decimal value v (v must be a terminating decimal), at most GM limbs;
// built through the library's own reader-independent assignment of limbs. Returns false when v
// needs more than GM limbs.
bool RecordOf(const mpq_class& v, CJD* e);

#endif  // CJD_TESTS_SUPPORT_H
