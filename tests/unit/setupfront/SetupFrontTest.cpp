// The setup program's plug-in: its Win32 facts as Wine gives them, and the
// DLL's entry points called as NSIS calls them, with a stack of NSIS's kind.
#include <gtest/gtest.h>
#include <windows.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "NsisPlugin.h"
#include "SetupCommandLine.h"
#include "SetupFacts.h"
#include "Win32Handles.h"

namespace {

using setup_front::Installed;

TEST(SetupFactsTest, RelatesTheNewestInstalledVersionToOurs)
{
    const DWORD ours = setup_front::PackedVersion(1, 2, 3);
    struct Case {
        DWORD newest;
        bool thisInstalled;
        Installed expected;
    } cases[] = {
        {0, false, Installed::None},
        {setup_front::PackedVersion(1, 2, 2), false, Installed::Other},
        {ours, false, Installed::Other},  // the same version from another build
        {ours, true, Installed::This},
        {setup_front::PackedVersion(1, 2, 4), false, Installed::Newer},
        {setup_front::PackedVersion(1, 3, 0), true, Installed::Newer},
        {setup_front::PackedVersion(2, 0, 0), false, Installed::Newer},
    };
    for (const Case& c : cases)
        EXPECT_EQ(setup_front::Relate(c.newest, ours, c.thisInstalled), c.expected) << std::hex << c.newest;
    EXPECT_EQ(setup_front::VersionText(setup_front::PackedVersion(1, 20, 300)), L"1.20.300");
}

TEST(SetupFactsTest, AskedOfWindows)
{
    // Wine runs every program with an administrator's token.
    EXPECT_TRUE(setup_front::HoldsAdministratorsToken());
    const wchar_t* nobody = L"{7B0C7B7E-3A4D-4C4B-9E0F-000000000000}";
    EXPECT_FALSE(setup_front::ProductInstalled(nobody));
    const auto found = setup_front::FindInstalledProduct(nobody, nobody, setup_front::PackedVersion(1, 0, 0));
    EXPECT_EQ(found.what, Installed::None);
    EXPECT_EQ(found.newestVersion, 0u);

    wchar_t windows[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    EXPECT_TRUE(setup_front::FolderExists(windows));
    EXPECT_TRUE(setup_front::FolderExists(std::wstring(windows).substr(0, 3)));
    EXPECT_FALSE(setup_front::FolderExists(std::wstring(windows) + L"\\no such folder"));
    EXPECT_FALSE(setup_front::FolderExists(std::wstring(windows) + L"\\win.ini"));
    EXPECT_FALSE(setup_front::RecordedDesktopChoice(L"Software\\No Such Maker\\No Such Product"));
}

// A folder of this test's own in the build folder, beside the program, new.
std::wstring FixtureFolder(const wchar_t* name)
{
    wchar_t own[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring path(own, length);
    path = path.substr(0, path.find_last_of(L'\\') + 1) + L"setupfront-fixtures\\" + name;
    // What an earlier run left: the levels below, deepest first.
    for (const wchar_t* level : {L"\\KIRNAVO\\Nemusuzu\\Logs", L"\\KIRNAVO\\Nemusuzu", L"\\KIRNAVO"}) {
        DeleteFileW((path + level).c_str());
        RemoveDirectoryW((path + level).c_str());
    }
    CreateDirectoryW(path.substr(0, path.find_last_of(L'\\')).c_str(), nullptr);
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
}

std::string Contents(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Wine stores no owner (every level is the prefix's user's, the installing
// administrator) and follows Unix links as plain folders: the link and
// owner refusals are the package copy's own cases, on the same code.
TEST(SetupFactsTest, MakesTheLogFolderEachLevelAndRefusesAFileInItsPlace)
{
    const std::wstring base = FixtureFolder(L"appdata");
    const std::wstring logs = base + L"\\KIRNAVO\\Nemusuzu\\Logs";
    EXPECT_EQ(setup_front::MakeLogFolder(base), logs);
    EXPECT_TRUE(setup_front::FolderExists(logs));
    EXPECT_EQ(setup_front::MakeLogFolder(base), logs) << "the folders made before are not taken again";

    const std::wstring blocked = FixtureFolder(L"blocked");
    ASSERT_TRUE(CreateDirectoryW((blocked + L"\\KIRNAVO").c_str(), nullptr));
    std::ofstream((blocked + L"\\KIRNAVO\\Nemusuzu").c_str()) << "a file where a level goes";
    EXPECT_EQ(setup_front::MakeLogFolder(blocked), L"");
    EXPECT_EQ(Contents(blocked + L"\\KIRNAVO\\Nemusuzu"), "a file where a level goes");
    EXPECT_EQ(setup_front::MakeLogFolder(L""), L"") << "no base: nothing made";
}

// NSIS's stack, as NSIS keeps it: entries of GlobalAlloc, stringSize long.
class NsisStackTest : public ::testing::Test {
protected:
    static constexpr int kStringSize = 1024;

    void TearDown() override
    {
        nsis::Stack stack(&top_, kStringSize);
        while (stack.Pop()) {
        }
    }

    std::vector<std::wstring> PopAll()
    {
        std::vector<std::wstring> all;
        nsis::Stack stack(&top_, kStringSize);
        while (auto text = stack.Pop()) all.push_back(*text);
        return all;
    }

    nsis::StackEntry* top_ = nullptr;
};

TEST_F(NsisStackTest, PushesAndPopsTextsOfNsisStrings)
{
    nsis::Stack stack(&top_, kStringSize);
    EXPECT_FALSE(stack.Pop().has_value());
    EXPECT_TRUE(stack.Push(L"ねむ鈴"));
    EXPECT_TRUE(stack.Push(L""));
    EXPECT_TRUE(stack.Push(std::wstring(kStringSize - 1, L'a')));
    EXPECT_FALSE(stack.Push(std::wstring(kStringSize, L'a'))) << "a text NSIS cannot hold was pushed";
    EXPECT_EQ(PopAll(), (std::vector<std::wstring>{std::wstring(kStringSize - 1, L'a'), L"", L"ねむ鈴"}));
}

// The DLL's functions, called as NSIS calls them: through the exported
// __cdecl entry, with the stack.
class SetupFrontDllTest : public NsisStackTest {
protected:
    using Function = void(__cdecl*)(HWND, int, wchar_t*, nsis::StackEntry**, nsis::ExtraParameters*);

    void SetUp() override
    {
        // The build puts the DLL beside this program.
        wchar_t own[MAX_PATH];
        const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
        ASSERT_TRUE(length > 0 && length < MAX_PATH);
        std::wstring path(own, length);
        path = path.substr(0, path.find_last_of(L'\\') + 1) + L"NemusuzuSetupFront.dll";
        dll_.Reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
        ASSERT_TRUE(dll_) << "cannot load NemusuzuSetupFront.dll: " << GetLastError();
    }

    // `extra`: NSIS's extra parameters, or null as a caller other than NSIS
    // may give.
    std::vector<std::wstring> Call(const char* name, const std::vector<std::wstring>& arguments = {},
                                   nsis::ExtraParameters* extra = nullptr)
    {
        auto function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(dll_.Get(), name)));
        EXPECT_NE(function, nullptr) << name;
        if (function == nullptr) return {};
        nsis::Stack stack(&top_, kStringSize);
        for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) stack.Push(*it);
        std::vector<wchar_t> variables(25 * kStringSize);
        function(nullptr, kStringSize, variables.data(), &top_, extra);
        return PopAll();
    }

    UniqueModule dll_;
};

TEST_F(SetupFrontDllTest, ReadCommandLineAnswersAsTheReaderReads)
{
    // This program's own line (the test runner's arguments).
    const auto expected = setup_front::ReadSetupCommandLine(GetCommandLineW(), kStringSize - 1);
    const auto answers = Call("ReadCommandLine");
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[0].empty(), expected.refusal == setup_front::Refusal::None) << answers[0];
    EXPECT_EQ(answers[1], expected.silent ? L"1" : L"0");
    EXPECT_EQ(answers[2], expected.folder);
    EXPECT_EQ(answers[4], expected.log);
}

TEST_F(SetupFrontDllTest, EachFunctionLeavesItsAnswersAndTakesItsArguments)
{
    const std::wstring nobody = L"{7B0C7B7E-3A4D-4C4B-9E0F-000000000000}";
    EXPECT_EQ(Call("IsElevated"), std::vector<std::wstring>{L"1"});
    const std::wstring appData = FixtureFolder(L"plugin-appdata");
    EXPECT_EQ(Call("MakeLogFolder", {appData}), std::vector<std::wstring>{appData + L"\\KIRNAVO\\Nemusuzu\\Logs"});
    EXPECT_EQ(Call("RecordedDesktopChoice"), std::vector<std::wstring>{L"0"});
    // Nothing of the product is installed in the unit tests' prefix.
    EXPECT_EQ(Call("InstalledProduct", {nobody}), (std::vector<std::wstring>{L"none", L""}));
    EXPECT_EQ(Call("FitButtons"), std::vector<std::wstring>{});
}

// What NSIS's RegisterPluginCallback was last given.
struct Registration {
    int calls = 0;
    HMODULE module = nullptr;
    nsis::PluginCallback callback = nullptr;
};
Registration registered;

int __stdcall RecordRegistration(HMODULE module, nsis::PluginCallback callback)
{
    ++registered.calls;
    registered.module = module;
    registered.callback = callback;
    return 0;
}

// NSIS frees a plug-in after each call unless it registered a call-back,
// and each load brings msi.dll and what it imports. Every function asks to
// stay, for the DLL's own module: NSIS frees that module as it ends, before
// it deletes the folder that holds the DLL, so the executable's or another
// module's handle would be freed in its place.
TEST_F(SetupFrontDllTest, EachFunctionAsksNsisToKeepTheDllLoaded)
{
    const std::wstring appData = FixtureFolder(L"plugin-stays");
    const struct {
        const char* name;
        std::vector<std::wstring> arguments;
    } functions[] = {
        {"ReadCommandLine", {}},
        {"IsElevated", {}},
        {"InstalledProduct", {L"{7B0C7B7E-3A4D-4C4B-9E0F-000000000000}"}},
        {"MakeLogFolder", {appData}},
        {"RecordedDesktopChoice", {}},
        {"FitButtons", {}},
    };
    nsis::ExtraParameters extra{};
    extra.registerPluginCallback = &RecordRegistration;
    for (const auto& function : functions) {
        SCOPED_TRACE(function.name);
        registered = {};
        Call(function.name, function.arguments, &extra);
        EXPECT_EQ(registered.calls, 1);
        EXPECT_EQ(registered.module, dll_.Get());
        ASSERT_NE(registered.callback, nullptr);
        EXPECT_EQ(registered.callback(nsis::PluginMessage::Unload), 0u);
    }
}

}  // namespace
