// The contract checks of the checked builds: an operation given a record outside its contract, or
// run at a working length outside its range, stops with one line naming the operation, the
// operand and the field.
#include <cstdint>

#include <cjd/plain.h>
#include "support.h"

namespace {

#ifdef CJD_CHECK_CONTRACTS

TEST(ContractDeathTest, InvalidRecordsAreCaughtOnEntry) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  GmScope gm(40);
  const CJD ok = Int(7);
  CJD r;
  const CJD wide = Rec(0, {2147483647}, 9, 1, 10);
  EXPECT_DEATH(xxxx(&wide, &ok, &r),
               "cjd: xxxx: a1: limb l\\[0\\] = 2147483647 has more than four");
  CJD mixed = Rec(0, {5, -3}, 4, 2, 5);
  CJD copy = ok;
  EXPECT_DEATH(add(&copy, &mixed, &r), "cjd: add: a2: limb l\\[1\\] has the other sign");
  CJD flag = Rec(0, {-5}, 0, 1, 1);
  EXPECT_DEATH(cmpcjd(&flag, &copy), "cjd: cmpcjd: a1: f_ = 0 is not the limbs' sign");
  CJD count = Rec(0, {5, 0, 3}, 8, 2, 9);
  EXPECT_DEATH(minus(&copy, &count, &r), "cjd: minus: a2: lew = 2, but 3 limbs are in use");
  EXPECT_DEATH(xchu(&copy, &wide, &r), "cjd: xchu: a2: limb l\\[0\\]");
  CJD beyond = Rec(0, {1, 99999}, 0, 1, 1);
  EXPECT_DEATH(printpoint(&beyond), "cjd: printpoint: e: limb l\\[1\\] = 99999");
}

TEST(ContractDeathTest, WorkingLengthOutsideItsRange) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CJD a = Int(1), b = Int(2), r;
  {
    GmScope gm(0);
    EXPECT_DEATH(add(&a, &b, &r), "cjd: add: GM = 0 is outside 1..98 for records");
  }
  {
    GmScope gm(99);
    EXPECT_DEATH(xxxx(&a, &b, &r), "cjd: xxxx: GM = 99 is outside 1..98 for records");
  }
  {
    GmScope gm(100);
    std::int32_t x[cjd::kRecordLimbs] = {1};
    EXPECT_DEATH(zu_wlen(x), "cjd: zu_wlen: GM = 100 is outside 0..99 for plain arrays");
  }
}

// Valid records, the value zero with either flag among them, pass.
TEST(Contract, ValidRecordsPass) {
  GmScope gm(40);
  CJD a = Rec(1, {}, -1, 0, -4), b = Int(-3), r;
  add(&a, &b, &r);
  EXPECT_EQ(mpq_class(-3), ValueOf(r));
  // The digit count is not relied on: a record whose le10 is off still prints.
  CJD off = Rec(0, {1234, 432, 2222, 2344, 2445, 4324, 5}, 16, 7, 21);
  EXPECT_EQ("#+54324244523442222.04321234(10^16)#", CaptureStdout([&] { printpoint(&off); }));
}

#else

TEST(Contract, ChecksAreOffInThisBuild) {
  GTEST_SKIP() << "built without CJD_CHECK_CONTRACTS";
}

#endif

}  // namespace
