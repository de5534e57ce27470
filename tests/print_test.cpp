// Text forms of records: the fixed-point form on the console and on a stream, the field dump and
// the scientific form.
#include <cstdio>
#include <string>
#include <vector>

#include "support.h"

namespace {

// The record with every limb from GM up set to the magic fill.
CJD Filled(CJD e) {
  for (int i = GM; i < cjd::kRecordLimbs; ++i) e.l[i] = kMagic;
  return e;
}

// Everything fprintpo writes to a fresh stream.
std::string StreamText(CJD* e) {
  return CaptureFile([&](std::FILE* fp) { fprintpo(fp, e); });
}

// ---- Fixed-point form -----------------------------------------------------------------------

struct PointRow {
  std::int32_t gm;
  CJD in;
  std::string text;
  CJD after;  // the record is aligned in place; its value stays
};

std::vector<PointRow> PointRows() {
  CJD assigned[5];
  const std::int32_t values[5] = {-147832934, 200011122, 100, 10000, -7};
  for (int i = 0; i < 5; ++i) fuzhi(&assigned[i], values[i]);
  CJD zero;
  fuzhi(&zero, 0);
  return {
      // The four records the demonstration shows.
      {40, Rec(0, {214, 3421, 2222, 1234}, 16, 4, 16), "#+12342222342102140.(10^16)#",
       Rec(0, {2140, 4210, 2223, 2342, 1}, 16, 5, 17)},
      {40, Rec(1, {-3421, -214, -2}, -9, 3, 9), "#-0.00000000202143421000(10^-9)#",
       Rec(1, {-1000, -4342, -2021}, -9, 3, 12)},
      {40, Rec(0, {2314}, 0, 1, 4), "#+2.3140(10^0)#", Rec(0, {3140, 2}, 0, 2, 5)},
      {40, Rec(0, {1234, 432, 2222, 2344, 2445, 4324, 5}, 16, 7, 21),
       "#+54324244523442222.04321234(10^16)#",
       Rec(0, {1234, 432, 2222, 2344, 2445, 4324, 5}, 16, 7, 21)},
      // Integers: a "." where the stored digits reach the units digit.
      {40, assigned[0], "#-147832934.(10^8)#", assigned[0]},
      {40, assigned[1], "#+200011122.(10^8)#", assigned[1]},
      {40, assigned[2], "#+100.(10^2)#", assigned[2]},
      {40, assigned[3], "#+10000.(10^4)#", assigned[3]},
      {40, assigned[4], "#-7.(10^0)#", assigned[4]},
      // Fractions below 1: zeros after the point, then every stored digit.
      {40, Rec(0, {5}, -1, 1, 1), "#+0.5000(10^-1)#", Rec(0, {5000}, -1, 1, 4)},
      {40, Rec(0, {5}, -2, 1, 1), "#+0.0500(10^-2)#", Rec(0, {500}, -2, 1, 3)},
      {40, Rec(0, {1234}, -3, 1, 4), "#+0.00123400(10^-3)#", Rec(0, {3400, 12}, -3, 2, 6)},
      {40, Rec(1, {-1}, -5, 1, 1), "#-0.00001000(10^-5)#", Rec(1, {-1000}, -5, 1, 4)},
      // Stored digits that stop above the units digit: no ".", the zeros written out.
      {40, Rec(0, {1}, 20, 1, 1), "#+100000000000000000000(10^20)#", Rec(0, {1}, 20, 1, 1)},
      {40, Rec(0, {12}, 9, 1, 2), "#+1200000000(10^9)#", Rec(0, {12}, 9, 1, 2)},
      {40, Rec(0, {12}, 10, 1, 2), "#+12000000000(10^10)#", Rec(0, {120}, 10, 1, 3)},
      {40, Rec(0, {6789, 2345, 1}, 4, 3, 9), "#+12345.6789(10^4)#",
       Rec(0, {6789, 2345, 1}, 4, 3, 9)},
      // A limb of zeros inside the integer part and inside the fraction.
      {40, Rec(1, {-7, 0, 0, -3, -5}, 8, 5, 17), "#-500030000.00000007(10^8)#",
       Rec(1, {-7, 0, 0, -3, -5}, 8, 5, 17)},
      // The value zero, whatever its flag and exponent; the record is not changed.
      {40, zero, "#+0.(10^0)#", zero},
      {40, Rec(1, {}, -1, 0, -4), "#+0.(10^0)#", Rec(1, {}, -1, 0, -4)},
      {40, Rec(0, {}, -9, 0, -4), "#+0.(10^0)#", Rec(0, {}, -9, 0, -4)},
      {4, Rec(1, {}, 7, 0, -4), "#+0.(10^0)#", Rec(1, {}, 7, 0, -4)},
      // At GM = 4 a full record whose aligned form needs a fifth limb shows every stored digit
      // and is left exactly as it was.
      {4, Rec(0, {3970, 348, 4321, 1234}, 16, 4, 16), "#+12344321034839700.(10^16)#",
       Rec(0, {3970, 348, 4321, 1234}, 16, 4, 16)},
      {4, Rec(0, {3456, 9012, 5678, 1234}, 16, 4, 16), "#+12345678901234560.(10^16)#",
       Rec(0, {3456, 9012, 5678, 1234}, 16, 4, 16)},
      {4, Rec(1, {-3456, -9012, -5678, -1234}, 2, 4, 16), "#-123.4567890123456000(10^2)#",
       Rec(1, {-3456, -9012, -5678, -1234}, 2, 4, 16)},
      {4, Rec(0, {3456, 9012, 5678, 1234}, -2, 4, 16), "#+0.01234567890123456000(10^-2)#",
       Rec(0, {3456, 9012, 5678, 1234}, -2, 4, 16)},
      {4, Rec(1, {-3456, -9012, -5678, -1234}, 15, 4, 16), "#-1234567890123456.(10^15)#",
       Rec(1, {-3456, -9012, -5678, -1234}, 15, 4, 16)},
  };
}

TEST(Printpoint, WritesEveryStoredDigit) {
  for (const PointRow& row : PointRows()) {
    GmScope gm(row.gm);
    SCOPED_TRACE(Show(row.in));
    CJD e = Filled(row.in);
    EXPECT_EQ(row.text, CaptureStdout([&] { printpoint(&e); }));
    EXPECT_TRUE(SameRecord(row.after, e));
    // Printed again, a record gives the same text and keeps its aligned form.
    EXPECT_EQ(row.text, CaptureStdout([&] { printpoint(&e); }));
    EXPECT_TRUE(SameRecord(row.after, e));
  }
}

TEST(Fprintpo, WritesTheSameTextAndALineEnd) {
  for (const PointRow& row : PointRows()) {
    GmScope gm(row.gm);
    SCOPED_TRACE(Show(row.in));
    CJD e = Filled(row.in);
    EXPECT_EQ(row.text + "\n", StreamText(&e));
    EXPECT_TRUE(SameRecord(row.after, e));
    // Nothing goes to the console.
    CJD again = Filled(row.in);
    EXPECT_EQ("", CaptureStdout([&] {
                std::FILE* fp = std::tmpfile();
                fprintpo(fp, &again);
                std::fclose(fp);
              }));
  }
}

// ---- Field dump -----------------------------------------------------------------------------

// n zero limbs as the dump writes them.
std::string ZeroLimbs(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "0,";
  return s;
}

TEST(Chakan, DumpsEveryLimbOfTheWorkingLength) {
  struct Row {
    std::int32_t gm;
    const char* label;  // nullptr: the form without a label
    CJD e;
    std::string text;
  };
  const Row kRows[] = {
      {4, "a3", Rec(0, {2314}, 0, 1, 4), "a3=ck:f_0.0,0,0,2314,mi0lew1le10.4\n"},
      {4, nullptr, Rec(1, {-3421, -214, -2}, -9, 3, 9), "ck:f_1.0,-2,-214,-3421,mi-9lew3le10.9\n"},
      // Fields are written as stored, even where they do not match the limbs.
      {4, "x", Rec(1, {}, -5, 0, -4), "x=ck:f_1.0,0,0,0,mi-5lew0le10.-4\n"},
      {4, "", Rec(0, {1, 2, 3, 10000}, 12, 7, 99), "=ck:f_0.10000,3,2,1,mi12lew7le10.99\n"},
      {40, "big", Rec(0, {214, 3421, 2222, 1234}, 16, 4, 16),
       "big=ck:f_0." + ZeroLimbs(36) + "1234,2222,3421,214,mi16lew4le10.16\n"},
  };
  for (const Row& row : kRows) {
    GmScope gm(row.gm);
    const std::string& want = row.text;
    const CJD before = Filled(row.e);
    CJD e = before;
    const std::string got = CaptureStdout([&] {
      if (row.label == nullptr) {
        chakan(&e);
      } else {
        chakan(row.label, &e);
      }
    });
    EXPECT_EQ(want, got);
    EXPECT_TRUE(Untouched(before, e));
  }
}

// ---- Scientific form ------------------------------------------------------------------------

TEST(Printsci, LeadingDigitPointAndUpToSevenGroups) {
  struct Row {
    std::int32_t gm;
    CJD e;
    std::string text;
  };
  CJD nine_groups = Rec(0, {123, 6789, 2345, 8901, 4567, 123, 6789, 2345, 1}, 32, 9, 33);
  CJD zero;
  fuzhi(&zero, 0);
  const Row kRows[] = {
      {40, Rec(1, {-123, -7890, -3456, -12}, 8, 4, 14), "#-1.2345678900123000x10^8#"},
      {40, Rec(0, {214, 3421, 2222, 1234}, 16, 4, 16), "#+1.2342222342102140x10^16#"},
      {40, Rec(1, {-3421, -214, -2}, -9, 3, 9), "#-2.02143421x10^-9#"},
      {40, Rec(0, {100}, 2, 1, 3), "#+1.0000x10^2#"},
      {40, Rec(0, {3}, 0, 1, 1), "#+3.x10^0#"},
      {40, Rec(0, {97}, 1, 1, 2), "#+9.7000x10^1#"},
      {40, Rec(0, {2314}, 0, 1, 4), "#+2.3140x10^0#"},
      {40, Rec(0, {2}, 0, 1, 1), "#+2.x10^0#"},
      {40, Rec(0, {2, 1}, 0, 2, 5), "#+1.0002x10^0#"},
      {40, Rec(0, {3456, 12}, -3, 2, 6), "#+1.23456000x10^-3#"},
      // Seven groups at most: the lowest group of nine is not shown.
      {40, nine_groups, "#+1.2345678901234567890123456789x10^32#"},
      // The top limb is l[GM-1]: the leading digit is still shown.
      {4, Rec(0, {3456, 9012, 5678, 1234}, 15, 4, 16), "#+1.2345678901234560x10^15#"},
      {4, Rec(1, {-1234, -7890, -3456, -12}, 15, 4, 14), "#-1.2345678901234000x10^15#"},
      {4, Rec(0, {0, 0, 0, 1}, 12, 4, 13), "#+1.000000000000x10^12#"},
      // The value zero, whatever its flag and exponent.
      {40, zero, "#+0.x10^0#"},
      {40, Rec(1, {}, 0, 0, -4), "#+0.x10^0#"},
      {4, Rec(0, {}, -13, 0, -4), "#+0.x10^0#"},
  };
  for (const Row& row : kRows) {
    GmScope gm(row.gm);
    SCOPED_TRACE(Show(row.e));
    const CJD before = Filled(row.e);
    CJD e = before;
    EXPECT_EQ(row.text, CaptureStdout([&] { printsci(&e); }));
    // The record is only read: negated limbs stay negated, nothing is scaled.
    EXPECT_TRUE(Untouched(before, e));
  }
}

TEST(Printsci, ShowsAtMostTwentyEightDigitsAfterThePoint) {
  // Forty limbs at GM = 40 with a two-digit top limb: the digits after the leading one are cut
  // after seven groups.
  GmScope gm(40);
  CJD e = Rec(0, {}, 5, 40, 158);
  for (int i = 0; i < 39; ++i) e.l[i] = 1111 * (i % 9 + 1);
  e.l[39] = 98;
  // Digit string 98 3333 2222 1111 9999 8888 7777 6666 5555 ...
  EXPECT_EQ("#+9.8333322221111999988887777666x10^5#", CaptureStdout([&] { printsci(&e); }));
}

}  // namespace
