// The functions of cjd::Decimal (sqrt, exp, log, pow) beside the same functions of the peers.
//
// "functions50", "functions156", "functions360": cjd::sqrt, exp, log and pow at context digits
// 50, 156 and 360 (the row's "cjd"), Boost's cpp_dec_float<50>, <156>, <360> ("boost") and MPFR
// at digits * 3.33 bits rounded up, 167, 520 and 1199 ("mpfr"), on the same arguments: x is
// 1.2345678901 continued with fixed pseudo-random digits to the precision, so that every digit
// is taken; sqrt and log take 7x (8.64..., exact: it keeps the precision's digits), exp takes x,
// and pow takes 7x to the power y, 2.5 continued with pseudo-random digits to the precision, so
// that the power is never exact and never short. Each peer's result is first checked to lie
// within a few units of the last digit of cjd's correctly rounded one; a result farther away is
// reported (a "mismatch" counter in the row and a line on stderr), not an error, because the
// peers do not promise correct rounding at a decimal precision.
//
// bench/functions.py times the same functions on the same arguments with Python's decimal module.
#ifdef CJD_BENCH_MPFR
#include <mpfr.h>
#endif
#ifdef CJD_BENCH_BOOST
#include <boost/multiprecision/cpp_dec_float.hpp>
#endif

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include <cjd/decimal.h>
#include <cjd/functions.h>
#include "bench/bench.h"

namespace cjd_bench {

void register_functions(const Timing& timing);

namespace {

struct Level {
  const char* section;
  int digits;  // cjd's context precision, Boost's digits10 and the arguments' digits
};

constexpr Level kLevels[] = {{"functions50", 50}, {"functions156", 156}, {"functions360", 360}};

// MPFR's precision for a level: the digits times 3.33 (a little above log2(10)), rounded up.
long mpfr_bits(int digits) {
  return (static_cast<long>(digits) * 333 + 99) / 100;
}

// The head's digits (with its point) continued with fixed pseudo-random digits until there are
// `digits` significant digits. bench/functions.py makes the same digits from the same seed.
std::string argument_text(const char* head, std::uint32_t seed, int digits) {
  std::string s = head;
  int count = 0;
  for (char c : s) count += c >= '0' && c <= '9' ? 1 : 0;
  std::uint32_t state = seed;
  for (; count < digits; ++count) {
    state = state * 1103515245u + 12345u;
    s.push_back(static_cast<char>('0' + (state >> 16) % 10));
  }
  return s;
}

// A text of digits with one point times 7, exactly (the same digits after the point).
std::string times_seven(const std::string& text) {
  std::string out(text.size(), '0');
  int carry = 0;
  for (std::size_t i = text.size(); i-- > 0;) {
    if (text[i] == '.') {
      out[i] = '.';
      continue;
    }
    const int v = (text[i] - '0') * 7 + carry;
    out[i] = static_cast<char>('0' + v % 10);
    carry = v / 10;
  }
  if (carry != 0) out.insert(out.begin(), static_cast<char>('0' + carry));
  return out;
}

// The arguments of a level as text, read by each library at its own precision.
struct Arguments {
  std::string x;      // exp's argument, 1.2345678901...
  std::string seven;  // sqrt's, log's and pow's base: 7x
  std::string y;      // pow's exponent, 2.5...
};

Arguments arguments(int digits) {
  Arguments a;
  a.x = argument_text("1.2345678901", 20240613u, digits);
  a.seven = times_seven(a.x);
  a.y = argument_text("2.5", 19700101u, digits);
  return a;
}

enum class Function { sqrt, exp, log, pow };

constexpr Function kFunctions[] = {Function::sqrt, Function::exp, Function::log, Function::pow};

const char* name_of(Function f) {
  switch (f) {
    case Function::sqrt:
      return "sqrt";
    case Function::exp:
      return "exp";
    case Function::log:
      return "log";
    case Function::pow:
      return "pow";
  }
  return "?";
}

// cjd's operands and result: the function runs at the level's context, set by the caller.
struct CjdCall {
  cjd::Decimal a, b, r;
};

CjdCall cjd_call(Function f, int digits) {
  const Arguments args = arguments(digits);
  CjdCall c;
  c.a = cjd::Decimal(f == Function::exp ? args.x : args.seven);
  c.b = cjd::Decimal(args.y);
  return c;
}

void run_cjd(Function f, CjdCall& c) {
  switch (f) {
    case Function::sqrt:
      c.r = cjd::sqrt(c.a);
      break;
    case Function::exp:
      c.r = cjd::exp(c.a);
      break;
    case Function::log:
      c.r = cjd::log(c.a);
      break;
    case Function::pow:
      c.r = cjd::pow(c.a, c.b);
      break;
  }
}

// cjd's result at the level's precision, the reference for the peers' results.
cjd::Decimal cjd_result(Function f, int digits) {
  cjd::Context ctx;
  ctx.digits = digits;
  const cjd::LocalContext guard(ctx);
  CjdCall c = cjd_call(f, digits);
  run_cjd(f, c);
  return c.r;
}

// How far a peer's result may lie from cjd's, in units of the last of cjd's digits: cjd's is
// correctly rounded, within half a unit, and a peer working at a few more digits (or bits) lands
// within a unit or two of it unless its function loses accuracy.
constexpr int kUnits = 4;

// Checks the peer's result, written in decimal with a few more digits than the level's, against
// cjd's; reports a disagreement without stopping the benchmark.
void check_peer(benchmark::State& state, Function f, int digits, const char* peer,
                const std::string& text) {
  const cjd::Decimal mine = cjd_result(f, digits);
  // Both values are exact here: the difference takes the room of the longest value.
  cjd::Context wide;
  wide.digits = cjd::kMaxDigits;
  const cjd::LocalContext guard(wide);
  const cjd::Decimal theirs(text);
  const cjd::Decimal unit("1e" +
                          std::to_string(static_cast<long>(mine.leading_exponent()) - digits + 1));
  const cjd::Decimal off = cjd::abs(mine - theirs) / unit;
  if (off <= kUnits) return;
  state.counters["mismatch"] = 1;
  // The benchmark's function runs a few times while its iterations are sized: one line each.
  static std::set<std::string> warned;
  if (!warned.insert(std::string(name_of(f)) + std::to_string(digits) + peer).second) return;
  std::fprintf(stderr, "warning: %s at %d digits: %s is %.3g units of the last digit from cjd\n",
               name_of(f), digits, peer, off.to_double());
}

void register_cjd(const Level& level, Function f, const Timing& t) {
  add_benchmark(level.section, name_of(f), "cjd", t, [level, f](benchmark::State& state) {
    cjd::Context ctx;
    ctx.digits = level.digits;
    const cjd::LocalContext guard(ctx);
    CjdCall c = cjd_call(f, level.digits);
    for (auto _ : state) {
      run_cjd(f, c);
      benchmark::DoNotOptimize(c.r);
    }
  });
}

#ifdef CJD_BENCH_BOOST

template <unsigned Digits>
using BoostFloat = boost::multiprecision::number<boost::multiprecision::cpp_dec_float<Digits>>;

template <unsigned Digits>
BoostFloat<Digits> run_boost(Function f, const BoostFloat<Digits>& a, const BoostFloat<Digits>& b) {
  switch (f) {
    case Function::sqrt:
      return boost::multiprecision::sqrt(a);
    case Function::exp:
      return boost::multiprecision::exp(a);
    case Function::log:
      return boost::multiprecision::log(a);
    case Function::pow:
      return boost::multiprecision::pow(a, b);
  }
  return a;
}

template <unsigned Digits>
void register_boost(const Level& level, Function f, const Timing& t) {
  add_benchmark(level.section, name_of(f), "boost", t, [level, f](benchmark::State& state) {
    const Arguments args = arguments(level.digits);
    const BoostFloat<Digits> a((f == Function::exp ? args.x : args.seven).c_str());
    const BoostFloat<Digits> b(args.y.c_str());
    BoostFloat<Digits> r = run_boost<Digits>(f, a, b);
    check_peer(state, f, level.digits, "boost",
               r.str(static_cast<std::streamsize>(Digits) + 3, std::ios_base::scientific));
    for (auto _ : state) {
      r = run_boost<Digits>(f, a, b);
      benchmark::DoNotOptimize(r);
    }
  });
}

#endif

#ifdef CJD_BENCH_MPFR

// The operands and the result of one level, at its precision, cleared at the end.
struct MpfrCall {
  mpfr_t a, b, r;
  explicit MpfrCall(long bits) {
    for (mpfr_ptr v : {a, b, r}) mpfr_init2(v, static_cast<mpfr_prec_t>(bits));
  }
  ~MpfrCall() {
    for (mpfr_ptr v : {a, b, r}) mpfr_clear(v);
  }
  MpfrCall(const MpfrCall&) = delete;
  MpfrCall& operator=(const MpfrCall&) = delete;
};

void run_mpfr(Function f, MpfrCall& c) {
  switch (f) {
    case Function::sqrt:
      mpfr_sqrt(c.r, c.a, MPFR_RNDN);
      break;
    case Function::exp:
      mpfr_exp(c.r, c.a, MPFR_RNDN);
      break;
    case Function::log:
      mpfr_log(c.r, c.a, MPFR_RNDN);
      break;
    case Function::pow:
      mpfr_pow(c.r, c.a, c.b, MPFR_RNDN);
      break;
  }
}

// A non-zero MPFR value in decimal scientific notation with `digits` significant digits.
std::string mpfr_text(mpfr_srcptr v, int digits) {
  mpfr_exp_t e = 0;
  char* s = mpfr_get_str(nullptr, &e, 10, static_cast<std::size_t>(digits), v, MPFR_RNDN);
  std::string digits_text = s;
  mpfr_free_str(s);
  std::string sign;
  if (!digits_text.empty() && digits_text[0] == '-') {
    sign = "-";
    digits_text.erase(0, 1);
  }
  // mpfr_get_str gives 0.DIGITS * 10^e.
  return sign + digits_text.substr(0, 1) + "." + digits_text.substr(1) + "e" +
         std::to_string(static_cast<long>(e) - 1);
}

void register_mpfr(const Level& level, Function f, const Timing& t) {
  add_benchmark(level.section, name_of(f), "mpfr", t, [level, f](benchmark::State& state) {
    const Arguments args = arguments(level.digits);
    MpfrCall c(mpfr_bits(level.digits));
    mpfr_set_str(c.a, (f == Function::exp ? args.x : args.seven).c_str(), 10, MPFR_RNDN);
    mpfr_set_str(c.b, args.y.c_str(), 10, MPFR_RNDN);
    run_mpfr(f, c);
    check_peer(state, f, level.digits, "mpfr", mpfr_text(c.r, level.digits + 3));
    for (auto _ : state) {
      run_mpfr(f, c);
      benchmark::ClobberMemory();
    }
  });
}

#endif

// Boost's precision is a template argument: one instance per level.
template <unsigned Digits>
void register_level(const Level& level, const Timing& t) {
  for (Function f : kFunctions) {
    register_cjd(level, f, t);
#ifdef CJD_BENCH_BOOST
    register_boost<Digits>(level, f, t);
#endif
#ifdef CJD_BENCH_MPFR
    register_mpfr(level, f, t);
#endif
  }
}

}  // namespace

void register_functions(const Timing& timing) {
  for (const Level& level : kLevels) {
    section(level.section,
            "cjd::sqrt, exp, log, pow at context digits " + std::to_string(level.digits) +
                " (Boost cpp_dec_float<" + std::to_string(level.digits) + ">, MPFR at " +
                std::to_string(mpfr_bits(level.digits)) +
                " bits); sqrt, log of 8.64..., exp of 1.2345..., 8.64...^2.5..., every "
                "argument with all its digits; one call",
            "us");
  }
  register_level<50>(kLevels[0], timing);
  register_level<156>(kLevels[1], timing);
  register_level<360>(kLevels[2], timing);
}

}  // namespace cjd_bench
