// The kernels' preconditions as code. Each limb kernel states above its definition what it needs
// (counts within their ranges, ranges in order, which arrays may alias) and checks it with
// CJD_KERNEL_ASSERT as its first statement. In builds with CJD_CHECK_CONTRACTS (the test and
// sanitizer builds) a broken one writes one line naming the kernel and the condition to standard
// error and aborts; otherwise the condition is not even evaluated, so release builds run the same
// code as without it.
//
// The kernels see limb arrays, lengths and words only. The record operations' own checks (the
// working length GM, the record operands) sit one layer up, in number/contract.h, and report
// through contract_failed too.
#ifndef CJD_KERNEL_CONTRACT_H
#define CJD_KERNEL_CONTRACT_H

namespace cjd::detail {

// Writes "cjd: <function>: <what>" to standard error and aborts.
[[noreturn]] void contract_failed(const char* function, const char* what);

}  // namespace cjd::detail

#ifdef CJD_CHECK_CONTRACTS
#define CJD_KERNEL_ASSERT(condition)  \
  ((condition) ? static_cast<void>(0) \
               : ::cjd::detail::contract_failed(__func__, "precondition failed: " #condition))
#else
#define CJD_KERNEL_ASSERT(condition) static_cast<void>(0)
#endif

#endif  // CJD_KERNEL_CONTRACT_H
