// Coefficient products (kernel/coefficients.h): the exact product, and the high words of a product
// whose lower columns are left out, against GMP.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kernel/coefficients.h"

namespace {

const mpz_class kWordBase("10000000000000000");

mpz_class Exact(const std::uint64_t* w, int n) {
  mpz_class v = 0;
  for (int i = n; i-- > 0;) v = v * kWordBase + mpz_class(std::to_string(w[i]));
  return v;
}

std::vector<std::uint64_t> Random(std::mt19937_64& rng, int words) {
  std::vector<std::uint64_t> w(static_cast<std::size_t>(words));
  for (auto& v : w) {
    // All nines make the largest columns and carries; zeros and random words beside them.
    const int kind = static_cast<int>(rng() % 3);
    v = kind == 0 ? 9999999999999999u : kind == 1 ? 0 : rng() % 10000000000000000u;
  }
  if (w.back() == 0) w.back() = 1;
  return w;
}

TEST(Coefficients, HighWordsOfAProductAreExactOrAUnitBelow) {
  std::mt19937_64 rng(31337);
  for (const int na : {1, 2, 7, 24, cjd::detail::kMaxFactorWords}) {
    for (const int nb : {1, 3, 24, cjd::detail::kMaxFactorWords}) {
      for (int trial = 0; trial < 3; ++trial) {
        const auto a = Random(rng, na);
        const auto b = trial == 2 && na == nb ? a : Random(rng, nb);
        const mpz_class want = Exact(a.data(), na) * Exact(b.data(), nb);
        std::uint64_t out[2 * cjd::detail::kMaxFactorWords + 2];
        int n = cjd::detail::multiply_coefficients(a.data(), na, b.data(), nb, out);
        ASSERT_EQ(Exact(out, n), want) << na << " x " << nb;
        for (const int from : {0, 1, (na + nb) / 2, na + nb - 3, na + nb - 1}) {
          if (from < 0) continue;
          // The same vector for both factors of a square, so that its own columns are taken.
          const std::uint64_t* second = trial == 2 && na == nb ? a.data() : b.data();
          n = cjd::detail::multiply_coefficients_from(a.data(), na, second, nb, from, out);
          mpz_class scale;
          mpz_pow_ui(scale.get_mpz_t(), kWordBase.get_mpz_t(),
                     static_cast<unsigned long>(from + 2));
          const mpz_class high = want / scale, got = Exact(out, n) / scale;
          EXPECT_TRUE(got == high || got + 1 == high)
              << na << " x " << nb << " from " << from << (trial == 2 ? " (square)" : "");
          if (from == 0) {
            EXPECT_EQ(Exact(out, n), want) << na << " x " << nb << " in full";
          }
        }
      }
    }
  }
}

}  // namespace
