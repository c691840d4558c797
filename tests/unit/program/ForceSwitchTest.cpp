#include <gtest/gtest.h>
#include <string>
#include "Nemusuzu.h"
#include "ParamStr.h"
#include "Win32Text.h"

TEST(ForceSwitch, OnlyTheFourExactSwitches)
{
    for (const char* yes : {"/f", "/F", "-f", "-F"}) EXPECT_TRUE(IsForceSwitch(yes)) << yes;
    for (const char* no : {"", "f", "F", "/force", "--f", "//f", "/f ", " /f", "-f-", "／ｆ", "－Ｆ", "/ｆ"})
        EXPECT_FALSE(IsForceSwitch(no)) << no;
}

// Every UTF-16 code unit outside ASCII, as argument 1 and inside it: the
// command line crosses into code page 932 without best fit, so no character
// becomes a sign, a letter, a quote or a separator that makes a switch.
TEST(ForceSwitch, NoNonAsciiCharacterMakesASwitch)
{
    const std::wstring shapes[][2] = {{L"", L"f"}, {L"/", L""}, {L"", L"/f"}, {L"/f", L""}, {L"\"/", L"f\""}};
    int found = 0;
    for (unsigned unit = 0x80; unit <= 0xFFFF; ++unit) {
        const wchar_t c = static_cast<wchar_t>(unit);
        const AnsiString alone = FromWide(std::wstring(1, c));
        if (alone.size() == 1) {
            const unsigned char b = static_cast<unsigned char>(alone[0]);
            if (b <= ' ' || b == '/' || b == '-' || b == 'f' || b == 'F' || b == '"') {
                ADD_FAILURE() << "U+" << std::hex << unit << " becomes byte " << unsigned{b};
                ++found;
            }
        }
        for (const auto& shape : shapes) {
            const std::wstring line = L"Nemusuzu.exe " + shape[0] + c + shape[1];
            if (IsForceSwitch(ParamStrOf(line, 1))) {
                ADD_FAILURE() << "U+" << std::hex << unit << " makes a force switch";
                ++found;
            }
        }
        if (found > 20) break;
    }
    // The four switches themselves still count, read the same way.
    for (const wchar_t* line : {L"Nemusuzu.exe /f", L"Nemusuzu.exe -F x", L"Nemusuzu.exe \"/f\""})
        EXPECT_TRUE(IsForceSwitch(ParamStrOf(line, 1)));
}
