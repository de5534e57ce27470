// The exponent range: results above it saturate, results below it become zero, the thread's
// status says so, and every result reads back from its text. The expected records come from exact
// arithmetic (GMP, through the oracle) and the bound alone: the oracle computes the exact or
// truncated value, and its leading exponent decides whether the result lies above, below or
// inside the range.
#include <stdexcept>
#include <string>
#include <vector>

#include <cjd/convert.h>
#include <cjd/decimal.h>
#include "oracle/generator.h"
#include "support.h"

namespace {

using oracle::Dec;

constexpr std::int32_t kMax = cjd::kMaxExponent;
constexpr std::int32_t kMin = cjd::kMinExponent;

// ---- The expected results -----------------------------------------------------------------------

// The largest magnitude of a sign at the current GM: every limb 9999, the top exponent.
CJD Saturated(bool negative) {
  return FromDigits(negative, std::string(static_cast<std::size_t>(4 * GM), '9'), kMax);
}

CJD Zero() {
  return Rec(0, {}, -1, 0, -4);
}

// d without the trailing zeros of its integer: equal values compare equal field by field, and no
// power of ten as large as an exponent near the bound is ever formed.
Dec Reduced(Dec d) {
  if (d.m == 0) return Dec{0, 0};
  while (mpz_divisible_ui_p(d.m.get_mpz_t(), 10) != 0) {
    d.m /= 10;
    ++d.e;
  }
  return d;
}

bool SameValue(const Dec& a, const Dec& b) {
  const Dec x = Reduced(a), y = Reduced(b);
  return x.m == y.m && x.e == y.e;
}

Dec Value(const CJD& r) {
  return oracle::ValueOf(r, GM);
}

enum class Expect { kInRange, kOverflow, kUnderflow };

// Where the value that a bounded format would keep falls against the range.
Expect Classify(const Dec& kept) {
  if (oracle::IsZero(kept)) return Expect::kInRange;
  const std::int64_t lead = oracle::Lead(kept);
  if (lead > kMax) return Expect::kOverflow;
  if (lead < kMin) return Expect::kUnderflow;
  return Expect::kInRange;
}

// Checks a result against the value the operation keeps without a bound (kept) and the status.
void CheckBounded(const Dec& kept, const CJD& got) {
  const cjd::RangeStatus status = cjd::take_range_status();
  switch (Classify(kept)) {
    case Expect::kOverflow:
      EXPECT_TRUE(SameRecord(Saturated(kept.m < 0), got));
      EXPECT_TRUE(status.overflow);
      EXPECT_FALSE(status.underflow);
      break;
    case Expect::kUnderflow:
      EXPECT_TRUE(SameRecord(Zero(), got));
      EXPECT_TRUE(status.underflow);
      EXPECT_FALSE(status.overflow);
      break;
    case Expect::kInRange:
      EXPECT_TRUE(SameValue(kept, Value(got)))
          << "want " << oracle::ShowDec(kept) << ", got " << Show(got);
      EXPECT_TRUE(ValidRecord(got, GM, got.lew == 0 ? got.f_ : 0));
      EXPECT_FALSE(status.overflow);
      EXPECT_FALSE(status.underflow);
      break;
  }
}

// ---- One operation on two records
// -----------------------------------------------------------------

struct Operand {
  bool negative;
  const char* digits;
  std::int32_t mi;
};

CJD Make(const Operand& o) {
  return FromDigits(o.negative, o.digits, o.mi);
}

struct Case {
  char op;
  Operand a, b;
};

// The sign of a quotient and the exponent of its leading digit, from exact integers: |a / b| =
// (ma / mb) * 10^(ea - eb), and floor(log10(ma / mb)) is found by comparing ma with mb * 10^k.
std::int64_t QuotientLead(const Dec& a, const Dec& b) {
  mpz_class ma = abs(a.m), mb = abs(b.m);
  std::int64_t k = oracle::DigitCount(ma) - oracle::DigitCount(mb);
  // 10^k <= ma / mb < 10^(k + 1) for exactly one k near the digit counts' difference.
  auto at_least = [&](std::int64_t j) {  // ma / mb >= 10^j
    return j >= 0 ? ma >= mb * oracle::Pow10(j) : ma * oracle::Pow10(-j) >= mb;
  };
  while (!at_least(k)) --k;
  while (at_least(k + 1)) ++k;
  return k + a.e - b.e;
}

void Check(const Case& c) {
  const CJD a = Make(c.a);
  const CJD b = Make(c.b);
  SCOPED_TRACE("GM " + std::to_string(GM) + ": " + Show(a) + " " + c.op + " " + Show(b));
  CJD x = a, y = b, r = oracle::MagicRecord();
  cjd::take_range_status();
  const Dec va = Value(a), vb = Value(b);
  switch (c.op) {
    case '+':
      add(&x, &y, &r);
      CheckBounded(oracle::TruncatedSum(va, vb, GM), r);
      break;
    case '-':
      minus(&x, &y, &r);
      CheckBounded(oracle::TruncatedSum(va, oracle::Negate(vb), GM), r);
      break;
    case '*':
      xxxx(&x, &y, &r);
      CheckBounded(oracle::TruncatedProduct(va, vb, GM), r);
      break;
    case '/': {
      const int flag = xchu(&x, &y, &r);
      const cjd::RangeStatus status = cjd::take_range_status();
      const std::int64_t lead = QuotientLead(va, vb);
      const bool negative = (va.m < 0) != (vb.m < 0);
      if (lead > kMax) {
        EXPECT_TRUE(SameRecord(Saturated(negative), r));
        EXPECT_TRUE(status.overflow);
        EXPECT_EQ(cjd::kQuotientIntegral, flag);
      } else if (lead < kMin) {
        EXPECT_TRUE(SameRecord(Zero(), r));
        EXPECT_TRUE(status.underflow);
        EXPECT_EQ(cjd::kQuotientFractional, flag);
      } else {
        // The operands' digit strings are short, so the first places are the exact quotient's:
        // its first four digits and its exponent.
        EXPECT_FALSE(status.overflow || status.underflow);
        EXPECT_EQ(lead, r.mi);
        const mpq_class q(abs(va.m), abs(vb.m));
        const std::int64_t shift = 3 - (lead - (va.e - vb.e));  // q * 10^shift has four digits
        mpq_class scaled = q;
        if (shift >= 0) {
          scaled *= oracle::Pow10(shift);
        } else {
          scaled /= oracle::Pow10(-shift);
        }
        const mpz_class want_digits = abs(mpz_class(scaled));  // truncated toward zero
        std::string digits = oracle::DigitString(r, GM) + "000";
        EXPECT_EQ(want_digits.get_str(), digits.substr(0, 4));
        EXPECT_EQ(negative ? 1 : 0, r.f_);
      }
      break;
    }
  }
  // The sums align their operands in place; no operation changes a value.
  EXPECT_TRUE(SameValue(Value(b), Value(y))) << "the second operand changed";
}

constexpr std::int32_t kHalf = 500000000;  // two of these reach just past the bound

// Operands at the edges of the range; each row's outcome is decided by the oracle, not written
// down.
const std::vector<Case>& EdgeCases() {
  static const std::vector<Case> cases = {
      // Sums: a carry out of the top exponent, one that stays, signs, cancellation below the range.
      {'+', {false, "9999", kMax}, {false, "1", kMax - 3}},
      {'+', {true, "9999", kMax}, {true, "1", kMax - 3}},
      {'+', {false, "5", kMax}, {false, "5", kMax}},
      {'+', {false, "4", kMax}, {false, "5", kMax}},
      {'+', {false, "9999", kMax}, {true, "1", kMax - 3}},
      {'-', {false, "9999", kMax}, {true, "1", kMax - 3}},
      {'-', {true, "9", kMax}, {false, "1", kMax}},
      {'-', {false, "10001", kMin}, {false, "1", kMin}},
      {'-', {true, "10001", kMin}, {true, "1", kMin}},
      {'-', {false, "2", kMin}, {false, "1", kMin}},
      {'-', {false, "123", kMin}, {false, "123", kMin}},
      {'+', {false, "1", kMin}, {false, "1", kMin}},
      {'+', {false, "1", kMax}, {false, "1", kMin}},
      {'+', {true, "1", kMin}, {false, "1", kMax}},
      // Products: the exponents add, and a product of leading parts of 10 or more adds one more.
      {'*', {false, "1", kHalf}, {false, "1", kHalf}},
      {'*', {false, "1", kHalf}, {false, "1", kHalf - 1}},
      {'*', {false, "3", kHalf}, {false, "4", kHalf - 1}},
      {'*', {false, "3", kHalf}, {false, "3", kHalf - 1}},
      {'*', {true, "3", kHalf}, {false, "4", kHalf - 1}},
      {'*', {true, "9999", kMax}, {true, "9999", kMax}},
      {'*', {false, "1", -kHalf}, {false, "1", -kHalf}},
      {'*', {false, "1", -kHalf}, {false, "1", -kHalf + 1}},
      {'*', {false, "3", -kHalf}, {true, "4", -kHalf}},
      {'*', {false, "3", -kHalf}, {false, "3", -kHalf}},
      {'*', {true, "1", kMin}, {false, "1", kMin}},
      {'*', {false, "1", kMax}, {false, "1", kMin}},
      // Quotients: the exponents subtract, a smaller leading part takes one away.
      {'/', {false, "1", kMax}, {false, "1", -1}},
      {'/', {false, "1", kMax}, {false, "2", 0}},
      {'/', {true, "1", kMax}, {false, "1", -1}},
      {'/', {false, "9", kHalf}, {false, "1", -kHalf + 1}},
      {'/', {false, "9", kHalf}, {true, "1", -kHalf}},
      {'/', {false, "1", kMin}, {false, "2", 0}},
      {'/', {false, "1", kMin}, {false, "1", 0}},
      {'/', {true, "1", kMin}, {false, "3", 1}},
      {'/', {false, "1", kMax}, {false, "1", kMin}},
      {'/', {false, "1", kMin}, {false, "1", kMax}},
  };
  return cases;
}

TEST(Range, EdgesOfEveryOperation) {
  for (std::int32_t gm : {4, 40}) {
    GmScope scope(gm);
    for (const Case& c : EdgeCases()) Check(c);
  }
}

// The forms with an integer go through the same results.
TEST(Range, IntegerFormsSaturate) {
  GmScope scope(40);
  cjd::take_range_status();
  CJD x = FromDigits(false, "9999", kMax);
  add(&x, std::int32_t{0});
  EXPECT_FALSE(cjd::take_range_status().overflow);
  CJD p = oracle::MagicRecord();
  xxxx(&x, 10, &p);
  EXPECT_TRUE(SameRecord(Saturated(false), p));
  EXPECT_TRUE(cjd::take_range_status().overflow);
  xxxx(-10, &x, &p);
  EXPECT_TRUE(SameRecord(Saturated(true), p));
  EXPECT_TRUE(cjd::take_range_status().overflow);
}

// A shift by whole limbs moves the exponent by four places a limb: past the top it saturates, past
// the bottom it gives zero.
TEST(Range, ShiftByWholeLimbs) {
  GmScope scope(40);
  cjd::take_range_status();
  const CJD top = FromDigits(false, "12", kMax - 4);
  CJD r = oracle::MagicRecord();
  lewmove(&top, 1, &r);
  EXPECT_EQ(kMax, r.mi);
  EXPECT_FALSE(cjd::take_range_status().overflow);
  lewmove(&top, 2, &r);
  EXPECT_TRUE(SameRecord(Saturated(false), r));
  EXPECT_TRUE(cjd::take_range_status().overflow);
  const CJD bottom = FromDigits(true, "12345678", kMin + 3);
  lewmove(&bottom, -1, &r);
  EXPECT_TRUE(SameRecord(Zero(), r));
  EXPECT_TRUE(cjd::take_range_status().underflow);
}

// The status belongs to the thread and is cleared by reading it.
TEST(Range, StatusIsReadAndCleared) {
  GmScope scope(4);
  cjd::take_range_status();
  CJD a = FromDigits(false, "5", kMax), b = a, r;
  add(&a, &b, &r);
  CJD c = FromDigits(false, "1", kMin), d = FromDigits(false, "1", 1), q;
  xchu(&c, &d, &q);
  const cjd::RangeStatus both = cjd::take_range_status();
  EXPECT_TRUE(both.overflow);
  EXPECT_TRUE(both.underflow);
  const cjd::RangeStatus after = cjd::take_range_status();
  EXPECT_FALSE(after.overflow);
  EXPECT_FALSE(after.underflow);
}

// ---- Random operands near the bounds
// ----------------------------------------------------------------

// Records whose exponents lie within a few limbs of near_mi, so that sums, products and quotients
// fall on both sides of a bound.
CJD NearRecord(oracle::Choices& c, int n, std::int32_t near_mi, int spread) {
  oracle::RecordOptions o = oracle::TestRecords(n, near_mi, spread);
  CJD e = oracle::RandomRecord(c, o);
  for (int i = n; i < cjd::kRecordLimbs; ++i) e.l[i] = 0;
  return e;
}

TEST(Range, RandomSumsAndProductsNearTheBounds) {
  for (std::int32_t gm : {4, 40}) {
    GmScope scope(gm);
    oracle::EngineChoices c(20261217u + static_cast<unsigned>(gm));
    for (int k = 0; k < 3000 && !::testing::Test::HasFailure(); ++k) {
      const bool high = c.Below(2) == 0;
      // Sums: both near one bound. Products: each factor near half of it.
      const std::int32_t edge = high ? kMax - 8 : kMin + 8;
      const CJD a = NearRecord(c, gm, edge, 8);
      const CJD b = NearRecord(c, gm, edge, 8);
      const std::int32_t half = high ? kHalf : -kHalf;
      const CJD f = NearRecord(c, gm, half, 6);
      const CJD g = NearRecord(c, gm, half, 6);
      SCOPED_TRACE("GM " + std::to_string(gm) + ": " + Show(a) + ", " + Show(b) + ", " + Show(f) +
                   ", " + Show(g));
      CJD x = a, y = b, r = oracle::MagicRecord();
      cjd::take_range_status();
      add(&x, &y, &r);
      CheckBounded(oracle::TruncatedSum(Value(a), Value(b), gm), r);
      x = a, y = b;
      minus(&x, &y, &r);
      CheckBounded(oracle::TruncatedSum(Value(a), oracle::Negate(Value(b)), gm), r);
      xxxx(&f, &g, &r);
      CheckBounded(oracle::TruncatedProduct(Value(f), Value(g), gm), r);
    }
  }
}

// ---- Text that reads back
// ---------------------------------------------------------------------------

// parse(to_string(r)) has r's value, for records anywhere in the range, the saturated ones and
// the results of operations at the bounds included.
void ExpectReadsBack(const CJD& r) {
  const std::string text = cjd::to_string(r);
  CJD back = oracle::MagicRecord();
  const cjd::ParseResult p = cjd::parse(text, &back);
  ASSERT_TRUE(p.accepted) << text << ": " << p.reason;
  EXPECT_FALSE(p.inexact) << text;
  EXPECT_TRUE(SameValue(Value(r), Value(back)))
      << Show(r) << " -> " << text << " -> " << Show(back);
}

TEST(Range, TextReadsBack) {
  for (std::int32_t gm : {4, 40, 98}) {
    GmScope scope(gm);
    ExpectReadsBack(Saturated(false));
    ExpectReadsBack(Saturated(true));
    oracle::EngineChoices c(7700u + static_cast<unsigned>(gm));
    for (int k = 0; k < 400 && !::testing::Test::HasFailure(); ++k) {
      const std::int32_t near_mi =
          k % 4 == 0 ? kMax - 3 : (k % 4 == 1 ? kMin + 3 : (k % 4 == 2 ? 0 : -kHalf));
      const CJD a = NearRecord(c, gm, near_mi, 3);
      ExpectReadsBack(a);
      // And what the operations make of such records, saturated and zero results included.
      CJD x = a, y = a, r;
      add(&x, &y, &r);
      ExpectReadsBack(r);
      xxxx(&a, &a, &r);
      ExpectReadsBack(r);
      CJD three = Int(3);
      xchu(&a, &three, &r);
      ExpectReadsBack(r);
    }
  }
}

TEST(Range, ParseAcceptsTheWholeRange) {
  GmScope scope(40);
  struct Row {
    const char* text;
    bool accepted;
  };
  const Row rows[] = {
      {"1e999999999", true},    {"9.999e999999999", true}, {"1e1000000000", false},
      {"0.1e1000000000", true}, {"1e-999999999", true},    {"0.1e-999999999", false},
      {"10e-1000000000", true}, {"0e99999999999", true},   {"-1e-1000000000", false},
  };
  for (const Row& row : rows) {
    CJD r = oracle::MagicRecord();
    const cjd::ParseResult p = cjd::parse(row.text, &r);
    EXPECT_EQ(row.accepted, p.accepted) << row.text;
    if (!p.accepted) {
      EXPECT_STREQ("exponent out of range", p.reason) << row.text;
      EXPECT_EQ(std::string(row.text).size(), p.offset) << row.text;
    }
  }
}

// ---- The value type
// ---------------------------------------------------------------------------------

TEST(Range, DecimalThrowsOnOverflowAndGivesZeroOnUnderflow) {
  // Whatever the precision, a result's leading digit stays within kMinExponent .. kMaxExponent,
  // decided on the rounded result: above it the overflow trap (on by default) throws, below it
  // the result is zero with underflow, inexact and rounded.
  using cjd::Decimal;
  using cjd::Signal;
  const auto context = [](int digits, Signal traps) {
    cjd::Context c;
    c.digits = digits;
    c.traps = traps;
    return c;
  };
  const Signal kDefaultTraps = cjd::Context().traps;
  cjd::LocalContext scope(context(28, kDefaultTraps));
  Decimal x("1e9999");
  int squarings = 0;
  try {
    for (; squarings < 40; ++squarings) x = x * x;
    ADD_FAILURE() << "no overflow";
  } catch (const std::overflow_error&) {
  }
  // 9999 * 2^k first passes 999999999 at k = 17; x keeps the last square in range.
  EXPECT_EQ(16, squarings);
  EXPECT_EQ(Decimal("1e655294464"), x);
  EXPECT_EQ(Signal::overflow | Signal::inexact | Signal::rounded, cjd::context().flags);

  const Decimal top("9e999999999");
  EXPECT_THROW(top + top, std::overflow_error);
  EXPECT_THROW(top - (-top), std::overflow_error);
  EXPECT_THROW(top * 10, std::overflow_error);
  EXPECT_THROW(top / Decimal("0.1"), std::overflow_error);
  EXPECT_EQ(Decimal("1.8e999999999"), top / 5);
  {
    // At one digit, 9.5e999999999 rounds up past the top; 9.4e999999999 rounds down to it.
    cjd::LocalContext one(context(1, kDefaultTraps));
    EXPECT_THROW(Decimal("9.5e999999999") + 0, std::overflow_error);
    EXPECT_EQ(top, Decimal("9.4e999999999") + 0);
  }
  {
    // Untrapped: the largest magnitude at the precision, of the result's sign.
    cjd::LocalContext untrapped(context(5, Signal::none));
    EXPECT_EQ(Decimal("9.9999e999999999"), top * 10);
    EXPECT_EQ(Decimal("-9.9999e999999999"), top * -10);
    EXPECT_EQ(Signal::overflow | Signal::inexact | Signal::rounded, cjd::context().flags);
  }

  const Decimal tiny("1e-999999999");
  cjd::clear_flags();
  EXPECT_EQ(Decimal("1e-999999998"), tiny * 10);
  EXPECT_EQ(tiny, tiny * Decimal("1e999999999") / Decimal("1e999999999"));
  EXPECT_EQ(Signal::none, cjd::context().flags);
  EXPECT_EQ(Decimal(0), tiny / 10);
  EXPECT_EQ(Signal::underflow | Signal::inexact | Signal::rounded, cjd::context().flags);
  EXPECT_EQ(Decimal(0), -tiny * tiny);
  EXPECT_FALSE((-tiny * tiny).is_negative());
  {
    // At one digit 0.95 of the smallest rounds up into the range, 0.94 of it does not.
    cjd::LocalContext one(context(1, kDefaultTraps));
    EXPECT_EQ(tiny, tiny * Decimal("0.95"));
    EXPECT_EQ(Signal::inexact | Signal::rounded, cjd::context().flags);
    EXPECT_EQ(Decimal(0), tiny * Decimal("0.94"));
    EXPECT_EQ(Signal::underflow | Signal::inexact | Signal::rounded, cjd::context().flags);
    cjd::LocalContext trapped(context(1, Signal::underflow));
    EXPECT_THROW(tiny / 3, std::underflow_error);
  }

  GmScope gm(40);
  CJD beyond = FromDigits(false, "1", kMax);
  beyond.mi = kMax + 1;
  EXPECT_THROW(Decimal{beyond}, std::overflow_error);
}

}  // namespace
