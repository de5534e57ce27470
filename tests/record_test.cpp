#include "support.h"

TEST(Record, Placeholder) {
  CJD e;
  fuzhi(&e, -147832934);
  EXPECT_TRUE(SameRecord(Rec(1, {-2934, -4783, -1}, 8, 3, 9), e));
  EXPECT_EQ(ValueOf(e), -147832934);
}
