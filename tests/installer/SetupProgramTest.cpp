// The setup program, run as an administrator's deployment tool runs it, each
// case in a fresh copy of the Wine prefix (run-installer-test.sh): it runs
// the package it carries, so what it leaves is the package's install, read
// from outside, and its exit code is the one msiexec gives for the same.
#include "InstallerSupport.h"
#include <aclapi.h>
#include <msi.h>
#include <msiquery.h>
#include <sddl.h>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include "MsiHandles.h"
#include "Win32Handles.h"

namespace e2e {
namespace {

// Windows Installer's codes that the setup program gives before it runs the
// package, and one it hands through.
constexpr DWORD kNotElevated = 740;         // ERROR_ELEVATION_REQUIRED
constexpr DWORD kCancelled = 1602;          // ERROR_INSTALL_USEREXIT
constexpr DWORD kNewerInstalled = 1638;     // ERROR_PRODUCT_VERSION
constexpr DWORD kBadCommandLine = 1639;     // ERROR_INVALID_COMMAND_LINE

std::wstring OlderSetup() { return Environment(L"NEMUSUZU_SETUP_OLDER"); }

// Where the guide says the package keeps its own copy and the setup program
// its log.
std::wstring DataFolder() { return KnownFolder(FOLDERID_ProgramData) + L"\\KIRNAVO\\Nemusuzu"; }
std::wstring CacheFolder() { return DataFolder() + L"\\Package Cache"; }
// The name that the setup program runs the package by, which its copy keeps.
std::wstring PackageName() { return L"Nemusuzu-" + Version() + L".msi"; }
std::wstring OwnCopyFolder() { return CacheFolder() + L"\\" + PackageCodeOf(Package()); }
std::wstring OwnCopy() { return OwnCopyFolder() + L"\\" + PackageName(); }
// What an earlier setup program of this version kept in the cache itself.
std::wstring FormerFrontsCopy() { return CacheFolder() + L"\\" + PackageName(); }

// One copy, the installed version's, under its package code and the name
// it was run by: nothing else in the cache.
void ExpectOnlyTheInstalledVersionsCopy(const std::wstring& name = PackageName())
{
    EXPECT_EQ(FolderEntries(CacheFolder()), std::set<std::wstring>{PackageCodeOf(Package())})
        << Listing(FolderEntries(CacheFolder()));
    EXPECT_EQ(FolderEntries(OwnCopyFolder()), std::set<std::wstring>{name})
        << Listing(FolderEntries(OwnCopyFolder()));
    const std::wstring copy = OwnCopyFolder() + L"\\" + name;
    EXPECT_TRUE(Bytes(copy) == Bytes(Package())) << "the package's own copy is not " << Printable(copy);
}
std::wstring DefaultLog() { return DataFolder() + L"\\Logs\\Nemusuzu-setup.log"; }

// The access list of Program Files that the cache and log folders get:
// SYSTEM and Administrators full control, Users read and run, nothing
// inherited.
const std::wstring kProtectedDacl = L"D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

std::wstring DaclOf(const std::wstring& path)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return L"(unreadable)";
    LPWSTR text = nullptr;
    std::wstring result = L"(no text)";
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                             &text, nullptr)) {
        result = text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return result;
}

// The visible texts of a window and everything inside it.
std::vector<std::wstring> VisibleTexts(HWND window)
{
    std::vector<std::wstring> all;
    std::function<void(HWND)> collect = [&](HWND parent) {
        for (HWND child : ChildWindows(parent)) {
            if (IsWindowVisible(child) && !WindowText(child).empty()) all.push_back(WindowText(child));
            collect(child);
        }
    };
    collect(window);
    return all;
}

bool Shows(HWND window, const std::wstring& text)
{
    const auto all = VisibleTexts(window);
    return std::find(all.begin(), all.end(), text) != all.end();
}

// A visible dialog of another process than `own` with a text that holds
// `part`, or null.
HWND OtherDialogSaying(DWORD own, const std::wstring& part)
{
    HWND found = nullptr;
    for (HWND window : ChildWindows(GetDesktopWindow())) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == own || !IsWindowVisible(window) || ClassName(window) != L"#32770") continue;
        for (const std::wstring& text : VisibleTexts(window))
            if (text.find(part) != std::wstring::npos) found = window;
    }
    return found;
}

class SetupProgramTest : public InstallerFixture {
protected:
    void SetUp() override
    {
        InstallerFixture::SetUp();
        ASSERT_TRUE(Exists(CurrentSetup())) << "NEMUSUZU_SETUP: " << Printable(CurrentSetup());
        ASSERT_TRUE(Exists(Package())) << "NEMUSUZU_MSI: " << Printable(Package());
        ASSERT_FALSE(ProductCode().empty()) << "NEMUSUZU_MSI_PRODUCT_CODE is not set";
    }

    static DWORD Setup(const std::wstring& arguments) { return Run(CurrentSetup(), arguments); }

    // The package's install in the default folder, under its one entry.
    // `besides`: other files that may lie in the install folder.
    static void ExpectThePackageInstalled(const std::set<std::wstring>& besides = {})
    {
        ExpectPackageFilesIn(DefaultFolder(), besides);
        EXPECT_TRUE(PackageEntry(ProductCode()).exists) << "no entry " << Printable(PackageEntryKey(ProductCode()));
        EXPECT_EQ(EntriesNamedAsTheProductInBothViews(), 1);
        const std::wstring shortcut = PackageStartMenuShortcut();
        ASSERT_FALSE(shortcut.empty()) << "no Start menu shortcut";
        ExpectPackageShortcutTo(shortcut, DefaultFolder() + L"\\Nemusuzu.exe");
    }

    static void ExpectNothingInstalled()
    {
        ExpectNoPackageEntry(ProductCode());
        EXPECT_EQ(EntriesNamedAsTheProductInBothViews(), 0);
        EXPECT_EQ(PackageStartMenuShortcut(), L"");
        EXPECT_EQ(PackageDesktopShortcut(), L"");
        EXPECT_FALSE(Exists(DefaultFolder()));
    }
};

// A deployment tool's silent install: the package's own entry and files,
// and the code msiexec gives; the package's own copy as the one copy in the
// cache (the setup program keeps none: it ran the package from its
// temporary folder); a verbose log where the guide says; both
// folders with the protected access list. What the setup program writes of
// its own (an uninstaller, an entry of its name, its temporary folder left
// behind) would show here.
TEST_F(SetupProgramTest, SilentInstallIsThePackagesInstallWithItsCode)
{
    wchar_t path[MAX_PATH] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, path), 0u);
    std::wstring temp = path;
    if (temp.back() == L'\\') temp.pop_back();
    // NSIS names its temporary folder nsXXXX.tmp, in the caller's TEMP.
    const auto nsisFolders = [&temp] {
        std::set<std::wstring> found;
        for (const std::wstring& name : FolderEntries(temp))
            if (name.size() > 6 && _wcsnicmp(name.c_str(), L"ns", 2) == 0 &&
                _wcsicmp(name.c_str() + name.size() - 4, L".tmp") == 0)
                found.insert(name);
        return found;
    };
    const std::set<std::wstring> before = nsisFolders();
    ASSERT_EQ(Setup(L"/S"), kMsiSuccess);
    EXPECT_EQ(nsisFolders(), before) << "the setup program's temporary folder stayed in " << Printable(temp);
    ExpectThePackageInstalled();
    EXPECT_FALSE(ReadValues(kUninstallRoot + L"\\KIRNAVO Nemusuzu", KEY_WOW64_32KEY).exists) << "an entry of its own";
    EXPECT_EQ(PackageDesktopShortcut(), L"") << "a desktop shortcut without /DESKTOP";

    ExpectOnlyTheInstalledVersionsCopy();

    const std::wstring log = ReadLog(DefaultLog());
    EXPECT_FALSE(LogLines(log, L"INSTALLDIR").empty()) << "no verbose log in " << Printable(DefaultLog());
    // The copy's folder handed to Windows Installer as the source that lasts
    // (Wine 8 ignores it: the package's own cases say so).
    const std::vector<std::wstring> sourceList = LogLines(log, L"SOURCELIST");
    EXPECT_TRUE(std::any_of(sourceList.begin(), sourceList.end(), [](const std::wstring& line) {
        return line.find(OwnCopyFolder()) != std::wstring::npos;
    })) << "no SOURCELIST naming " << Printable(OwnCopyFolder());
    // Wine 8 keeps no access lists (it answers one made from the Unix
    // file's mode), so there the list is only reported.
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    for (const std::wstring& folder : {CacheFolder(), DataFolder() + L"\\Logs"}) {
        if (wine)
            std::cout << "Wine's access list of " << Printable(folder) << ": " << Printable(DaclOf(folder)) << "\n";
        else
            EXPECT_EQ(DaclOf(folder), kProtectedDacl) << Printable(folder);
    }

    // The package, removed as a deployment tool removes it, takes its own
    // copy with it.
    ASSERT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    ExpectNothingInstalled();
    EXPECT_FALSE(Exists(OwnCopyFolder())) << "the package's own copy stayed after the uninstall";
}

// A folder that the package refuses: the setup program ends as msiexec does
// for the same folder, and neither writes anything there or anywhere.
TEST_F(SetupProgramTest, RefusedFolderEndsWithMsiexecsCodeAndNothingWritten)
{
    const std::wstring windows = KnownFolder(FOLDERID_Windows);
    for (const std::wstring& folder : {windows, std::wstring(L"C:\\")}) {
        SCOPED_TRACE(Printable(folder));
        const DWORD msiexec = Install(Package(), L"INSTALLDIR=\"" + folder + L"\"");
        EXPECT_EQ(msiexec, kMsiFailure);
        EXPECT_EQ(Setup(L"/S /D=" + folder), msiexec);
        ExpectNothingInstalled();
        EXPECT_FALSE(Exists(OwnCopyFolder())) << "a copy of a package that no product uses";
    }
    // (Windows Installer keeps its own Installer folder in the Windows folder.)
    for (const std::wstring& name : PackageFiles())
        for (const std::wstring& folder : {windows, std::wstring(L"C:")})
            EXPECT_FALSE(Exists(folder + L"\\" + name)) << Printable(folder) << " " << Printable(name);
}

// A command line that the setup program cannot take as given is refused
// before anything happens; none of these may fall back on a default.
struct Refused {
    const char* why;
    const wchar_t* arguments;
};
const Refused kRefused[] = {
    {"a quoted /D= (NSIS would install into the default folder)", L"/S \"/D=C:\\Tools Two\\Nemusuzu\""},
    {"a /D= folder in quotes", L"/S /D=\"C:\\Tools Two\\Nemusuzu\""},
    {"/D= before a switch", L"/D=C:\\Tools\\Nemusuzu /S"},
    {"/D= before /DESKTOP", L"/S /D=C:\\Tools\\Nemusuzu /DESKTOP"},
    {"an empty /D=", L"/S /D="},
    {"an unknown switch", L"/S /QUIET"},
    {"a Windows Installer property", L"/S INSTALLDIR=C:\\Tools"},
    {"NSIS's own /NCRC", L"/S /NCRC"},
    {"both desktop switches", L"/S /DESKTOP /NODESKTOP"},
    {"a relative log", L"/S /LOG=setup.log"},
    {"a log with an unclosed quote", L"/S /LOG=\"C:\\Tools\\setup.log"},
    // msiexec would install and write no log (on Windows it likely ends
    // with 1622); no folder is made from the command line.
    {"a log in a folder that does not exist", L"/S /LOG=C:\\Tools\\setup.log"},
    // Lines that once left a window waiting for an answer: /S is on them.
    {"/S run into /D=", L"/S/D=C:\\Tools"},
    {"/S after a tab in the /D= folder", L"/D=C:\\Tools\\a\t/S"},
    {"/S run into a quoted log", L"/LOG=\"C:\\a b.log\"/S"},
};

// Each with /S somewhere, so none may show a window: one would stay on the
// screen until the driver's time-out.
TEST_F(SetupProgramTest, CommandLineItCannotTakeAsGivenGives1639)
{
    for (const Refused& refused : kRefused) {
        SCOPED_TRACE(refused.why);
        EXPECT_EQ(Setup(refused.arguments), kBadCommandLine) << Printable(refused.arguments);
        ExpectNothingInstalled();
        EXPECT_FALSE(Exists(L"C:\\Tools"));
        EXPECT_FALSE(Exists(L"C:\\Tools Two"));
        EXPECT_FALSE(Exists(L"C:\\a b.log"));
        EXPECT_FALSE(Exists(CacheFolder()));
        EXPECT_FALSE(Exists(DefaultLog()));
    }
}

// The older release's setup program over the current product: 1638, asked
// of Windows Installer, and nothing changed (no older copy in the cache).
TEST_F(SetupProgramTest, NewerVersionInstalledGives1638)
{
    ASSERT_TRUE(Exists(OlderSetup())) << "NEMUSUZU_SETUP_OLDER: " << Printable(OlderSetup());
    ASSERT_EQ(Install(Package()), kMsiSuccess);
    EXPECT_EQ(Run(OlderSetup(), L"/S"), kNewerInstalled);
    ExpectThePackageInstalled();
    EXPECT_EQ(PackageEntry(ProductCode()).strings[L"DisplayVersion"], Version());
    // Installed by msiexec from the built package, under its own name.
    ExpectOnlyTheInstalledVersionsCopy(Package().substr(Package().find_last_of(L'\\') + 1));
}

// The text of a package's launch condition, as its table holds it.
std::wstring LaunchConditionText(const std::wstring& package)
{
    UniqueMsiHandle database, view, record;
    if (MsiOpenDatabaseW(package.c_str(), MSIDBOPEN_READONLY, database.Receive()) != ERROR_SUCCESS ||
        MsiDatabaseOpenViewW(database.Get(), L"SELECT `Description` FROM `LaunchCondition`", view.Receive()) !=
            ERROR_SUCCESS ||
        MsiViewExecute(view.Get(), 0) != ERROR_SUCCESS || MsiViewFetch(view.Get(), record.Receive()) != ERROR_SUCCESS)
        return L"";
    std::wstring text(1024, L'\0');
    DWORD length = static_cast<DWORD>(text.size());
    if (MsiRecordGetStringW(record.Get(), 1, text.data(), &length) != ERROR_SUCCESS) return L"";
    text.resize(length);
    return text;
}

// The wizard of the older release over the current product refuses with
// the older package's own launch condition text, word for word, and 1638.
TEST_F(SetupProgramTest, NewerVersionRefusalIsThePackagesOwnText)
{
    ASSERT_TRUE(Exists(OlderSetup())) << "NEMUSUZU_SETUP_OLDER: " << Printable(OlderSetup());
    const std::wstring text = LaunchConditionText(OlderPackage());
    ASSERT_FALSE(text.empty()) << "no launch condition in " << Printable(OlderPackage());
    ASSERT_EQ(Install(Package()), kMsiSuccess);
    ChildProgram older;
    older.StartWithArguments(L"", OlderSetup());
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = VisibleMessageBox(older)) != nullptr; }, kSetupTimeout))
        << "no refusal shown";
    EXPECT_TRUE(Shows(box, text)) << "not the package's text: " << Printable(text);
    Press(box, kEnter);
    ASSERT_TRUE(older.WaitForExit(kSetupTimeout));
    EXPECT_EQ(older.ExitCode(), kNewerInstalled);
    ExpectThePackageInstalled();
}

// The same version again through the setup program is a repair: a lost
// program comes back (a plain install of an installed product does nothing
// and says 0), and the uninstall then removes it all.
TEST_F(SetupProgramTest, SameVersionAgainRepairsALostProgram)
{
    ASSERT_EQ(Setup(L"/S"), kMsiSuccess);
    const std::wstring program = DefaultFolder() + L"\\Nemusuzu.exe";
    ASSERT_TRUE(DeleteFileW(program.c_str()));
    EXPECT_EQ(Setup(L"/S"), kMsiSuccess);
    ExpectThePackageInstalled();
    ASSERT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    ExpectNothingInstalled();
}

// The desktop shortcut follows the switches and only them: the older
// release made with /DESKTOP, an upgrade without a switch keeps it (the
// package's remembered choice), an upgrade with /NODESKTOP removes it.
TEST_F(SetupProgramTest, DesktopSwitchesAndTheRememberedChoice)
{
    ASSERT_TRUE(Exists(OlderSetup())) << "NEMUSUZU_SETUP_OLDER: " << Printable(OlderSetup());
    ASSERT_EQ(Run(OlderSetup(), L"/S /DESKTOP"), kMsiSuccess);
    ASSERT_NE(PackageDesktopShortcut(), L"") << "no desktop shortcut with /DESKTOP";
    ASSERT_EQ(Setup(L"/S"), kMsiSuccess);
    EXPECT_EQ(PackageEntry(ProductCode()).strings[L"DisplayVersion"], Version());
    EXPECT_NE(PackageDesktopShortcut(), L"") << "the upgrade dropped the chosen desktop shortcut";
    ExpectOnlyTheInstalledVersionsCopy();

    // The same version again is a reinstall, which Wine 8 does not make
    // read the shortcut's condition again: what it does is recorded.
    const DWORD again = Setup(L"/S /NODESKTOP");
    std::cout << "/NODESKTOP with the same version: " << again << ", the desktop shortcut "
              << (PackageDesktopShortcut().empty() ? "removed" : "kept") << "\n";
    EXPECT_EQ(again, kMsiSuccess);

    ASSERT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    ExpectNothingInstalled();
    ASSERT_EQ(Run(OlderSetup(), L"/S /DESKTOP"), kMsiSuccess);
    ASSERT_EQ(Setup(L"/S /NODESKTOP"), kMsiSuccess);
    EXPECT_EQ(PackageDesktopShortcut(), L"") << "the upgrade with /NODESKTOP kept the desktop shortcut";
    ExpectThePackageInstalled();
}

// /LOG= puts the verbose log where the caller says, spaces and all, and
// then none goes into the default place.
TEST_F(SetupProgramTest, LogGoesWhereTheSwitchSays)
{
    const std::wstring folder = L"C:\\配布 ログ";
    PutFiles(folder, {});
    const std::wstring log = folder + L"\\setup.log";
    ASSERT_EQ(Setup(L"/S /LOG=\"" + log + L"\""), kMsiSuccess);
    EXPECT_FALSE(LogLines(ReadLog(log), L"INSTALLDIR").empty()) << "no verbose log in " << Printable(log);
    EXPECT_FALSE(Exists(DefaultLog()));
    ExpectThePackageInstalled();
}

// What someone left in our folders is not trusted. A file in the place of
// the log folder is refused before anything runs, as the package refuses one
// in its copy's folder (a link would be removed, never followed; Wine 8's
// CreateSymbolicLinkW makes nothing, so it cannot be planted here).
TEST_F(SetupProgramTest, AFilePlantedAsTheLogFolderIsRefused)
{
    const std::string planted = "not a folder\r\n";
    PutFiles(DataFolder(), {{L"Logs", planted}});
    EXPECT_EQ(Setup(L"/S"), kMsiFailure);
    ExpectNothingInstalled();
    EXPECT_EQ(Bytes(DataFolder() + L"\\Logs"), planted);
    EXPECT_FALSE(Exists(CacheFolder()));
}

// The setup program runs the package from its own temporary folder and
// reads nothing in the cache: what an earlier setup program of this version
// kept there, or a folder planted under that name (which once made every /S
// end with 1618), is not run and does not stop the install. The package's
// removal takes the earlier copy, and only a file.
TEST_F(SetupProgramTest, WhatLiesInTheCacheUnderTheFormerNameIsNotRun)
{
    const std::string former = "an earlier setup program's copy\r\n";
    PutFiles(CacheFolder(), {{PackageName(), former}});
    ASSERT_EQ(Setup(L"/S"), kMsiSuccess);
    ExpectThePackageInstalled();
    EXPECT_EQ(Bytes(FormerFrontsCopy()), former);
    EXPECT_TRUE(Bytes(OwnCopy()) == Bytes(Package()));
    ASSERT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    EXPECT_FALSE(Exists(FormerFrontsCopy())) << "the earlier setup program's copy stayed";

    ASSERT_TRUE(CreateDirectoryW(DataFolder().c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CreateDirectoryW(CacheFolder().c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CreateDirectoryW(FormerFrontsCopy().c_str(), nullptr));
    EXPECT_EQ(Setup(L"/S"), kMsiSuccess);
    ExpectThePackageInstalled();
    EXPECT_TRUE(Bytes(OwnCopy()) == Bytes(Package()));
    ASSERT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    ExpectNothingInstalled();
    EXPECT_TRUE(Exists(FormerFrontsCopy())) << "a folder that the product did not make was removed";
}

// Two setup programs at once: each runs the package from its own temporary
// folder, so neither runs a half-written package. Beyond that, as with two
// installs of the package at once (see
// PackageTest.TwoInstallsAtOnceLeaveOneWholeInstall): on Windows, Windows
// Installer's _MSIExecute mutex makes the second wait or end with 1618;
// Wine 8 has none and runs both, with the codes that test lists. Held here
// is what every interleaving leaves: one at least succeeded, one whole
// install, one copy of the package.
TEST_F(SetupProgramTest, TwoSetupProgramsAtOnceLeaveOneWholeInstall)
{
    ChildProgram first, second;
    first.StartWithArguments(L"/S", CurrentSetup());
    second.StartWithArguments(L"/S", CurrentSetup());
    ASSERT_TRUE(first.WaitForExit(kSetupTimeout));
    ASSERT_TRUE(second.WaitForExit(kSetupTimeout));
    std::cout << "two at once ended with " << first.ExitCode() << " and " << second.ExitCode() << "\n";
    ExpectCodesOfTwoAtOnce(first.ExitCode(), second.ExitCode());
    const std::set<std::wstring> temporary = InstallerTemporaryFiles(DefaultFolder());
    if (!temporary.empty()) std::cout << "left beside our files:" << Listing(temporary) << "\n";
    ExpectThePackageInstalled(temporary);
    ExpectOnlyTheInstalledVersionsCopy();
}

// Without an administrator's token the setup program ends at once with 740:
// msiexec /qn would fail half-way, never asking for elevation. The token is
// the driver's own with the Administrators group for deny only, as a UAC
// user's unelevated token has it.
TEST_F(SetupProgramTest, WithoutAnAdministratorsTokenEndsWith740)
{
    UniqueKernelHandle own;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, own.Receive()));
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof sid;
    ASSERT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &sidSize));
    SID_AND_ATTRIBUTES disabled{sid, 0};
    UniqueKernelHandle restricted;
    ASSERT_TRUE(CreateRestrictedToken(own.Get(), 0, 1, &disabled, 0, nullptr, 0, nullptr, restricted.Receive()));
    BOOL member = TRUE;
    ASSERT_TRUE(CheckTokenMembership(nullptr, sid, &member));
    ASSERT_TRUE(member) << "the driver itself runs without an administrator's token";

    std::wstring commandLine = L"\"" + CurrentSetup() + L"\" /S";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessAsUserW(restricted.Get(), nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0,
                                     nullptr, nullptr, &startup, &process))
        << GetLastError();
    const UniqueKernelHandle child(process.hProcess), thread(process.hThread);
    ASSERT_EQ(WaitForSingleObject(child.Get(), kSetupTimeout), WAIT_OBJECT_0);
    DWORD code = STILL_ACTIVE;
    ASSERT_TRUE(GetExitCodeProcess(child.Get(), &code));
    EXPECT_EQ(code, kNotElevated);
    ExpectNothingInstalled();
    EXPECT_FALSE(Exists(DataFolder()));
}

const std::wstring kWelcome = L"KIRNAVO ねむ鈴 セットアップへようこそ";

// The wizard's window once it shows its welcome page, or null.
HWND WaitForWelcomePage(const ChildProgram& setup)
{
    HWND wizard = nullptr;
    const bool shown = WaitUntil(
        [&] {
            for (HWND window : setup.TopLevelWindows())
                if (IsWindowVisible(window) && ClassName(window) == L"#32770") wizard = window;
            return wizard && Shows(wizard, kWelcome);
        },
        kSetupTimeout);
    return shown ? wizard : nullptr;
}

// The first page, in Japanese; run-installer-test.sh photographs it between
// the two marks; then the wizard is cancelled, which is 1602.
TEST_F(SetupProgramTest, InteractiveFirstPageIsJapaneseAndCancelIs1602)
{
    ChildProgram setup;
    setup.StartWithArguments(L"", CurrentSetup());
    HWND wizard = WaitForWelcomePage(setup);
    ASSERT_NE(wizard, nullptr) << "no welcome page";
    EXPECT_EQ(WindowText(wizard), L"KIRNAVO ねむ鈴 セットアップ");
    EXPECT_TRUE(Shows(wizard, L"次へ(&N) >"));
    EXPECT_TRUE(Shows(wizard, L"キャンセル"));

    const std::wstring ready = Environment(L"NEMUSUZU_SHOT_READY"), taken = Environment(L"NEMUSUZU_SHOT_TAKEN");
    if (!ready.empty()) {
        UniqueKernelHandle(CreateFileW(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        EXPECT_TRUE(WaitUntil([&] { return Exists(taken); }, kSetupTimeout)) << "no screenshot taken";
    }

    // Cancel, and confirm in the question that follows.
    Press(wizard, kEscape);
    HWND question = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (question = VisibleMessageBox(setup)) != nullptr; }))
        << "no question on cancel";
    Press(question, kEnter);
    ASSERT_TRUE(setup.WaitForExit(kSetupTimeout));
    EXPECT_EQ(setup.ExitCode(), kCancelled);
    ExpectNothingInstalled();
    EXPECT_FALSE(Exists(DataFolder()));
}

// Through the wizard into a folder that the package refuses: the user sees
// the package's own message (its basic UI, from msiexec), then the setup
// program's word on the code, and it ends with the package's 1603.
TEST_F(SetupProgramTest, WizardShowsThePackagesOwnRefusal)
{
    const std::wstring windows = KnownFolder(FOLDERID_Windows);
    ChildProgram setup;
    setup.StartWithArguments(L"/D=" + windows, CurrentSetup());
    HWND wizard = WaitForWelcomePage(setup);
    ASSERT_NE(wizard, nullptr) << "no welcome page";
    Press(wizard, kEnter);
    ASSERT_TRUE(WaitUntil([&] { return Shows(wizard, L"インストール先の選択"); }, kSetupTimeout)) << "no folder page";
    // The folder box shows /D='s folder (an edit's text is read with
    // WM_GETTEXT from another process; GetWindowText gives only captions).
    // The page shows its heading before the wizard fills the box: wait for
    // the box, not for the heading.
    std::wstring shown;
    std::function<void(HWND)> findEdit = [&](HWND parent) {
        for (HWND child : ChildWindows(parent)) {
            if (IsWindowVisible(child) && ClassName(child) == L"Edit") {
                wchar_t text[MAX_PATH] = {};
                DWORD_PTR copied = 0;
                SendMessageTimeoutW(child, WM_GETTEXT, MAX_PATH, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                                    kSetupTimeout, &copied);
                shown = text;
            }
            findEdit(child);
        }
    };
    const bool filled = WaitUntil([&] {
        shown.clear();
        findEdit(wizard);
        return !shown.empty();
    }, kSetupTimeout);
    EXPECT_TRUE(filled) << "the folder box stayed empty";
    EXPECT_PRED2(SamePath, shown, windows);
    Press(wizard, kEnter);
    ASSERT_TRUE(WaitUntil([&] { return Shows(wizard, L"デスクトップにショートカットを作る(&D)"); }, kSetupTimeout))
        << "no options page";
    Press(wizard, kEnter);

    HWND refusal = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (refusal = OtherDialogSaying(setup.ProcessId(), L"Windows フォルダー")); },
                          kSetupTimeout))
        << "no message from the package";
    for (const std::wstring& text : VisibleTexts(refusal)) std::cout << "the package says: " << Printable(text) << "\n";
    Press(refusal, kEnter);
    HWND outcome = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (outcome = VisibleMessageBox(setup)) != nullptr; }, kSetupTimeout))
        << "no word from the setup program";
    EXPECT_NE(StaticTexts(outcome).at(0).find(L"1603"), std::wstring::npos) << Printable(StaticTexts(outcome).at(0));
    Press(outcome, kEnter);
    ASSERT_TRUE(setup.WaitForExit(kSetupTimeout));
    EXPECT_EQ(setup.ExitCode(), kMsiFailure);
    ExpectNothingInstalled();
    EXPECT_FALSE(Exists(windows + L"\\Nemusuzu.exe"));
}

// A visible control inside `window` whose text is `text`, or null.
HWND ControlSaying(HWND window, const std::wstring& text)
{
    HWND found = nullptr;
    std::function<void(HWND)> look = [&](HWND parent) {
        for (HWND child : ChildWindows(parent)) {
            if (IsWindowVisible(child) && WindowText(child) == text) found = child;
            look(child);
        }
    };
    look(window);
    return found;
}

LRESULT CheckState(HWND box)
{
    DWORD_PTR state = BST_INDETERMINATE;
    SendMessageTimeoutW(box, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, kSetupTimeout, &state);
    return static_cast<LRESULT>(state);
}

// From the welcome page to the options page (an upgrade or a reinstall
// shows no folder page); its desktop box once the page is shown, since the
// box is set before the page shows it. Null when it does not come.
HWND OptionsPageBox(const ChildProgram& setup, HWND& wizard)
{
    wizard = WaitForWelcomePage(setup);
    if (!wizard) return nullptr;
    Press(wizard, kEnter);
    HWND box = nullptr;
    WaitUntil([&] { return (box = ControlSaying(wizard, L"デスクトップにショートカットを作る(&D)")) != nullptr; },
              kSetupTimeout);
    return box;
}

// On from the options page: the install, then the finish page (Modern UI
// goes on to it by itself once the install is done), and the end.
void InstallFromOptionsPage(ChildProgram& setup, HWND wizard)
{
    Press(wizard, kEnter);
    ASSERT_TRUE(WaitUntil([&] { return Shows(wizard, L"KIRNAVO ねむ鈴 セットアップの完了") && Shows(wizard, L"完了(&F)"); },
                          kSetupTimeout))
        << "no finish page";
    Press(wizard, kEnter);
    ASSERT_TRUE(setup.WaitForExit(kSetupTimeout));
}

// A property's value at the end of the install, as the verbose log's list
// of properties shows it ("Property(S): NAME = VALUE").
bool LogShowsProperty(const std::wstring& name, const std::wstring& value)
{
    const std::wstring wanted = L"Property(S): " + name + L" = " + value;
    for (std::wstring line : LogLines(ReadLog(DefaultLog()), wanted)) {
        while (!line.empty() && (line.back() == L'\r' || line.back() == L' ')) line.pop_back();
        if (line.ends_with(wanted)) return true;
    }
    return false;
}

// The desktop box starts from the choice that the package recorded, never
// from the desktop's files, and leaving it hands over what it shows: an
// upgrade whose shortcut a user deleted shows the box ticked and makes the
// shortcut again; one beside a file of the user's own under that name shows
// it unticked and hands over 0.
TEST_F(SetupProgramTest, WizardsDesktopBoxStartsFromTheRecordedChoice)
{
    ASSERT_TRUE(Exists(OlderSetup())) << "NEMUSUZU_SETUP_OLDER: " << Printable(OlderSetup());
    ASSERT_EQ(Run(OlderSetup(), L"/S /DESKTOP"), kMsiSuccess);
    const std::wstring made = PackageDesktopShortcut();
    ASSERT_NE(made, L"") << "no desktop shortcut with /DESKTOP";
    ASSERT_TRUE(DeleteFileW(made.c_str()));
    {
        ChildProgram setup;
        setup.StartWithArguments(L"", CurrentSetup());
        HWND wizard = nullptr;
        HWND box = OptionsPageBox(setup, wizard);
        ASSERT_NE(box, nullptr) << "no options page";
        EXPECT_EQ(CheckState(box), BST_CHECKED) << "the box followed the desktop's files";
        ASSERT_NO_FATAL_FAILURE(InstallFromOptionsPage(setup, wizard));
        EXPECT_EQ(setup.ExitCode(), kMsiSuccess);
    }
    EXPECT_EQ(PackageEntry(ProductCode()).strings[L"DisplayVersion"], Version());
    EXPECT_TRUE(LogShowsProperty(L"DESKTOP_SHORTCUT", L"1"));
    EXPECT_NE(PackageDesktopShortcut(), L"") << "the upgrade did not make the shortcut again";

    ASSERT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    ExpectNothingInstalled();
    ASSERT_EQ(Run(OlderSetup(), L"/S"), kMsiSuccess);
    // Wine's removal takes the emptied desktop folder with it: the user's
    // own file goes into one made again.
    PWSTR desktop = nullptr;
    const HRESULT found = SHGetKnownFolderPath(FOLDERID_Desktop, KF_FLAG_CREATE, nullptr, &desktop);
    const std::wstring own = SUCCEEDED(found) ? desktop + (L"\\" + kShortcut) : L"";
    CoTaskMemFree(desktop);
    ASSERT_TRUE(SUCCEEDED(found) && own.size() > 3 && own[1] == L':') << "no desktop folder: " << found;
    const std::string mine = "the user's own file\r\n";
    {
        std::ofstream out(own.c_str(), std::ios::binary);
        out << mine;
        ASSERT_TRUE(out.good()) << Printable(own);
    }
    {
        ChildProgram setup;
        setup.StartWithArguments(L"", CurrentSetup());
        HWND wizard = nullptr;
        HWND box = OptionsPageBox(setup, wizard);
        ASSERT_NE(box, nullptr) << "no options page";
        EXPECT_EQ(CheckState(box), BST_UNCHECKED) << "the box followed the desktop's files";
        ASSERT_NO_FATAL_FAILURE(InstallFromOptionsPage(setup, wizard));
        EXPECT_EQ(setup.ExitCode(), kMsiSuccess);
    }
    // Nothing remembered: 0 can come only from the box.
    EXPECT_TRUE(LogShowsProperty(L"DESKTOP_SHORTCUT", L"0")) << "DESKTOP_SHORTCUT=0 not handed over";
    // The older product's removal inside the upgrade takes a file of that
    // name from the desktop under Wine 8, which evaluates the desktop
    // component's condition (true at a removal) again there: the package's
    // matter, not the box's, so it is recorded.
    std::cout << "the user's own " << Printable(kShortcut) << " after the upgrade: "
              << (Bytes(own) == mine ? "kept" : Exists(own) ? "changed" : "removed") << "\n";
}

// The same version again through the wizard is a reinstall that carries out
// the box: REINSTALL=ALL REINSTALLMODE=omus with the box's
// DESKTOP_SHORTCUT, so that Windows evaluates the transitive desktop
// component's condition again and removes the shortcut.
TEST_F(SetupProgramTest, SameVersionThroughTheWizardHandsOverTheBox)
{
    ASSERT_EQ(Setup(L"/S /DESKTOP"), kMsiSuccess);
    ASSERT_NE(PackageDesktopShortcut(), L"") << "no desktop shortcut with /DESKTOP";
    ChildProgram setup;
    setup.StartWithArguments(L"", CurrentSetup());
    HWND wizard = nullptr;
    HWND box = OptionsPageBox(setup, wizard);
    ASSERT_NE(box, nullptr) << "no options page";
    EXPECT_EQ(CheckState(box), BST_CHECKED) << "the box did not start from the recorded choice";
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(box, BM_SETCHECK, BST_UNCHECKED, 0, SMTO_ABORTIFHUNG, kSetupTimeout, &ignored);
    ASSERT_EQ(CheckState(box), BST_UNCHECKED);
    ASSERT_NO_FATAL_FAILURE(InstallFromOptionsPage(setup, wizard));
    EXPECT_EQ(setup.ExitCode(), kMsiSuccess);
    EXPECT_TRUE(LogShowsProperty(L"REINSTALL", L"ALL"));
    EXPECT_TRUE(LogShowsProperty(L"REINSTALLMODE", L"omus"));
    // The package remembers 1: 0 can come only from the box.
    EXPECT_TRUE(LogShowsProperty(L"DESKTOP_SHORTCUT", L"0")) << "DESKTOP_SHORTCUT=0 not handed over";
    // Wine 8 does not evaluate a transitive component's condition again at
    // a reinstall (Windows does): what it did is recorded.
    std::cout << "the same version unticked: the desktop shortcut "
              << (PackageDesktopShortcut().empty() ? "removed" : "kept") << "\n";
    ExpectThePackageInstalled();
}

// Asks run-installer-test.sh for a screenshot named `name`, and waits for
// it; nothing when the run takes none.
void Photograph(const std::string& name)
{
    const std::wstring ready = Environment(L"NEMUSUZU_SHOT_READY"), taken = Environment(L"NEMUSUZU_SHOT_TAKEN");
    if (ready.empty()) return;
    {
        UniqueKernelHandle mark(CreateFileW(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        WriteFile(mark.Get(), name.data(), static_cast<DWORD>(name.size()), &written, nullptr);
    }
    EXPECT_TRUE(WaitUntil([&] { return Exists(taken); }, kSetupTimeout)) << "no screenshot taken of " << name;
    DeleteFileW(ready.c_str());
    DeleteFileW(taken.c_str());
}

// The wizard's Back, Next and Cancel buttons, where the wizard's client
// area holds them, in order and apart. (Whether a label fits its button is
// measured in-process, in setupfront_tests: a font cannot be read across
// processes under Wine.)
void ExpectButtonsInARow(HWND wizard, const std::string& page)
{
    RECT client{};
    GetClientRect(wizard, &client);
    std::vector<RECT> row;
    for (int id : {3, IDOK, IDCANCEL}) {
        HWND button = GetDlgItem(wizard, id);
        if (!button || !IsWindowVisible(button)) continue;
        RECT box{};
        GetWindowRect(button, &box);
        MapWindowPoints(HWND_DESKTOP, wizard, reinterpret_cast<POINT*>(&box), 2);
        EXPECT_TRUE(box.left >= 0 && box.right <= client.right) << page << ": button " << id << " outside the wizard";
        if (!row.empty()) {
            EXPECT_LE(row.back().right, box.left) << page << ": button " << id << " overlaps";
        }
        row.push_back(box);
    }
    EXPECT_FALSE(row.empty()) << page;
}

// Every page up to the install, photographed (build/screenshots/) at the
// prefix's DPI, then cancelled.
void WalkThePages(const ChildProgram& setup, const std::string& suffix)
{
    HWND wizard = WaitForWelcomePage(setup);
    ASSERT_NE(wizard, nullptr) << "no welcome page";
    ExpectButtonsInARow(wizard, "welcome");
    Photograph("installer-welcome" + suffix);
    Press(wizard, kEnter);
    ASSERT_TRUE(WaitUntil([&] { return Shows(wizard, L"インストール先の選択"); }, kSetupTimeout)) << "no folder page";
    // The space that the package's files take, never 0.0 KB.
    std::wstring needed;
    ASSERT_TRUE(WaitUntil([&] {
        for (const std::wstring& text : VisibleTexts(wizard))
            if (text.starts_with(L"必要容量")) needed = text;
        return !needed.empty();
    }, kSetupTimeout)) << "the folder page shows no space needed";
    EXPECT_EQ(needed.find(L" 0.0 KB"), std::wstring::npos) << Printable(needed);
    ExpectButtonsInARow(wizard, "folder");
    Photograph("installer-folder" + suffix);
    Press(wizard, kEnter);
    ASSERT_TRUE(WaitUntil([&] { return ControlSaying(wizard, L"デスクトップにショートカットを作る(&D)") != nullptr; },
                          kSetupTimeout))
        << "no options page";
    EXPECT_TRUE(Shows(wizard, L"インストール(&I)"));
    ExpectButtonsInARow(wizard, "options");
    Photograph("installer-options" + suffix);
}

void CancelTheWizard(ChildProgram& setup)
{
    for (HWND window : setup.TopLevelWindows())
        if (IsWindowVisible(window) && ClassName(window) == L"#32770") Press(window, kEscape);
    HWND question = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (question = VisibleMessageBox(setup)) != nullptr; })) << "no question on cancel";
    Press(question, kEnter);
    ASSERT_TRUE(setup.WaitForExit(kSetupTimeout));
    EXPECT_EQ(setup.ExitCode(), kCancelled);
}

int ScreenDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The pages at 96 DPI and, in a prefix set to it (run-at-dpi.sh), at 144.
TEST_F(SetupProgramTest, WizardPagesHoldTheirLabels)
{
    ASSERT_EQ(ScreenDpi(), 96);
    ChildProgram setup;
    setup.StartWithArguments(L"", CurrentSetup());
    ASSERT_NO_FATAL_FAILURE(WalkThePages(setup, "-96dpi"));
    ASSERT_NO_FATAL_FAILURE(CancelTheWizard(setup));
    ExpectNothingInstalled();
}

TEST_F(SetupProgramTest, WizardPagesHoldTheirLabelsAt144Dpi)
{
    ASSERT_EQ(ScreenDpi(), 144) << "not run in a prefix at 144 DPI";
    ChildProgram setup;
    setup.StartWithArguments(L"", CurrentSetup());
    ASSERT_NO_FATAL_FAILURE(WalkThePages(setup, "-144dpi"));
    ASSERT_NO_FATAL_FAILURE(CancelTheWizard(setup));
    ExpectNothingInstalled();
}

// The setup program run from a downloads folder that holds a planted
// shcore.dll (run-installer-test.sh plants it). NSIS limits its own loads
// to System32, but Wine's built-in shlwapi, loaded with the process, looks
// for shcore in the program's folder first; on Windows shcore is a known
// DLL and is taken from System32 only.
TEST_F(SetupProgramTest, PlantedShcoreBesideTheSetupProgram)
{
    const std::wstring setup = CurrentSetup();
    const std::wstring folder = setup.substr(0, setup.find_last_of(L'\\'));
    if (!Exists(folder + L"\\shcore.dll")) GTEST_SKIP() << "no shcore.dll planted beside the setup program";
    const std::wstring loaded = folder + L"\\shcore.dll.loaded";
    ChildProgram run;
    run.StartWithArguments(L"/S", setup);
    // The plant marks its loading before the process could end.
    ASSERT_TRUE(WaitUntil([&] { return Exists(loaded) || !run.Running(); }, kSetupTimeout));
    if (Exists(loaded)) {
        run.Terminate();
        GTEST_SKIP() << "known Wine limit: the setup program loaded the planted shcore.dll";
    }
    EXPECT_EQ(run.ExitCode(), kMsiSuccess);
    ExpectThePackageInstalled();
}

} // namespace
} // namespace e2e
