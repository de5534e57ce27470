// Text forms of plain limb arrays: printpoint, fprintpo, printsci and the line reader scanfsci.
//
// The outputs are compared byte for byte (the file form's full-width brackets are the GBK bytes
// A3 A8 and A3 A9); the printed arrays must come back unchanged, and limbs from GM up, which hold
// a magic value, must neither be printed nor written by the reader. The table of printed forms
// and of lines read is data (data/cases/plain.cases, run by cases_test).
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
