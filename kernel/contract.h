// Preconditions as code. With CJD_CHECK_CONTRACTS (the test and sanitizer builds) every operation
// checks its contract on entry: the working length within its range, and each record operand
// valid as far as the operation relies on it. A broken contract writes one line naming the
// operation, the operand and the field to standard error and aborts. Without it the checks
// compile to nothing, and the operations clamp what they must to stay inside the record.
#ifndef CJD_KERNEL_CONTRACT_H
#define CJD_KERNEL_CONTRACT_H

#include <cjd/cjd.h>

namespace cjd::detail {

// Writes "cjd: <function>: <what>" to standard error and aborts.
[[noreturn]] void contract_failed(const char* function, const char* what);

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

// A kernel's precondition as code, as the kernels state it above their definitions: checked in
// builds with CJD_CHECK_CONTRACTS, where a broken one aborts naming the kernel and the condition;
// nothing otherwise (the condition is not evaluated).
#ifdef CJD_CHECK_CONTRACTS
#define CJD_KERNEL_ASSERT(condition)  \
  ((condition) ? static_cast<void>(0) \
               : ::cjd::detail::contract_failed(__func__, "precondition failed: " #condition))
#else
#define CJD_KERNEL_ASSERT(condition) static_cast<void>(0)
#endif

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

#endif  // CJD_KERNEL_CONTRACT_H
