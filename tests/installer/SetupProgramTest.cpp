// The setup program, run as an administrator's deployment tool runs it, each
// case in a fresh copy of the Wine prefix (run-installer-test.sh).
#include <algorithm>
#include <functional>
#include <iostream>
#include "InstallerSupport.h"
#include "Win32Handles.h"

namespace e2e {
namespace {

const std::wstring kEntryKey = kUninstallRoot + L"\\KIRNAVO Nemusuzu";
// What the setup program installs: the package's files from product/facts.json
// and its own uninstaller (run-installer-test.sh).
const std::vector<std::wstring> kInstalledFiles = Names(L"NEMUSUZU_SETUP_FILES");
// The setup program's documented exit codes.
constexpr DWORD kInstalled = 0;
constexpr DWORD kCancelled = 1;
constexpr DWORD kFailed = 2;
constexpr DWORD kNewerInstalled = 3;
constexpr DWORD kInUse = 4;
constexpr DWORD kFolderRefused = 5;
constexpr DWORD kBusy = 6;
constexpr DWORD kOtherInstaller = 7;

std::wstring OlderSetup() { return Environment(L"NEMUSUZU_SETUP_OLDER"); }
std::wstring OlderVersion() { return Environment(L"NEMUSUZU_SETUP_OLDER_VERSION"); }

std::wstring StartMenuShortcut() { return KnownFolder(FOLDERID_CommonPrograms) + L"\\" + kShortcut; }
std::wstring DesktopShortcut() { return KnownFolder(FOLDERID_PublicDesktop) + L"\\" + kShortcut; }

Values Entry() { return ReadValues(kEntryKey, KEY_WOW64_32KEY); }

// Rewrites one string of the entry, as a hand or another tool might.
void SetEntryString(const std::wstring& name, const std::wstring& value)
{
    UniqueKey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEntryKey.c_str(), 0, KEY_SET_VALUE | KEY_WOW64_32KEY, key.Receive()),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

// The Apps & features entries that carry the product's name.
int EntriesNamedAsTheProduct()
{
    int count = 0;
    for (const auto& name : UninstallKeys(KEY_WOW64_32KEY))
        if (ReadValues(kUninstallRoot + L"\\" + name, KEY_WOW64_32KEY).strings[L"DisplayName"] == kDisplayName)
            ++count;
    return count;
}

class InstallerTest : public InstallerFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InstallerFixture::SetUp());
        ASSERT_TRUE(Exists(CurrentSetup())) << "NEMUSUZU_SETUP: " << Printable(CurrentSetup());
        ASSERT_FALSE(Version().empty()) << "NEMUSUZU_SETUP_VERSION is not set";
        ASSERT_FALSE(kInstalledFiles.empty()) << "NEMUSUZU_SETUP_FILES is not set";
    }

    // Runs an uninstaller with /S as a deployment tool does and returns the
    // first non-zero code of it and the copy it hands its work to, or 0.
    static DWORD RunUninstaller(const std::wstring& uninstaller)
    {
        ChildProgram run;
        run.StartWithArguments(L"/S", uninstaller);
        if (!run.WaitForExit(kSetupTimeout)) {
            ADD_FAILURE() << Printable(uninstaller) << " did not end";
            return STILL_ACTIVE;
        }
        const DWORD copy = WaitForChildren(run.ProcessId());
        return run.ExitCode() != 0 ? run.ExitCode() : copy;
    }

    // Nothing of an install anywhere: no entry, no shortcut, no default folder.
    static void ExpectNothingInstalled()
    {
        EXPECT_FALSE(Entry().exists);
        EXPECT_EQ(EntriesNamedAsTheProduct(), 0);
        EXPECT_FALSE(Exists(StartMenuShortcut()));
        EXPECT_FALSE(Exists(DesktopShortcut()));
        EXPECT_FALSE(Exists(DefaultFolder()));
    }

    // A whole install in `folder` that its entry and shortcut name.
    static void ExpectTheInstallIn(const std::wstring& folder)
    {
        ExpectInstalledIn(folder);
        EXPECT_EQ(EntriesNamedAsTheProduct(), 1);
        const Values entry = Entry();
        EXPECT_PRED2(SamePath, entry.strings.count(L"InstallLocation") ? entry.strings.at(L"InstallLocation") : L"",
                     folder);
        EXPECT_EQ(entry.strings.count(L"DisplayVersion") ? entry.strings.at(L"DisplayVersion") : L"", Version());
        ExpectShortcutTo(StartMenuShortcut(), folder + L"\\Nemusuzu.exe");
    }

    // The install in `folder` is whole: the program has the built bytes,
    // the other files are there and nothing else is.
    static void ExpectInstalledIn(const std::wstring& folder)
    {
        EXPECT_TRUE(Bytes(folder + L"\\Nemusuzu.exe") == Bytes(ProgramPath()))
            << "the installed Nemusuzu.exe differs from the built one";
        EXPECT_EQ(FolderEntries(folder), std::set<std::wstring>(kInstalledFiles.begin(), kInstalledFiles.end()))
            << "in " << Printable(folder) << ":" << Listing(FolderEntries(folder));
    }

    static void ExpectShortcutTo(const std::wstring& shortcut, const std::wstring& program)
    {
        const Shortcut link = ReadShortcut(shortcut);
        ASSERT_TRUE(link.loaded) << "no shortcut " << Printable(shortcut);
        EXPECT_PRED2(SamePath, link.target, program) << Printable(link.target);
        EXPECT_PRED2(SamePath, link.icon, program) << "icon " << Printable(link.icon);
        EXPECT_EQ(link.iconIndex, 0);
    }

    // Starts the program as its Start menu shortcut does and answers No.
    void ExpectProgramRunsFromShortcut(const std::wstring& shortcut = StartMenuShortcut())
    {
        InstallerFixture::ExpectProgramRunsFromShortcut(shortcut);
    }
};

TEST_F(InstallerTest, SilentInstallPutsProgramShortcutAndEntryInPlace)
{
    ASSERT_EQ(Run(CurrentSetup(), L"/S"), kInstalled);
    const std::wstring folder = DefaultFolder();
    const std::wstring program = folder + L"\\Nemusuzu.exe";
    ExpectInstalledIn(folder);
    ExpectShortcutTo(StartMenuShortcut(), program);
    EXPECT_FALSE(Exists(DesktopShortcut())) << "a desktop shortcut without /DESKTOP";

    const Values entry = Entry();
    ASSERT_TRUE(entry.exists) << "no entry in the 32-bit view";
    EXPECT_EQ(entry.names, (std::set<std::wstring>{L"DisplayName", L"DisplayVersion", L"Publisher", L"DisplayIcon",
                                                   L"InstallLocation", L"UninstallString", L"QuietUninstallString",
                                                   L"EstimatedSize", L"NoModify", L"NoRepair", L"URLInfoAbout",
                                                   L"FoldersMade"}))
        << Listing(entry.names);
    EXPECT_EQ(entry.strings.at(L"DisplayName"), kDisplayName);
    EXPECT_EQ(entry.strings.at(L"Publisher"), kPublisher);
    EXPECT_EQ(entry.strings.at(L"DisplayVersion"), Version());
    EXPECT_EQ(entry.strings.at(L"DisplayIcon"), program + L",0");
    EXPECT_EQ(entry.strings.at(L"InstallLocation"), folder);
    EXPECT_EQ(entry.strings.at(L"UninstallString"), L"\"" + folder + L"\\uninstall.exe\"");
    EXPECT_EQ(entry.strings.at(L"QuietUninstallString"), L"\"" + folder + L"\\uninstall.exe\" /S");
    EXPECT_EQ(entry.strings.at(L"URLInfoAbout"), L"https://" + Environment(L"NEMUSUZU_SITE_HOST") + L"/");
    EXPECT_EQ(entry.numbers.at(L"NoModify"), 1u);
    EXPECT_EQ(entry.numbers.at(L"NoRepair"), 1u);
    EXPECT_GE(entry.numbers.at(L"EstimatedSize"), Bytes(program).size() / 1024) << "kilobytes";
    EXPECT_EQ(entry.numbers.at(L"FoldersMade"), 2u) << "Nemusuzu and KIRNAVO";
    EXPECT_FALSE(ReadValues(kEntryKey, KEY_WOW64_64KEY).exists) << "the entry is in the 64-bit view too";

    ExpectProgramRunsFromShortcut();
}

TEST_F(InstallerTest, DesktopShortcutOnRequestIntoAChosenFolder)
{
    const std::wstring folder = L"C:\\Tools\\ねむ鈴 配布";
    ASSERT_EQ(Run(CurrentSetup(), L"/S /DESKTOP /D=" + folder), kInstalled);
    ExpectInstalledIn(folder);
    EXPECT_FALSE(Exists(DefaultFolder()));
    ExpectShortcutTo(DesktopShortcut(), folder + L"\\Nemusuzu.exe");
    ExpectShortcutTo(StartMenuShortcut(), folder + L"\\Nemusuzu.exe");
    EXPECT_EQ(Entry().strings[L"InstallLocation"], folder);
}

TEST_F(InstallerTest, UpgradeReplacesAnOlderVersionAndAnOlderOneRefuses)
{
    ASSERT_TRUE(Exists(OlderSetup())) << "NEMUSUZU_SETUP_OLDER: " << Printable(OlderSetup());
    ASSERT_EQ(Run(OlderSetup(), L"/S"), kInstalled);
    ASSERT_EQ(Entry().strings[L"DisplayVersion"], OlderVersion());

    ASSERT_EQ(Run(CurrentSetup(), L"/S"), kInstalled);
    EXPECT_EQ(EntriesNamedAsTheProduct(), 1);
    EXPECT_EQ(Entry().strings[L"DisplayVersion"], Version());
    ExpectInstalledIn(DefaultFolder());

    EXPECT_EQ(Run(CurrentSetup(), L"/S"), kInstalled) << "the same version again";
    EXPECT_EQ(Run(OlderSetup(), L"/S"), kNewerInstalled) << "the older version over the current one";
    EXPECT_EQ(EntriesNamedAsTheProduct(), 1);
    EXPECT_EQ(Entry().strings[L"DisplayVersion"], Version());
    ExpectInstalledIn(DefaultFolder());
}

TEST_F(InstallerTest, SilentUninstallRemovesEverythingTheInstallMade)
{
    const std::wstring programFiles = KnownFolder(FOLDERID_ProgramFilesX86);
    const auto filesBefore = FolderEntries(programFiles);
    const auto startMenuBefore = FolderEntries(KnownFolder(FOLDERID_CommonPrograms));
    const auto desktopBefore = FolderEntries(KnownFolder(FOLDERID_PublicDesktop));
    const auto keysBefore = UninstallKeys();
    ASSERT_EQ(Run(CurrentSetup(), L"/S /DESKTOP"), kInstalled);
    ASSERT_TRUE(Exists(DesktopShortcut()));

    // As a deployment tool does: the command line from the entry.
    std::wstring command = Entry().strings[L"QuietUninstallString"];
    ASSERT_FALSE(command.empty());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        << Printable(command);
    const UniqueKernelHandle process(info.hProcess), thread(info.hThread);
    ASSERT_EQ(WaitForSingleObject(process.Get(), kSetupTimeout), WAIT_OBJECT_0);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process.Get(), &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(WaitForChildren(info.dwProcessId), 0u) << "the uninstaller's copy";

    EXPECT_FALSE(Exists(DefaultFolder()));
    EXPECT_EQ(FolderEntries(programFiles), filesBefore) << Listing(FolderEntries(programFiles));
    EXPECT_EQ(FolderEntries(KnownFolder(FOLDERID_CommonPrograms)), startMenuBefore);
    EXPECT_EQ(FolderEntries(KnownFolder(FOLDERID_PublicDesktop)), desktopBefore);
    EXPECT_FALSE(Entry().exists);
    EXPECT_EQ(UninstallKeys(), keysBefore);
}

// The program still running over a reinstall: the setup program stops with
// its code, and the install it found still works.
TEST_F(InstallerTest, RunningProgramStopsTheInstallAndKeepsTheEarlierOne)
{
    ASSERT_EQ(Run(CurrentSetup(), L"/S"), kInstalled);
    const std::wstring program = DefaultFolder() + L"\\Nemusuzu.exe";
    HWND dialog = StartAndWaitForDialog(L"", program);
    ASSERT_NE(dialog, nullptr);

    EXPECT_EQ(Run(CurrentSetup(), L"/S"), kInUse);
    EXPECT_TRUE(app.Running());
    ExpectInstalledIn(DefaultFolder());
    EXPECT_EQ(Entry().strings[L"DisplayVersion"], Version());
    Press(dialog, {'N'});
    ExpectAnswered(false);
}

// A file that can be written but not renamed (another program holds it open
// without sharing its deletion) fails the swap after the others were swapped
// in: they go back, and the earlier install is whole and still works.
TEST_F(InstallerTest, FailedSwapPutsTheEarlierInstallBack)
{
    ASSERT_EQ(Run(OlderSetup(), L"/S"), kInstalled);
    const std::wstring folder = DefaultFolder();
    std::map<std::wstring, ULONGLONG> before;
    for (const auto& name : kInstalledFiles) before[name] = FileIdentity(folder + L"\\" + name);
    const std::string uninstaller = Bytes(folder + L"\\uninstall.exe");
    // The uninstaller is the last file swapped in.
    UniqueKernelHandle held(CreateFileW((folder + L"\\uninstall.exe").c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    EXPECT_EQ(Run(CurrentSetup(), L"/S"), kFailed);
    held.Reset();

    for (const auto& name : kInstalledFiles)
        EXPECT_EQ(FileIdentity(folder + L"\\" + name), before[name]) << Printable(name) << " is not the earlier file";
    EXPECT_TRUE(Bytes(folder + L"\\uninstall.exe") == uninstaller);
    ExpectInstalledIn(folder);
    EXPECT_EQ(Entry().strings[L"DisplayVersion"], OlderVersion());
    ExpectProgramRunsFromShortcut();
}

// The first page, in Japanese; run-installer-test.sh photographs it between
// the two marks, then the test cancels the setup.
TEST_F(InstallerTest, InteractiveFirstPageIsJapanese)
{
    ChildProgram setup;
    setup.StartWithArguments(L"", CurrentSetup());
    HWND wizard = nullptr;
    auto texts = [&] {
        std::vector<std::wstring> all;
        std::function<void(HWND)> collect = [&](HWND parent) {
            for (HWND child : ChildWindows(parent)) {
                if (IsWindowVisible(child) && !WindowText(child).empty()) all.push_back(WindowText(child));
                collect(child);
            }
        };
        collect(wizard);
        return all;
    };
    const std::wstring welcome = L"KIRNAVO ねむ鈴 セットアップへようこそ";
    auto shows = [&](const std::wstring& text) {
        const auto all = texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (HWND window : setup.TopLevelWindows())
                if (IsWindowVisible(window) && ClassName(window) == L"#32770") wizard = window;
            return wizard && shows(welcome);
        },
        kSetupTimeout))
        << "no welcome page";
    EXPECT_EQ(WindowText(wizard), L"KIRNAVO ねむ鈴 セットアップ");
    EXPECT_TRUE(shows(L"次へ(&N) >"));
    EXPECT_TRUE(shows(L"キャンセル"));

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
    EXPECT_FALSE(Exists(DefaultFolder()));
}

// ------------------------------------------------------------ one folder, however it is named

const std::wstring kToolsFolder = L"C:\\Tools Two\\Nemusuzu";

// The same folder named another way, on the command line or in the entry.
struct Spelling {
    const char* name;
    // What a second, plain run is given: "/D=" and this, or (empty) nothing.
    std::wstring (*givenFolder)();
    // What the entry's InstallLocation is rewritten to before it (empty: kept).
    const wchar_t* recordedLocation;
};

std::wstring ShortName(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? buffer : L"";
}

const Spelling kSpellings[] = {
    {"DotDot", [] { return std::wstring(L"C:\\Tools Two\\..\\Tools Two\\Nemusuzu"); }, L""},
    {"ShortName", [] { return ShortName(kToolsFolder); }, L""},
    // run-installer-test.sh maps T: to the same disk as C:.
    {"OtherDrive", [] { return std::wstring(L"T:\\Tools Two\\Nemusuzu"); }, L""},
    {"RecordedWithTrailingBackslash", nullptr, L"C:\\Tools Two\\Nemusuzu\\"},
    {"RecordedWithSlashes", nullptr, L"C:/Tools Two/Nemusuzu"},
    {"RecordedWithDot", nullptr, L"C:\\Tools Two\\.\\Nemusuzu"},
};

void PrintTo(const Spelling& spelling, std::ostream* out) { *out << spelling.name; }

class SameFolderTest : public InstallerTest, public ::testing::WithParamInterface<Spelling> {};

// A reinstall into the installed folder, named another way: one whole install.
TEST_P(SameFolderTest, ReinstallKeepsOneWholeInstall)
{
    const Spelling& spelling = GetParam();
    ASSERT_EQ(Run(CurrentSetup(), L"/S /D=" + kToolsFolder), kInstalled);
    std::wstring arguments = L"/S";
    if (spelling.givenFolder) {
        const std::wstring folder = spelling.givenFolder();
        ASSERT_FALSE(folder.empty());
        ASSERT_FALSE(SamePath(folder, kToolsFolder)) << "the same spelling";
        ASSERT_TRUE(Exists(folder + L"\\Nemusuzu.exe")) << Printable(folder) << " is not the folder";
        arguments += L" /D=" + folder;
    }
    if (*spelling.recordedLocation) {
        ASSERT_NO_FATAL_FAILURE(SetEntryString(L"InstallLocation", spelling.recordedLocation));
    }

    EXPECT_EQ(Run(CurrentSetup(), arguments), kInstalled) << Printable(arguments);
    ExpectTheInstallIn(kToolsFolder);
    EXPECT_FALSE(Exists(DefaultFolder()));
    ExpectProgramRunsFromShortcut();
}

INSTANTIATE_TEST_SUITE_P(Spellings, SameFolderTest, ::testing::ValuesIn(kSpellings),
                         [](const auto& info) { return std::string(info.param.name); });

// An upgrade into another folder: the old folder's files go, and the folders
// that install made (the default KIRNAVO among them).
TEST_F(InstallerTest, UpgradeIntoAnotherFolderTakesTheOldOneAway)
{
    ASSERT_EQ(Run(OlderSetup(), L"/S"), kInstalled);
    const std::wstring moved = L"C:\\Moved\\Nemusuzu";
    EXPECT_EQ(Run(CurrentSetup(), L"/S /D=" + moved), kInstalled);
    ExpectTheInstallIn(moved);
    EXPECT_FALSE(Exists(DefaultFolder()));
    EXPECT_FALSE(Exists(KnownFolder(FOLDERID_ProgramFilesX86) + L"\\KIRNAVO")) << "an empty KIRNAVO left";

    EXPECT_EQ(RunUninstaller(moved + L"\\uninstall.exe"), 0u);
    EXPECT_FALSE(Exists(L"C:\\Moved")) << "a folder the install made";
    ExpectNothingInstalled();
}

// ------------------------------------------------------------ files that are not ours

// A folder with another tool's files of our names: refused; a folder with
// other files: installed into, and left with those files after the uninstall.
TEST_F(InstallerTest, FilesNotOursKeepTheirBytes)
{
    const std::wstring other = L"C:\\Other Tool";
    const std::map<std::wstring, std::string> otherFiles = {{L"uninstall.exe", "another tool's uninstaller"},
                                                            {L"README-ja.txt", "another tool's guide"}};
    ASSERT_NO_FATAL_FAILURE(PutFiles(other, otherFiles));
    EXPECT_EQ(Run(CurrentSetup(), L"/S /D=" + other), kFolderRefused);
    ExpectFilesKept(other, otherFiles);
    EXPECT_EQ(FolderEntries(other), (std::set<std::wstring>{L"README-ja.txt", L"uninstall.exe"}))
        << Listing(FolderEntries(other));
    ExpectNothingInstalled();

    const std::wstring shared = L"C:\\Shared";
    const std::map<std::wstring, std::string> sharedFiles = {{L"other.txt", "kept"}};
    ASSERT_NO_FATAL_FAILURE(PutFiles(shared, sharedFiles));
    ASSERT_EQ(Run(CurrentSetup(), L"/S /D=" + shared), kInstalled);
    EXPECT_EQ(RunUninstaller(shared + L"\\uninstall.exe"), 0u);
    EXPECT_EQ(FolderEntries(shared), std::set<std::wstring>{L"other.txt"}) << Listing(FolderEntries(shared));
    ExpectFilesKept(shared, sharedFiles);
    ExpectFilesKept(other, otherFiles);
    ExpectNothingInstalled();
}

// An uninstaller copied beside a copy of the program acts on nothing.
TEST_F(InstallerTest, CopiedUninstallerRefusesAndChangesNothing)
{
    ASSERT_EQ(Run(CurrentSetup(), L"/S"), kInstalled);
    const std::wstring copy = L"C:\\Unzipped";
    ASSERT_NO_FATAL_FAILURE(PutFiles(copy, {{L"Nemusuzu.exe", Bytes(ProgramPath())},
                                            {L"README-ja.txt", "the zip's guide"},
                                            {L"uninstall.exe", Bytes(DefaultFolder() + L"\\uninstall.exe")}}));
    const auto before = FolderEntries(copy);

    EXPECT_EQ(RunUninstaller(copy + L"\\uninstall.exe"), kFolderRefused);
    EXPECT_EQ(FolderEntries(copy), before) << Listing(FolderEntries(copy));
    EXPECT_TRUE(Bytes(copy + L"\\Nemusuzu.exe") == Bytes(ProgramPath()));
    ExpectTheInstallIn(DefaultFolder());
}

// An entry that names the Windows folder is not trusted: the upgrade goes to
// the default folder, and nothing is written into Windows.
TEST_F(InstallerTest, RecordedWindowsFolderIsIgnored)
{
    ASSERT_EQ(Run(CurrentSetup(), L"/S"), kInstalled);
    const std::wstring windows = KnownFolder(FOLDERID_Windows);
    const auto before = FolderEntries(windows);
    ASSERT_NO_FATAL_FAILURE(SetEntryString(L"InstallLocation", windows));

    EXPECT_EQ(Run(CurrentSetup(), L"/S"), kInstalled);
    EXPECT_EQ(FolderEntries(windows), before) << Listing(FolderEntries(windows));
    ExpectTheInstallIn(DefaultFolder());
    EXPECT_LT(Entry().numbers[L"EstimatedSize"], 10000u) << "kilobytes: not the Windows folder's size";
}

// ------------------------------------------------------------ /D= and the other switches

struct BadFolder {
    const char* name;
    const wchar_t* arguments;
};

// "C:\a-file" is a file that the test makes; Q: is no drive of the prefix.
const BadFolder kBadFolders[] = {
    {"Relative", L"/S /D=Tools\\Nemusuzu"},
    {"DriveRelative", L"/S /D=C:Tools\\Nemusuzu"},
    {"MissingDrive", L"/S /D=Q:\\Tools\\Nemusuzu"},
    {"AFile", L"/S /D=C:\\a-file"},
    {"DriveRoot", L"/S /D=C:\\"},
    {"Quoted", L"/S /D=\"C:\\Tools\\Nemusuzu\""},
    {"WindowsFolder", L"/S /D=C:\\windows"},
    {"InTheWindowsFolder", L"/S /D=C:\\windows\\Nemusuzu"},
    {"DesktopSwitchAfter", L"/S /D=C:\\Tools\\Nemusuzu /DESKTOP"},
    {"SilentSwitchAfter", L"/D=C:\\Tools\\Nemusuzu /S"},
    {"SecondFolderSwitch", L"/S /D=C:\\Tools\\Nemusuzu /D=C:\\Other"},
};

void PrintTo(const BadFolder& folder, std::ostream* out) { *out << folder.name; }

class BadFolderTest : public InstallerTest, public ::testing::WithParamInterface<BadFolder> {};

TEST_P(BadFolderTest, IsRefusedAndNothingInstalled)
{
    ASSERT_NO_FATAL_FAILURE(PutFiles(L"C:\\", {{L"a-file", "a file"}}));
    const auto windows = FolderEntries(KnownFolder(FOLDERID_Windows));
    EXPECT_EQ(Run(CurrentSetup(), GetParam().arguments), kFolderRefused) << Printable(GetParam().arguments);
    ExpectNothingInstalled();
    EXPECT_FALSE(Exists(L"C:\\Tools"));
    EXPECT_FALSE(Exists(L"C:\\Windows\\Nemusuzu"));
    EXPECT_EQ(FolderEntries(KnownFolder(FOLDERID_Windows)), windows);
    EXPECT_EQ(Bytes(L"C:\\a-file"), "a file");
}

INSTANTIATE_TEST_SUITE_P(Folders, BadFolderTest, ::testing::ValuesIn(kBadFolders),
                         [](const auto& info) { return std::string(info.param.name); });

// /s is silent as /S is; /DESKTOP is matched whole, in either case.
TEST_F(InstallerTest, LowerCaseSilentAndOnlyTheWholeDesktopSwitch)
{
    EXPECT_EQ(Run(CurrentSetup(), L"/s /DESKTOPX /DESKTOP=0"), kInstalled);
    ExpectTheInstallIn(DefaultFolder());
    EXPECT_FALSE(Exists(DesktopShortcut()));
    EXPECT_EQ(Run(CurrentSetup(), L"/s /desktop"), kInstalled);
    ExpectShortcutTo(DesktopShortcut(), DefaultFolder() + L"\\Nemusuzu.exe");
}

// The entry's version read as four whole numbers of 0 to 65535: anything
// else is installed over, never refused.
TEST_F(InstallerTest, RecordedVersionIsReadAsFourNumbers)
{
    const std::wstring above = std::to_wstring(std::stoul(Version()) + 1) + L".0.0.0";
    const struct {
        std::wstring recorded;
        DWORD expected;
    } rows[] = {
        {Version() + L" beta", kInstalled},     {L"99999999999.0.0.0", kInstalled}, {L"1.0.0", kInstalled},
        {L"1.0.0.0.0", kInstalled},             {L"0.9.0.0", kInstalled},           {L"-1.0.0.0", kInstalled},
        {L"65535.65535.65535.65535", kNewerInstalled}, {above, kNewerInstalled},
    };
    ASSERT_EQ(Run(CurrentSetup(), L"/S"), kInstalled);
    for (const auto& row : rows) {
        ASSERT_NO_FATAL_FAILURE(SetEntryString(L"DisplayVersion", row.recorded));
        EXPECT_EQ(Run(CurrentSetup(), L"/S"), row.expected) << Printable(row.recorded);
        EXPECT_EQ(Entry().strings[L"DisplayVersion"], row.expected == kInstalled ? Version() : row.recorded);
        ExpectInstalledIn(DefaultFolder());
    }
}

// ------------------------------------------------------------ two at once

// An older and a newer setup program started together, a few rounds: the
// newer version is what stays installed; the older one either went first or
// waited and then refused.
TEST_F(InstallerTest, TwoSetupProgramsAtOnceLeaveTheNewerVersion)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        ChildProgram older, newer;
        older.StartWithArguments(L"/S", OlderSetup());
        newer.StartWithArguments(L"/S", CurrentSetup());
        ASSERT_TRUE(older.WaitForExit(2 * kSetupTimeout));
        ASSERT_TRUE(newer.WaitForExit(2 * kSetupTimeout));
        EXPECT_EQ(newer.ExitCode(), kInstalled);
        EXPECT_TRUE(older.ExitCode() == kInstalled || older.ExitCode() == kNewerInstalled) << older.ExitCode();
        ExpectTheInstallIn(DefaultFolder());
        EXPECT_EQ(RunUninstaller(DefaultFolder() + L"\\uninstall.exe"), 0u);
        ExpectNothingInstalled();
    }
}

// Another setup program holds the machine-wide mutex (the driver, here): one
// with a window refuses at once with a message; a silent one waits, and
// installs once the other is done.
TEST_F(InstallerTest, SecondSetupProgramRefusesOrWaits)
{
    UniqueKernelHandle other(CreateMutexW(nullptr, TRUE, L"Global\\KIRNAVO-Nemusuzu-Setup"));
    ASSERT_TRUE(other);
    ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    ChildProgram interactive;
    interactive.StartWithArguments(L"", CurrentSetup());
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = VisibleMessageBox(interactive)) != nullptr; }, kSetupTimeout))
        << "no message";
    Press(box, kEnter);
    ASSERT_TRUE(interactive.WaitForExit(kSetupTimeout));
    EXPECT_EQ(interactive.ExitCode(), kBusy);
    ExpectNothingInstalled();

    ChildProgram silent;
    silent.StartWithArguments(L"/S", CurrentSetup());
    EXPECT_FALSE(silent.WaitForExit(5000)) << "ended with " << silent.ExitCode() << " while the other ran";
    ExpectNothingInstalled();
    ASSERT_TRUE(ReleaseMutex(other.Get()));
    ASSERT_TRUE(silent.WaitForExit(kSetupTimeout));
    EXPECT_EQ(silent.ExitCode(), kInstalled);
    ExpectTheInstallIn(DefaultFolder());
}

// ------------------------------------------------------------ folders

// The uninstaller removes the folders the install made, and keeps the ones
// that were there before, even empty.
TEST_F(InstallerTest, UninstallRemovesOnlyTheFoldersTheInstallMade)
{
    const std::wstring maker = KnownFolder(FOLDERID_ProgramFilesX86) + L"\\KIRNAVO";
    ASSERT_TRUE(CreateDirectoryW(maker.c_str(), nullptr));
    ASSERT_EQ(Run(CurrentSetup(), L"/S"), kInstalled);
    EXPECT_EQ(RunUninstaller(DefaultFolder() + L"\\uninstall.exe"), 0u);
    EXPECT_FALSE(Exists(DefaultFolder()));
    EXPECT_TRUE(Exists(maker)) << "KIRNAVO was there before";

    ASSERT_TRUE(CreateDirectoryW(L"C:\\Kept", nullptr));
    ASSERT_EQ(Run(CurrentSetup(), L"/S /D=C:\\Kept\\Made\\Deeper\\Nemusuzu"), kInstalled);
    EXPECT_EQ(RunUninstaller(L"C:\\Kept\\Made\\Deeper\\Nemusuzu\\uninstall.exe"), 0u);
    EXPECT_FALSE(Exists(L"C:\\Kept\\Made"));
    EXPECT_TRUE(Exists(L"C:\\Kept"));
    ExpectNothingInstalled();
}

// ------------------------------------------------------------ planted DLLs

// The setup program run from a downloads folder that holds a planted
// shcore.dll (run-installer-test.sh plants it). NSIS limits its own loads
// to System32, but Wine's built-in shlwapi, loaded with the process, looks
// for shcore in the program's folder first; on Windows shcore is a known
// DLL and is taken from System32 only.
TEST_F(InstallerTest, PlantedShcoreBesideTheSetupProgram)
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
    EXPECT_EQ(run.ExitCode(), kInstalled);
    ExpectTheInstallIn(DefaultFolder());
}

// ------------------------------------------------------------ beside the package

// One program never has two installs: each installer refuses while the
// other's is there, and installs once it is gone.
TEST_F(InstallerTest, EachInstallerRefusesOverTheOther)
{
    ASSERT_EQ(Run(CurrentSetup(), L"/S"), kInstalled);
    std::wstring log;
    EXPECT_EQ(Install(Package(), L"", &log), kMsiFailure);
    EXPECT_TRUE(LogShowsFailedAction(log, L"RefuseBesideSetupProgram"))
        << "no failed RefuseBesideSetupProgram in the log";
    ExpectNoPackageEntry(ProductCode());
    EXPECT_EQ(EntriesNamedAsTheProductInBothViews(), 1);
    ExpectTheInstallIn(DefaultFolder());
    ASSERT_EQ(RunUninstaller(DefaultFolder() + L"\\uninstall.exe"), 0u);
    ASSERT_TRUE(WaitUntil([] { return !Exists(DefaultFolder()); }, kSetupTimeout));

    ASSERT_EQ(Install(Package()), kMsiSuccess);
    EXPECT_EQ(Run(CurrentSetup(), L"/S"), kOtherInstaller);
    EXPECT_FALSE(Entry().exists) << "the setup program's entry";
    EXPECT_EQ(EntriesNamedAsTheProductInBothViews(), 1);
    ExpectPackageFilesIn(DefaultFolder());
}

} // namespace
} // namespace e2e
