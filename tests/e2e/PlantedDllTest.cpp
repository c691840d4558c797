// System DLLs planted beside the program: it must load none of them.
#include <string>
#include <vector>
#include "ProgramTest.h"
#include "ProductFacts.h"
#include "Win32Handles.h"

namespace e2e {
namespace {
// Run by run-planted.sh: DLLs of our own lie beside the program under system
// DLLs' names, Wine is told to prefer them, and each leaves "<name>.loaded"
// when loaded. The About box, its version texts and a link button must work
// with none of them loaded.
class PlantedDllTest : public ProgramTest {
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
        PROCESS_INFORMATION info{};
        ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, Folder().c_str(),
                                   &startup, &info));
        const OwnedProcess process(info);
        EXPECT_EQ(WaitForSingleObject(process.process.Get(), kTimeout), WAIT_OBJECT_0);
        EXPECT_EQ(Files(L"version.dll.loaded").size(), 1u) << "the plant does not work: the test would prove nothing";
        DeleteFileW((Folder() + L"version.dll.loaded").c_str());
    }

    // From the question: the About box, its version texts and a link
    // button, back, then No.
    void UseTheAboutBoxAndAnswer(HWND question)
    {
        ASSERT_NE(question, nullptr);
        Press(question, kShiftTab);
        ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(question, kAbout));
        HWND box = PressAbout(question);
        ASSERT_NE(box, nullptr);
        const std::vector<std::wstring> lines = StaticTexts(box);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[1], L"" NEMUSUZU_FILE_VERSION) << "the version block is read through the system's version.dll";
        Press(box, {'R', false, true});
        EXPECT_TRUE(WaitUntil([&] { return OpenedPages(box).size() == 1; })) << "no ShellExecuteW call traced";
        Press(box, {'C', false, true});
        ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));
        Press(question, {'N', false, true});
        ExpectAnswered(false);
    }
};

TEST_F(PlantedDllTest, ProgramLoadsNoneOfThem)
{
    const std::vector<std::wstring> planted = Files(L"*.dll");
    if (planted.empty()) GTEST_SKIP() << "no DLLs planted beside the program (run-planted.sh plants them)";
    ASSERT_NO_FATAL_FAILURE(ExpectNaiveLoaderTakesThePlant());
    ASSERT_NO_FATAL_FAILURE(UseTheAboutBoxAndAnswer(StartAndWaitForDialog()));
    EXPECT_EQ(Listed(Files(L"*.loaded")), "") << "planted: " << Listed(planted);
}

// Run by run-planted.sh with ole32, combase and rpcrt4 planted. On Windows
// these are known DLLs, always taken from System32. Wine's imm32 delay-loads
// ole32 with the program's folder first in its search path while the first
// dialog is shown, and the program's own COM call then lands in the plant
// and fails. Seen, that is a known Wine limit.
class PlantedKnownDllTest : public PlantedDllTest {};

TEST_F(PlantedKnownDllTest, ProgramLoadsNoneOfThemUnlessWineDoes)
{
    const std::vector<std::wstring> planted = Files(L"*.dll");
    if (planted.empty()) GTEST_SKIP() << "no DLLs planted beside the program (run-planted.sh plants them)";
    HWND question = StartAndWaitForDialog();
    ASSERT_NE(question, nullptr);
    // Once it has the focus the question has been shown and activated.
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(question, kYes));
    const std::vector<std::string> wineLoadedIt = app.TraceLines("failed to delay load ole32.dll.CoRegisterInitializeSpy");
    if (!wineLoadedIt.empty() && !Files(L"ole32.dll.loaded").empty()) {
        Press(question, {'N', false, true});
        ExpectAnswered(false);
        GTEST_SKIP() << "known Wine limit: imm32 took the planted ole32.dll from the program's folder ("
                     << wineLoadedIt.front() << ")";
    }
    ASSERT_NO_FATAL_FAILURE(UseTheAboutBoxAndAnswer(question));
    EXPECT_EQ(Listed(Files(L"*.loaded")), "") << "planted: " << Listed(planted);
}

} // namespace
} // namespace e2e
