// The reader of typed numbers, fed from a string through a character source: the records it builds,
// the input it refuses (answered with "error! input again:", the rest of the line dropped, the
// whole number read again), end of input, and what it leaves unread after the exponent.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support.h"

namespace {

struct ReadResult {
  int returned;
  CJD record;
  std::string output;  // what the reader wrote to its output stream
  std::string rest;    // the input left unread
  int eof_reads;
};

// Reads one number from text into a record filled with garbage beforehand, so that every field
// the reader leaves unwritten shows.
ReadResult Read(const std::string& text) {
  StringSource in(text);
  ReadResult r{};
  r.record = RecFilled(1, {}, 12345, 77, 99, 4321);
  r.output = CaptureFile([&](std::FILE* out) { r.returned = scanfsci(in, out, &r.record); });
  r.rest = in.rest();
  r.eof_reads = in.reads_at_end();
  return r;
}

std::string Echo(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "Your number is %le\n", v);
  return buf;
}

const char kRefused[] = "error! input again:\n";

// The value zero: no limb in use, le10 -4, f_ 0 (mi is whatever the zero assignment gives).
::testing::AssertionResult IsZero(const CJD& e) {
  bool zero = e.f_ == 0 && e.lew == 0 && e.le10 == -4;
  for (int i = 0; i < GM && zero; ++i) zero = e.l[i] == 0;
  if (zero) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not the value zero: " << Show(e);
}

struct Accepted {
  const char* typed;
  CJD want;
  double value;      // the echoed value
  const char* rest;  // left unread
};

void CheckAccepted(const std::vector<Accepted>& rows) {
  for (const Accepted& row : rows) {
    SCOPED_TRACE(std::string("typed «") + row.typed + "»");
    const ReadResult r = Read(row.typed);
    EXPECT_EQ(r.returned, 1);
    EXPECT_TRUE(SameRecord(row.want, r.record));
    EXPECT_EQ(r.output, Echo(row.value));
    EXPECT_EQ(r.rest, row.rest);
  }
}

}  // namespace

TEST(Reader, GroupsExponentAndSignAtWorkingLength40) {
  GmScope gm(40);
  CheckAccepted({
      // The prompt's example: -1.2345678900123 x 10^8.
      {"-12,3456,7890,123e8\n", Rec(1, {-123, -7890, -3456, -12}, 8, 4, 14), -123456789.00123,
       "\n"},
      {"2e0\n", Rec(0, {2}, 0, 1, 1), 2.0, "\n"},
      {"1,2e0\n", Rec(0, {2, 1}, 0, 2, 5), 1.0002, "\n"},
      // A space as separator, a capital mark, a negative exponent.
      {"12 3456E-3\n", Rec(0, {3456, 12}, -3, 2, 6), 0.00123456, "\n"},
      // A newline after a separator is white space before the next group, not an error.
      {"12,\n3456e0\n", Rec(0, {3456, 12}, 0, 2, 6), 1.23456, "\n"},
      {"  \n\t7e2\n", Rec(0, {7}, 2, 1, 1), 700.0, "\n"},
      {"1\t2;3e0\n", Rec(0, {3, 2, 1}, 0, 3, 9), 1.00020003, "\n"},
      {"+7e0\n", Rec(0, {7}, 0, 1, 1), 7.0, "\n"},
      {"-1,0000,0000e-4\n", Rec(1, {0, 0, -1}, -4, 3, 9), -0.0001, "\n"},
      // Leading zeros of a non-zero first group are read as a number reads them.
      {"012,3456e0\n", Rec(0, {3456, 12}, 0, 2, 6), 1.23456, "\n"},
      {"-0009,1e1\n", Rec(1, {-1, -9}, 1, 2, 5), -90.001, "\n"},
      // The exponent: white space, a sign, digits; what follows its digits stays unread.
      {"5,0000e5x\n", Rec(0, {0, 5}, 5, 2, 5), 500000.0, "x\n"},
      {"3e +5 rest\n", Rec(0, {3}, 5, 1, 1), 300000.0, " rest\n"},
      {"100e2n\n", Rec(0, {100}, 2, 1, 3), 100.0, "n\n"},
      {"3e-0\n", Rec(0, {3}, 0, 1, 1), 3.0, "\n"},
      // The end of input right after the exponent's digits still completes the number.
      {"5e5", Rec(0, {5}, 5, 1, 1), 500000.0, ""},
      // The typed zero is the value zero with f_ 0 and the exponent as typed.
      {"0e0\n", Rec(0, {}, 0, 0, -4), 0.0, "\n"},
      {"-0e0\n", Rec(0, {}, 0, 0, -4), 0.0, "\n"},
      {"-0000e3\n", Rec(0, {}, 3, 0, -4), 0.0, "\n"},
      // Nine groups: every one is kept.
      {"1,2345,6789,0123,4567,8901,2345,6789,0123e32\n",
       Rec(0, {123, 6789, 2345, 8901, 4567, 123, 6789, 2345, 1}, 32, 9, 33),
       1.2345678901234567890123456789e32, "\n"},
  });
}

// The extreme exponents: the echo is whatever the conversion of the record to double gives.
TEST(Reader, ExtremeExponents) {
  GmScope gm(40);
  const std::pair<const char*, CJD> rows[] = {
      {"3e9999\n", Rec(0, {3}, 9999, 1, 1)},
      {"3E-9999\n", Rec(0, {3}, -9999, 1, 1)},
      {"-4,5e-00009999\n", Rec(1, {-5, -4}, -9999, 2, 5)},
  };
  for (const auto& [typed, want] : rows) {
    SCOPED_TRACE(typed);
    const ReadResult r = Read(typed);
    EXPECT_EQ(r.returned, 1);
    EXPECT_TRUE(SameRecord(want, r.record));
    EXPECT_EQ(r.output, Echo(turndbl(&want)));
    EXPECT_EQ(r.rest, "\n");
  }
}

TEST(Reader, AtWorkingLength4) {
  GmScope gm(4);
  CheckAccepted({
      {"1,0000,0000,0000e12\n", Rec(0, {0, 0, 0, 1}, 12, 4, 13), 1e12, "\n"},
      {"9999,9999,9999,9998e15\n", Rec(0, {9998, 9999, 9999, 9999}, 15, 4, 16), 9999999999999998.0,
       "\n"},
      {"-1,0000e4\n", Rec(1, {0, -1}, 4, 2, 5), -10000.0, "\n"},
  });
}

TEST(Reader, FortyGroupsAtWorkingLength40) {
  GmScope gm(40);
  std::string typed = "1";
  for (int i = 1; i < 40; ++i) typed += ",0000";
  typed += "e156\n";
  const ReadResult r = Read(typed);
  CJD want = Rec(0, {}, 156, 40, 157);
  want.l[39] = 1;
  EXPECT_EQ(r.returned, 1);
  EXPECT_TRUE(SameRecord(want, r.record));
  EXPECT_EQ(r.output, Echo(1e156));
}

// Every refused input is answered once, the rest of its line is dropped (each refused line below
// ends in something that would read as a number), and the next line is read as a whole number.
TEST(Reader, RefusedInputIsAnsweredAndReadAgain) {
  struct Row {
    int gm;
    const char* refused;  // one line, without its line end
  };
  const Row rows[] = {
      {40, "12,3456"},  // a newline directly after a group
      {40, "5"},        // the same with one group
      {40, "1,,2e0"},   // two separators in a row
      {40, "1, ,2e0"},  // white space between them does not help
      {40, "1,e0"},     // the mark after a separator
      {40, "1,a2e0"},   // a group beginning with a letter
      {40, "abc 2e0"},  // a letter first
      {40, "e5 2e0"},   // no group at all
      {40, "-x 2e0"},   // a sign without digits
      {40,
       "1\xEF\xBC\x8C"
       "2e0"},  // a full-width comma in UTF-8
      {40,
       "1\xA3\xAC"
       "2e0"},  // a full-width comma in GBK
      {40,
       "\xEF\xBC\x91"
       "e0"},             // a full-width digit
      {40, "12345e0"},    // a first group of five digits
      {40, "-12345e0"},   //
      {40, "1,23456e0"},  // a later group of five digits
      {40, "1,-2e0"},     // a later group with a sign
      {40, "1,+2e0"},     //
      {40, "0,5e0"},      // a first group of 0 followed by more groups
      {40, "-0,5e0"},     //
      {40, "0000,1e0"},   //
      {40, "5ex 2e0"},    // a mark without an exponent
      {40, "5e-"},        // a sign without digits, then the line end
      {40, "5e+x 2e0"},   //
      {40, "5e10000"},    // exponents beyond 9999 in magnitude
      {40, "5e-10000"},   //
      {40, "5e99999999999999999999 2e0"},
      {4, "1,2,3,4,5e0"},  // more groups than the working length
      {4, "1,0000,0000,0000,0000e16"},
      {4, "-1,2,3,4,5e0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("refused «") + row.refused + "» at GM " + std::to_string(row.gm));
    GmScope gm(row.gm);
    const ReadResult r = Read(std::string(row.refused) + "\n7e2\n");
    EXPECT_EQ(r.returned, 1);
    EXPECT_TRUE(SameRecord(Rec(0, {7}, 2, 1, 1), r.record));
    EXPECT_EQ(r.output, std::string(kRefused) + Echo(700.0));
    EXPECT_EQ(r.rest, "\n");
  }
}

TEST(Reader, FortyOneGroupsAtWorkingLength40) {
  GmScope gm(40);
  std::string typed = "1";
  for (int i = 1; i < 41; ++i) typed += ",1";
  const ReadResult r = Read(typed + "e0\n2e0\n");
  EXPECT_EQ(r.output, std::string(kRefused) + Echo(2.0));
  EXPECT_TRUE(SameRecord(Rec(0, {2}, 0, 1, 1), r.record));
}

TEST(Reader, SeveralRefusalsInARow) {
  GmScope gm(40);
  const ReadResult r = Read("x\n1,,2\n12\n-5,0000e1\n");
  EXPECT_EQ(r.returned, 1);
  EXPECT_EQ(r.output, std::string(kRefused) + kRefused + kRefused + Echo(-50.0));
  EXPECT_TRUE(SameRecord(Rec(1, {0, -5}, 1, 2, 5), r.record));
  EXPECT_EQ(r.rest, "\n");
}

// At the end of input the reader returns 0 with the value zero, whatever it had read so far, and
// does not keep reading the ended input.
TEST(Reader, EndOfInput) {
  struct Row {
    const char* typed;
    const char* output;
  };
  const Row rows[] = {
      {"", ""},
      {" \n\n\t", ""},
      {"12", ""},
      {"12,3456,", ""},
      {"12,3456,\n", ""},
      {"-", ""},
      {"12e", ""},
      {"12e \n", ""},
      {"12e-", ""},
      {"12\n", kRefused},    // refused, then nothing to read again
      {"1,,2e0", kRefused},  // refused, and the input ends in the dropped rest
      {"x\n\n  ", kRefused},
  };
  for (int gm_value : {40, 4}) {
    GmScope gm(gm_value);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string("typed «") + row.typed + "» at GM " + std::to_string(gm_value));
      const ReadResult r = Read(row.typed);
      EXPECT_EQ(r.returned, 0);
      EXPECT_TRUE(IsZero(r.record));
      EXPECT_EQ(r.output, row.output);
      EXPECT_EQ(r.rest, "");
      EXPECT_LE(r.eof_reads, 2) << "the reader kept reading after the end of input";
    }
  }
}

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
