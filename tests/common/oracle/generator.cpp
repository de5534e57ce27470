/*
 * Turns a stream of choices into records, plain limb arrays and integers. The order of draws acts
 * as a file format: byte-backed choices are consumed front to back, so adding, dropping or
 * swapping a draw on the default path changes what existing seeds produce. Records are filled as
 * magnitudes through FillLimbs, then negated if needed, and their length fields are derived from
 * the finished limbs.
 */
#include "oracle/generator.h"

#include <algorithm>
#include <climits>

namespace oracle {

namespace {

// l[0] .. l[count-1] in the pattern; a top limb of 0 is replaced, so that count limbs are in use.
// The fuzz layout's four patterns read the widths it fixes (two bytes a limb, one an edge value).
void FillLimbs(Choices& c, LimbPattern pattern, std::int32_t* l, int count) {
  static constexpr std::int32_t kEdgeValues[] = {0, 1, 5000, 9999};
  // The lowest limb kHead fills. It may be negative for short counts, and then the whole length is
  // filled. Other patterns draw nothing here.
  const int head = pattern == LimbPattern::kHead ? count - 1 - static_cast<int>(c.Below(3)) : 0;
  for (int i = 0; i < count; ++i) {
    std::int32_t v = 0;
    switch (pattern) {
      case LimbPattern::kRandom:
        v = c.u16() % 10000;
        break;
      case LimbPattern::kNines:
        v = 9999;
        break;
      case LimbPattern::kEnds:
        v = (i == 0 || i == count - 1) ? c.u16() % 10000 : 0;
        break;
      case LimbPattern::kEdges:
        v = kEdgeValues[c.u8() % 4];
        break;
      case LimbPattern::kRuns: {
        const std::uint32_t kind = c.Below(100);
        v = kind < 15 ? 0 : (kind < 35 ? 9999 : static_cast<std::int32_t>(c.Below(10000)));
        break;
      }
      case LimbPattern::kSparse:
        // The top limb skips the coin flip and its draw, since the first test already fails for
        // it.
        v = i + 1 < count && c.Below(2) == 0 ? 0 : static_cast<std::int32_t>(c.Below(10000));
        break;
      case LimbPattern::kHead:
        v = i >= head ? static_cast<std::int32_t>(c.Below(10000)) : 0;
        break;
    }
    l[i] = v;
  }
  // A zero top limb would make the count overstate the length; 1 + x % 9999 stays within 1 ..
  // 9999. A count of 0 draws nothing.
  if (count > 0 && l[count - 1] == 0) l[count - 1] = 1 + c.u16() % 9999;
}

std::int32_t Exponent(Choices& c, const RecordOptions& o, std::uint8_t flags) {
  // A spread of 0 or more overrides the kind held in the flags.
  if (o.spread >= 0)
    return static_cast<std::int32_t>(c.Between(o.near_mi - o.spread, o.near_mi + o.spread));
  const std::int64_t n = o.n;
  switch ((flags >> 3) & 7) {
    case 0:
    case 1:
    case 2:
      return static_cast<std::int8_t>(c.u8());
    case 3:
      return static_cast<std::int16_t>(c.u16());
    case 4:
      return static_cast<std::int32_t>(static_cast<std::int64_t>(c.u32() % 200000001u) - 100000000);
    default:
      // With n = 10 the remainder is 0 .. 88, and subtracting 44 gives near_mi - 44 .. near_mi +
      // 44.
      return static_cast<std::int32_t>(
          std::int64_t{o.near_mi} + static_cast<std::int64_t>(c.u16() % (8 * n + 9)) - (4 * n + 4));
  }
}

// Requires n >= 1. The min calls keep the result within 1 .. n for small n: with n = 1 each branch
// returns 1.
int FavouredCount(Choices& c, int n) {
  const std::uint32_t kind = c.Below(100);
  if (kind < 25) return n;
  if (kind < 40) return 1 + static_cast<int>(c.Below(static_cast<std::uint32_t>(std::min(2, n))));
  if (kind < 50) return n - static_cast<int>(c.Below(static_cast<std::uint32_t>(std::min(3, n))));
  return 1 + static_cast<int>(c.Below(static_cast<std::uint32_t>(n)));
}

}  // namespace

CJD RandomRecord(Choices& c, const RecordOptions& o) {
  CJD e;
  for (int i = 0; i < cjd::kRecordLimbs; ++i) {
    e.l[i] = i < o.n ? 0
                     : (o.garbage_above ? static_cast<std::int32_t>(c.Between(-99999, 99999))
                                        : kNeverALimb);
  }
  // Testing zero_percent first means that the default of 0 consumes no choice, which leaves the
  // seed layout intact.
  if (o.zero_percent > 0 && c.Percent(o.zero_percent)) {
    e.f_ = static_cast<std::int32_t>(c.Below(2));
    e.mi = Exponent(c, o, 0);
    e.lew = 0;
    e.le10 = -4;
    return e;
  }
  const std::uint8_t flags = c.u8();
  const int lew = o.favour_full ? FavouredCount(c, o.n) : c.u8() % (o.n + 1);
  const auto pattern = o.all_patterns ? static_cast<LimbPattern>(c.Below(kLimbPatterns))
                                      : static_cast<LimbPattern>((flags >> 1) & 3);
  FillLimbs(c, pattern, e.l, lew);
  if (o.any_top_digits && lew > 0) {
    static constexpr std::int32_t kLowest[] = {1, 10, 100, 1000};
    const std::int32_t low = kLowest[c.Below(4)];
    // Starting from low fixes the digit count: low = 100 gives 100 .. 999.
    e.l[lew - 1] = low + static_cast<std::int32_t>(c.Below(static_cast<std::uint32_t>(9 * low)));
  }
  // A record without limbs stays non-negative whatever its flag bit says.
  const bool negative = (flags & 1) != 0 && lew > 0;
  if (negative) {
    for (int i = 0; i < lew; ++i) e.l[i] = -e.l[i];
  }
  e.f_ = negative ? 1 : 0;
  e.mi = Exponent(c, o, flags);
  e.lew = lew;
  // Three limbs with a top limb of 57 give 4 * 2 + 2 = 10 digits. DigitCount ignores the sign, so
  // the negated limb does no harm.
  e.le10 = lew == 0 ? -4 : 4 * (lew - 1) + DigitCount(std::int64_t{e.l[lew - 1]});
  return e;
}

RecordOptions TestRecords(int n, std::int32_t near_mi, int spread) {
  RecordOptions o(n);
  o.near_mi = near_mi;
  o.spread = spread;
  o.favour_full = true;
  o.all_patterns = true;
  o.any_top_digits = true;
  return o;
}

std::int32_t RandomInt32(Choices& c) {
  const std::uint32_t kind = c.Below(100);
  if (kind < 5) return INT32_MIN;
  if (kind < 50) return static_cast<std::int32_t>(c.Between(-50, 49));
  return c.i32();
}

std::int64_t RandomInt64(Choices& c) {
  // The random shift spreads the bit lengths; without it small values would hardly occur.
  const auto wide = static_cast<std::int64_t>(c.u64() >> c.Below(64));
  return c.Percent(50) ? wide : -wide;
}

void RandomArray(Choices& c, const ArrayOptions& o, std::int32_t* a) {
  for (int i = 0; i < cjd::kRecordLimbs; ++i) a[i] = i < o.n ? 0 : kNeverALimb;
  const std::uint8_t flags = c.u8();
  int count = 0;
  if (!o.favour_full) {
    count = c.u8() % (o.n + 1);
  } else {
    const std::uint32_t kind = c.Below(6);
    // n + 1 caps the short range, so n = 1 draws 0 .. 1 rather than 0 .. 2.
    count = kind == 0 ? o.n
                      : static_cast<int>(c.Below(static_cast<std::uint32_t>(
                            kind == 1 ? std::min(3, o.n + 1) : o.n + 1)));
  }
  const auto pattern = o.all_patterns ? static_cast<LimbPattern>(c.Below(kLimbPatterns))
                                      : static_cast<LimbPattern>(flags & 3);
  FillLimbs(c, pattern, a, count);
}

}  // namespace oracle
