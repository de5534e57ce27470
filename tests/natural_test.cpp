// The naturals of any length (kernel/natural.h), the exact comparison behind the functions' last
// resort: conversions, products, powers and scaled comparisons against GMP.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kernel/natural.h"

namespace {

using cjd::detail::Natural;

mpz_class Exact(const Natural& a) {
  mpz_class r = 0;
  for (std::size_t i = a.w.size(); i-- > 0;) r = r * 1000000000 + a.w[i];
  return r;
}

// A coefficient in decimal words (base 10^16) from its digits, and its value.
struct Coefficient {
  std::vector<std::uint64_t> words;
  mpz_class value;
};

Coefficient Digits(const std::string& digits) {
  Coefficient c;
  c.value = mpz_class(digits, 10);
  for (std::size_t end = digits.size(); end > 0;) {
    const std::size_t begin = end >= 16 ? end - 16 : 0;
    c.words.push_back(std::stoull(digits.substr(begin, end - begin)));
    end = begin;
  }
  while (!c.words.empty() && c.words.back() == 0) c.words.pop_back();
  return c;
}

std::string RandomDigits(std::mt19937_64& rng, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + rng() % 10);
  s[0] = static_cast<char>('1' + rng() % 9);
  // Runs of nines and zeros stress the carries of every word boundary.
  if (rng() % 3 == 0)
    s.replace(1, static_cast<std::size_t>(n / 2), static_cast<std::size_t>(n / 2), '9');
  if (rng() % 3 == 0)
    s.replace(static_cast<std::size_t>(n / 2), static_cast<std::size_t>(n - n / 2),
              static_cast<std::size_t>(n - n / 2), '0');
  return s;
}

Natural Of(const Coefficient& c) {
  return cjd::detail::natural_of(c.words.data(), static_cast<int>(c.words.size()));
}

TEST(Natural, ConversionsProductsAndPowersAgreeWithGmp) {
  std::mt19937_64 rng(99);
  for (const int n : {1, 8, 9, 10, 16, 17, 18, 19, 35, 400}) {
    const Coefficient a = Digits(RandomDigits(rng, n));
    const Coefficient b = Digits(RandomDigits(rng, 1 + static_cast<int>(rng() % 400)));
    const Natural na = Of(a), nb = Of(b);
    ASSERT_EQ(Exact(na), a.value) << n;
    EXPECT_EQ(cjd::detail::natural_digits(na), a.value.get_str().size()) << n;
    EXPECT_EQ(Exact(cjd::detail::natural_product(na, nb)), a.value * b.value) << n;
    for (const std::uint64_t k : {1u, 2u, 7u, 10u}) {
      Natural p;
      ASSERT_TRUE(cjd::detail::natural_power(na, k, 41000, &p));
      mpz_class want;
      mpz_pow_ui(want.get_mpz_t(), a.value.get_mpz_t(), k);
      EXPECT_EQ(Exact(p), want) << n << "^" << k;
    }
  }
  EXPECT_TRUE(Of(Digits("0")).w.empty());
  // A power that may pass the limit is refused before it is formed.
  Natural p;
  EXPECT_FALSE(cjd::detail::natural_power(Of(Digits(std::string(400, '7'))), 103, 41000, &p));
}

TEST(Natural, ScaledComparisonIsExact) {
  // a 10^ea against b 10^eb: equal values written apart, values a unit apart at the last place,
  // and leading digits at different places.
  struct Row {
    const char* a;
    std::int64_t ea;
    const char* b;
    std::int64_t eb;
    int want;
  };
  const Row kRows[] = {
      {"12", 5, "1200", 3, 0},
      {"1200000000000000000001", -3, "12", 17, 1},
      {"1199999999999999999999", -3, "12", 17, -1},
      {"9", 0, "1", 1, -1},
      {"1", 1000000000, "999999999999999999999999", 999999976, 1},
      {"5", -7, "5", -7, 0},
  };
  for (const Row& r : kRows) {
    EXPECT_EQ(cjd::detail::natural_compare_scaled(Of(Digits(r.a)), r.ea, Of(Digits(r.b)), r.eb),
              r.want)
        << r.a << "e" << r.ea << " vs " << r.b << "e" << r.eb;
  }
}

}  // namespace
