#include <gtest/gtest.h>

#include "number/cjd.h"

TEST(Record, Placeholder) { SUCCEED(); }
