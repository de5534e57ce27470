// The record contract checks of the checked builds. They read a record only as far as the working
// length and never trust a count to index with.
#include "number/contract.h"

#include <cstdint>
#include <string>

#include "kernel/limbs.h"

namespace cjd::detail {

namespace {

[[noreturn]] void record_fault(const char* function, const char* operand, const std::string& what) {
  contract_failed(function, (std::string(operand) + ": " + what).c_str());
}

}  // namespace

void check_record(const CJD* e, int n, const char* function, const char* operand) {
  int sign = 0;
  for (int i = 0; i < n; ++i) {
    const std::int32_t v = e->l[i];
    if (v < -(kBase - 1) || v > kBase - 1) {
      record_fault(function, operand,
                   "limb l[" + std::to_string(i) + "] = " + std::to_string(v) +
                       " has more than four digits");
    }
    if (v == 0) continue;
    const int s = v < 0 ? -1 : 1;
    if (sign != 0 && s != sign) {
      record_fault(function, operand, "limb l[" + std::to_string(i) + "] has the other sign");
    }
    sign = s;
  }
  // A zero may carry either flag: negating a zero sets it.
  if (e->f_ != 0 && e->f_ != 1) {
    record_fault(function, operand, "f_ = " + std::to_string(e->f_) + " is neither 0 nor 1");
  }
  if (sign != 0 && e->f_ != (sign < 0 ? 1 : 0)) {
    record_fault(function, operand, "f_ = " + std::to_string(e->f_) + " is not the limbs' sign");
  }
  const int used = limbs_in_use(e->l, n);
  if (e->lew != used) {
    record_fault(
        function, operand,
        "lew = " + std::to_string(e->lew) + ", but " + std::to_string(used) + " limbs are in use");
  }
  // The value zero has no leading digit: its exponent is free.
  if (used > 0 && (e->mi < kMinExponent || e->mi > kMaxExponent)) {
    record_fault(function, operand,
                 "mi = " + std::to_string(e->mi) + " is outside the exponent range " +
                     std::to_string(kMinExponent) + ".." + std::to_string(kMaxExponent));
  }
}

void check_record_length(const char* function) {
  if (GM < 1 || GM > kMaxRecordWorkingLength) {
    contract_failed(function, ("GM = " + std::to_string(GM) + " is outside 1.." +
                               std::to_string(kMaxRecordWorkingLength) + " for records")
                                  .c_str());
  }
}

void check_plain_length(const char* function) {
  if (GM < 0 || GM > kMaxPlainWorkingLength) {
    contract_failed(function, ("GM = " + std::to_string(GM) + " is outside 0.." +
                               std::to_string(kMaxPlainWorkingLength) + " for plain arrays")
                                  .c_str());
  }
}

}  // namespace cjd::detail
