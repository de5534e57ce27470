// Addition, subtraction (every form), multiplication and comparison of records against GMP.
//
// Input: one byte for the working length (1 .. 98), two records (ReadOperands in fuzz_support.h;
// the second may be placed near the first's exponent), four bytes for an integer operand and eight
// for a 64-bit one. Every
// form runs on fresh copies of the operands, in the aliased forms the interface allows too.
//
// What must hold, from cjd.h: a sum or difference is the exact sum of the operands' values,
// truncated toward zero to its top GM limbs, whatever their distance; operands keep their values
// (aligned in place, or left exactly as they were when their aligned form needs GM + 1 limbs);
// every kernel path the machine offers (kernel/dispatch.h) gives those sums;
// an integer operand of any width stands for its top GM limbs; a product keeps its top GM limbs,
// its factors only read; results are valid records; nothing from limb GM up is written except by
// the product, which clears up to l[max(GM, 9)].
#include <cstddef>
#include <cstdint>
#include <string>

#include <cjd/cjd.h>
#include "fuzz/fuzz_support.h"
#include "kernel/dispatch.h"

namespace {

using fuzz::Dec;
using oracle::Show;

CJD Fresh() {
  return oracle::MagicRecord();
}

// The sum or difference in the three-operand form; the sign it reports (minus returns its
// result's flag; for add it is the result's flag).
int Sum(bool subtract, CJD* a, CJD* b, CJD* r) {
  if (subtract) return minus(a, b, r);
  add(a, b, r);
  return r->f_;
}

// The compound form a op= b, b a record or an integer.
template <typename T>
int SumInto(bool subtract, CJD* a, T b) {
  if (subtract) return minus(a, b);
  add(a, b);
  return a->f_;
}

void CheckSums(const CJD& A, const CJD& B, std::int32_t e, std::int64_t w, int n) {
  const Dec ta = oracle::ValueOf(A, n), tb = oracle::ValueOf(B, n);
  const std::string ops =
      " of " + Show(A, n) + " and " + Show(B, n) + " at GM " + std::to_string(n);

  for (const bool subtract : {false, true}) {
    const Dec want = oracle::TruncatedSum(ta, subtract ? oracle::Negate(tb) : tb, n);
    const std::string name = subtract ? "minus" : "add";
    {  // a3 = a1 op a2
      CJD a = A, b = B, r = Fresh();
      const int f = Sum(subtract, &a, &b, &r);
      fuzz::RequireResult(r, n, want, name + "(a, b, r)" + ops, n);
      FUZZ_REQUIRE(f == r.f_, name + "(a, b, r) returned another sign than its result's" + ops);
      fuzz::RequireAlignedOperand(A, a, n, name + "(a, b, r): a" + ops);
      fuzz::RequireAlignedOperand(B, b, n, name + "(a, b, r): b" + ops);
    }
    {  // a1 op= a2
      CJD a = A, b = B;
      const int f = SumInto(subtract, &a, &b);
      fuzz::RequireResult(a, n, want, name + "(a, b)" + ops, n);
      FUZZ_REQUIRE(f == a.f_, name + "(a, b) returned another sign than its result's" + ops);
      fuzz::RequireAlignedOperand(B, b, n, name + "(a, b): b" + ops);
    }
    {  // the result is the first operand, then the second
      CJD a = A, b = B;
      Sum(subtract, &a, &b, &a);
      fuzz::RequireResult(a, n, want, name + "(a, b, a)" + ops, n);
      fuzz::RequireAlignedOperand(B, b, n, name + "(a, b, a): b" + ops);
      a = A;
      b = B;
      Sum(subtract, &a, &b, &b);
      fuzz::RequireResult(b, n, want, name + "(a, b, b)" + ops, n);
      fuzz::RequireAlignedOperand(A, a, n, name + "(a, b, b): a" + ops);
    }
    {  // one record as both operands
      CJD a = A, r = Fresh();
      Sum(subtract, &a, &a, &r);
      const Dec self = oracle::TruncatedSum(ta, subtract ? oracle::Negate(ta) : ta, n);
      fuzz::RequireResult(r, n, self, name + "(a, a, r)" + ops, n);
      fuzz::RequireAlignedOperand(A, a, n, name + "(a, a, r): a" + ops);
      a = A;
      Sum(subtract, &a, &a, &a);
      fuzz::RequireResult(a, n, self, name + "(a, a, a)" + ops, n);
    }
    {  // a1 op= an integer, 32 and 64 bits
      CJD a = A;
      const int f = SumInto(subtract, &a, e);
      const Dec de = oracle::IntegerOperand(mpz_class(e), n);
      const Dec want_e = oracle::TruncatedSum(ta, subtract ? oracle::Negate(de) : de, n);
      fuzz::RequireResult(a, n, want_e, name + "(a, " + std::to_string(e) + ")" + ops, n);
      FUZZ_REQUIRE(f == a.f_, name + "(a, e) returned another sign than its result's" + ops);
      CJD b = A;
      const long long wide = w;
      const int fw = SumInto(subtract, &b, wide);
      const Dec dw = oracle::IntegerOperand(mpz_class(std::to_string(w)), n);
      const Dec want_w = oracle::TruncatedSum(ta, subtract ? oracle::Negate(dw) : dw, n);
      fuzz::RequireResult(b, n, want_w, name + "(a, " + std::to_string(w) + ")" + ops, n);
      FUZZ_REQUIRE(fw == b.f_, name + "(a, w) returned another sign than its result's" + ops);
    }
  }
}

void CheckProducts(const CJD& A, const CJD& B, std::int32_t e, int n) {
  const std::string ops =
      " of " + Show(A, n) + " and " + Show(B, n) + " at GM " + std::to_string(n);
  const int cleared = (n > 9 ? n : 9) + 1;  // the product clears l[0] .. l[max(GM, 9)]
  const int sign = A.f_ != B.f_ ? 1 : 0;    // a zero product keeps the factors' sign rule
  const Dec want = oracle::TruncatedProduct(oracle::ValueOf(A, n), oracle::ValueOf(B, n), n);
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
    const Dec vb = oracle::ValueOf(B, n);
    fuzz::RequireResult(b, n, oracle::TruncatedProduct(vb, vb, n), "xxxx(b, b, b)" + ops, cleared,
                        0);
  }
  {
    const Dec want_e =
        oracle::TruncatedProduct(oracle::ValueOf(A, n), oracle::IntegerOperand(mpz_class(e), n), n);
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
      " of " + Show(A, n) + " and " + Show(B, n) + " at GM " + std::to_string(n);
  {
    CJD a = A;
    FUZZ_REQUIRE(cmpcjd(&a, &a) == 0, "cmpcjd(a, a) is not 0" + ops);
    fuzz::RequireAlignedOperand(A, a, n, "cmpcjd(a, a): a" + ops);
  }
  const Dec ta = oracle::ValueOf(A, n), tb = oracle::ValueOf(B, n);
  CJD a = A, b = B;
  const int got = cmpcjd(&a, &b);
  fuzz::RequireAlignedOperand(A, a, n, "cmpcjd(a, b): a" + ops);
  fuzz::RequireAlignedOperand(B, b, n, "cmpcjd(a, b): b" + ops);
  // A zero operand is ordered by its value, whatever its stored sign flag and exponent.
  int want = oracle::Compare(ta, tb);
  if (want == 0 && !oracle::IsZero(ta)) {
    // Equal values: the record storing more limbs counts as larger in magnitude.
    const std::int64_t la = oracle::AlignedLimbCount(A, n), lb = oracle::AlignedLimbCount(B, n);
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
  oracle::Bytes bytes(data, size);
  const fuzz::Operands in = fuzz::ReadOperands(bytes);
  const std::int32_t e = bytes.i32();
  const auto w = static_cast<std::int64_t>(std::uint64_t{bytes.u32()} << 32 | bytes.u32());

  // The sums under every kernel path this machine offers, each checked against GMP.
  const cjd::detail::KernelPath chosen = cjd::detail::kernel_path();
  for (int i = 0; i < cjd::detail::kKernelPaths; ++i) {
    if (cjd::detail::force_kernel_path(static_cast<cjd::detail::KernelPath>(i)))
      CheckSums(in.a, in.b, e, w, in.n);
  }
  cjd::detail::force_kernel_path(chosen);
  CheckProducts(in.a, in.b, e, in.n);
  CheckComparison(in.a, in.b, in.n);
  GM = 40;
  return 0;
}
