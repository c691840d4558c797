/*
 * Checks how Trim treats control bytes and double-byte characters, and that text of code page 932
 * turns into wide text and back without loss.
 */
#include <gtest/gtest.h>
#include "AnsiString.h"
#include "Win32Text.h"

TEST(Trim, DropsControlBytesKeepsFullWidthSpace)
{
    EXPECT_EQ(Trim(" \t\r\nabc \x01"), "abc");
    EXPECT_EQ(Trim("\x81\x40" "a\x81\x40"), "\x81\x40" "a\x81\x40");
    EXPECT_EQ(Trim("   "), "");
    // The explicit length keeps both NUL bytes, where a plain literal would end.
    EXPECT_EQ(Trim(std::string("\0a\0", 3)), "a");
}

TEST(Win32Text, RoundTripsCodePage932)
{
    const AnsiString text = "\r\nログオフしますか？";
    EXPECT_EQ(text.size(), 20u);
    const std::wstring wide = ToWide(text);
    EXPECT_EQ(wide, L"\r\nログオフしますか？");
    EXPECT_EQ(FromWide(wide), text);
}

TEST(Win32Text, TrailByte5CSurvives)
{
    // ソ and 表 end in 0x5C, the backslash byte.
    const AnsiString text = "ソ表";
    EXPECT_EQ(text, "\x83\x5C\x95\x5C");
    EXPECT_EQ(ToWide(text), L"ソ表");
}
