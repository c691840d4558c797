/*
 * Pins down HexText: upper-case digits, zeros added up to a minimum width, and no truncation.
 */
#include <gtest/gtest.h>
#include "AnsiString.h"

TEST(HexText, PadsToWidthInUpperCase)
{
    EXPECT_EQ(HexText(0, 4), "0000");
    EXPECT_EQ(HexText(0x3A4, 4), "03A4");
    EXPECT_EQ(HexText(0xABCDEF01u, 8), "ABCDEF01");
    EXPECT_EQ(HexText(0x12345, 4), "12345"); // wider values are not cut
    EXPECT_EQ(HexText(0xFFFFFFFFu, 0), "FFFFFFFF");
}
