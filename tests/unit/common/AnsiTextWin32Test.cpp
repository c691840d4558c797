/*
 * Compares the lead bytes and text equality that Windows reports with the rules of code page 932,
 * then runs the full-width routines on the default rules.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include "AnsiString.h"
#include "KRNAnsiText.h"
#include "KRNSharedFunctions.h"

namespace {

class SystemAnsiTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        if (GetACP() != 932) GTEST_SKIP() << "the active ANSI code page is " << GetACP() << ", not 932";
    }
};

TEST_F(SystemAnsiTextTest, LeadBytesAreCodePage932s)
{
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(SystemIsLeadByte(static_cast<unsigned char>(b)), IsLeadByte932(static_cast<unsigned char>(b)))
            << "byte " << b;
}

TEST_F(SystemAnsiTextTest, SameTextIsCaseAndWidthSensitive)
{
    EXPECT_TRUE(SystemSameText("abc", "abc"));
    EXPECT_TRUE(SystemSameText("", ""));
    EXPECT_TRUE(SystemSameText("\x81\x40", "\x81\x40"));
    EXPECT_FALSE(SystemSameText("abc", "ABC"));
    EXPECT_FALSE(SystemSameText("", "a"));
    EXPECT_FALSE(SystemSameText("\x81\x40", "  "));
    // Both texts are two bytes long, so their length alone cannot tell them apart.
    EXPECT_FALSE(SystemSameText("ア", "ｱ "));
}

TEST_F(SystemAnsiTextTest, RoutinesUseTheSystemRulesByDefault)
{
    EXPECT_EQ(TrimFullWidth(" \x81\x40メ@\x81\x40 "), "メ@");
    EXPECT_FALSE(EndsWithText("C", "abc"));
    EXPECT_TRUE(IsBlankText("\x81\x40 \x81\x40"));
}

} // namespace
