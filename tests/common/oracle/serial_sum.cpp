// The sum kernel that the library replaced, as it was (serial_sum.h), with the loops it used from
// the library's kernel header written out here, so that the library's changes cannot reach it.
#include "oracle/serial_sum.h"

#include <algorithm>
#include <cstdint>

namespace oracle {

namespace {

constexpr std::int32_t kBase = cjd::kBase;

int Clamp(std::int32_t count, int n) {
  return count < 0 ? 0 : (count > n ? n : static_cast<int>(count));
}

// Fraction-limb count of an aligned record with len limbs: len - floor((mi + 4) / 4).
std::int64_t FractionLimbs(const CJD& e, int len) {
  const std::int64_t q = std::int64_t{e.mi} + 4;
  const std::int64_t floor_q4 = q >= 0 ? q / 4 : -((-q + 3) / 4);
  return len - floor_q4;
}

// Floored carry pass over t[0] .. t[width-2] into t[width-1]: every limb but the top ends in
// 0 .. 9999, so a negative top means a negative value. Limbs within -19998 .. 19998.
void FloorCarryPass(std::int32_t* t, int width) {
  std::int32_t carry = 0;
  for (int i = 0; i + 1 < width; ++i) {
    const std::int32_t v = t[i] + carry;
    carry = static_cast<std::int32_t>(v >= kBase) - static_cast<std::int32_t>(v < 0) -
            static_cast<std::int32_t>(v < -kBase);
    t[i] = v - carry * kBase;
  }
  t[width - 1] += carry;
}

void Negate(std::int32_t* l, int from, int to) {
  for (int i = from; i < to; ++i)
    l[i] = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(l[i]));
}

int DigitsOf(std::int32_t v) {
  int d = 0;
  for (std::int64_t a = v < 0 ? -std::int64_t{v} : v; a != 0; a /= 10) ++d;
  return d;
}

}  // namespace

void SerialSum(const CJD& x, const CJD& y, bool subtract, int n, CJD* a3) {
  const int len1 = Clamp(x.lew, n + 1);
  const int len2 = Clamp(y.lew, n + 1);
  const std::int64_t ca = FractionLimbs(x, len1);
  const std::int64_t cb = FractionLimbs(y, len2);

  int off1 = -1, off2 = -1;
  std::int64_t p;
  std::int32_t sticky = 0;
  if (len1 == 0 || len2 == 0) {
    p = len1 == 0 && len2 == 0 ? std::max(ca, cb) : (len1 == 0 ? cb : ca);
    if (len1 > 0) off1 = 0;
    if (len2 > 0) off2 = 0;
  } else {
    const std::int64_t top1 = len1 - 1 - ca, top2 = len2 - 1 - cb;
    if (top2 < top1 - n - 1 || top1 < top2 - n - 1) {
      const bool first = top1 > top2;
      const std::int64_t top = first ? top1 : top2;
      const std::int64_t c = first ? ca : cb;
      p = -(top - n - 1);
      (first ? off1 : off2) = static_cast<int>(p - c);
      const bool below_negative = first ? (y.l[len2 - 1] < 0) != subtract : x.l[len1 - 1] < 0;
      sticky = below_negative ? -1 : 1;
    } else {
      p = std::max(ca, cb);
      off1 = static_cast<int>(p - ca);
      off2 = static_cast<int>(p - cb);
    }
  }

  const int hi = std::max(off1 < 0 ? 0 : off1 + len1, off2 < 0 ? 0 : off2 + len2);
  const int width = hi + 2;
  std::int32_t t[3 * cjd::kRecordLimbs + 2] = {};
  t[0] = sticky;
  if (off1 >= 0) {
    for (int i = 0; i < len1; ++i) t[off1 + i] += x.l[i];
  }
  if (off2 >= 0) {
    for (int i = 0; i < len2; ++i) t[off2 + i] += subtract ? -y.l[i] : y.l[i];
  }

  FloorCarryPass(t, width);
  const bool negative = t[width - 1] < 0;
  if (negative) {
    Negate(t, 0, width);
    FloorCarryPass(t, width);
  }

  int used = width;
  while (used > 0 && t[used - 1] == 0) --used;
  const int drop = used > n ? used - n : 0;
  for (int i = 0; i < n; ++i) a3->l[i] = i < used - drop ? t[i + drop] : 0;
  p -= drop;
  if (negative) Negate(a3->l, 0, n);
  a3->f_ = negative ? 1 : 0;
  a3->lew = used - drop;
  a3->le10 = a3->lew > 0 ? 4 * (a3->lew - 1) + DigitsOf(t[used - 1]) : -4;
  a3->mi = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::int64_t{a3->le10} - 4 * p - 1)));
}

}  // namespace oracle
