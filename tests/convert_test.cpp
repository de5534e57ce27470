// Text conversions for C++ callers: parse_groups against the typed-number reader; the printed
// forms as strings; and the round trip parse(to_string(x)) on random records, checked with GMP.
// What parse accepts, refuses and truncates, parse_groups' refusals and to_string's notation are
// data (data/cases/convert.cases, run by cases_test).
#include <cstdio>
#include <random>
#include <string>
#include <utility>

#include <cjd/convert.h>
#include "support.h"

namespace {

mpq_class Pow10(long k) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(k < 0 ? -k : k));
  return k >= 0 ? mpq_class(p) : mpq_class(1, p);
}

// m * 10^k for a decimal integer string m.
mpq_class Value(const char* m, long k) {
  mpq_class v(mpz_class(m, 10));
  v *= Pow10(k);
  v.canonicalize();
  return v;
}

// The value of a text in ordinary notation (sign, digits with a point, exponent), read with GMP:
// the oracle for to_string. The text is assumed well formed.
mpq_class TextValue(const std::string& s) {
  std::size_t i = 0;
  const bool negative = s[i] == '-';
  if (s[i] == '-' || s[i] == '+') ++i;
  std::string digits;
  long scale = 0;  // digits after the point
  bool point = false;
  for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
    if (s[i] == '.') {
      point = true;
    } else {
      digits += s[i];
      if (point) ++scale;
    }
  }
  const long exponent = i < s.size() ? std::stol(s.substr(i + 1)) : 0;
  const mpq_class v = Value(digits.c_str(), exponent - scale);
  return negative ? mpq_class(-v) : v;
}

// ---- parse_groups -----------------------------------------------------------------------------

// Characters from a string for scanfsci.
class StringSource : public cjd::CharSource {
 public:
  explicit StringSource(std::string text) : text_(std::move(text)) {}
  int get() override {
    return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : EOF;
  }
  void unget(int c) override {
    if (c != EOF) --pos_;
  }
  bool at_end() const { return pos_ == text_.size(); }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

TEST(ParseGroups, GivesTheRecordTheTypedNumberReaderGives) {
  const char* const kTexts[] = {
      "-12,3456,7890,123e8",
      "2e0",
      "12 3456E-3",
      "  \n\t7e2",
      "+7e0",
      "0e5",
      "-0e0",
      "-0009,1e1",
      "1,0000,0000e-4",
      "1\t2;3e0",
      "12,\n3456e0",
      "5e-9999",
  };
  for (const std::int32_t gm : {40, 4}) {
    GmScope scope(gm);
    for (const char* text : kTexts) {
      SCOPED_TRACE("GM " + std::to_string(gm) + " «" + text + "»");
      StringSource in(text);
      std::FILE* out = std::tmpfile();
      CJD want = RecFilled(0, {}, 0, 0, 0, kMagic);
      ASSERT_EQ(scanfsci(in, out, &want), 1);
      std::fclose(out);
      ASSERT_TRUE(in.at_end());
      CJD got = RecFilled(1, {}, 12345, 77, 99, kMagic);
      const cjd::ParseResult p = cjd::parse_groups(text, &got);
      ASSERT_TRUE(p) << p.reason << " at " << p.offset;
      EXPECT_FALSE(p.inexact);
      EXPECT_EQ(p.offset, std::string(text).size());
      EXPECT_TRUE(SameRecord(want, got));
    }
  }
}

// ---- to_string and the printed forms ----------------------------------------------------------

TEST(ToString, FixedAndScientificStringsAreThePrintedBytes) {
  const CJD kRecords[] = {
      Int(0),
      Rec(1, {-3421, -214, -2}, -9, 3, 9),
      Rec(0, {214, 3421, 2222, 1234}, 16, 4, 16),
      Rec(0, {5}, -1, 1, 1),
      Rec(0, {1}, 8, 1, 1),
      FromDigits(false, "1234567", 2),  // not aligned: printpoint aligns its argument
      // Four limbs whose aligned form needs a fifth at GM = 4.
      FromDigits(true, "9999999999999999", -30),
  };
  for (const std::int32_t gm : {40, 4}) {
    GmScope scope(gm);
    for (const CJD& record : kRecords) {
      SCOPED_TRACE("GM " + std::to_string(gm) + " " + Show(record));
      CJD printed = record;
      const std::string fixed = CaptureStdout([&] { printpoint(&printed); });
      const std::string sci = CaptureStdout([&] { printsci(&record); });
      const CJD before = record;
      EXPECT_EQ(cjd::to_fixed_string(record), fixed);
      EXPECT_EQ(cjd::to_sci_string(record), sci);
      EXPECT_TRUE(Untouched(before, record));
    }
  }
}

// ---- The round trip ---------------------------------------------------------------------------

// A random valid record at gm: 1 to gm limbs of any top digit count, limbs often 0 or 9999 (so
// that trailing zero limbs and long runs of nines occur), an exponent near 0 or near either end
// of the range, either sign; sometimes zero.
CJD RandomRecord(std::mt19937& rng, int gm) {
  std::uniform_int_distribution<int> pick(0, 99);
  CJD e = Int(0);
  if (pick(rng) < 3) return e;
  const int n = std::uniform_int_distribution<int>(1, gm)(rng);
  for (int i = 0; i + 1 < n; ++i) {
    const int kind = pick(rng);
    e.l[i] = kind < 20 ? 0 : (kind < 35 ? 9999 : std::uniform_int_distribution<int>(0, 9999)(rng));
  }
  e.l[n - 1] = std::uniform_int_distribution<int>(1, 9999)(rng);
  const int where = pick(rng);
  e.mi = where < 70
             ? std::uniform_int_distribution<std::int32_t>(-40, 40)(rng)
             : std::uniform_int_distribution<std::int32_t>(9000, 9999)(rng) * (where < 85 ? 1 : -1);
  e.lew = zu_wlen(&e);
  e.le10 = zu_10len(&e);
  if (pick(rng) < 50) minus(&e);
  return e;
}

TEST(ToString, PropertyParseReadsBackTheValue) {
  std::mt19937 rng(90210);
  for (const PropertyRun& run : kPropertyRuns) {
    GmScope scope(run.gm);
    for (int iter = 0; iter < run.iterations; ++iter) {
      const CJD x = RandomRecord(rng, run.gm);
      const std::string text = cjd::to_string(x);
      SCOPED_TRACE(Show(x) + " as «" + text + "»");
      const mpq_class want = ValueOf(x);
      ASSERT_EQ(TextValue(text), want);
      CJD y = RecFilled(0, {}, 0, 0, 0, kMagic);
      const cjd::ParseResult p = cjd::parse(text, &y);
      ASSERT_TRUE(p) << p.reason << " at " << p.offset;
      ASSERT_FALSE(p.inexact);
      ASSERT_TRUE(ValidRecord(y, GM));
      ASSERT_EQ(ValueOf(y), want) << Show(y);
    }
  }
}

}  // namespace
