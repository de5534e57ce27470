// Integers wider than 64 bits: every path that takes an integer (the value type, the record forms,
// the plain arrays) takes __int128 and unsigned __int128 exactly. This file is compiled twice, in
// the strict dialect (-std=c++17, where the standard library does not count the 128-bit types as
// integral) and in the GNU one (-std=gnu++17, where it does). The expected values come from GMP,
// built from the two 64-bit halves of each integer.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <cjd/decimal.h>
#include <cjd/plain.h>
#include "support.h"

#if defined(__SIZEOF_INT128__)

namespace {

using cjd::detail::Int128;
using cjd::detail::UInt128;

// The value of a 128-bit integer, read from its halves by GMP.
template <class T>
mpz_class Exact(T v) {
  const bool negative = v < 0;
  const UInt128 m = negative ? UInt128{0} - static_cast<UInt128>(v) : static_cast<UInt128>(v);
  mpz_class hi(std::to_string(static_cast<std::uint64_t>(m >> 64)), 10);
  mpz_class lo(std::to_string(static_cast<std::uint64_t>(m)), 10);
  mpz_class r = hi * mpz_class("18446744073709551616", 10) + lo;
  return negative ? mpz_class(-r) : r;
}

constexpr UInt128 kTwo64 = UInt128{1} << 64;

struct Row {
  const char* name;
  Int128 signed_value;
};

const Row kSigned[] = {
    {"2^100", Int128{1} << 100},
    {"2^64 + 5", static_cast<Int128>(kTwo64 + 5)},
    {"-(2^64)", -static_cast<Int128>(kTwo64)},
    {"largest", static_cast<Int128>((UInt128{1} << 127) - 1)},
    {"smallest", static_cast<Int128>(UInt128{1} << 127)},
    {"10^38", static_cast<Int128>(UInt128{10000000000000000000u} * 10000000000000000000u)},
    {"-1", Int128{-1}},
};

TEST(WideIntegers, DecimalIsExact) {
  // An integer converts exactly whatever the context's precision (39 digits at most, within the
  // 400 a value holds), read back through a record long enough for every one of them.
  GmScope gm(40);
  for (const int digits : {1, 28}) {
    cjd::Context c;
    c.digits = digits;
    c.rounding = cjd::Rounding::up;
    cjd::LocalContext scope(c);
    for (const Row& row : kSigned) {
      SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(digits) + " digits");
      const cjd::Decimal d(row.signed_value);
      EXPECT_EQ(mpq_class(Exact(row.signed_value)), ValueOf(d.record()));
      EXPECT_TRUE(d.is_integer());
    }
    const UInt128 largest = ~UInt128{0};
    EXPECT_EQ(mpq_class(Exact(largest)), ValueOf(cjd::Decimal(largest).record()));
    // Comparison is exact too, at any precision.
    EXPECT_TRUE(cjd::Decimal(kTwo64) > std::uint64_t{18446744073709551615u});
    EXPECT_TRUE(cjd::Decimal(kTwo64 + 5) != kTwo64 + 4);
    EXPECT_EQ(cjd::Signal::none, cjd::context().flags);
  }
  cjd::Context wide;
  wide.digits = 40;
  cjd::LocalContext scope(wide);
  EXPECT_EQ(cjd::Decimal("1267650600228229401496703205376"), cjd::Decimal(Int128{1} << 100));
  EXPECT_EQ(cjd::Decimal("18446744073709551621"), cjd::Decimal(kTwo64 + 5));
  EXPECT_EQ(cjd::Decimal("18446744073709551621"), cjd::Decimal(5) + kTwo64);
}

TEST(WideIntegers, RecordFormsAreExact) {
  for (std::int32_t gm : {40, 4}) {
    GmScope scope(gm);
    for (const Row& row : kSigned) {
      SCOPED_TRACE(std::string(row.name) + " at GM " + std::to_string(gm));
      const mpz_class v = Exact(row.signed_value);
      CJD e = RecFilled(0, {}, 0, 0, 0, kMagic);
      fuzhi(&e, row.signed_value);
      EXPECT_TRUE(SameRecord(IntegerRecord(v), e));
      // The integer forms of the operations take the same record.
      CJD one = Int(1), product;
      xxxx(&one, row.signed_value, &product);
      EXPECT_EQ(ValueOf(IntegerRecord(v)), ValueOf(product));
      CJD zero = Int(0);
      add(&zero, row.signed_value);
      EXPECT_EQ(ValueOf(IntegerRecord(v)), ValueOf(zero));
    }
  }
}

TEST(WideIntegers, PlainArraysKeepTheLowTwelveDigits) {
  GmScope scope(40);
  for (const Row& row : kSigned) {
    SCOPED_TRACE(row.name);
    const mpz_class v = Exact(row.signed_value);
    std::int32_t a[cjd::kRecordLimbs];
    fuzhi(a, row.signed_value);
    // The magnitude modulo 10^12, negated limb by limb for a negative value.
    const mpz_class low = abs(v) % mpz_class("1000000000000", 10);
    Limbs want = LimbsOf(low);
    for (int i = 0; i < 3 && v < 0; ++i) want.l[i] = -want.l[i];
    for (int i = 0; i < GM; ++i) EXPECT_EQ(want.l[i], a[i]) << "limb " << i;
  }
  // A divisor outside 1 .. INT32_MAX is refused as 0 is; its low bits do not divide.
  Limbs x = LimbsOf(mpz_class(100)), q = LimbsOf(mpz_class(7));
  EXPECT_EQ(-1, xchu(x.l, kTwo64 + 5, q.l));
  EXPECT_EQ(0, zu_wlen(q.l));
}

TEST(WideIntegers, PowersLookAtTheWholeBase) {
  // 32-bit wrapping powers: the base's residue modulo 2^32 for positive exponents, its size for
  // the others (1 / a truncates to 0 for |a| >= 2).
  EXPECT_EQ(0, fang(static_cast<Int128>(kTwo64 + 1), -1));
  EXPECT_EQ(1, fang(static_cast<Int128>(kTwo64 + 1), 0));
  EXPECT_EQ(1, fang(static_cast<Int128>(kTwo64 + 1), 3));
  EXPECT_EQ(8, fang(static_cast<Int128>(kTwo64 + 2), 3));
  EXPECT_EQ(0, fang(std::int64_t{4294967297}, -2));
}

}  // namespace

#endif  // __SIZEOF_INT128__
