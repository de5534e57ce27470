// The reader of typed numbers, fed from a string through a character source. The records it
// builds, the input it refuses (answered with "error! input again:", the rest of the line dropped,
// the whole number read again), end of input, and what it leaves unread after the exponent are
// data (data/cases/scan.cases, run by cases_test); here, numbers read one after another.
#include <string>
#include <utility>

#include "support.h"

// Numbers typed one after another on one line: each read starts at the character that the last
// one left unread, here the letter that the Goldbach verification reads as "another number".
TEST(Reader, ConsecutiveNumbersOnOneLine) {
  GmScope gm(4);
  StringSource in("10e1n6e0n1000e3\n");
  oracle::CapturedStream out;
  CJD e;
  const std::pair<CJD, int> rows[] = {
      {Rec(0, {10}, 1, 1, 2), 'n'}, {Rec(0, {6}, 0, 1, 1), 'n'}, {Rec(0, {1000}, 3, 1, 4), '\n'}};
  for (const auto& [want, next] : rows) {
    ASSERT_EQ(scanfsci(in, out.stream(), &e), 1);
    EXPECT_TRUE(SameRecord(want, e));
    EXPECT_EQ(in.get(), next);
  }
  EXPECT_EQ(in.rest(), "");
}
