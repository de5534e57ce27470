// Text forms of plain limb arrays: printpoint, fprintpo, printsci and the line reader scanfsci.
//
// The outputs are compared byte for byte (the file form's full-width brackets are the GBK bytes
// A3 A8 and A3 A9); the printed arrays must come back unchanged, and limbs from GM up, which hold
// a magic value, must neither be printed nor written by the reader.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <cjd/plain.h>
#include "support.h"

namespace {

using oracle::kNeverALimb;

const std::string kOpen = "\xA3\xA8";   // （ in GBK
const std::string kClose = "\xA3\xA9";  // ） in GBK

// The value of a decimal string modulo 10000^GM in limbs 0 .. GM - 1, the magic value above.
Limbs OfDecimal(const std::string& digits) {
  return LimbsOf(mpz_class(digits, 10));
}

std::string Factorial(unsigned long n) {
  return oracle::Factorial(n).get_str();
}

struct PrintRow {
  std::int32_t gm;
  std::string value;  // decimal
  std::string point;  // printpoint
  std::string file;   // fprintpo
  std::string sci;    // printsci
};

TEST(PlainText, PrintedForms) {
  const std::string f20 = Factorial(20), f200 = Factorial(200);
  const std::vector<PrintRow> rows = {
      {40, "1", "xx1xx", "1" + kOpen + "10^1" + kClose + "\n", "1.x10^0xx"},
      {40, "12", "xx12xx", "12" + kOpen + "10^2" + kClose + "\n", "1.2x10^1xx"},
      {40, "100", "xx100xx", "100" + kOpen + "10^3" + kClose + "\n", "1.00x10^2xx"},
      {40, "120", "xx120xx", "120" + kOpen + "10^3" + kClose + "\n", "1.20x10^2xx"},
      {40, "1234", "xx1234xx", "1234" + kOpen + "10^4" + kClose + "\n", "1.234x10^3xx"},
      {40, "10000", "xx10000xx", "10000" + kOpen + "10^5" + kClose + "\n", "1.0000x10^4xx"},
      {40, "12345678", "xx12345678xx", "12345678" + kOpen + "10^8" + kClose + "\n",
       "1.2345678x10^7xx"},
      {40, "500000001", "xx500000001xx", "500000001" + kOpen + "10^9" + kClose + "\n",
       "5.00000001x10^8xx"},
      {40, f20, "xx" + f20 + "xx", f20 + kOpen + "10^19" + kClose + "\n",
       "2.432902008176640000x10^18xx"},
      // Eight limbs: the head and six lower limbs are shown, the lowest limb is dropped.
      {40, "12345678901234567890123456789", "xx12345678901234567890123456789xx",
       "12345678901234567890123456789" + kOpen + "10^29" + kClose + "\n",
       "1.234567890123456789012345x10^28xx"},
      {40, "0", "xx0xx", "0" + kOpen + "10^1" + kClose + "\n", "0.x10^0xx"},
      {99, f200, "xx" + f200 + "xx", f200 + kOpen + "10^375" + kClose + "\n",
       "7.88657867364790503552363213x10^374xx"},
      {4, "9999999999999999", "xx9999999999999999xx",
       "9999999999999999" + kOpen + "10^16" + kClose + "\n", "9.999999999999999x10^15xx"},
  };
  for (const PrintRow& row : rows) {
    GmScope gm(row.gm);
    SCOPED_TRACE("GM " + std::to_string(row.gm) + ": " + row.value);
    const Limbs before = OfDecimal(row.value);
    Limbs a = before;
    EXPECT_EQ(row.point, CaptureStdout([&] { printpoint(a.l); }));
    EXPECT_EQ(row.file, CaptureFile([&](std::FILE* f) { fprintpo(f, a.l); }));
    EXPECT_EQ(row.sci, CaptureStdout([&] { printsci(a.l); }));
    EXPECT_TRUE(SameLimbs(before, a)) << "array changed";
  }
}

TEST(PlainText, LimbsBeyondTheWorkingLengthAreNotPrinted) {
  GmScope gm(4);
  Limbs a = OfDecimal("50000");
  a.l[4] = 1234;  // limbs from GM up are outside the value
  a.l[5] = 7;
  EXPECT_EQ("xx50000xx", CaptureStdout([&] { printpoint(a.l); }));
  EXPECT_EQ("50000" + kOpen + "10^5" + kClose + "\n",
            CaptureFile([&](std::FILE* f) { fprintpo(f, a.l); }));
  EXPECT_EQ("5.0000x10^4xx", CaptureStdout([&] { printsci(a.l); }));
}

struct ScanRow {
  const char* name;
  std::int32_t gm;
  std::string input;
  int result;
  std::string value;  // decimal; its limbs modulo 10000^GM are expected in the array
  std::string rest;   // input left for the next read
};

std::string Digits(int n, int first = 1) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + (first + i) % 10));
  return s;
}

TEST(PlainText, LineReader) {
  const std::vector<ScanRow> rows = {
      {"five digits", 40, "12345\n", 1, "12345", ""},
      {"one limb", 40, "1234\n", 1, "1234", ""},
      {"two limbs", 40, "12345678\n", 1, "12345678", ""},
      {"three limbs", 40, "123456789\n", 1, "123456789", ""},
      {"empty line", 40, "\n", 1, "0", ""},
      {"leading zeros", 40, "0001\n", 1, "1", ""},
      {"one line of two", 40, "12\n34\n", 1, "12", "34\n"},
      {"last line without its end", 40, "123", 1, "123", ""},
      {"separators and letters skipped", 40, "1,234 5x6\n", 1, "123456", ""},
      {"carriage return skipped", 40, "12\r\n7\n", 1, "12", "7\n"},
      {"full-width digit skipped", 40,
       "1\xA3\xB1"
       "2\n",
       1, "12", ""},
      {"99 digits", 40, Digits(99) + "\n5\n", 1, Digits(99), "5\n"},
      {"100 digits: the last is dropped with the line", 40, Digits(100) + "\n5\n", 1, Digits(99),
       "5\n"},
      {"120 digits", 40, Digits(120) + "\n", 1, Digits(99), ""},
      {"99 characters are kept before digits are picked", 40, "a" + Digits(99) + "\n", 1,
       Digits(98), ""},
      // At GM = 4 only the low 16 digits have limbs within the working length.
      {"more digits than the working length", 4, "12345678901234567890\n", 1,
       "12345678901234567890", ""},
      {"99 digits at GM 4", 4, Digits(99, 3) + "\n", 1, Digits(99, 3), ""},
  };
  for (const ScanRow& row : rows) {
    GmScope gm(row.gm);
    SCOPED_TRACE(row.name);
    StringSource in(row.input);
    Limbs a;
    for (std::int32_t& limb : a.l) limb = kNeverALimb;  // cleared within GM, kept above
    int result = -1;
    const std::string out = CaptureFile([&](std::FILE* f) { result = scanfsci(in, f, a.l); });
    EXPECT_EQ(row.result, result);
    if (row.result == 1) {
      EXPECT_EQ("\n", out);
    }
    EXPECT_TRUE(SameLimbs(OfDecimal(row.value), a));
    EXPECT_EQ(row.rest, in.rest());
  }
}

TEST(PlainText, LineReaderReadsLineByLine) {
  GmScope gm(40);
  StringSource in("12\n\n3456789\n");
  const std::vector<std::pair<int, std::string>> want = {{1, "12"}, {1, "0"}, {1, "3456789"}};
  for (const auto& [result, value] : want) {
    Limbs a;
    for (std::int32_t& limb : a.l) limb = kNeverALimb;
    int got = -1;
    CaptureFile([&](std::FILE* f) { got = scanfsci(in, f, a.l); });
    EXPECT_EQ(result, got) << value;
    EXPECT_TRUE(SameLimbs(OfDecimal(value), a)) << value;
  }
  EXPECT_EQ("", in.rest());
}

// At end of input, before any character, the reader returns 0 and writes no limb from GM up.
TEST(PlainText, LineReaderAtEndOfInput) {
  for (const std::string& text : {std::string(""), std::string("7\n")}) {
    GmScope gm(4);
    StringSource in(text);
    Limbs a;
    for (std::int32_t& limb : a.l) limb = kNeverALimb;
    if (!text.empty()) CaptureFile([&](std::FILE* f) { scanfsci(in, f, a.l); });
    int got = -1;
    CaptureFile([&](std::FILE* f) { got = scanfsci(in, f, a.l); });
    EXPECT_EQ(0, got);
    for (int i = GM; i < cjd::kRecordLimbs; ++i) ASSERT_EQ(kNeverALimb, a.l[i]) << "limb " << i;
  }
}

// The array is cleared over the working length before anything is read, so that it holds the
// value zero also when the input has ended. The reader returns 0 there and leaves the array as
// it was.
TEST(PlainText, LineReaderClearsTheArrayAtEndOfInput) {
  GmScope gm(40);
  StringSource in("");
  Limbs a;
  for (std::int32_t& limb : a.l) limb = kNeverALimb;
  int got = -1;
  CaptureFile([&](std::FILE* f) { got = scanfsci(in, f, a.l); });
  EXPECT_EQ(0, got);
  EXPECT_TRUE(SameLimbs(OfDecimal("0"), a));
}

}  // namespace
