// Shared pieces of the fuzz targets: the one way a target reports a failure (a message on standard
// error, then abort, which libFuzzer records with the input that caused it), the checks of
// records against the oracle, and the operands the record targets read. Exact values, records,
// the generator and the character source come from the oracle library that the test suites
// share (tests/common/oracle).
#ifndef CJD_FUZZ_FUZZ_SUPPORT_H
#define CJD_FUZZ_FUZZ_SUPPORT_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include <cjd/cjd.h>
#include "oracle/exact.h"
#include "oracle/generator.h"
#include "oracle/records.h"
#include "oracle/text_io.h"

namespace fuzz {

using oracle::Dec;
using oracle::kNeverALimb;

// ---- Reporting --------------------------------------------------------------------------------

[[noreturn]] inline void Fail(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::fputs("\nFUZZ FINDING: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
  std::abort();
}

#define FUZZ_REQUIRE(cond, ...)                                  \
  do {                                                           \
    if (!(cond))                                                 \
      ::fuzz::Fail("%s:%d: %s\n  %s", __FILE__, __LINE__, #cond, \
                   ::fuzz::Describe(__VA_ARGS__).c_str());       \
  } while (0)

inline std::string Describe() {
  return std::string();
}
inline std::string Describe(const std::string& s) {
  return s;
}
inline std::string Describe(const char* s) {
  return s;
}

// The oracle's character source over the input; a misuse by the reader is a finding.
inline oracle::MemorySource Source(std::string text) {
  return oracle::MemorySource(std::move(text),
                              [](const std::string& what) { Fail("%s", what.c_str()); });
}

// ---- Records ------------------------------------------------------------------------------------

// Where an operand's value and validity are checked.
inline void RequireValid(const CJD& e, int n, const std::string& what, int zero_sign = 0) {
  const std::string why = oracle::Invalid(e, n, zero_sign);
  FUZZ_REQUIRE(why.empty(), what + ": " + why + " in " + oracle::Show(e, n));
}

inline void RequireValue(const CJD& e, int n, const Dec& want, const std::string& what) {
  const Dec got = oracle::ValueOf(e, n);
  FUZZ_REQUIRE(oracle::Compare(got, want) == 0, what + ": want " + oracle::ShowDec(want) + " got " +
                                                    oracle::ShowDec(got) + " in " +
                                                    oracle::Show(e, n));
}

// Checks a record that an operation only reads: every field and every limb as it was.
inline void RequireUnchanged(const CJD& before, const CJD& after, const std::string& what) {
  FUZZ_REQUIRE(std::memcmp(&before, &after, sizeof(CJD)) == 0, what + ": an operand was changed");
}

// Checks an operand that an operation may align in place: valid, its value as it was, f_ and mi as
// they were, nothing from limb n up written; an operand whose aligned form needs n + 1 limbs is
// left exactly as it was.
inline void RequireAlignedOperand(const CJD& before, const CJD& after, int n,
                                  const std::string& what) {
  if (oracle::AlignedLimbCount(before, n) > n) {
    RequireUnchanged(before, after, what + " (its aligned form needs GM + 1 limbs)");
    return;
  }
  RequireValid(after, n, what);
  RequireValue(after, n, oracle::ValueOf(before, n), what);
  FUZZ_REQUIRE(after.f_ == before.f_ && after.mi == before.mi, what + ": f_ or mi changed");
  for (int i = n; i < cjd::kRecordLimbs; ++i) {
    FUZZ_REQUIRE(after.l[i] == before.l[i], what + ": limb " + std::to_string(i) + " written");
  }
}

// Checks what every read must do: end (no reading on at the end of input), return 1 exactly when
// the model reads something, and stop at the byte where the model stops.
inline void RequireReadAsModelled(oracle::MemorySource& source, int got, bool want_read,
                                  std::size_t want_next, const std::string& context) {
  FUZZ_REQUIRE(source.take_reads_at_end() <= 2, context + ": read on at the end of input");
  FUZZ_REQUIRE(got == (want_read ? 1 : 0), context + ": got " + std::to_string(got));
  FUZZ_REQUIRE(source.pos() == want_next, context + ": stopped at byte " +
                                              std::to_string(source.pos()) + ", want " +
                                              std::to_string(want_next));
}

// Checks a result: valid, the value wanted, and no limb from `untouched` up written.
inline void RequireResult(const CJD& r, int n, const Dec& want, const std::string& what,
                          int untouched, int zero_sign = 0) {
  RequireValid(r, n, what, zero_sign);
  RequireValue(r, n, want, what);
  for (int i = untouched; i < cjd::kRecordLimbs; ++i) {
    FUZZ_REQUIRE(r.l[i] == kNeverALimb, what + ": limb " + std::to_string(i) + " written");
  }
}

// The start of the record targets' input: one byte for the working length (1 .. 98), which GM is
// set to, then two records in the generator's layout (oracle/generator.h), the second placed near
// the first's exponent when its flags say so.
struct Operands {
  int n;
  CJD a, b;
};

inline Operands ReadOperands(oracle::Bytes& bytes) {
  const int n = 1 + bytes.u8() % cjd::kMaxRecordWorkingLength;
  GM = n;
  const CJD a = oracle::RandomRecord(bytes, oracle::RecordOptions(n));
  oracle::RecordOptions near(n);
  near.near_mi = a.mi;
  return Operands{n, a, oracle::RandomRecord(bytes, near)};
}

}  // namespace fuzz

#endif  // CJD_FUZZ_FUZZ_SUPPORT_H
