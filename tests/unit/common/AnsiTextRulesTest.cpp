// The full-width text routines follow code page 932 whatever code page the
// system runs under; the test command runs these tests under code page 1252
// too, where the system's own rules would split double-byte characters.
#include <gtest/gtest.h>
#include <string>
#include "AnsiString.h"
#include "KRNAnsiText.h"
#include "KRNSharedFunctions.h"

namespace {

TEST(AnsiTextRules, SameTextIsCaseAndWidthSensitive)
{
    const auto same = AnsiTextRules().sameText;
    EXPECT_TRUE(same("abc", "abc"));
    EXPECT_TRUE(same("", ""));
    EXPECT_TRUE(same("\x81\x40", "\x81\x40"));
    EXPECT_FALSE(same("abc", "ABC"));
    EXPECT_FALSE(same("", "a"));
    EXPECT_FALSE(same("\x81\x40", "  "));
    EXPECT_FALSE(same("ア", "ｱ "));
}

// メ is 0x83 0x81: followed by "@" its second byte and the at sign read as a
// full-width space (0x81 0x40) to rules that do not know 0x83 as a lead byte.
TEST(AnsiTextRules, RoutinesNeverSplitADoubleByteCharacter)
{
    EXPECT_EQ(TrimFullWidth(" \x81\x40メ@\x81\x40 "), "メ@");
    EXPECT_EQ(TrimFullWidth("メ@"), "メ@");
    EXPECT_FALSE(EndsWithText("\x81\x40", "メ@"));
    EXPECT_FALSE(IsBlankText("メ@"));
    EXPECT_TRUE(IsBlankText("\x81\x40 \x81\x40"));
}

struct LocaleCase {
    const char* name;
    std::string ending;
    std::string text;
    bool expected;
};

// The last step of EndsWithText asks the user's locale, not the bytes: two
// texts with other bytes can be equal, and case, width and kana type count.
// The test command runs this under code page 1252 too, where reading the
// bytes in the system's code page would tell the first pair apart.
TEST(AnsiTextRules, TheFinalCompareIsTheLocales)
{
    const LocaleCase cases[] = {
        // ∵ is in code page 932 twice, in NEC's row 2 and in IBM's extension.
        {"one character, two byte pairs", "\x87\x9A", "A\x81\xE6", true},
        // Other UTF-16 as well: a NUL has no weight in the locale's order.
        {"a NUL weighs nothing", std::string("\0x", 2), std::string("abx\0", 4), true},
        {"same bytes", "bc", "abc", true},
        {"case counts", "BC", "abc", false},
        {"width counts", "ｶﾞ", "ガ", false},
        {"kana type counts", "ア", "あ", false},
    };
    for (const LocaleCase& c : cases) EXPECT_EQ(EndsWithText(c.ending, c.text), c.expected) << c.name;
}

} // namespace
