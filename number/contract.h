// The record operations' preconditions as code. With CJD_CHECK_CONTRACTS (the test and sanitizer
// builds) every operation checks its contract on entry: the working length GM within its range,
// and each record operand valid as far as the operation relies on it. A broken contract writes one
// line naming the operation, the operand and the field to standard error and aborts (through
// kernel/contract.h's contract_failed). Without it the checks compile to nothing, and the
// operations clamp what they must to stay inside the record.
//
// These checks read the record CJD and the global GM, so they belong to the number layer; the
// kernels below it state their own preconditions on limb arrays and counts with CJD_KERNEL_ASSERT.
#ifndef CJD_NUMBER_CONTRACT_H
#define CJD_NUMBER_CONTRACT_H

#include <cjd/cjd.h>
#include "kernel/contract.h"

namespace cjd::detail {

// Checks what the operations rely on in a record operand at the working length n: limbs of at
// most four digits and of one sign, f_ telling that sign (either flag for zero), lew the limbs in
// use, mi within the exponent range for a non-zero value. The digit count le10 is not relied on: an
// operation that needs it counts the digits itself. On a fault, reports function, operand and
// field.
void check_record(const CJD* e, int n, const char* function, const char* operand);
// Checks GM against the records' range (1 .. kMaxRecordWorkingLength) or the plain arrays'
// (0 .. kMaxPlainWorkingLength).
void check_record_length(const char* function);
void check_plain_length(const char* function);

}  // namespace cjd::detail

#ifdef CJD_CHECK_CONTRACTS
#define CJD_EXPECT_RECORD(e, n, function, operand) \
  ::cjd::detail::check_record((e), (n), (function), (operand))
#define CJD_EXPECT_RECORD_LENGTH(function) ::cjd::detail::check_record_length(function)
#define CJD_EXPECT_PLAIN_LENGTH(function) ::cjd::detail::check_plain_length(function)
#else
#define CJD_EXPECT_RECORD(e, n, function, operand) static_cast<void>(0)
#define CJD_EXPECT_RECORD_LENGTH(function) static_cast<void>(0)
#define CJD_EXPECT_PLAIN_LENGTH(function) static_cast<void>(0)
#endif

#endif  // CJD_NUMBER_CONTRACT_H
