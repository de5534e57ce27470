// Addition, subtraction (every form), multiplication and comparison of records against GMP.
//
// Input: one byte for the working length (1 .. 98), two records (MakeRecord in fuzz_support.h;
// the second may be placed near the first's exponent), four bytes for an integer operand. Every
// form runs on fresh copies of the operands, in the aliased forms the interface allows too.
//
// What must hold, from cjd.h: a sum or difference is exact when it fits GM limbs, else truncated
// toward zero to its top GM limbs; operands 4 * GM or more apart in exponent give the one with the
// larger exponent; operands keep their values (aligned in place, the one documented exception
// being an operand whose alignment needs GM + 1 limbs and drops its lowest); a product keeps its
// top GM limbs, its factors only read; results are valid records; nothing from limb GM up is
// written except by the product, which clears up to l[max(GM, 9)].
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "number/cjd.h"

namespace {

using fuzz::Dec;

CJD Fresh() {
  CJD r;
  r.f_ = r.mi = r.lew = r.le10 = fuzz::kMagic;
  for (std::int32_t& limb : r.l) limb = fuzz::kMagic;
  return r;
}

// The sum of two aligned operand values whose leading digits have the exponents mia and mib.
Dec SumOf(const Dec& ta, std::int64_t mia, const Dec& tb, std::int64_t mib, bool subtract, int n) {
  const Dec b = subtract ? fuzz::Negate(tb) : tb;
  if (!fuzz::IsZero(ta) && !fuzz::IsZero(tb) && (mia - mib >= 4 * n || mib - mia >= 4 * n)) {
    return mia > mib ? ta : b;
  }
  return fuzz::TruncateToLimbs(fuzz::Add(ta, b), n, 0);
}

// The product of two records' limb strings, kept to its top n limbs.
Dec ProductOf(const CJD& a, const CJD& b, int n) {
  const Dec va = fuzz::ValueOf(a, n), vb = fuzz::ValueOf(b, n);
  if (fuzz::IsZero(va) || fuzz::IsZero(vb)) return Dec{};
  return fuzz::TruncateToLimbs(fuzz::Multiply(va, vb), n, va.e + vb.e);
}

// Limbs in use after alignment: from the leading digit's limb down to the stored lowest digit's.
std::int64_t AlignedLimbs(const CJD& r, int n) {
  const std::int64_t low = std::int64_t{r.mi} - r.le10 + 1;
  const std::int64_t count = fuzz::FloorDiv(r.mi, 4) - fuzz::FloorDiv(low, 4) + 1;
  return count < n ? count : n;
}

void CheckSums(const CJD& A, const CJD& B, std::int32_t e, int n) {
  const Dec ta = fuzz::Aligned(A, n), tb = fuzz::Aligned(B, n);
  const std::string ops =
      " of " + fuzz::Show(A, n) + " and " + fuzz::Show(B, n) + " at GM " + std::to_string(n);

  for (const bool subtract : {false, true}) {
    const Dec want = SumOf(ta, A.mi, tb, B.mi, subtract, n);
    const std::string name = subtract ? "minus" : "add";
    {  // a3 = a1 op a2
      CJD a = A, b = B, r = Fresh();
      const int f = subtract ? minus(&a, &b, &r) : (add(&a, &b, &r), r.f_);
      fuzz::RequireResult(r, n, want, name + "(a, b, r)" + ops, n);
      FUZZ_REQUIRE(f == r.f_, name + "(a, b, r) returned another sign than its result's" + ops);
      fuzz::RequireAlignedOperand(A, a, n, name + "(a, b, r): a" + ops);
      fuzz::RequireAlignedOperand(B, b, n, name + "(a, b, r): b" + ops);
    }
    {  // a1 op= a2
      CJD a = A, b = B;
      const int f = subtract ? minus(&a, &b) : (add(&a, &b), a.f_);
      fuzz::RequireResult(a, n, want, name + "(a, b)" + ops, n);
      FUZZ_REQUIRE(f == a.f_, name + "(a, b) returned another sign than its result's" + ops);
      fuzz::RequireAlignedOperand(B, b, n, name + "(a, b): b" + ops);
    }
    {  // the result is the first operand, then the second
      CJD a = A, b = B;
      if (subtract) {
        minus(&a, &b, &a);
      } else {
        add(&a, &b, &a);
      }
      fuzz::RequireResult(a, n, want, name + "(a, b, a)" + ops, n);
      fuzz::RequireAlignedOperand(B, b, n, name + "(a, b, a): b" + ops);
      a = A;
      b = B;
      if (subtract) {
        minus(&a, &b, &b);
      } else {
        add(&a, &b, &b);
      }
      fuzz::RequireResult(b, n, want, name + "(a, b, b)" + ops, n);
      fuzz::RequireAlignedOperand(A, a, n, name + "(a, b, b): a" + ops);
    }
    {  // one record as both operands
      CJD a = A, r = Fresh();
      if (subtract) {
        minus(&a, &a, &r);
      } else {
        add(&a, &a, &r);
      }
      const Dec self = SumOf(ta, A.mi, ta, A.mi, subtract, n);
      fuzz::RequireResult(r, n, self, name + "(a, a, r)" + ops, n);
      fuzz::RequireAlignedOperand(A, a, n, name + "(a, a, r): a" + ops);
      a = A;
      if (subtract) {
        minus(&a, &a, &a);
      } else {
        add(&a, &a, &a);
      }
      fuzz::RequireResult(a, n, self, name + "(a, a, a)" + ops, n);
    }
    {  // a1 op= an integer
      CJD a = A;
      const int f = subtract ? minus(&a, e) : (add(&a, e), a.f_);
      const Dec de{mpz_class(e), 0};
      const Dec want_e = SumOf(ta, A.mi, de, fuzz::DigitsOf(e) - 1, subtract, n);
      fuzz::RequireResult(a, n, want_e, name + "(a, " + std::to_string(e) + ")" + ops, n);
      FUZZ_REQUIRE(f == a.f_, name + "(a, e) returned another sign than its result's" + ops);
    }
  }
}

void CheckProducts(const CJD& A, const CJD& B, std::int32_t e, int n) {
  const std::string ops =
      " of " + fuzz::Show(A, n) + " and " + fuzz::Show(B, n) + " at GM " + std::to_string(n);
  const int cleared = (n > 9 ? n : 9) + 1;  // the product clears l[0] .. l[max(GM, 9)]
  const int sign = A.f_ != B.f_ ? 1 : 0;    // a zero product keeps the factors' sign rule
  const Dec want = ProductOf(A, B, n);
  {
    CJD a = A, b = B, r = Fresh();
    xxxx(&a, &b, &r);
    fuzz::RequireResult(r, n, want, "xxxx(a, b, r)" + ops, cleared, sign);
    fuzz::RequireUnchanged(A, a, "xxxx(a, b, r): a" + ops);
    fuzz::RequireUnchanged(B, b, "xxxx(a, b, r): b" + ops);
  }
  {
    CJD a = A, b = B;
    xxxx(&a, &b, &a);
    fuzz::RequireResult(a, n, want, "xxxx(a, b, a)" + ops, cleared, sign);
    a = A;
    xxxx(&a, &b, &b);
    fuzz::RequireResult(b, n, want, "xxxx(a, b, b)" + ops, cleared, sign);
    b = B;
    xxxx(&b, &b, &b);
    fuzz::RequireResult(b, n, ProductOf(B, B, n), "xxxx(b, b, b)" + ops, cleared, 0);
  }
  {
    CJD c;
    fuzhi(&c, e);
    const Dec want_e = ProductOf(A, c, n);
    const int sign_e = A.f_ != (e < 0 ? 1 : 0) ? 1 : 0;
    CJD a = A, r = Fresh();
    xxxx(&a, e, &r);
    fuzz::RequireResult(r, n, want_e, "xxxx(a, " + std::to_string(e) + ", r)" + ops, cleared,
                        sign_e);
    fuzz::RequireUnchanged(A, a, "xxxx(a, e, r): a" + ops);
    r = Fresh();
    xxxx(e, &a, &r);
    fuzz::RequireResult(r, n, want_e, "xxxx(" + std::to_string(e) + ", a, r)" + ops, cleared,
                        sign_e);
    fuzz::RequireUnchanged(A, a, "xxxx(e, a, r): a" + ops);
  }
}

void CheckComparison(const CJD& A, const CJD& B, int n) {
  const std::string ops =
      " of " + fuzz::Show(A, n) + " and " + fuzz::Show(B, n) + " at GM " + std::to_string(n);
  {
    CJD a = A;
    FUZZ_REQUIRE(cmpcjd(&a, &a) == 0, "cmpcjd(a, a) is not 0" + ops);
    fuzz::RequireAlignedOperand(A, a, n, "cmpcjd(a, a): a" + ops);
  }
  const Dec ta = fuzz::Aligned(A, n), tb = fuzz::Aligned(B, n);
  CJD a = A, b = B;
  const int got = cmpcjd(&a, &b);
  fuzz::RequireAlignedOperand(A, a, n, "cmpcjd(a, b): a" + ops);
  fuzz::RequireAlignedOperand(B, b, n, "cmpcjd(a, b): b" + ops);
  // A zero operand is ordered by its value, whatever its stored sign flag and exponent.
  int want = fuzz::Compare(ta, tb);
  if (want == 0 && !fuzz::IsZero(ta)) {
    // Equal values: the record storing more limbs counts as larger in magnitude.
    const std::int64_t la = AlignedLimbs(A, n), lb = AlignedLimbs(B, n);
    const bool negative = sgn(ta.m) < 0;
    want = la == lb ? 0 : ((la > lb) != negative ? 1 : -1);
  }
  FUZZ_REQUIRE(got == want,
               "cmpcjd(a, b) is " + std::to_string(got) + ", want " + std::to_string(want) + ops);
  a = A;
  b = B;
  FUZZ_REQUIRE(cmpcjd(&b, &a) == -want, "cmpcjd(b, a) is not the opposite" + ops);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes bytes(data, size);
  const int n = 1 + bytes.u8() % kMaxRecordWorkingLength;
  GM = n;
  const CJD A = fuzz::MakeRecord(bytes, n, 0);
  const CJD B = fuzz::MakeRecord(bytes, n, A.mi);
  std::int32_t e = bytes.i32();
  // An integer operand must fit the working length (three limbs hold any 32-bit value).
  if (n < 3) e %= n == 1 ? 10000 : 100000000;

  CheckSums(A, B, e, n);
  CheckProducts(A, B, e, n);
  CheckComparison(A, B, n);
  GM = 40;
  return 0;
}
