// Addition, subtraction (every form), multiplication and comparison of records against GMP.
//
// Input: one byte for the working length (1 .. 98), two records (MakeRecord in fuzz_support.h;
// the second may be placed near the first's exponent), four bytes for an integer operand. Every
// form runs on fresh copies of the operands, in the aliased forms the interface allows too.
//
// What must hold, from cjd.h: a sum or difference is the exact sum of the operands' values,
// truncated toward zero to its top GM limbs, whatever their distance; operands keep their values
// (aligned in place, or left exactly as they were when their aligned form needs GM + 1 limbs);
// an integer operand of any width stands for its top GM limbs; a product keeps its top GM limbs,
// its factors only read; results are valid records; nothing from limb GM up is written except by
// the product, which clears up to l[max(GM, 9)].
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

// The product of two values' limb strings (e the exponent of each lowest stored digit), kept to
// its top n limbs.
Dec ProductOf(const Dec& va, const Dec& vb, int n) {
  if (fuzz::IsZero(va) || fuzz::IsZero(vb)) return Dec{};
  return fuzz::TruncateToLimbs(fuzz::Multiply(va, vb), n, va.e + vb.e);
}

// An integer as the record operations take it: its top n limbs, truncated toward zero.
Dec IntegerOperand(const mpz_class& v, int n) {
  return fuzz::TruncateToLimbs(Dec{v, 0}, n, 0);
}

void CheckSums(const CJD& A, const CJD& B, std::int32_t e, std::int64_t w, int n) {
  const Dec ta = fuzz::ValueOf(A, n), tb = fuzz::ValueOf(B, n);
  const std::string ops =
      " of " + fuzz::Show(A, n) + " and " + fuzz::Show(B, n) + " at GM " + std::to_string(n);

  for (const bool subtract : {false, true}) {
    const Dec want = fuzz::TruncatedSum(ta, subtract ? fuzz::Negate(tb) : tb, n);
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
      const Dec self = fuzz::TruncatedSum(ta, subtract ? fuzz::Negate(ta) : ta, n);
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
    {  // a1 op= an integer, 32 and 64 bits
      CJD a = A;
      const int f = subtract ? minus(&a, e) : (add(&a, e), a.f_);
      const Dec de = IntegerOperand(mpz_class(e), n);
      const Dec want_e = fuzz::TruncatedSum(ta, subtract ? fuzz::Negate(de) : de, n);
      fuzz::RequireResult(a, n, want_e, name + "(a, " + std::to_string(e) + ")" + ops, n);
      FUZZ_REQUIRE(f == a.f_, name + "(a, e) returned another sign than its result's" + ops);
      CJD b = A;
      const long long wide = w;
      const int fw = subtract ? minus(&b, wide) : (add(&b, wide), b.f_);
      const Dec dw = IntegerOperand(mpz_class(std::to_string(w)), n);
      const Dec want_w = fuzz::TruncatedSum(ta, subtract ? fuzz::Negate(dw) : dw, n);
      fuzz::RequireResult(b, n, want_w, name + "(a, " + std::to_string(w) + ")" + ops, n);
      FUZZ_REQUIRE(fw == b.f_, name + "(a, w) returned another sign than its result's" + ops);
    }
  }
}

void CheckProducts(const CJD& A, const CJD& B, std::int32_t e, int n) {
  const std::string ops =
      " of " + fuzz::Show(A, n) + " and " + fuzz::Show(B, n) + " at GM " + std::to_string(n);
  const int cleared = (n > 9 ? n : 9) + 1;  // the product clears l[0] .. l[max(GM, 9)]
  const int sign = A.f_ != B.f_ ? 1 : 0;    // a zero product keeps the factors' sign rule
  const Dec want = ProductOf(fuzz::ValueOf(A, n), fuzz::ValueOf(B, n), n);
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
    const Dec vb = fuzz::ValueOf(B, n);
    fuzz::RequireResult(b, n, ProductOf(vb, vb, n), "xxxx(b, b, b)" + ops, cleared, 0);
  }
  {
    const Dec want_e = ProductOf(fuzz::ValueOf(A, n), IntegerOperand(mpz_class(e), n), n);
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
  const Dec ta = fuzz::ValueOf(A, n), tb = fuzz::ValueOf(B, n);
  CJD a = A, b = B;
  const int got = cmpcjd(&a, &b);
  fuzz::RequireAlignedOperand(A, a, n, "cmpcjd(a, b): a" + ops);
  fuzz::RequireAlignedOperand(B, b, n, "cmpcjd(a, b): b" + ops);
  // A zero operand is ordered by its value, whatever its stored sign flag and exponent.
  int want = fuzz::Compare(ta, tb);
  if (want == 0 && !fuzz::IsZero(ta)) {
    // Equal values: the record storing more limbs counts as larger in magnitude.
    const std::int64_t la = fuzz::AlignedLimbCount(A, n), lb = fuzz::AlignedLimbCount(B, n);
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
  const int n = 1 + bytes.u8() % cjd::kMaxRecordWorkingLength;
  GM = n;
  const CJD A = fuzz::MakeRecord(bytes, n, 0);
  const CJD B = fuzz::MakeRecord(bytes, n, A.mi);
  const std::int32_t e = bytes.i32();
  const auto w = static_cast<std::int64_t>(std::uint64_t{bytes.u32()} << 32 | bytes.u32());

  CheckSums(A, B, e, w, n);
  CheckProducts(A, B, e, n);
  CheckComparison(A, B, n);
  GM = 40;
  return 0;
}
