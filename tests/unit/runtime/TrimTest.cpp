/*
 * Checks that Trim strips blanks and control bytes, NUL included, from both ends but keeps
 * double-byte spaces.
 */
#include <gtest/gtest.h>
#include "AnsiString.h"

TEST(Trim, DropsControlBytesKeepsFullWidthSpace)
{
    EXPECT_EQ(Trim(" \t\r\nabc \x01"), "abc");
    EXPECT_EQ(Trim("\x81\x40" "a\x81\x40"), "\x81\x40" "a\x81\x40");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(std::string("\0a\0", 3)), "a");
}
