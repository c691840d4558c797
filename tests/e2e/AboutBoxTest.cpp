// The About box as the user meets it from the confirmation dialog: its texts
// from the program's version block, the two appendix lines, the link buttons
// that hand the maker's pages to the shell, and the way back to the question.
#include <cstdio>
#include <string>
#include <vector>
#include "ProgramTest.h"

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
                                SMTO_ABORTIFHUNG, kShortTimeout, &copied);
            text.resize(copied);
            return text;
        }
        return L"(no memo)";
    }

    // The URLs that ShellExecuteW was asked to open, owned by `owner`, shown with SW_SHOW.
    std::vector<std::string> OpenedPages(HWND owner) const
    {
        char ownerHex[16];
        std::snprintf(ownerHex, sizeof ownerHex, "%08lx",
                      static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(owner)));
        std::vector<std::string> pages;
        for (const TracedCall& call : app.CallsTo("shell32.ShellExecuteW")) {
            // hwnd, verb, L"file", parameters, directory, show
            const std::string& a = call.arguments;
            const size_t open = a.find("L\"");
            const size_t close = a.find('"', open + 2);
            if (open == std::string::npos || close == std::string::npos) continue;
            const bool shape = a.compare(0, 8, ownerHex) == 0 && a.compare(9, 8, "00000000") == 0 &&
                               a.substr(close + 1) == ",00000000,00000000,00000005";
            pages.push_back((shape ? "" : "(unexpected arguments: " + a + ") ") + a.substr(open + 2, close - open - 2));
        }
        return pages;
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
        EXPECT_EQ(lines[1], L"1.0.0.0");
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


// Run by run-planted.sh: DLLs of our own lie beside the program under system
// DLLs' names, Wine is told to prefer them, and each leaves "<name>.loaded"
// when loaded. The About box, its version texts and a link button must work
// with none of them loaded.
class PlantedDllTest : public AboutBoxTest {
protected:
    static std::wstring Folder()
    {
        const std::wstring& program = ProgramPath();
        return program.substr(0, program.find_last_of(L'\\') + 1);
    }

    static std::vector<std::wstring> Files(const std::wstring& pattern)
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((Folder() + pattern).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do names.push_back(found.cFileName);
        while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }

    static std::string Listed(const std::vector<std::wstring>& names)
    {
        std::string text;
        for (const std::wstring& name : names) text += Printable(name) + " ";
        return text;
    }

    // The control: a program that loads version.dll by name takes the planted one.
    static void ExpectNaiveLoaderTakesThePlant()
    {
        std::wstring line = L"\"" + Folder() + L"naive_loader.exe\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, Folder().c_str(),
                                   &startup, &process));
        EXPECT_EQ(WaitForSingleObject(process.hProcess, kTimeout), WAIT_OBJECT_0);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        EXPECT_EQ(Files(L"version.dll.loaded").size(), 1u) << "the plant does not work: the test would prove nothing";
        DeleteFileW((Folder() + L"version.dll.loaded").c_str());
    }
};

TEST_F(PlantedDllTest, ProgramLoadsNoneOfThem)
{
    const std::vector<std::wstring> planted = Files(L"*.dll");
    if (planted.empty()) GTEST_SKIP() << "no DLLs planted beside the program (run-planted.sh plants them)";
    ASSERT_NO_FATAL_FAILURE(ExpectNaiveLoaderTakesThePlant());

    HWND question = nullptr;
    HWND box = StartAndOpenAbout(question);
    ASSERT_NE(box, nullptr);
    const std::vector<std::wstring> lines = StaticTexts(box);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], L"1.0.0.0") << "the version block is read through the system's version.dll";
    Press(box, {'R', false, true});
    EXPECT_TRUE(WaitUntil([&] { return OpenedPages(box).size() == 1; })) << "no ShellExecuteW call traced";
    Press(box, {'C', false, true});
    ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));
    Press(question, {'N', false, true});
    ExpectAnswered(false);

    EXPECT_EQ(Listed(Files(L"*.loaded")), "") << "planted: " << Listed(planted);
}

} // namespace
} // namespace e2e
