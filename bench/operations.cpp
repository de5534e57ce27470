// The record operations at the working lengths 40 and 4, and the same operations of the peers
// on the same values: GMP mpf and MPFR at a matching binary precision, Boost.Multiprecision
// cpp_dec_float with as many decimal digits.
//
// The operands are 1.234222234210214e16 and -2.02143421e-9 with their digits continued to 156
// (GM = 40) or 16 (GM = 4) significant digits. The cjd records are aligned once before timing:
// add, minus, cmpcjd and fprintpo align their record operands in place, and an aligned record
// stays as it is, so every iteration does the same work (checked before timing). The operands
// differ in sign, so "cmpcjd" is decided by the signs; "cmpcjd-near" compares the first operand
// with a copy changed in its fourth digit from the end.
//
// The text forms on the same operands: "to_string" writes the first operand as text
// (cjd::to_string, mpf_get_str and mpfr_get_str with every digit of the precision, Boost str()),
// "parse" reads its scientific text back (cjd::parse, mpf_set_str, mpfr_set_str, Boost's
// construction from a string). cjd::Decimal's arithmetic is timed in decimal.cpp.
#ifdef CJD_BENCH_GMP
#include <gmp.h>
#endif
#ifdef CJD_BENCH_MPFR
#include <mpfr.h>
#endif
#ifdef CJD_BENCH_BOOST
#include <boost/multiprecision/cpp_dec_float.hpp>
#endif

#include <cstdint>
#include <cstring>
#include <ios>
#include <string>

#include <cjd/cjd.h>
#include <cjd/convert.h>
#include <cjd/decimal.h>
#include "bench/bench.h"

namespace cjd_bench {
namespace {

// One working length and the matching precision of the peers.
struct Precision {
  const char* section;  // "gm40", "gm4"
  std::int32_t gm;
  int digits;  // significant decimal digits of the operands
  int bits;    // binary precision of mpf and MPFR (bits >= digits * log2(10))
};

constexpr Precision kGm40{"gm40", 40, 156, 520};
constexpr Precision kGm4{"gm4", 4, 16, 54};

// The first significant digits of the operands, continued with fixed pseudo-random digits.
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

Operand first_operand(const Precision& p) {
  return {operand_digits("1234222234210214", p.digits), 16, false};
}
Operand second_operand(const Precision& p) {
  return {operand_digits("202143421", p.digits), -9, true};
}

// The first operand with its fourth digit from the end changed (it survives alignment at GM = 4):
// same sign and exponent, so a comparison has to look at almost every digit.
Operand near_operand(const Precision& p) {
  Operand o = first_operand(p);
  char& d = o.digits[o.digits.size() - 4];
  d = d == '9' ? '0' : static_cast<char>(d + 1);
  return o;
}

// "-d.ddd...eN", for the peers' readers.
[[maybe_unused]] std::string scientific(const Operand& o) {
  return (o.negative ? "-" : "") + o.digits.substr(0, 1) + "." + o.digits.substr(1) + "e" +
         std::to_string(o.exponent);
}

// The record of the operand as a typed number is stored: the digits as one integer in limbs
// (at most GM of them), the exponent of the first digit in mi. Then aligned.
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

bool same(const CJD& a, const CJD& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---- cjd ------------------------------------------------------------------------------------

struct CjdOperands {
  CJD x, y, z, r;
};

template <class Op>
void cjd_case(const Precision& p, const char* op, const Timing& t, Op run) {
  add_benchmark(p.section, op, "cjd", t, [p, run](benchmark::State& state) {
    GM = p.gm;
    CjdOperands o;
    std::memset(&o, 0, sizeof o);
    o.x = aligned_record(first_operand(p));
    o.y = aligned_record(second_operand(p));
    o.z = aligned_record(near_operand(p));
    const CjdOperands before = o;
    run(o);
    if (!same(o.x, before.x) || !same(o.y, before.y) || !same(o.z, before.z)) {
      state.SkipWithError("the operation changed the stored form of an aligned operand");
      return;
    }
    for (auto _ : state) run(o);
  });
}

void register_cjd(const Precision& p, const Timing& t) {
  cjd_case(p, "add", t, [](CjdOperands& o) {
    add(&o.x, &o.y, &o.r);
    benchmark::DoNotOptimize(o.r);
  });
  cjd_case(p, "minus", t, [](CjdOperands& o) {
    minus(&o.x, &o.y, &o.r);
    benchmark::DoNotOptimize(o.r);
  });
  cjd_case(p, "xxxx", t, [](CjdOperands& o) {
    xxxx(&o.x, &o.y, &o.r);
    benchmark::DoNotOptimize(o.r);
  });
  cjd_case(p, "xchu", t, [](CjdOperands& o) {
    int flag = xchu(&o.x, &o.y, &o.r);
    benchmark::DoNotOptimize(flag);
    benchmark::DoNotOptimize(o.r);
  });
  cjd_case(p, "cmpcjd", t, [](CjdOperands& o) {
    int c = cmpcjd(&o.x, &o.y);
    benchmark::DoNotOptimize(c);
  });
  cjd_case(p, "cmpcjd-near", t, [](CjdOperands& o) {
    int c = cmpcjd(&o.x, &o.z);
    benchmark::DoNotOptimize(c);
  });
  cjd_case(p, "turndbl", t, [](CjdOperands& o) {
    double d = turndbl(&o.x);
    benchmark::DoNotOptimize(d);
  });
  cjd_case(p, "fprintpo", t, [](CjdOperands& o) { fprintpo(null_stream(), &o.x); });
}

// ---- cjd's C++ face -------------------------------------------------------------------------

template <class Op>
void decimal_case(const Precision& p, const char* op, const Timing& t, Op run) {
  add_benchmark(p.section, op, "cjd", t, [p, run](benchmark::State& state) {
    GM = p.gm;
    const cjd::Decimal x(aligned_record(first_operand(p)));
    const cjd::Decimal y(aligned_record(second_operand(p)));
    const std::string text = scientific(first_operand(p));
    for (auto _ : state) run(x, y, text);
  });
}

void register_decimal(const Precision& p, const Timing& t) {
  using cjd::Decimal;
  decimal_case(p, "to_string", t, [](const Decimal& x, const Decimal&, const std::string&) {
    std::string s = cjd::to_string(x.record());
    benchmark::DoNotOptimize(s);
  });
  decimal_case(p, "parse", t, [](const Decimal&, const Decimal&, const std::string& text) {
    CJD r;
    const cjd::ParseResult ok = cjd::parse(text, &r);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(r);
  });
}

// ---- GMP mpf --------------------------------------------------------------------------------
#ifdef CJD_BENCH_GMP

struct MpfOperands {
  mpf_t x, y, z, r;
  explicit MpfOperands(const Precision& p) {
    for (mpf_ptr v : {x, y, z, r}) mpf_init2(v, static_cast<mp_bitcnt_t>(p.bits));
    mpf_set_str(x, scientific(first_operand(p)).c_str(), 10);
    mpf_set_str(y, scientific(second_operand(p)).c_str(), 10);
    mpf_set_str(z, scientific(near_operand(p)).c_str(), 10);
  }
  ~MpfOperands() {
    for (mpf_ptr v : {x, y, z, r}) mpf_clear(v);
  }
  MpfOperands(const MpfOperands&) = delete;
  MpfOperands& operator=(const MpfOperands&) = delete;
};

template <class Op>
void mpf_case(const Precision& p, const char* op, const Timing& t, Op run) {
  add_benchmark(p.section, op, "mpf", t, [p, run](benchmark::State& state) {
    MpfOperands o(p);
    for (auto _ : state) run(o, p);
  });
}

void register_mpf(const Precision& p, const Timing& t) {
  mpf_case(p, "add", t, [](MpfOperands& o, const Precision&) {
    mpf_add(o.r, o.x, o.y);
    benchmark::ClobberMemory();
  });
  mpf_case(p, "minus", t, [](MpfOperands& o, const Precision&) {
    mpf_sub(o.r, o.x, o.y);
    benchmark::ClobberMemory();
  });
  mpf_case(p, "xxxx", t, [](MpfOperands& o, const Precision&) {
    mpf_mul(o.r, o.x, o.y);
    benchmark::ClobberMemory();
  });
  mpf_case(p, "xchu", t, [](MpfOperands& o, const Precision&) {
    mpf_div(o.r, o.x, o.y);
    benchmark::ClobberMemory();
  });
  mpf_case(p, "cmpcjd", t, [](MpfOperands& o, const Precision&) {
    int c = mpf_cmp(o.x, o.y);
    benchmark::DoNotOptimize(c);
  });
  mpf_case(p, "cmpcjd-near", t, [](MpfOperands& o, const Precision&) {
    int c = mpf_cmp(o.x, o.z);
    benchmark::DoNotOptimize(c);
  });
  mpf_case(p, "turndbl", t, [](MpfOperands& o, const Precision&) {
    double d = mpf_get_d(o.x);
    benchmark::DoNotOptimize(d);
  });
  mpf_case(p, "fprintpo", t, [](MpfOperands& o, const Precision& q) {
    mpf_out_str(null_stream(), 10, static_cast<std::size_t>(q.digits), o.x);
    std::fputc('\n', null_stream());
  });
  mpf_case(p, "to_string", t, [](MpfOperands& o, const Precision&) {
    mp_exp_t exp;
    char* s = mpf_get_str(nullptr, &exp, 10, 0, o.x);
    benchmark::DoNotOptimize(s);
    void (*release)(void*, std::size_t);
    mp_get_memory_functions(nullptr, nullptr, &release);
    release(s, std::strlen(s) + 1);
  });
  const std::string text = scientific(first_operand(p));
  mpf_case(p, "parse", t, [text](MpfOperands& o, const Precision&) {
    int rc = mpf_set_str(o.r, text.c_str(), 10);
    benchmark::DoNotOptimize(rc);
    benchmark::ClobberMemory();
  });
}

#endif

// ---- MPFR -----------------------------------------------------------------------------------
#ifdef CJD_BENCH_MPFR

// Rounding toward zero, as cjd truncates.
constexpr mpfr_rnd_t kRound = MPFR_RNDZ;

struct MpfrOperands {
  mpfr_t x, y, z, r;
  explicit MpfrOperands(const Precision& p) {
    for (mpfr_ptr v : {x, y, z, r}) mpfr_init2(v, static_cast<mpfr_prec_t>(p.bits));
    mpfr_set_str(x, scientific(first_operand(p)).c_str(), 10, MPFR_RNDN);
    mpfr_set_str(y, scientific(second_operand(p)).c_str(), 10, MPFR_RNDN);
    mpfr_set_str(z, scientific(near_operand(p)).c_str(), 10, MPFR_RNDN);
  }
  ~MpfrOperands() {
    for (mpfr_ptr v : {x, y, z, r}) mpfr_clear(v);
  }
  MpfrOperands(const MpfrOperands&) = delete;
  MpfrOperands& operator=(const MpfrOperands&) = delete;
};

template <class Op>
void mpfr_case(const Precision& p, const char* op, const Timing& t, Op run) {
  add_benchmark(p.section, op, "mpfr", t, [p, run](benchmark::State& state) {
    MpfrOperands o(p);
    for (auto _ : state) run(o, p);
  });
}

void register_mpfr(const Precision& p, const Timing& t) {
  mpfr_case(p, "add", t, [](MpfrOperands& o, const Precision&) {
    mpfr_add(o.r, o.x, o.y, kRound);
    benchmark::ClobberMemory();
  });
  mpfr_case(p, "minus", t, [](MpfrOperands& o, const Precision&) {
    mpfr_sub(o.r, o.x, o.y, kRound);
    benchmark::ClobberMemory();
  });
  mpfr_case(p, "xxxx", t, [](MpfrOperands& o, const Precision&) {
    mpfr_mul(o.r, o.x, o.y, kRound);
    benchmark::ClobberMemory();
  });
  mpfr_case(p, "xchu", t, [](MpfrOperands& o, const Precision&) {
    mpfr_div(o.r, o.x, o.y, kRound);
    benchmark::ClobberMemory();
  });
  mpfr_case(p, "cmpcjd", t, [](MpfrOperands& o, const Precision&) {
    int c = mpfr_cmp(o.x, o.y);
    benchmark::DoNotOptimize(c);
  });
  mpfr_case(p, "cmpcjd-near", t, [](MpfrOperands& o, const Precision&) {
    int c = mpfr_cmp(o.x, o.z);
    benchmark::DoNotOptimize(c);
  });
  mpfr_case(p, "turndbl", t, [](MpfrOperands& o, const Precision&) {
    double d = mpfr_get_d(o.x, kRound);
    benchmark::DoNotOptimize(d);
  });
  mpfr_case(p, "fprintpo", t, [](MpfrOperands& o, const Precision& q) {
    mpfr_out_str(null_stream(), 10, static_cast<std::size_t>(q.digits), o.x, kRound);
    std::fputc('\n', null_stream());
  });
  mpfr_case(p, "to_string", t, [](MpfrOperands& o, const Precision&) {
    mpfr_exp_t exp;
    char* s = mpfr_get_str(nullptr, &exp, 10, 0, o.x, kRound);
    benchmark::DoNotOptimize(s);
    mpfr_free_str(s);
  });
  const std::string text = scientific(first_operand(p));
  mpfr_case(p, "parse", t, [text](MpfrOperands& o, const Precision&) {
    int rc = mpfr_set_str(o.r, text.c_str(), 10, kRound);
    benchmark::DoNotOptimize(rc);
    benchmark::ClobberMemory();
  });
}

#endif

// ---- Boost.Multiprecision cpp_dec_float -------------------------------------------------------
#ifdef CJD_BENCH_BOOST

template <unsigned Digits>
using Decimal = boost::multiprecision::number<boost::multiprecision::cpp_dec_float<Digits>>;

// The second operand is y, or the near operand z for "cmpcjd-near".
template <class Number, class Op>
void boost_case(const Precision& p, const char* op, const Timing& t, Op run) {
  const bool near = std::string(op) == "cmpcjd-near";
  add_benchmark(p.section, op, "boost", t, [p, run, near](benchmark::State& state) {
    const Number x(scientific(first_operand(p)));
    const Number y(scientific(near ? near_operand(p) : second_operand(p)));
    Number r;
    for (auto _ : state) run(x, y, r, p);
  });
}

template <class Number>
void register_boost(const Precision& p, const Timing& t) {
  using N = Number;
  boost_case<N>(p, "add", t, [](const N& x, const N& y, N& r, const Precision&) {
    r = x + y;
    benchmark::DoNotOptimize(r);
  });
  boost_case<N>(p, "minus", t, [](const N& x, const N& y, N& r, const Precision&) {
    r = x - y;
    benchmark::DoNotOptimize(r);
  });
  boost_case<N>(p, "xxxx", t, [](const N& x, const N& y, N& r, const Precision&) {
    r = x * y;
    benchmark::DoNotOptimize(r);
  });
  boost_case<N>(p, "xchu", t, [](const N& x, const N& y, N& r, const Precision&) {
    r = x / y;
    benchmark::DoNotOptimize(r);
  });
  boost_case<N>(p, "cmpcjd", t, [](const N& x, const N& y, N&, const Precision&) {
    int c = x.compare(y);
    benchmark::DoNotOptimize(c);
  });
  boost_case<N>(p, "cmpcjd-near", t, [](const N& x, const N& z, N&, const Precision&) {
    int c = x.compare(z);
    benchmark::DoNotOptimize(c);
  });
  boost_case<N>(p, "turndbl", t, [](const N& x, const N&, N&, const Precision&) {
    double d = x.template convert_to<double>();
    benchmark::DoNotOptimize(d);
  });
  boost_case<N>(p, "fprintpo", t, [](const N& x, const N&, N&, const Precision& q) {
    const std::string s = x.str(q.digits, std::ios_base::scientific);
    std::fwrite(s.data(), 1, s.size(), null_stream());
    std::fputc('\n', null_stream());
  });
  boost_case<N>(p, "to_string", t, [](const N& x, const N&, N&, const Precision&) {
    std::string s = x.str();
    benchmark::DoNotOptimize(s);
  });
  const std::string text = scientific(first_operand(p));
  boost_case<N>(p, "parse", t, [text](const N&, const N&, N& r, const Precision&) {
    r = N(text);
    benchmark::DoNotOptimize(r);
  });
}

#endif

void register_precision(const Precision& p, const Timing& t) {
  register_cjd(p, t);
  register_decimal(p, t);
#ifdef CJD_BENCH_GMP
  register_mpf(p, t);
#endif
#ifdef CJD_BENCH_MPFR
  register_mpfr(p, t);
#endif
#ifdef CJD_BENCH_BOOST
  if (p.gm == kGm40.gm) {
    register_boost<Decimal<156>>(p, t);
  } else {
    register_boost<Decimal<16>>(p, t);
  }
#endif
}

}  // namespace

// The rows of cjd::Decimal (decimal.cpp).
void register_decimal_type(const Timing& timing);
// The functions of cjd::Decimal beside the peers' (functions.cpp).
void register_functions(const Timing& timing);

void register_operations(const Timing& timing) {
  section("gm40",
          "GM = 40: 156 digits (mpf and MPFR at 520 bits, Boost cpp_dec_float<156>); "
          "one operation",
          "ns");
  section("gm4",
          "GM = 4: 16 digits (mpf and MPFR at 54 bits, Boost cpp_dec_float<16>); one operation",
          "ns");
  register_precision(kGm40, timing);
  register_precision(kGm4, timing);
  register_decimal_type(timing);
  register_functions(timing);
}

}  // namespace cjd_bench
