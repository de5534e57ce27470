// The plain limb array operations against GMP.
//
// Input: one byte for the working length (0 .. 99); two arrays, each a flags byte (bits 0-1 the
// limbs: random, all 9999, zero between the ends, the edge values 0, 1, 5000, 9999), a count byte
// (limbs in use = count % (GM + 1)) and their limbs (two bytes each, one for edge values); four
// bytes for a factor (taken as non-negative), four for a divisor (any value), one for a limb count.
//
// What must hold, from plain.h: counts and digit counts of the value; addition and products modulo
// 10000^GM with normalised limbs, the result allowed to be an operand; the short divisions'
// quotients and remainders, every divisor of 0 or below refused with -1, the dividend rewritten
// with its partial dividends exactly for divisors up to cjd::kMaxLimbDivisor; assignments; and no
// limb from GM up read or written (the assignment of an integer writes the three low limbs always).
#include <cstddef>
#include <cstdint>
#include <string>

#include <cjd/plain.h>
#include "fuzz/fuzz_support.h"

namespace {

using Array = std::int32_t[cjd::kRecordLimbs];

void Fill(Array& a, int gm) {
  for (int i = 0; i < cjd::kRecordLimbs; ++i) a[i] = i < gm ? 0 : fuzz::kNeverALimb;
}

mpz_class Modulus(int gm) {
  return oracle::Pow10000(gm);
}

std::string Show(const std::int32_t* a) {
  return oracle::ShowArray(a);
}

// The array holds v with normalised limbs below gm, and kNeverALimb from `untouched` up.
void RequireArray(const std::int32_t* a, int gm, const mpz_class& v, int untouched,
                  const std::string& what) {
  mpz_class rest = v;
  for (int i = 0; i < gm; ++i) {
    mpz_class limb;
    mpz_fdiv_qr_ui(rest.get_mpz_t(), limb.get_mpz_t(), rest.get_mpz_t(), 10000);
    FUZZ_REQUIRE(a[i] == limb.get_si(), what + ": limb " + std::to_string(i) + " is " +
                                            std::to_string(a[i]) + ", want " + limb.get_str() +
                                            " in " + Show(a));
  }
  FUZZ_REQUIRE(rest == 0, what + ": the value does not fit the working length");
  for (int i = untouched; i < cjd::kRecordLimbs; ++i) {
    FUZZ_REQUIRE(a[i] == fuzz::kNeverALimb, what + ": limb " + std::to_string(i) + " written");
  }
}

void RequireSame(const std::int32_t* before, const std::int32_t* after, const std::string& what) {
  for (int i = 0; i < cjd::kRecordLimbs; ++i) {
    FUZZ_REQUIRE(before[i] == after[i], what + ": limb " + std::to_string(i) + " changed");
  }
}

void Copy(const std::int32_t* from, std::int32_t* to) {
  for (int i = 0; i < cjd::kRecordLimbs; ++i) to[i] = from[i];
}

// The dividend after a short division of its limbs from low up by d
// (oracle::ArrayAfterShortDivision).
void RequireRewritten(const std::int32_t* before, const std::int32_t* after, int gm, int low,
                      std::int32_t d, const std::string& what) {
  std::int32_t want[cjd::kRecordLimbs];
  oracle::ArrayAfterShortDivision(before, gm, low, d, want);
  for (int i = 0; i < cjd::kRecordLimbs; ++i) {
    FUZZ_REQUIRE(after[i] == want[i], what + ": dividend limb " + std::to_string(i) + " is " +
                                          std::to_string(after[i]) + ", want " +
                                          std::to_string(want[i]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  oracle::Bytes bytes(data, size);
  const int gm = bytes.u8() % (cjd::kMaxPlainWorkingLength + 1);
  GM = gm;
  Array A, B;
  oracle::RandomArray(bytes, oracle::ArrayOptions(gm), A);
  oracle::RandomArray(bytes, oracle::ArrayOptions(gm), B);
  const std::int32_t e = static_cast<std::int32_t>(bytes.u32() & 0x7FFFFFFF);
  const std::int32_t d = bytes.i32();
  const int c = static_cast<std::int8_t>(bytes.u8());

  const mpz_class va = oracle::ArrayValue(A, gm), vb = oracle::ArrayValue(B, gm), mod = Modulus(gm);
  const std::string ops = " of " + Show(A) + " and " + Show(B) + " at GM " + std::to_string(gm);
  Array r, a, b;

  // Counts.
  const int used = [&] {
    int u = gm;
    while (u > 0 && A[u - 1] == 0) --u;
    return u;
  }();
  FUZZ_REQUIRE(zu_wlen(A) == used, "zu_wlen" + ops);
  FUZZ_REQUIRE(zu_10len(A) == (va == 0 ? 0 : static_cast<int>(oracle::DigitCount(va))),
               "zu_10len" + ops);

  // Sums, also into either operand and with one array as both operands.
  const mpz_class sum = (va + vb) % mod;
  Fill(r, gm);
  add(A, B, r);
  RequireArray(r, gm, sum, gm, "add(a, b, r)" + ops);
  Copy(A, a);
  Copy(B, b);
  add(a, b, a);
  RequireArray(a, gm, sum, gm, "add(a, b, a)" + ops);
  RequireSame(B, b, "add(a, b, a): b" + ops);
  Copy(A, a);
  add(a, b, b);
  RequireArray(b, gm, sum, gm, "add(a, b, b)" + ops);
  Copy(A, a);
  add(a, a, a);
  RequireArray(a, gm, (2 * va) % mod, gm, "add(a, a, a)" + ops);

  // Products, also into a factor.
  const mpz_class product = (va * vb) % mod;
  Copy(A, a);
  Copy(B, b);
  Fill(r, gm);
  xxxx(a, b, r);
  RequireArray(r, gm, product, gm, "xxxx(a, b, r)" + ops);
  RequireSame(A, a, "xxxx(a, b, r): a" + ops);
  RequireSame(B, b, "xxxx(a, b, r): b" + ops);
  xxxx(a, b, a);
  RequireArray(a, gm, product, gm, "xxxx(a, b, a)" + ops);
  Copy(A, a);
  xxxx(a, b, b);
  RequireArray(b, gm, product, gm, "xxxx(a, b, b)" + ops);
  Copy(A, a);
  xxxx(a, a, a);
  RequireArray(a, gm, (va * va) % mod, gm, "xxxx(a, a, a)" + ops);
  Copy(A, a);
  Fill(r, gm);
  xxxx(a, e, r);
  RequireArray(r, gm, (va * e) % mod, gm, "xxxx(a, " + std::to_string(e) + ", r)" + ops);
  RequireSame(A, a, "xxxx(a, e, r): a" + ops);

  // Short division of the whole array.
  const std::string div = "xchu(a, " + std::to_string(d) + ", q" + ops;
  Copy(A, a);
  Fill(r, gm);
  const std::int32_t rem = xchu(a, d, r);
  if (d <= 0) {
    FUZZ_REQUIRE(rem == -1, div + ") did not refuse the divisor");
    RequireArray(r, gm, 0, gm, div + "): quotient");
    RequireSame(A, a, div + "): dividend");
  } else {
    mpz_class q, m;
    mpz_fdiv_qr_ui(q.get_mpz_t(), m.get_mpz_t(), va.get_mpz_t(), static_cast<unsigned long>(d));
    FUZZ_REQUIRE(rem == m.get_si(),
                 div + "): remainder " + std::to_string(rem) + ", want " + m.get_str());
    RequireArray(r, gm, q, gm, div + "): quotient");
    RequireRewritten(A, a, gm, 0, d, div + ")");
  }

  // Short division of the top c limbs.
  const std::string part = "xchu(a, " + std::to_string(d) + ", q, " + std::to_string(c) + ops;
  Copy(A, a);
  Fill(r, gm);
  const std::int32_t rem_c = xchu(a, d, r, c);
  if (d <= 0) {
    FUZZ_REQUIRE(rem_c == -1, part + ") did not refuse the divisor");
    RequireArray(r, gm, 0, gm, part + "): quotient");
    RequireSame(A, a, part + "): dividend");
  } else if (c <= 0) {
    FUZZ_REQUIRE(rem_c == 0, part + "): divided with no limbs");
    RequireArray(r, gm, 0, gm, part + "): quotient");
    RequireSame(A, a, part + "): dividend");
  } else {
    const int taken = c < used ? c : used;
    const int low = used - taken;
    const mpz_class t = va / Modulus(low);
    mpz_class q, m;
    mpz_fdiv_qr_ui(q.get_mpz_t(), m.get_mpz_t(), t.get_mpz_t(), static_cast<unsigned long>(d));
    FUZZ_REQUIRE(rem_c == m.get_si(),
                 part + "): remainder " + std::to_string(rem_c) + ", want " + m.get_str());
    RequireArray(r, gm, q * Modulus(low), gm, part + "): quotient");
    RequireRewritten(A, a, gm, low, d, part + ")");
  }

  // Assignments.
  Fill(r, gm);
  fuzhi(r, A);
  RequireArray(r, gm, va, gm, "fuzhi(r, a)" + ops);
  Fill(r, gm);
  fuzhi(r, e);
  RequireArray(r, gm, mpz_class(e) % mod, gm > 3 ? gm : 3, "fuzhi(r, " + std::to_string(e) + ")");

  GM = 40;
  return 0;
}
