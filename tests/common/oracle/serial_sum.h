// The oracle of record for add and minus: the sum kernel the library had before it resolved its
// carries from bit masks, kept here as it was. Both aligned operands are laid on a grid of
// 32-bit limbs (their sum or difference per limb, a unit limb of the right sign for an operand
// far below), a serial floored carry pass runs over it, a negative result is negated and carried
// a second time, and the top GM limbs are kept, truncated toward zero.
#ifndef CJD_TESTS_ORACLE_SERIAL_SUM_H
#define CJD_TESTS_ORACLE_SERIAL_SUM_H

#include <cjd/cjd.h>

namespace oracle {

// *a3 := x + (subtract ? -y : y) at the working length n, where x and y are the operands' aligned
// forms (as the library's alignment returns them: lew counts their limbs, at most n + 1; le10 their
// digits): f_, l[0] .. l[n-1], mi, lew and le10 of a3 are written, nothing else. a3 must be neither
// x nor y.
void SerialSum(const CJD& x, const CJD& y, bool subtract, int n, CJD* a3);

}  // namespace oracle

#endif  // CJD_TESTS_ORACLE_SERIAL_SUM_H
