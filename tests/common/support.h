// The GoogleTest side of the test suites: records written as in the documentation, field-by-field
// comparison with readable output, the working length set for one test, captured output, and the
// oracle's exact values in the forms the suites compare. The values themselves come from the
// oracle library (oracle/*.h), which the fuzz targets share.
#ifndef CJD_TESTS_COMMON_SUPPORT_H
#define CJD_TESTS_COMMON_SUPPORT_H

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>

#include <cjd/cjd.h>
#include "oracle/exact.h"
#include "oracle/records.h"
#include "oracle/text_io.h"

// Sets GM for the lifetime of the object and restores it afterwards. Unlike cjd::WorkingLength it
// takes any value: the plain arrays run at 0 and 99, and the contract tests need lengths that
// records refuse.
class GmScope {
 public:
  explicit GmScope(std::int32_t gm) : saved_(GM) { GM = gm; }
  ~GmScope() { GM = saved_; }
  GmScope(const GmScope&) = delete;
  GmScope& operator=(const GmScope&) = delete;

 private:
  std::int32_t saved_;
};

// Fill of limbs that an operation must not reach: never a valid limb.
constexpr std::int32_t kMagic = oracle::kNeverALimb;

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

// The record the assignment of a gives.
CJD Int(std::int32_t a);

// "{f_, {l[0], ...}, mi, lew, le10}" with the limbs up to the highest non-zero one below GM.
std::string Show(const CJD& e);

// Every field and the limbs l[0] .. l[GM-1] equal; on failure both records are printed.
::testing::AssertionResult SameRecord(const CJD& want, const CJD& got);

// Every field and all 100 limbs equal: for records that an operation only reads or must leave as
// they were. On failure every field and limb that differs is named.
::testing::AssertionResult Untouched(const CJD& before, const CJD& after);

// Limbs from .. to-1 of e still hold the fill.
::testing::AssertionResult MagicKept(const CJD& e, int from, int to = cjd::kRecordLimbs,
                                     std::int32_t fill = kMagic);

// A valid record at the working length gm (oracle::Invalid), else what is wrong.
::testing::AssertionResult ValidRecord(const CJD& e, int gm, int zero_sign = 0);

// Everything fn writes to standard output (through stdio or the file descriptor).
std::string CaptureStdout(const std::function<void()>& fn);
// Everything fn writes to the stream it is given.
std::string CaptureFile(const std::function<void(std::FILE*)>& fn);

// The exact value of a record at the current GM (oracle::ValueOf), as a rational.
mpq_class ValueOf(const CJD& e);
// The record an integer operand stands for at the current GM (oracle::IntegerRecord).
CJD IntegerRecord(const mpz_class& v);

// ---- Plain limb arrays ----

struct Limbs {
  std::int32_t l[cjd::kRecordLimbs];
};

// v modulo 10000^GM in limbs 0 .. GM - 1 (v >= 0); kMagic above.
Limbs LimbsOf(const mpz_class& v);
// All 100 limbs equal; on failure the first that differs and both arrays.
::testing::AssertionResult SameLimbs(const Limbs& want, const Limbs& got);

// The oracle's character source over a string; a misuse by the reader is a test failure.
class StringSource : public oracle::MemorySource {
 public:
  explicit StringSource(std::string text);
};

#endif  // CJD_TESTS_COMMON_SUPPORT_H
