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

namespace {

BOOL CALLBACK CountWindow(HWND, LPARAM counter)
{
    ++*reinterpret_cast<int*>(counter);
    return TRUE;
}

int WindowsOfThisThread()
{
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

} // namespace

// A run that shows nothing (the force switch) creates no window; the window
// comes with the first need and carries the title set before it.
TEST(Application, WindowIsMadeWhenFirstNeededAndGoesWithTheObject)
{
    const int before = WindowsOfThisThread();
    {
        TApplication second;
        second.SetTitle("まだ窓なし");
        EXPECT_EQ(WindowsOfThisThread(), before);
        HWND window = second.Handle();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(WindowsOfThisThread(), before + 1);
        EXPECT_EQ(second.Handle(), window);
        wchar_t text[32] = {};
        GetWindowTextW(window, text, 32);
        EXPECT_STREQ(text, L"まだ窓なし");
    }
    EXPECT_EQ(WindowsOfThisThread(), before);
}
