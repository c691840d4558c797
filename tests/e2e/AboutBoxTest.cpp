// The About box as the user meets it from the confirmation dialog: its texts
// from the program's version block, the two appendix lines, the link buttons
// that hand the maker's pages to the shell, and the way back to the question.
#include <string>
#include <vector>
#include "ProgramTest.h"
#include "ProductFacts.h"

namespace e2e {
namespace {

const std::wstring kAboutCaption = L"KIRNAVO ねむ鈴 のバージョン情報";
const std::wstring kRegister = L"ユーザー登録ページへ(&R)";
const std::wstring kContact = L"お問い合せフォームへ(&T)";
const std::wstring kAppendix =
    L"このプログラムは米Developer Express社のExpressQuantumGrid Suiteコンポーネントを使用しています。\r\n"
    L"ExpressQuantumGridは米Developer Express社の登録商標です。\r\n";

class AboutBoxTest : public ProgramTest {
protected:
    // Asked of the control itself: an edit keeps its text in its own buffer,
    // which GetWindowText does not read across processes under Wine.
    static std::wstring MemoText(HWND box)
    {
        for (HWND child : ChildWindows(box)) {
            if (_wcsicmp(ClassName(child).c_str(), L"Edit") != 0) continue;
            std::wstring text(4096, L'\0');
            DWORD_PTR copied = 0;
            SendMessageTimeoutW(child, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                                SMTO_ABORTIFHUNG, kTimeout, &copied);
            text.resize(copied);
            return text;
        }
        return L"(no memo)";
    }
};

TEST_F(AboutBoxTest, ShowsVersionBlockAndAppendixAndReturnsToTheQuestion)
{
    HWND question = StartAndWaitForDialog();
    ASSERT_NE(question, nullptr);
    Press(question, kShiftTab);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(question, kAbout));

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("About command " + std::to_string(round));
        HWND box = PressAbout(question);
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(IsWindowVisible(question)) << "the question waits hidden";
        EXPECT_EQ(WindowText(box), kAboutCaption);
        const std::vector<std::wstring> lines = StaticTexts(box);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], L"KIRNAVO ねむ鈴");
        EXPECT_EQ(lines[1], L"" NEMUSUZU_FILE_VERSION);
        EXPECT_EQ(lines[2], L"株式会社キルナヴォ");
        EXPECT_NE(lines[3].find(L"株式会社キルナヴォ"), std::wstring::npos) << "copyright line names the maker";
        // The same two lines each time: they do not pile up.
        EXPECT_EQ(MemoText(box), kAppendix);
        ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(box, kClose));

        // Escape is bound to no button here.
        Press(box, kEscape);
        EXPECT_FALSE(WaitUntil([&] { return !IsWindowVisible(box); }, 1500)) << "Escape closed the About box";

        if (round == 1) Press(box, kEnter);   // the focused Close button
        else PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);   // the frame's close
        ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));
    }
    Press(question, kEscape);
    ExpectAnswered(false);
}

TEST_F(AboutBoxTest, LinkButtonsHandTheMakersPagesToTheShellAndTheBoxStays)
{
    HWND question = nullptr;
    HWND box = StartAndOpenAbout(question);
    ASSERT_NE(box, nullptr);
    HWND registerButton = ButtonWithText(box, kRegister);
    ASSERT_NE(registerButton, nullptr);
    EXPECT_TRUE(IsWindowEnabled(registerButton));

    Press(box, {'R', false, true});
    ASSERT_TRUE(WaitUntil([&] { return OpenedPages(box).size() == 1; })) << "no ShellExecuteW call traced";
    Press(box, {'T', false, true});
    ASSERT_TRUE(WaitUntil([&] { return OpenedPages(box).size() == 2; })) << "one ShellExecuteW call traced";
    const std::vector<std::string> pages = OpenedPages(box);
    EXPECT_EQ(pages[0].rfind("https://", 0), 0u) << pages[0];
    EXPECT_NE(pages[0].find("/service/register/index.cgi"), std::string::npos) << pages[0];
    EXPECT_EQ(pages[1].rfind("https://", 0), 0u) << pages[1];
    EXPECT_NE(pages[1].find("/inquiry/index.html"), std::string::npos) << pages[1];
    EXPECT_TRUE(IsWindowVisible(box)) << "the About box stays open";
    EXPECT_EQ(app.CallsTo("shell32.ShellExecuteW").front().thread, app.MainThreadId());

    Press(box, {'C', false, true});
    ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));
    Press(question, {'N', false, true});
    ExpectAnswered(false);
}


} // namespace
} // namespace e2e
