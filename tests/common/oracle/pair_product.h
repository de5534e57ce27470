// The product of records as the library formed it before its base-10^16 kernel: the oracle of
// record for the multiplication's differential tests. Schoolbook column sums of limb pairs
// (base-10^8 words), one full carry over the whole product, the top n limbs kept (truncation
// toward zero). Factors of one sign with limbs of at most four digits are multiplied as magnitudes
// in 32 x 32 -> 64-bit products, the product's sign taken from the factors' top limbs; any other
// factors as signed words in wrapping 64-bit arithmetic. Self-contained: only the record layout
// and the constants of the library's header are used, none of its code.
#ifndef CJD_TESTS_ORACLE_PAIR_PRODUCT_H
#define CJD_TESTS_ORACLE_PAIR_PRODUCT_H

#include <cjd/cjd.h>

namespace oracle {

// a3 = a1 x a2 at the working length n (1 .. cjd::kMaxRecordWorkingLength), as the pair kernel
// computed it: a3's l[0] .. l[max(n, 9)], f_, mi, lew and le10 are written, nothing else. The
// factors' limbs below their (clamped) lew are read; a3 may alias either factor.
void PairColumnProduct(const CJD* a1, const CJD* a2, CJD* a3, int n);

}  // namespace oracle

#endif  // CJD_TESTS_ORACLE_PAIR_PRODUCT_H
