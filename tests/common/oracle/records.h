// Records and plain limb arrays as the oracle sees them: their exact values, the records that
// hold given values, what a valid record is, and how one is shown in a message. Independent of the
// library's code: only its header (the record layout and the constants) is used.
#ifndef CJD_TESTS_ORACLE_RECORDS_H
#define CJD_TESTS_ORACLE_RECORDS_H

#include <gmpxx.h>

#include <cstdint>
#include <string>

#include <cjd/cjd.h>
#include <cjd/plain.h>
#include "oracle/exact.h"

namespace oracle {

// Fills limbs that an operation must neither read nor write: never a valid limb.
constexpr std::int32_t kNeverALimb = 0x5A5A5A5A;

// A record before an operation writes it: every field and every limb kNeverALimb.
inline CJD MagicRecord() {
  CJD e;
  e.f_ = e.mi = e.lew = e.le10 = kNeverALimb;
  for (std::int32_t& limb : e.l) limb = kNeverALimb;
  return e;
}

// The working length the record operations use for gm: clamped into 1 .. the largest that
// records allow, as the library clamps it outside the checked builds.
inline int RecordLength(std::int32_t gm) {
  return gm < 1 ? 1 : (gm > cjd::kMaxRecordWorkingLength ? cjd::kMaxRecordWorkingLength : gm);
}
// The same for the current GM.
inline int WorkingLength() {
  return RecordLength(GM);
}

// The value of a record from its limbs below n and its mi, keeping every stored digit: e is the
// exponent of the lowest digit of l[0], m the limbs as one signed integer.
Dec ValueOf(const CJD& r, int n);

// The record that stores d's integer as its limbs (lowest digit at 10^d.e), its fields counted;
// every other limb is 0. Zero gives the zero that assigning 0 makes (mi -1, lew 0, le10 -4).
CJD RecordOf(const Dec& d);

// The record an integer operand stands for at the working length n: its top n limbs on the limb
// grid of its units digit, truncated toward zero, the lowest kept limb at l[0], mi the exponent
// of its leading digit.
inline CJD IntegerRecord(const mpz_class& v, int n) {
  return RecordOf(IntegerOperand(v, n));
}

// The decimal digits of the limbs below n: |top limb| without leading zeros, then four digits for
// each lower limb. Empty for zero.
std::string DigitString(const CJD& r, int n);

// Limbs of the exact aligned form of a record: from the leading digit's limb down to the limb of
// its lowest stored digit (0 for zero). A full-length record whose point is not on a limb boundary
// needs n + 1.
std::int64_t AlignedLimbCount(const CJD& r, int n);

// The record with the value's sign turned: limbs below n negated, f_ flipped.
CJD Negated(CJD e, int n);

// Empty when e is a valid record at the working length n: limbs within -9999..9999 of one sign, f_
// telling that sign (f_ 0 for zero unless zero_sign may be 1), lew and le10 the counts, l[lew] ..
// l[n-1] zero. Otherwise what is wrong.
std::string Invalid(const CJD& e, int n, int zero_sign = 0);

// "{f_, {l[0], ...}, mi, lew, le10}" with the limbs up to the highest non-zero one below n.
std::string Show(const CJD& e, int n);

// ---- Plain limb arrays (100 limbs, the value in l[0] .. l[n-1], least significant first) ----

mpz_class ArrayValue(const std::int32_t* a, int n);

// a[0] .. a[n-1] := v modulo 10000^n (v >= 0), every limb from n up := kNeverALimb.
void SetArray(std::int32_t* a, const mpz_class& v, int n);

// The dividend after a short division by d of its limbs from `lowest` up to its top limb in use:
// for d in 1 .. cjd::kMaxLimbDivisor each of those limbs holds its partial dividend, the limb plus
// 10000 times the remainder carried down from above, that is floor(v / 10000^i) mod (10000 d); the
// top limb keeps its value. Every other limb, and every limb for other divisors, is unchanged.
void ArrayAfterShortDivision(const std::int32_t* before, int n, int lowest, std::int32_t d,
                             std::int32_t* after);

// "{l[0], ...} then K magic of M limbs": the limbs up to the highest that is neither 0 nor
// kNeverALimb, kNeverALimb shown as M, then how many of the rest hold it.
std::string ShowArray(const std::int32_t* a);

}  // namespace oracle

#endif  // CJD_TESTS_ORACLE_RECORDS_H
