// What a build without Windows answers for the system's text rules, and
// that its literals hold the same code page 932 bytes as the Windows build's.
#include <gtest/gtest.h>
#include <string>
#include "KRNAnsiText.h"
#include "KRNSharedFunctions.h"

namespace {

struct LeadCase {
    unsigned char byte;
    bool lead;
};

class NativeLeadByteTest : public ::testing::TestWithParam<LeadCase> {};

TEST_P(NativeLeadByteTest, LeadBytesAreCodePage932s)
{
    EXPECT_EQ(DefaultIsLeadByte(GetParam().byte), GetParam().lead) << std::hex << int{GetParam().byte};
}

// Both ends of both lead-byte ranges, and the half-width katakana between.
INSTANTIATE_TEST_SUITE_P(Edges, NativeLeadByteTest, ::testing::Values(
    LeadCase{0x00, false}, LeadCase{0x40, false}, LeadCase{0x80, false}, LeadCase{0x81, true},
    LeadCase{0x9F, true}, LeadCase{0xA0, false}, LeadCase{0xB1, false}, LeadCase{0xDF, false},
    LeadCase{0xE0, true}, LeadCase{0xFC, true}, LeadCase{0xFD, false}, LeadCase{0xFF, false}));

TEST(NativeAnsiText, TheLibraryStartsWithTheseRules)
{
    // メ@ keeps its 0x81 0x40; the real full-width spaces around it go.
    EXPECT_EQ(TrimFullWidth("\x81\x40\x83\x81\x40\x81\x40"), "\x83\x81\x40");
    EXPECT_TRUE(EndsWithText("bc", "abc"));
    EXPECT_FALSE(EndsWithText("BC", "abc")) << "case-sensitive";
}

TEST(NativeLiterals, AreCodePage932Bytes)
{
    // ソ and 表 end in 0x5C, the backslash byte, which must not swallow what follows.
    EXPECT_EQ(std::string("ソ表\"x"), "\x83\x5C\x95\x5C\"x");
    EXPECT_EQ(std::string("全角　"), "\x91\x53\x8A\x70\x81\x40");
    EXPECT_EQ(std::string("ｱ"), "\xB1");
    EXPECT_EQ(std::string("　"), "\x81\x40");
    EXPECT_EQ(sizeof("日本語"), 7u);
}

} // namespace
