#include <gtest/gtest.h>
#include "Win32Text.h"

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
