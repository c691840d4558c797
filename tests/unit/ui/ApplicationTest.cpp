#include <gtest/gtest.h>
#include "Application.h"

TEST(Application, TitleIsTheApplicationWindowsText)
{
    Application->SetTitle("KIRNAVO ねむ鈴");
    wchar_t text[64] = {};
    GetWindowTextW(Application->Handle(), text, 64);
    EXPECT_STREQ(text, L"KIRNAVO ねむ鈴");
}

TEST(Application, ExeNameIsTheRunningProgram)
{
    const AnsiString name = Application->ExeName();
    EXPECT_NE(name.find(":\\"), AnsiString::npos);
    EXPECT_EQ(name.substr(name.size() - 4), ".exe");
}

TEST(Application, ErrorBoxAddsFullStopWhereMissing)
{
    struct Case {
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {"情報の取得に失敗しました", "情報の取得に失敗しました."},
        {"Done.", "Done."},
        {"認可されていません。", "認可されていません。"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TApplication::ErrorBoxText(c.message), c.shown) << c.message;
}
