#include <gtest/gtest.h>
#include "KRNAnsiText.h"
#include "KRNSharedFunctions.h"

namespace {

bool IsLeadByteCp932(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool NoLeadByte(unsigned char) { return false; }
bool SameBytes(std::string_view a, std::string_view b) { return a == b; }
// Puts in rules for the duration of a test: code page 932's lead bytes
// unless a test says otherwise, byte equality.
class TextRoutinesTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = SetAnsiTextRules({&IsLeadByteCp932, &SameBytes}); }
    void TearDown() override { SetAnsiTextRules(saved_); }

private:
    TKAnsiTextRules saved_{};
};

struct TrimCase {
    const char* text;
    const char* expected;
};

class TrimFullWidthTest : public TextRoutinesTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(TrimFullWidthTest, TrimsBlanksOfBothWidthsAtCharacterBoundaries)
{
    const TrimCase& c = GetParam();
    EXPECT_EQ(TrimFullWidth(c.text), c.expected);
    EXPECT_EQ(IsBlankText(c.text), std::string_view(c.expected).empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, TrimFullWidthTest, ::testing::Values(
    TrimCase{"", ""},
    TrimCase{"abc", "abc"},
    TrimCase{"\x81\x40", ""},
    TrimCase{"\x81\x40\x81\x40 \t\x81\x40\r\n", ""},
    // Mixed blanks at both ends go, the ones between words stay.
    TrimCase{" \t\x81\x40\r\n\x81\x40" "a\x81\x40 b" "\x81\x40 \x81\x40\t\r\n", "a\x81\x40 b"},
    // メ@: the 0x81 0x40 at the end is the second byte of メ and an at sign.
    TrimCase{"\x83\x81\x40", "\x83\x81\x40"},
    TrimCase{"\x81\x40\x83\x81\x40 \x81\x40", "\x83\x81\x40"},
    // メメ@: three lead-byte values in a row before the 0x81, still a trail byte.
    TrimCase{"\x83\x81\x83\x81\x40", "\x83\x81\x83\x81\x40"},
    // ャ followed by a full-width space: two lead-byte values before the 0x81.
    TrimCase{"\x83\x83\x81\x40", "\x83\x83"}));

struct EndsCase {
    const char* ending;
    const char* text;
    bool expected;
};

class EndsWithTextTest : public TextRoutinesTest, public ::testing::WithParamInterface<EndsCase> {};

TEST_P(EndsWithTextTest, MatchesOnlyAtACharacterBoundary)
{
    const EndsCase& c = GetParam();
    EXPECT_EQ(EndsWithText(c.ending, c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, EndsWithTextTest, ::testing::Values(
    EndsCase{"", "abc", true},
    EndsCase{"", "", true},
    EndsCase{"", "a\x83", true},
    EndsCase{"abc", "ab", false},
    EndsCase{"bc", "abc", true},
    EndsCase{"abc", "abc", true},
    EndsCase{"bd", "abc", false},
    EndsCase{"\x81\x40", "\x83\x81\x40", false},
    EndsCase{"@", "\x83\x81\x40", true},
    EndsCase{"@", "\x83\x40", false},
    EndsCase{"\x81\x40", "\x83\x83\x81\x40", true}));

TEST_F(TextRoutinesTest, UnderASingleByteCodePageNoByteIsATrailByte)
{
    SetAnsiTextRules({&NoLeadByte, &SameBytes});
    EXPECT_TRUE(EndsWithText("\x81\x40", "\x83\x81\x40"));
    EXPECT_TRUE(EndsWithText("@", "\x83\x40"));
    EXPECT_EQ(TrimFullWidth("\x83\x81\x40"), "\x83");
}

} // namespace
