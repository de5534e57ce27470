// cjd::Decimal beside the C-style functions and beside the peers' decimal and binary types.
//
// "decimal156" and "decimal16": Decimal's + - * / at context digits 156 and 16 (the row's "cjd")
// against add, minus, xxxx and xchu on the same operands at GM = 40 and GM = 4 (its "c-style"),
// so that the summary's ratio cjd/c-style is the cost of the value type: one rounding to the
// context, a fresh result (on the heap beyond 32 digits) and the thread's context read and
// flagged each time. The operands are those of operations.cpp, made the same way: the records
// of 1.234222234210214e16 and -2.02143421e-9 continued to 156 or 16 digits, aligned, and the
// Decimal operands read from those records with Decimal(const CJD&). "exact_quotient" times the
// exact long division that Decimal's / runs before rounding, on the same words, alone.
//
// "money": a million prices as text ("123.45": two decimals, 1 to 6 integer digits, from a fixed
// seed) read, summed, each multiplied by 1.0825 and rounded half-even to cents, each written with
// two decimals. One pass per library (cjd::Decimal at its default 28 digits, Boost cpp_dec_float
// at 28 digits, MPFR at 96 bits); the value arrays exist before the pass, so no library pays for
// holding a million values, only for the work. Every result is checked against integer cents
// afterwards; MPFR's binary values can miss a tie at half a cent, which is counted ("wrong"),
// not an error. Counters: ns per value of each phase and the bytes a value takes (its sizeof
// and the heap block it owns). bench/money.py does the same work with Python's decimal module.
#ifdef CJD_BENCH_GMP
#include <gmp.h>
#endif
#ifdef CJD_BENCH_MPFR
#include <mpfr.h>
#endif
#ifdef CJD_BENCH_BOOST
#include <boost/multiprecision/cpp_dec_float.hpp>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include <cjd/cjd.h>
#include <cjd/convert.h>
#include <cjd/decimal.h>
#include "bench/bench.h"
#include "kernel/coefficients.h"
#include "number/decimal_internal.h"
#include "number/quotient.h"

namespace cjd_bench {

void register_decimal_type(const Timing& timing);

namespace {

// ---- Decimal and the C-style functions on the same operands ------------------------------

struct Width {
  const char* section;
  std::int32_t gm;  // working length of the C-style functions
  int digits;       // the operands' digits and Decimal's context precision
};

constexpr Width kWide{"decimal156", 40, 156};
constexpr Width kNarrow{"decimal16", 4, 16};

// As operations.cpp: the first significant digits, continued with fixed pseudo-random digits.
std::string operand_digits(const char* head, int digits) {
  std::string s = head;
  std::uint32_t state = 20240613;
  while (static_cast<int>(s.size()) < digits) {
    state = state * 1103515245u + 12345u;
    s.push_back(static_cast<char>('0' + (state >> 16) % 10));
  }
  s.resize(static_cast<std::size_t>(digits));
  return s;
}

struct Operand {
  std::string digits;  // significant digits, the first one non-zero
  int exponent;        // decimal exponent of the first digit
  bool negative;
};

Operand first_operand(const Width& w) {
  return {operand_digits("1234222234210214", w.digits), 16, false};
}
Operand second_operand(const Width& w) {
  return {operand_digits("202143421", w.digits), -9, true};
}

// As operations.cpp: the digits as one integer in limbs, the exponent of the first digit in mi,
// then aligned (GM must be set).
CJD aligned_record(const Operand& o) {
  CJD e;
  std::memset(&e, 0, sizeof e);
  const int n = static_cast<int>(o.digits.size());
  for (int i = 0; 4 * i < n; ++i) {
    const int end = n - 4 * i;
    const int begin = end >= 4 ? end - 4 : 0;
    const std::int32_t v = std::stoi(
        o.digits.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
    e.l[i] = o.negative ? -v : v;
  }
  e.f_ = o.negative ? 1 : 0;
  e.mi = o.exponent;
  e.lew = (n + 3) / 4;
  e.le10 = n;
  zhengli(&e);
  return e;
}

struct Values {
  cjd::Decimal x, y, r;
};

// Decimal at the width's precision, on operands read from the aligned records (at GM = 4 a
// record keeps 13 to 16 of the operand's digits, so these are the records' values); checked
// first to be the values that the records' text gives.
template <class Op>
void value_case(const Width& w, const char* op, const Timing& t, Op run) {
  add_benchmark(w.section, op, "cjd", t, [w, run](benchmark::State& state) {
    GM = w.gm;
    cjd::Context c;
    c.digits = w.digits;
    const cjd::LocalContext guard(c);
    const CJD x = aligned_record(first_operand(w));
    const CJD y = aligned_record(second_operand(w));
    Values v;
    v.x = cjd::Decimal(x);
    v.y = cjd::Decimal(y);
    if (v.x != cjd::Decimal(cjd::to_string(x)) || v.y != cjd::Decimal(cjd::to_string(y))) {
      state.SkipWithError("an operand read from its record is not the record's value");
      return;
    }
    for (auto _ : state) run(v);
  });
}

struct Records {
  CJD x, y, r;
};

// The C-style function on the aligned records, as operations.cpp times it.
template <class Op>
void record_case(const Width& w, const char* op, const Timing& t, Op run) {
  add_benchmark(w.section, op, "c-style", t, [w, run](benchmark::State& state) {
    GM = w.gm;
    Records o;
    std::memset(&o, 0, sizeof o);
    o.x = aligned_record(first_operand(w));
    o.y = aligned_record(second_operand(w));
    const Records before = o;
    run(o);
    if (std::memcmp(&o.x, &before.x, sizeof o.x) != 0 ||
        std::memcmp(&o.y, &before.y, sizeof o.y) != 0) {
      state.SkipWithError("the operation changed the stored form of an aligned operand");
      return;
    }
    for (auto _ : state) run(o);
  });
}

void register_width(const Width& w, const Timing& t) {
  value_case(w, "add", t, [](Values& v) {
    v.r = v.x + v.y;
    benchmark::DoNotOptimize(v.r);
  });
  record_case(w, "add", t, [](Records& o) {
    add(&o.x, &o.y, &o.r);
    benchmark::DoNotOptimize(o.r);
  });
  value_case(w, "minus", t, [](Values& v) {
    v.r = v.x - v.y;
    benchmark::DoNotOptimize(v.r);
  });
  record_case(w, "minus", t, [](Records& o) {
    minus(&o.x, &o.y, &o.r);
    benchmark::DoNotOptimize(o.r);
  });
  value_case(w, "xxxx", t, [](Values& v) {
    v.r = v.x * v.y;
    benchmark::DoNotOptimize(v.r);
  });
  record_case(w, "xxxx", t, [](Records& o) {
    xxxx(&o.x, &o.y, &o.r);
    benchmark::DoNotOptimize(o.r);
  });
  value_case(w, "xchu", t, [](Values& v) {
    v.r = v.x / v.y;
    benchmark::DoNotOptimize(v.r);
  });
  record_case(w, "xchu", t, [](Records& o) {
    int flag = xchu(&o.x, &o.y, &o.r);
    benchmark::DoNotOptimize(flag);
    benchmark::DoNotOptimize(o.r);
  });

  // The quotient's digits as Decimal's / asks for them: floor(x * 10^s / y) with s giving
  // digits + 1 quotient digits, before any rounding.
  add_benchmark(w.section, "exact_quotient", "cjd", t, [w](benchmark::State& state) {
    GM = w.gm;
    const cjd::Decimal x(aligned_record(first_operand(w)));
    const cjd::Decimal y(aligned_record(second_operand(w)));
    const std::uint64_t* a = cjd::DecimalAccess::words(x);
    const std::uint64_t* b = cjd::DecimalAccess::words(y);
    const int na = cjd::DecimalAccess::size(x), nb = cjd::DecimalAccess::size(y);
    const int s = std::max(0, w.digits + 1 + cjd::detail::coefficient_digits(b, nb) -
                                  cjd::detail::coefficient_digits(a, na));
    std::uint64_t q[cjd::detail::kMaxWorkWords];
    for (auto _ : state) {
      bool remainder = false;
      int n = cjd::detail::exact_quotient(a, na, s, b, nb, q, &remainder);
      benchmark::DoNotOptimize(n);
      benchmark::DoNotOptimize(remainder);
      benchmark::ClobberMemory();
    }
  });
}

// ---- The money workload -------------------------------------------------------------------

constexpr int kPrices = 1000000;
constexpr std::uint64_t kSeed = 20240613;
// The rate as a rational: 1.0825 = 10825 / 10000.
constexpr const char* kRate = "1.0825";
constexpr std::int64_t kRateNumerator = 10825;
constexpr std::int64_t kRateDenominator = 10000;

// splitmix64: a fixed stream that bench/money.py reproduces exactly.
struct SplitMix {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = state += 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
};

// Cents (c >= 0) as money text: the units, a point and two digits.
std::string cents_text(std::int64_t c) {
  std::string text = std::to_string(c / 100) + (c % 100 < 10 ? ".0" : ".");
  return text + std::to_string(c % 100);
}

// The prices and the expected results, from integer cents: the sum, and each price times
// 10825 / 10000 rounded half-even to a whole cent.
struct Prices {
  std::vector<std::string> text;
  std::string total;               // the sum of the prices
  std::vector<std::string> taxed;  // each price at the rate, to the cent
};

Prices make_prices() {
  Prices p;
  p.text.reserve(kPrices);
  p.taxed.reserve(kPrices);
  SplitMix g{kSeed};
  std::int64_t total = 0;
  for (int i = 0; i < kPrices; ++i) {
    const int digits = 1 + static_cast<int>(g.next() % 6);
    std::uint64_t low = 1;
    for (int k = 1; k < digits; ++k) low *= 10;
    // One digit: 0 .. 9; more: no leading zero.
    const std::uint64_t whole = digits == 1 ? g.next() % 10 : low + g.next() % (9 * low);
    const std::int64_t cents = static_cast<std::int64_t>(whole * 100 + g.next() % 100);
    p.text.push_back(cents_text(cents));
    total += cents;
    const std::int64_t scaled = cents * kRateNumerator;
    std::int64_t q = scaled / kRateDenominator;
    const std::int64_t r = scaled % kRateDenominator;
    if (2 * r > kRateDenominator || (2 * r == kRateDenominator && q % 2 == 1)) ++q;
    p.taxed.push_back(cents_text(q));
  }
  p.total = cents_text(total);
  return p;
}

const Prices& prices() {
  static const Prices p = make_prices();
  return p;
}

// CPU time of the process (the machine may be shared: wall time would count the others).
using Tick = std::clock_t;

// CPU time per value of the phases of the last pass, and its results.
struct Pass {
  double parse = 0, sum = 0, round = 0, format = 0;  // ns per value
  std::string total;
  std::vector<std::string> taxed = std::vector<std::string>(kPrices);
};

double ns_per_value(Tick from, Tick to) {
  return static_cast<double>(to - from) * 1e9 / CLOCKS_PER_SEC / kPrices;
}

// The counters of a money row and the check of its results: a wrong total or a wrong cent is
// an error when `exact` (a decimal type has every input and result exactly), counted otherwise.
void report(benchmark::State& state, const Pass& pass, double bytes, bool exact) {
  const Prices& p = prices();
  int wrong = 0;
  for (int i = 0; i < kPrices; ++i) wrong += pass.taxed[i] != p.taxed[i] ? 1 : 0;
  const bool total_ok = pass.total == p.total;
  state.counters["parse"] = pass.parse;
  state.counters["sum"] = pass.sum;
  state.counters["rate+round"] = pass.round;
  state.counters["format"] = pass.format;
  state.counters["bytes/value"] = bytes;
  state.counters["wrong"] = wrong + (total_ok ? 0 : 1);
  if (exact && (wrong != 0 || !total_ok)) {
    state.SkipWithError(total_ok ? "a price at the rate is not the right cent"
                                 : "the sum of the prices is not the right total");
  }
}

// Writes a value with two decimals through an ostream, as an application would.
template <class T>
void write_cents(std::ostringstream& os, const T& v, std::string* out) {
  os.str(std::string());
  os << v;
  *out = os.str();
}

void register_money_cjd(const Timing& t) {
  add_benchmark("money", "1e6 prices", "cjd", t, [](benchmark::State& state) {
    const Prices& p = prices();
    // Money at the default precision: 28 digits, half-even.
    const cjd::LocalContext guard(cjd::Context{});
    std::vector<cjd::Decimal> values(kPrices), taxed(kPrices);
    const cjd::Decimal rate(kRate);
    std::ostringstream os;
    os << std::fixed << std::setprecision(2);
    Pass pass;
    for (auto _ : state) {
      const Tick t0 = std::clock();
      for (int i = 0; i < kPrices; ++i) values[i] = cjd::Decimal(p.text[i]);
      const Tick t1 = std::clock();
      cjd::Decimal total;
      for (const cjd::Decimal& v : values) total += v;
      const Tick t2 = std::clock();
      for (int i = 0; i < kPrices; ++i) {
        taxed[i] = cjd::round(values[i] * rate, 2, cjd::Rounding::half_even);
      }
      const Tick t3 = std::clock();
      for (int i = 0; i < kPrices; ++i) write_cents(os, taxed[i], &pass.taxed[i]);
      const Tick t4 = std::clock();
      write_cents(os, total, &pass.total);
      pass.parse = ns_per_value(t0, t1);
      pass.sum = ns_per_value(t1, t2);
      pass.round = ns_per_value(t2, t3);
      pass.format = ns_per_value(t3, t4);
    }
    // Heap words beyond the two the object holds (none up to 32 digits).
    double heap = 0;
    for (const cjd::Decimal& v : values) {
      const int n = cjd::DecimalAccess::size(v);
      if (n > 2) heap += 8.0 * n;
    }
    report(state, pass, sizeof(cjd::Decimal) + heap / kPrices, true);
  });
}

#ifdef CJD_BENCH_BOOST

using Boost28 = boost::multiprecision::number<boost::multiprecision::cpp_dec_float<28>>;

// Half-even to cents with what cpp_dec_float offers (its round() takes ties away from zero):
// the cents' floor, then up when the rest is above a half, or a half on an odd floor. Exact:
// every value here has a few digits in a decimal type.
Boost28 cents_half_even(const Boost28& x) {
  static const Boost28 kHalf("0.5");
  const Boost28 scaled = x * 100;
  Boost28 whole = boost::multiprecision::floor(scaled);
  const Boost28 rest = scaled - whole;
  if (rest > kHalf || (rest == kHalf && boost::multiprecision::floor(whole / 2) * 2 != whole)) {
    whole += 1;
  }
  return whole / 100;
}

void register_money_boost(const Timing& t) {
  add_benchmark("money", "1e6 prices", "boost", t, [](benchmark::State& state) {
    const Prices& p = prices();
    std::vector<Boost28> values(kPrices), taxed(kPrices);
    const Boost28 rate(kRate);
    std::ostringstream os;
    os << std::fixed << std::setprecision(2);
    Pass pass;
    for (auto _ : state) {
      const Tick t0 = std::clock();
      for (int i = 0; i < kPrices; ++i) values[i] = Boost28(p.text[i]);
      const Tick t1 = std::clock();
      Boost28 total = 0;
      for (const Boost28& v : values) total += v;
      const Tick t2 = std::clock();
      for (int i = 0; i < kPrices; ++i) taxed[i] = cents_half_even(values[i] * rate);
      const Tick t3 = std::clock();
      for (int i = 0; i < kPrices; ++i) write_cents(os, taxed[i], &pass.taxed[i]);
      const Tick t4 = std::clock();
      write_cents(os, total, &pass.total);
      pass.parse = ns_per_value(t0, t1);
      pass.sum = ns_per_value(t1, t2);
      pass.round = ns_per_value(t2, t3);
      pass.format = ns_per_value(t3, t4);
    }
    // cpp_dec_float keeps its digits in a fixed array inside the object: no heap.
    report(state, pass, sizeof(Boost28), true);
  });
}

#endif

#ifdef CJD_BENCH_MPFR

constexpr mpfr_prec_t kMoneyBits = 96;

// The bytes GMP's allocator is asked for while counting (MPFR allocates through it).
std::size_t& counted_bytes() {
  static std::size_t n = 0;
  return n;
}
void* (*plain_allocate)(std::size_t);
void* counting_allocate(std::size_t n) {
  counted_bytes() += n;
  return plain_allocate(n);
}

// The heap block of one mpfr_t at the money precision, as mpfr_init2 asks for it.
std::size_t mpfr_heap_bytes() {
  void* (*reallocate)(void*, std::size_t, std::size_t) = nullptr;
  void (*release)(void*, std::size_t) = nullptr;
  mp_get_memory_functions(&plain_allocate, &reallocate, &release);
  mp_set_memory_functions(counting_allocate, reallocate, release);
  counted_bytes() = 0;
  mpfr_t x;
  mpfr_init2(x, kMoneyBits);
  const std::size_t n = counted_bytes();
  mp_set_memory_functions(plain_allocate, reallocate, release);
  mpfr_clear(x);
  return n;
}

// A million initialised mpfr_t, cleared at the end.
struct MpfrArray {
  std::vector<__mpfr_struct> v = std::vector<__mpfr_struct>(kPrices);
  MpfrArray() {
    for (__mpfr_struct& x : v) mpfr_init2(&x, kMoneyBits);
  }
  ~MpfrArray() {
    for (__mpfr_struct& x : v) mpfr_clear(&x);
  }
  MpfrArray(const MpfrArray&) = delete;
  MpfrArray& operator=(const MpfrArray&) = delete;
};

void register_money_mpfr(const Timing& t) {
  add_benchmark("money", "1e6 prices", "mpfr", t, [](benchmark::State& state) {
    const Prices& p = prices();
    MpfrArray values, taxed;
    mpfr_t rate, total, scaled;
    for (mpfr_ptr x : {rate, total, scaled}) mpfr_init2(x, kMoneyBits);
    mpfr_set_str(rate, kRate, 10, MPFR_RNDN);
    char buf[64];
    Pass pass;
    for (auto _ : state) {
      const Tick t0 = std::clock();
      for (int i = 0; i < kPrices; ++i) {
        mpfr_strtofr(&values.v[i], p.text[i].c_str(), nullptr, 10, MPFR_RNDN);
      }
      const Tick t1 = std::clock();
      mpfr_set_zero(total, 1);
      for (__mpfr_struct& v : values.v) mpfr_add(total, total, &v, MPFR_RNDN);
      const Tick t2 = std::clock();
      // To cents: x * rate * 100 to the nearest integer, ties to even, then / 100.
      for (int i = 0; i < kPrices; ++i) {
        mpfr_mul(scaled, &values.v[i], rate, MPFR_RNDN);
        mpfr_mul_ui(scaled, scaled, 100, MPFR_RNDN);
        mpfr_rint(scaled, scaled, MPFR_RNDN);
        mpfr_div_ui(&taxed.v[i], scaled, 100, MPFR_RNDN);
      }
      const Tick t3 = std::clock();
      for (int i = 0; i < kPrices; ++i) {
        mpfr_snprintf(buf, sizeof buf, "%.2Rf", &taxed.v[i]);
        pass.taxed[i] = buf;
      }
      const Tick t4 = std::clock();
      mpfr_snprintf(buf, sizeof buf, "%.2Rf", total);
      pass.total = buf;
      pass.parse = ns_per_value(t0, t1);
      pass.sum = ns_per_value(t1, t2);
      pass.round = ns_per_value(t2, t3);
      pass.format = ns_per_value(t3, t4);
    }
    for (mpfr_ptr x : {rate, total, scaled}) mpfr_clear(x);
    report(state, pass, static_cast<double>(sizeof(mpfr_t) + mpfr_heap_bytes()), false);
  });
}

#endif

}  // namespace

void register_decimal_type(const Timing& timing) {
  section(kWide.section,
          "cjd::Decimal at context digits 156 (cjd) against the C-style functions at GM = 40 "
          "(c-style), same operands; one operation",
          "ns");
  section(kNarrow.section,
          "cjd::Decimal at context digits 16 (cjd) against the C-style functions at GM = 4 "
          "(c-style), same operands; one operation",
          "ns");
  register_width(kWide, timing);
  register_width(kNarrow, timing);

  // A pass over a million values is long enough to time once per repetition.
  const Timing once{timing.repetitions, 0};
  section("money",
          "Money: 1e6 price strings read, summed, times 1.0825 rounded half-even to cents, "
          "written (cjd::Decimal 28 digits, Boost cpp_dec_float<28>, MPFR 96 bits); "
          "ms per pass = ns per value",
          "ms");
  register_money_cjd(once);
#ifdef CJD_BENCH_BOOST
  register_money_boost(once);
#endif
#ifdef CJD_BENCH_MPFR
  register_money_mpfr(once);
#endif
}

}  // namespace cjd_bench
