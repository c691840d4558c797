#include <gtest/gtest.h>
#include "Application.h"
#include "Form.h"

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

// The full stop is judged on the last whole character of code page 932:
// the trail byte of a double-byte character is never a "." or the end of "。".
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
        {".", "."},
        {"。", "。"},
        {"ア.", "ア."},
        // "メB" is 83 81 42: its last two bytes are those of "。" (81 42).
        {"メB", "メB."},
        {"エラーメB", "エラーメB."},
        // 81 81 42: "＝" then "B"; 81 81 81 42: "＝" then "。".
        {"＝B", "＝B."},
        {"＝。", "＝。"},
        // A lead byte with "." behind it makes one (broken) double-byte character.
        {"\x83.", "\x83.."},
        // A lead byte alone at the end is a character of its own.
        {"ア\x81", "ア\x81."},
        {"\x81", "\x81."},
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

// Any program can send the window a creation message of its own, or rewrite
// its user data: the window stays bound to the object that made it, which
// still frees the forms released to it.
TEST(Application, WindowStaysBoundToItsObjectWhateverOthersWriteToIt)
{
    struct TrackedForm : TForm {
        TrackedForm(TComponent* owner, bool& destroyed) : TForm(owner), destroyed_(destroyed) {}
        ~TrackedForm() override { destroyed_ = true; }
        bool& destroyed_;
    };
    TApplication second;
    HWND window = second.Handle();
    CREATESTRUCTW forged{};
    forged.lpCreateParams = reinterpret_cast<void*>(0x12345678);
    forged.lpszName = L"";
    SendMessageW(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&forged));
    SetWindowLongPtrW(window, GWLP_USERDATA, 0x12345678);

    bool destroyed = false;
    second.QueueRelease(new TrackedForm(&second, destroyed));
    MSG msg;
    while (!destroyed && PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    EXPECT_TRUE(destroyed) << "the released form was not freed";
}
