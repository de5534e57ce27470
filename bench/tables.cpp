// The factorial table and the Goldbach verification, done as the demonstration run does them,
// against GMP mpz and plain 64-bit trial division.
#ifdef CJD_BENCH_GMP
#include <gmp.h>
#endif

#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include <cjd/cjd.h>
#include <cjd/plain.h>
#include "bench/bench.h"
#include "demo/sections.h"  // ss, the demo's primality test

namespace cjd_bench {
namespace {

constexpr int kLastFactorial = 200;

// ---- Factorial table: 1! .. 200!, every one written as a decimal string ---------------------

// As the demo computes it: plain arrays of 100 limbs at GM = 99, i! = i * (i-1)! with the array
// product, every factorial written with fprintpo.
void cjd_factorials(std::FILE* out) {
  std::int32_t a1[cjd::kRecordLimbs] = {};  // the factor i
  std::int32_t a2[cjd::kRecordLimbs] = {};  // i!
  std::int32_t a3[cjd::kRecordLimbs] = {};  // the product
  fuzhi(a2, 1);
  for (int i = 1; i <= kLastFactorial; ++i) {
    fuzhi(a1, i);
    xxxx(a1, a2, a3);
    fuzhi(a2, a3);
    fprintpo(out, a2);
  }
}

#ifdef CJD_BENCH_GMP
void mpz_factorials(std::FILE* out) {
  mpz_t f;
  mpz_init_set_ui(f, 1);
  for (unsigned long i = 1; i <= kLastFactorial; ++i) {
    mpz_mul_ui(f, f, i);
    mpz_out_str(out, 10, f);
    std::fputc('\n', out);
  }
  mpz_clear(f);
}

// The digit strings of both tables agree (cjd writes the digit count after each string).
bool same_factorials() {
  std::FILE* mine = std::tmpfile();
  std::FILE* theirs = std::tmpfile();
  if (mine == nullptr || theirs == nullptr) return false;
  cjd_factorials(mine);
  mpz_factorials(theirs);
  std::rewind(mine);
  std::rewind(theirs);
  char a[1024];
  char b[1024];
  bool ok = true;
  for (int i = 0; i < kLastFactorial && ok; ++i) {
    ok = std::fgets(a, sizeof a, mine) != nullptr && std::fgets(b, sizeof b, theirs) != nullptr;
    if (ok) {
      const std::size_t n = std::strlen(b) - 1;  // digits before the line end
      ok = std::strncmp(a, b, n) == 0 && (a[n] < '0' || a[n] > '9');
    }
  }
  std::fclose(mine);
  std::fclose(theirs);
  return ok;
}
#endif

void register_factorial(const Timing& t) {
  section("factorial", "Factorial table: 1!..200!, every decimal string written to /dev/null",
          "us");
  add_benchmark("factorial", "1..200", "cjd", t, [](benchmark::State& state) {
    GM = cjd::kMaxPlainWorkingLength;
#ifdef CJD_BENCH_GMP
    if (!same_factorials()) {
      state.SkipWithError("the factorials differ from GMP's");
      return;
    }
#endif
    for (auto _ : state) cjd_factorials(null_stream());
  });
#ifdef CJD_BENCH_GMP
  add_benchmark("factorial", "1..200", "mpz", t, [](benchmark::State& state) {
    for (auto _ : state) mpz_factorials(null_stream());
  });
#endif
}

// ---- Goldbach verification: the first pair (p, n - p) of primes, p = 1, 3, 5, ... -------------

// The same trial division as the demo's primality test, on the machine integer directly.
bool prime_or_one(std::uint64_t n) {
  if (n == 1 || n == 2 || n == 3) return true;
  if (n < 2 || n % 2 == 0 || n % 3 == 0) return false;
  for (std::uint64_t d = 5; d <= n / d; d += 6) {
    if (n % d == 0 || n % (d + 2) == 0) return false;
  }
  return true;
}

std::uint64_t u64_pair(std::uint64_t n) {
  std::uint64_t p = 1;
  std::uint64_t q = n - 1;
  while (!(prime_or_one(p) && prime_or_one(q))) {
    p += 2;
    q -= 2;
  }
  return p;
}

// The first prime of the pair, found once per number (the search for the largest takes a while).
std::uint64_t expected_pair(std::uint64_t n) {
  static std::map<std::uint64_t, std::uint64_t> found;
  auto it = found.find(n);
  if (it == found.end()) it = found.emplace(n, u64_pair(n)).first;
  return it->second;
}

// The record of n as the reader stores a typed integer: its digits as one integer in limbs, the
// exponent of the first digit in mi.
CJD typed_record(std::uint64_t n) {
  CJD e;
  std::memset(&e, 0, sizeof e);
  int digits = 0;
  for (std::uint64_t v = n; v != 0; v /= 10) ++digits;
  int i = 0;
  for (std::uint64_t v = n; v != 0; v /= cjd::kBase)
    e.l[i++] = static_cast<std::int32_t>(v % cjd::kBase);
  e.f_ = 0;
  e.mi = digits - 1;
  e.lew = i;
  e.le10 = digits;
  return e;
}

// As the demo searches, without its dots: the records a1 = 1 and a6 = n - 1 stepped by 2 with
// add and minus until ss finds both prime.
void cjd_pair(const CJD& n, CJD* a1, CJD* a6) {
  fuzhi(a1, 1);
  *a6 = n;
  minus(a6, 1);
  for (;;) {
    if (ss(a1) == 1 && ss(a6) == 1) break;
    add(a1, 2);
    minus(a6, 2);
  }
}

void register_goldbach(const Timing& quick, const Timing& slow) {
  section("goldbach", "Goldbach verification: the search for the first pair (dots not written)",
          "us");
  static const std::uint64_t kNumbers[] = {10000, 1000000, 99999998, 9999999999999998};
  for (const std::uint64_t n : kNumbers) {
    const Timing& t = n > 100000000 ? slow : quick;
    const std::string op = std::to_string(n);
    add_benchmark("goldbach", op, "cjd", t, [n](benchmark::State& state) {
      GM = 4;
      const CJD number = typed_record(n);
      CJD a1;
      CJD a6;
      for (auto _ : state) {
        cjd_pair(number, &a1, &a6);
        benchmark::DoNotOptimize(a1);
        benchmark::DoNotOptimize(a6);
      }
      const std::uint64_t p = expected_pair(n);
      CJD want;
      fuzhi(&want, static_cast<std::int32_t>(p));
      if (p > INT32_MAX || cmpcjd(&a1, &want) != 0) {
        state.SkipWithError("the pair differs from the one of plain trial division");
      }
    });
    add_benchmark("goldbach", op, "u64", t, [n](benchmark::State& state) {
      for (auto _ : state) {
        std::uint64_t p = u64_pair(n);
        benchmark::DoNotOptimize(p);
      }
    });
  }
}

}  // namespace

void register_tables(const Timing& quick, const Timing& slow) {
  register_factorial(quick);
  register_goldbach(quick, slow);
}

}  // namespace cjd_bench
