// The division of records against GMP.
//
// Input: one byte for the working length (1 .. 98), the dividend and the divisor (ReadOperands in
// fuzz_support.h).
//
// What must hold, from cjd.h: a zero divisor gives the flag 2 and zero; a zero dividend the flag 1
// and zero. Otherwise the quotient carries 4 * (GM - 1) digit places, the first of weight
// 10^(mi of dividend - mi of divisor); its sign is that of the operands' flags; every place
// computed with an exact divisor image holds the digit of the exact expansion, and when the
// expansion ends within those places the quotient is exact; the flag is 0 exactly when the quotient
// is an integer of magnitude 1 or more. The digits are those of the operands' digit strings cut to
// 4 * (GM - 2) digits (an operand of more than GM - 2 limbs loses its lowest limbs). The operands
// are only read.
//
// The working lengths 1 and 2 leave no room for the images: there the division gives the flag 2
// and zero, whatever the operands.
#include <cstddef>
#include <cstdint>
#include <string>

#include <cjd/cjd.h>
#include "fuzz/fuzz_support.h"

namespace {

using fuzz::Dec;

// The digit string of a record cut to at most `keep` digits, as an integer, and its length.
mpz_class DigitString(const CJD& r, int n, std::int64_t keep, std::int64_t* length) {
  const std::string digits = oracle::DigitString(r, n).substr(0, static_cast<std::size_t>(keep));
  *length = static_cast<std::int64_t>(digits.size());
  return mpz_class(digits, 10);
}

void CheckDivision(const CJD& A, const CJD& B, int n) {
  const std::string ops =
      " of " + oracle::Show(A, n) + " by " + oracle::Show(B, n) + " at GM " + std::to_string(n);
  CJD a = A, b = B, q = oracle::MagicRecord();
  const int flag = xchu(&a, &b, &q);
  fuzz::RequireUnchanged(A, a, "xchu: dividend" + ops);
  fuzz::RequireUnchanged(B, b, "xchu: divisor" + ops);
  fuzz::RequireValid(q, n, "xchu: quotient" + ops);

  if (n < 3) {
    FUZZ_REQUIRE(flag == cjd::kNoQuotient && q.lew == 0, "xchu at a working length below 3" + ops);
    return;
  }
  if (B.lew == 0) {
    FUZZ_REQUIRE(flag == cjd::kNoQuotient && q.lew == 0, "xchu by zero" + ops);
    return;
  }
  if (A.lew == 0) {
    FUZZ_REQUIRE(flag == cjd::kQuotientFractional && q.lew == 0, "xchu of zero" + ops);
    return;
  }

  // R = X / Y with X and Y the cut digit strings read with one digit before the point.
  const std::int64_t keep = 4 * (std::int64_t{n} - 2);
  std::int64_t lx = 0, ly = 0;
  const mpz_class x = DigitString(A, n, keep, &lx), y = DigitString(B, n, keep, &ly);
  mpq_class ratio(x * oracle::Pow10(ly - 1), y * oracle::Pow10(lx - 1));
  ratio.canonicalize();
  const int cmp = ratio < 1 ? 1 : 0;
  const std::int64_t places = 4 * (std::int64_t{n} - 1);

  // The divisor image's lowest non-zero digit stands keep - (significant digits - 1) places above
  // the units of its lowest limb: the places 0 .. that count are computed with an exact image.
  mpz_class y_stripped = y;
  const std::int64_t trailing =
      mpz_remove(y_stripped.get_mpz_t(), y.get_mpz_t(), mpz_class(10).get_mpz_t());
  const std::int64_t exact_places = keep - (ly - trailing - 1);
  const std::int64_t k = exact_places < places - 1 ? exact_places : places - 1;

  FUZZ_REQUIRE(q.lew > 0, "xchu gave zero" + ops);
  FUZZ_REQUIRE(q.f_ == (A.f_ != B.f_ ? 1 : 0), "xchu: sign" + ops);
  FUZZ_REQUIRE(std::int64_t{q.mi} == std::int64_t{A.mi} - B.mi - cmp,
               "xchu: exponent " + std::to_string(q.mi) + ops);

  // The quotient's digits as places: D = |q| / 10^(mi_a - mi_b) * 10^(places - 1), an integer
  // below 10^places.
  const Dec qv = oracle::ValueOf(q, n);
  const std::int64_t shift = qv.e - (std::int64_t{A.mi} - B.mi) + (places - 1);
  FUZZ_REQUIRE(shift >= 0, "xchu: a digit below the last place" + ops);
  const mpz_class d = abs(qv.m) * oracle::Pow10(shift);
  FUZZ_REQUIRE(d < oracle::Pow10(places), "xchu: a digit above the first place" + ops);

  // The exact places agree with the expansion of the ratio.
  const mpq_class scaled_ratio = ratio * mpq_class(oracle::Pow10(k));
  mpz_class want_head;
  mpz_fdiv_q(want_head.get_mpz_t(), scaled_ratio.get_num_mpz_t(), scaled_ratio.get_den_mpz_t());
  const mpz_class got_head = d / oracle::Pow10(places - 1 - k);
  FUZZ_REQUIRE(got_head == want_head, "xchu: the places 0 .. " + std::to_string(k) + " are " +
                                          got_head.get_str() + ", want " + want_head.get_str() +
                                          ops);
  if (scaled_ratio.get_den() == 1) {
    FUZZ_REQUIRE(d == want_head * oracle::Pow10(places - 1 - k),
                 "xchu: an exact quotient has further digits" + ops);
  }

  // The flag tells an integral quotient of magnitude 1 or more, as computed: its leading digit
  // and its lowest non-zero digit both stand at the units place or above.
  mpz_class stripped;
  const std::int64_t zeros =
      mpz_remove(stripped.get_mpz_t(), qv.m.get_mpz_t(), mpz_class(10).get_mpz_t());
  const bool want_flag0 = oracle::Lead(qv) >= 0 && qv.e + zeros >= 0;
  FUZZ_REQUIRE(flag == (want_flag0 ? cjd::kQuotientIntegral : cjd::kQuotientFractional),
               "xchu: flag " + std::to_string(flag) + ops);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  oracle::Bytes bytes(data, size);
  const fuzz::Operands in = fuzz::ReadOperands(bytes);
  CheckDivision(in.a, in.b, in.n);
  GM = 40;
  return 0;
}
