// Text conversions for C++ callers: parse (ordinary notation) accepting, refusing and truncating;
// parse_groups against the typed-number reader; to_string's notation; the printed forms as
// strings; and the round trip parse(to_string(x)) on random records, checked with GMP.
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

// ---- parse: accepted --------------------------------------------------------------------------

struct Accepted {
  std::int32_t gm;
  std::string text;
  const char* mantissa;  // the value wanted is mantissa * 10^exponent
  long exponent;
  bool inexact;
};

TEST(Parse, AcceptsOrdinaryNotation) {
  const std::string hundred_sixty_one = "1" + std::string(159, '0') + "1";
  const Accepted kRows[] = {
      {40, "-123.456e-7", "-123456", -10, false},
      {40, "+0.5", "5", -1, false},
      {40, "1e100", "1", 100, false},
      {40, ".5", "5", -1, false},
      {40, "5.", "5", 0, false},
      {40, "0007.2500", "725", -2, false},
      {40, "1E+3", "1", 3, false},
      {40, "-0.000000000000000000001", "-1", -21, false},
      {40, "12345678901234567890123456789", "12345678901234567890123456789", 0, false},
      {40, "-98765.4321e-2", "-987654321", -6, false},
      // The leading digit's exponent at both ends of its range.
      {40, "9999e9996", "9999", 9996, false},
      {40, "1e9999", "1", 9999, false},
      {40, "10e9998", "1", 9999, false},
      {40, "1e-9999", "1", -9999, false},
      {40, "0.1e-9998", "1", -9999, false},
      {40, "-0.00123e-9996", "-123", -10001, false},
      // 4 * GM significant digits are kept, the rest truncated toward zero.
      {4, "12345678901234567", "1234567890123456", 1, true},
      {4, "-9999999999999999.9", "-9999999999999999", 0, true},
      {4, "1234567890123456000", "1234567890123456", 3, false},
      {4, "0.000012345678901234560001", "1234567890123456", -20, true},
      {4, "0.0000123456789012345600000", "12345678901234560", -21, false},
      {1, "12345", "1234", 1, true},
      {1, "-1.000", "-1", 0, false},
      {40, hundred_sixty_one, "1", 160, true},
  };
  for (const Accepted& row : kRows) {
    GmScope gm(row.gm);
    SCOPED_TRACE("GM " + std::to_string(row.gm) + " «" + row.text + "»");
    CJD r = RecFilled(1, {}, 12345, 77, 99, kMagic);
    const cjd::ParseResult p = cjd::parse(row.text, &r);
    ASSERT_TRUE(p) << p.reason << " at " << p.offset;
    EXPECT_EQ(p.offset, row.text.size());
    EXPECT_STREQ(p.reason, "");
    EXPECT_EQ(p.inexact, row.inexact);
    EXPECT_TRUE(ValidRecord(r, GM));
    EXPECT_EQ(ValueOf(r), Value(row.mantissa, row.exponent)) << Show(r);
  }
}

TEST(Parse, LaysDigitsOnLimbsAsTypedNumbers) {
  // The top limb holds what is left over by four-digit limbs from the right; trailing zeros are
  // not stored.
  struct Row {
    std::int32_t gm;
    const char* text;
    CJD want;
  };
  const Row kRows[] = {
      {40, "1.00020003", Rec(0, {3, 2, 1}, 0, 3, 9)},
      {40, "-123.456e-7", Rec(1, {-3456, -12}, -5, 2, 6)},
      {40, "1200", Rec(0, {12}, 3, 1, 2)},
      {40, "0.5", Rec(0, {5}, -1, 1, 1)},
      {4, "98765432109876543", Rec(0, {7654, 1098, 5432, 9876}, 16, 4, 16)},
  };
  for (const Row& row : kRows) {
    GmScope gm(row.gm);
    SCOPED_TRACE(row.text);
    CJD r = RecFilled(0, {}, 0, 0, 0, kMagic);
    ASSERT_TRUE(cjd::parse(row.text, &r));
    EXPECT_TRUE(SameRecord(row.want, r));
  }
}

TEST(Parse, ZeroIsTheAssignedZero) {
  for (const char* text : {"0", "-0", "+0.000", ".0", "0.", "-0e-99999999999999999999", "000e5"}) {
    SCOPED_TRACE(text);
    CJD r = RecFilled(1, {3, 4}, 7, 2, 5, kMagic);
    const cjd::ParseResult p = cjd::parse(text, &r);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p.inexact);
    EXPECT_TRUE(SameRecord(Int(0), r));
  }
}

// ---- parse: refused ---------------------------------------------------------------------------

struct Refused {
  std::string text;
  std::size_t offset;
  const char* reason;
};

TEST(Parse, RefusesEverythingElseAndLeavesTheRecord) {
  const std::string ten_thousand_one_digits = "1" + std::string(10000, '0');
  const Refused kRows[] = {
      {"", 0, "empty input"},
      {"-", 1, "expected a digit"},
      {".", 1, "expected a digit"},
      {"+.", 2, "expected a digit"},
      {"-.e1", 2, "expected a digit"},
      {"e5", 0, "expected a digit"},
      {"1e", 2, "expected a digit"},
      {"1e+", 3, "expected a digit"},
      {"1e-x", 3, "expected a digit"},
      {"--1", 1, "expected a digit"},
      {" 1", 0, "expected a digit"},
      {"inf", 0, "expected a digit"},
      {"nan", 0, "expected a digit"},
      {"\xd9\xa1", 0, "expected a digit"},  // a digit of another script
      {"1 ", 1, "unexpected character"},
      {"1\n", 1, "unexpected character"},
      {"1,000", 1, "unexpected character"},
      {"1_000", 1, "unexpected character"},
      {"0x10", 1, "unexpected character"},
      {"1.2.3", 3, "unexpected character"},
      {"1e5.0", 3, "unexpected character"},
      {"1e5e5", 3, "unexpected character"},
      {std::string("1\0", 2), 1, "unexpected character"},
      {"1e1000000000", 12, "exponent out of range"},
      {"10e999999999", 12, "exponent out of range"},
      {"0.1e-999999999", 14, "exponent out of range"},
      {"-1e-1000000000", 14, "exponent out of range"},
      {"1e99999999999999999999999", 25, "exponent out of range"},
      {ten_thousand_one_digits + "e999990000", 10011, "exponent out of range"},
  };
  for (const Refused& row : kRows) {
    for (const std::int32_t gm : {40, 4}) {
      GmScope scope(gm);
      SCOPED_TRACE("GM " + std::to_string(gm) + " «" + row.text.substr(0, 40) + "»");
      const CJD before = RecFilled(1, {-3, -4}, 7, 2, 5, kMagic);
      CJD r = before;
      const cjd::ParseResult p = cjd::parse(row.text, &r);
      EXPECT_FALSE(p);
      EXPECT_EQ(p.offset, row.offset);
      EXPECT_STREQ(p.reason, row.reason);
      EXPECT_TRUE(Untouched(before, r));
    }
  }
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

TEST(ParseGroups, RefusesWithTheReadersReason) {
  struct Row {
    std::int32_t gm;
    Refused refused;
  };
  const Row kRows[] = {
      {40, {"", 0, "empty input"}},
      {40, {" \n ", 3, "empty input"}},
      {40, {"12", 2, "expected e and an exponent"}},
      {40, {"1,", 2, "expected a digit"}},
      {40, {"1,e0", 2, "expected a digit"}},
      {40, {"1e", 2, "expected a digit"}},
      {40, {"1e-", 3, "expected a digit"}},
      {40, {"1,2e0x", 5, "unexpected character"}},
      {40, {"1,2e0\n", 5, "unexpected character"}},
      {40, {"0,1e0", 2, "a first group of 0 must stand alone"}},
      {40, {"1,22222e0", 6, "more than four digits in a group"}},
      {40, {"1,-2e0", 2, "sign on a later group"}},
      {40, {"12\n3e0", 2, "line end after a group"}},
      {40, {"1e10000", 7, "exponent out of range"}},
      {4, {"1,2,3,4,5e0", 8, "more groups than the working length"}},
  };
  for (const Row& row : kRows) {
    GmScope scope(row.gm);
    SCOPED_TRACE("GM " + std::to_string(row.gm) + " «" + row.refused.text + "»");
    const CJD before = RecFilled(1, {-3, -4}, 7, 2, 5, kMagic);
    CJD r = before;
    const cjd::ParseResult p = cjd::parse_groups(row.refused.text, &r);
    EXPECT_FALSE(p);
    EXPECT_EQ(p.offset, row.refused.offset);
    EXPECT_STREQ(p.reason, row.refused.reason);
    EXPECT_TRUE(Untouched(before, r));
  }
}

// ---- to_string and the printed forms ----------------------------------------------------------

TEST(ToString, PlainWithinTheThresholdsScientificBeyond) {
  CJD negative_zero = Int(0);  // as a product of factors of different sign leaves it
  negative_zero.f_ = 1;
  negative_zero.mi = 15;
  const std::pair<CJD, const char*> kRows[] = {
      {Int(0), "0"},
      {negative_zero, "0"},
      {Rec(0, {5}, -1, 1, 1), "0.5"},
      {FromDigits(false, "1234", 1), "12.34"},
      {FromDigits(true, "30000", 0), "-3"},
      {FromDigits(false, "12000", 4), "12000"},
      {FromDigits(false, "120", 5), "120000"},
      {FromDigits(false, "1", -6), "0.000001"},
      {FromDigits(true, "1", -7), "-1e-7"},
      {FromDigits(false, "123456789012345678901", 20), "123456789012345678901"},
      {FromDigits(false, "15", 21), "1.5e+21"},
      {FromDigits(false, "10000", 21), "1e+21"},
      {FromDigits(false, "1", 9999), "1e+9999"},
      {FromDigits(true, "1230", -9999), "-1.23e-9999"},
      {FromDigits(false, "10203", -3), "0.0010203"},
      {Int(INT32_MIN), "-2147483648"},
  };
  for (const auto& [record, want] : kRows) {
    SCOPED_TRACE(Show(record));
    const CJD before = record;
    EXPECT_EQ(cjd::to_string(record), want);
    EXPECT_TRUE(Untouched(before, record));
  }
}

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
