// Working values of the functions (kernel/working.h): the products and quotients by a word, which
// must be the exact value cut toward zero to the digits asked for, against GMP's rationals.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "kernel/working.h"

namespace {

using cjd::detail::Working;

mpq_class Exact(const Working& x) {
  mpz_class c = 0;
  for (int i = x.n; i-- > 0;)
    c = c * mpz_class("10000000000000000") + mpz_class(std::to_string(x.w[i]));
  mpq_class v(c);
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10,
                static_cast<unsigned long>(x.exponent < 0 ? -x.exponent : x.exponent));
  if (x.exponent < 0)
    v /= scale;
  else
    v *= scale;
  return x.negative ? mpq_class(-v) : v;
}

// v cut toward zero to `digits` significant digits.
mpq_class Cut(const mpq_class& v, int digits) {
  if (v == 0) return v;
  mpq_class a = abs(v);
  // a = m 10^e with m in [1, 10).
  long e = 0;
  while (a >= 10) {
    a /= 10;
    ++e;
  }
  while (a < 1) {
    a *= 10;
    --e;
  }
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(digits - 1));
  mpz_class kept = mpz_class(a * scale);  // truncates
  mpq_class r(kept);
  r /= scale;
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(e < 0 ? -e : e));
  if (e < 0)
    r /= p;
  else
    r *= p;
  return v < 0 ? mpq_class(-r) : r;
}

Working Random(std::mt19937_64& rng, int words) {
  Working x;
  for (int i = 0; i < words; ++i) {
    // Words of all nines and of zeros beside random ones.
    const int kind = static_cast<int>(rng() % 4);
    x.w[i] = kind == 0 ? 9999999999999999u : kind == 1 ? 0 : rng() % 10000000000000000u;
  }
  x.n = words;
  if (x.w[words - 1] == 0) x.w[words - 1] = 1;
  x.exponent = static_cast<std::int64_t>(rng() % 200) - 100;
  x.negative = rng() % 2 == 0;
  return x;
}

TEST(Working, ProductsAndQuotientsByAWordAreCutExactly) {
  std::mt19937_64 rng(4242);
  const std::uint64_t kWords[] = {1,
                                  2,
                                  3,
                                  7,
                                  125,
                                  999,
                                  65536,
                                  4294967291u,
                                  4294967295u,
                                  4294967296u,
                                  9999999999999999u,
                                  18446744073709551557u};
  for (const int words : {1, 2, 5, 25, cjd::detail::kMaxFactorWords - 2}) {
    for (const std::uint64_t m : kWords) {
      const Working a = Random(rng, words);
      for (const int digits : {1, 17, 100, cjd::detail::kMaxWorkingDigits}) {
        const mpq_class ma(mpz_class(std::to_string(m)));
        EXPECT_EQ(Exact(cjd::detail::divide_by_small(a, m, digits)), Cut(Exact(a) / ma, digits))
            << words << " words / " << m << " to " << digits;
        EXPECT_EQ(Exact(cjd::detail::multiply_by_small(a, m, digits)), Cut(Exact(a) * ma, digits))
            << words << " words * " << m << " to " << digits;
      }
    }
  }
}

}  // namespace
