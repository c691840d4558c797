/*
 * Holds one test whose two checks both fail, since EXPECT_EQ goes on after a failure, and one that
 * passes.
 */
#include <gtest/gtest.h>
TEST(Temp, FailsTwice) { EXPECT_EQ(1, 2); EXPECT_EQ(3, 4); }
TEST(Temp, RunsAfter) { SUCCEED(); }
