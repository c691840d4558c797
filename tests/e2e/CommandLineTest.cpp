// Only the first argument, compared byte for byte with /f /F -f -F, skips the question.
#include <cctype>
#include <string>
#include "ProgramTest.h"

namespace e2e {
namespace {

struct CommandLineCase {
    const char* name;
    // "{exe}" stands for the program's full path.
    std::wstring commandLine;
    bool logsOffAtOnce;
};

std::wstring Expand(std::wstring line)
{
    const std::wstring token = L"{exe}";
    if (const auto at = line.find(token); at != std::wstring::npos) line.replace(at, token.size(), ProgramPath());
    return line;
}

void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << Printable(c.commandLine); }

class CommandLineTest : public ProgramTestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ForceSwitchDecidesBetweenLogOffAndDialog)
{
    const std::wstring line = Expand(GetParam().commandLine);
    ASSERT_NO_FATAL_FAILURE(app.Start(line));
    if (GetParam().logsOffAtOnce) {
        bool sawWindow = false;
        WaitUntil([&] {
            for (HWND window : app.TopLevelWindows()) sawWindow |= IsWindowVisible(window) != FALSE;
            return !app.Running();
        });
        ASSERT_NO_FATAL_FAILURE(ExpectEndedWith(1));
        for (const WinEvent& e : app.Events())
            EXPECT_NE(e.event, static_cast<DWORD>(EVENT_OBJECT_FOCUS)) << "a window took the focus";
        EXPECT_FALSE(sawWindow) << "a window was shown";
        return;
    }
    HWND dialog = app.WaitForDialog();
    ASSERT_NE(dialog, nullptr) << "no dialog; running: " << app.Running();
    EXPECT_EQ(WindowText(dialog), kCaption);
    // What proves that the force path shows nothing must see this dialog.
    EXPECT_TRUE(WaitUntil([&] {
        for (const WinEvent& e : app.Events())
            if (e.event == EVENT_OBJECT_FOCUS && IsChild(dialog, e.window)) return true;
        return false;
    })) << "no focus event from the dialog";
    // A click on No, independent of the keyboard handling tested elsewhere.
    PostMessageW(ButtonWithText(dialog, kNo), BM_CLICK, 0, 0);
    ExpectEndedWith(0);
}

INSTANTIATE_TEST_SUITE_P(
    ForceSwitches, CommandLineTest,
    ::testing::Values(CommandLineCase{"SlashLower", L"\"{exe}\" /f", true},
                      CommandLineCase{"SlashUpper", L"\"{exe}\" /F", true},
                      CommandLineCase{"DashLower", L"\"{exe}\" -f", true},
                      CommandLineCase{"DashUpper", L"\"{exe}\" -F", true},
                      CommandLineCase{"UnquotedPath", L"{exe} -F", true},
                      CommandLineCase{"QuotedSwitch", L"Nemusuzu.exe \"/f\"", true},
                      CommandLineCase{"QuoteInsideSwitch", L"Nemusuzu.exe /\"F\"", true},
                      CommandLineCase{"EmptyQuotesBefore", L"Nemusuzu.exe \"\" /f", true},
                      CommandLineCase{"TwoEmptyQuotesBefore", L"Nemusuzu.exe \"\" \"\" -f", true},
                      CommandLineCase{"TabsAround", L"Nemusuzu.exe\t -f\t", true},
                      CommandLineCase{"LaterArguments", L"Nemusuzu.exe /f more \"arguments here\" /x", true}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    NotSwitches, CommandLineTest,
    ::testing::Values(CommandLineCase{"NoArgument", L"\"{exe}\"", false},
                      CommandLineCase{"OnlyEmptyQuotes", L"Nemusuzu.exe \"\"", false},
                      CommandLineCase{"SwitchSecond", L"Nemusuzu.exe x /f", false},
                      CommandLineCase{"LongerWord", L"Nemusuzu.exe /force", false},
                      CommandLineCase{"DoubledSign", L"Nemusuzu.exe --f", false},
                      CommandLineCase{"NoSign", L"Nemusuzu.exe f", false},
                      CommandLineCase{"BlankInsideQuotes", L"Nemusuzu.exe \"/f \"", false},
                      CommandLineCase{"SignAndLetterApart", L"Nemusuzu.exe / f", false},
                      CommandLineCase{"FullWidth", L"Nemusuzu.exe \uFF0F\uFF46", false},
                      CommandLineCase{"FullWidthLetter", L"Nemusuzu.exe -\uFF26", false},
                      CommandLineCase{"FullWidthSign", L"Nemusuzu.exe \uFF0Ff", false},
                      // A soft hyphen has no place in code page 932; best fit would make it "-".
                      CommandLineCase{"SoftHyphenSign", L"Nemusuzu.exe \u00ADf", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The force path loads what logging off needs and no crypto provider: the
// stack protector's guard is drawn without one (Wine's load trace, which
// run-e2e.sh turns on, names each DLL as it loads).
using ForcePathTest = ProgramTest;

TEST_F(ForcePathTest, LoadsNoCryptoProvider)
{
    ASSERT_NO_FATAL_FAILURE(app.StartWithArguments(L"/f"));
    ASSERT_NO_FATAL_FAILURE(ExpectEndedWith(1));
    std::string loaded;
    for (const std::string& line : app.TraceLines(":loaddll:")) {
        std::string lower = line;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        loaded += lower + "\n";
    }
    ASSERT_NE(loaded.find("user32.dll"), std::string::npos) << "no load of user32 in the trace:\n" << loaded;
    for (const char* dll : {"crypt32.dll", "rsaenh.dll"})
        EXPECT_EQ(loaded.find(dll), std::string::npos) << dll << " was loaded:\n" << loaded;
}

} // namespace
} // namespace e2e
