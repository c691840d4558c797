// The setup program, run as an administrator's deployment tool runs it, each
// case in a fresh copy of the Wine prefix (run-installer-test.sh). What it
// did is read from outside: the files, the shortcuts through IShellLinkW, the
// registry's 32-bit view, and the installed program itself.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include "../e2e/ProgramTest.h"

namespace e2e {
namespace {

const std::wstring kUninstallRoot = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The key is relative to HKEY_LOCAL_MACHINE and names no view. Entry() opens it in the 32-bit
// view, and the first case also checks that it is absent from the 64-bit one.
const std::wstring kEntryKey = kUninstallRoot + L"\\KIRNAVO Nemusuzu";
const std::wstring kShortcut = L"ねむ鈴.lnk";
const std::wstring kDisplayName = L"KIRNAVO ねむ鈴";
const std::wstring kPublisher = L"株式会社キルナヴォ";
// ExpectInstalledIn compares this list with the whole folder, so a file added to or dropped from
// the setup program must change here too. Order does not matter, because the list is turned into a
// set first.
const std::vector<std::wstring> kInstalledFiles = {L"NOTICES.txt", L"Nemusuzu.exe", L"README-ja.txt",
                                                   L"uninstall.exe"};
// The setup program's documented exit codes.
constexpr DWORD kInstalled = 0;
constexpr DWORD kCancelled = 1;
// Expected when the setup program could not finish and put the earlier files back, see
// FailedSwapPutsTheEarlierInstallBack.
constexpr DWORD kFailed = 2;
constexpr DWORD kNewerInstalled = 3;
constexpr DWORD kInUse = 4;
// An install under qemu-user on a busy machine takes some seconds.
constexpr DWORD kSetupTimeout = 180000;

std::wstring CurrentSetup() { return Environment(L"NEMUSUZU_SETUP"); }
std::wstring OlderSetup() { return Environment(L"NEMUSUZU_SETUP_OLDER"); }
std::wstring Version() { return Environment(L"NEMUSUZU_SETUP_VERSION"); }
std::wstring OlderVersion() { return Environment(L"NEMUSUZU_SETUP_OLDER_VERSION"); }

// Gives an empty string when the folder cannot be found. A path built from it then starts with a
// backslash.
std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) result = path;
    // The shell allocates the string and the caller frees it, also after a failed call.
    // CoTaskMemFree accepts null.
    CoTaskMemFree(path);
    return result;
}

std::wstring DefaultFolder() { return KnownFolder(FOLDERID_ProgramFilesX86) + L"\\KIRNAVO\\Nemusuzu"; }
// These are the all-users folders, not those of the account that runs the test.
std::wstring StartMenuShortcut() { return KnownFolder(FOLDERID_CommonPrograms) + L"\\" + kShortcut; }
std::wstring DesktopShortcut() { return KnownFolder(FOLDERID_PublicDesktop) + L"\\" + kShortcut; }

// True for folders as well as files. Any failure to read the attributes counts as absent.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Compares the text without regard to case. A short 8.3 name or a trailing backslash would make
// two names of one file differ.
bool SamePath(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// A file that cannot be opened reads as an empty string, just like an empty file, so a comparison
// of bytes needs a separate check that the file is there.
std::string Bytes(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives bare names, subfolders included. A missing folder gives an empty set, the same as an empty
// folder, so cases that need the difference ask Exists().
std::set<std::wstring> FolderEntries(const std::wstring& folder)
{
    std::set<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileW has already filled in the first entry, so the body must run before the next
    // one is fetched.
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.insert(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

std::string Listing(const std::set<std::wstring>& names)
{
    std::string out;
    for (const auto& name : names) out += " " + Printable(name);
    return out;
}

// Which file a name stands for (the file system's index), to tell a file
// put back from one written anew with the same bytes.
ULONGLONG FileIdentity(const std::wstring& path)
{
    // Access 0 asks for the file's attributes but not its contents, and all three share flags are
    // given, so the call does not get in the way of other programs that have the file open.
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    // The index comes in two 32-bit halves. The high one is widened before the shift, since
    // shifting a 32-bit value by 32 is undefined: high 1 and low 5 give 0x100000005.
    return (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

// What a shortcut file points at, read as the shell reads it.
struct Shortcut {
    // Stays false when COM, the file or the path in it could not be read, so callers check it
    // before they compare the other fields.
    bool loaded = false;
    std::wstring target;
    std::wstring icon;
    // The start value -1 keeps an icon that was never read apart from the program's first icon,
    // which is 0.
    int iconIndex = -1;
};

// Needs COM initialised on the calling thread, which SetUp does. Each failure on the way leaves
// the remaining fields at their defaults, and nothing is thrown or reported here.
Shortcut ReadShortcut(const std::wstring& path)
{
    Shortcut result;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return result;
    IPersistFile* file = nullptr;
    // One shell link object has two interfaces: IPersistFile loads the .lnk file, then IShellLinkW
    // answers questions about what was loaded.
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
            wchar_t buffer[MAX_PATH] = {};
            // SLGP_RAWPATH gives the path as it is stored in the shortcut, with any environment
            // variables left unexpanded.
            result.loaded = SUCCEEDED(link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH));
            result.target = buffer;
            wchar_t icon[MAX_PATH] = {};
            if (SUCCEEDED(link->GetIconLocation(icon, MAX_PATH, &result.iconIndex))) result.icon = icon;
        }
        file->Release();
    }
    link->Release();
    return result;
}

// A registry key's values as strings (REG_SZ) and numbers (REG_DWORD).
struct Values {
    // Tells a missing key from a key without values; both leave the containers empty.
    bool exists = false;
    std::map<std::wstring, std::wstring> strings;
    std::map<std::wstring, DWORD> numbers;
    // Holds the names of values of all types, not just the two read above, so a case can demand an
    // exact set and notice an unexpected extra value.
    std::set<std::wstring> names;
};

Values ReadValues(const std::wstring& path, REGSAM view)
{
    Values values;
    HKEY key = nullptr;
    // The view flag picks the registry view whether the test itself is a 32-bit or a 64-bit
    // program.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return values;
    values.exists = true;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        // RegEnumValueW overwrites both lengths with what it found, so they are set back to the
        // buffer sizes on each round. Otherwise a short name would leave too little room for the
        // next one.
        DWORD nameLength = 256, type = 0;
        BYTE data[4096];
        DWORD size = sizeof data;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        values.names.insert(name);
        if (type == REG_SZ) values.strings[name] = reinterpret_cast<const wchar_t*>(data);
        if (type == REG_DWORD) values.numbers[name] = *reinterpret_cast<const DWORD*>(data);
    }
    RegCloseKey(key);
    return values;
}

// Reads the registry anew on each call, so a case sees the state after its latest step. On the
// returned temporary, strings[...] gives an empty string for a missing value.
Values Entry() { return ReadValues(kEntryKey, KEY_WOW64_32KEY); }

std::set<std::wstring> UninstallKeys()
{
    std::set<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallRoot.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key) !=
        ERROR_SUCCESS)
        return names;
    // The index runs until the call fails, which is how the end of the subkeys shows.
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.insert(name);
    }
    RegCloseKey(key);
    return names;
}

// The Apps & features entries that carry the product's name.
int EntriesNamedAsTheProduct()
{
    int count = 0;
    for (const auto& name : UninstallKeys())
        if (ReadValues(kUninstallRoot + L"\\" + name, KEY_WOW64_32KEY).strings[L"DisplayName"] == kDisplayName)
            ++count;
    return count;
}

// Waits for every process that `parent` started and reports whether all of
// them ended with 0 (the silent uninstaller hands its work to a copy of itself).
bool WaitForChildren(DWORD parent, DWORD& failedCode)
{
    std::vector<HANDLE> children;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure's size is filled in.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ParentProcessID == parent)
            if (HANDLE child = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID))
                children.push_back(child);
    CloseHandle(snapshot);
    bool ok = true;
    for (HANDLE child : children) {
        // If the wait runs out, the code stays STILL_ACTIVE (259), which the caller then prints.
        // With several failing children the last one's code is reported.
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(child, kSetupTimeout) != WAIT_OBJECT_0 || !GetExitCodeProcess(child, &code) ||
            code != 0) {
            failedCode = code;
            ok = false;
        }
        CloseHandle(child);
    }
    return ok;
}

// Setup programs run in a ChildProgram of their own inside Run(), apart from the installed program
// that some cases start through the ProgramTest helpers. Both can therefore be alive at once, as
// the running-program case needs.
class InstallerTest : public ProgramTest {
protected:
    void SetUp() override
    {
        // COM is needed by ReadShortcut. A fatal failure in SetUp skips the case's body, so a
        // missing setting shows up as such and not as a failed install.
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_TRUE(Exists(CurrentSetup())) << "NEMUSUZU_SETUP: " << Printable(CurrentSetup());
        ASSERT_FALSE(Version().empty()) << "NEMUSUZU_SETUP_VERSION is not set";
    }
    void TearDown() override
    {
        // The base class cleans up while COM is still initialised; CoUninitialize then balances
        // the call in SetUp.
        ProgramTest::TearDown();
        CoUninitialize();
    }

    // Runs a setup program (or uninstaller) with the arguments and returns its exit code.
    static DWORD Run(const std::wstring& program, const std::wstring& arguments)
    {
        // Waits for this one process and not for others it starts; the uninstall case uses
        // WaitForChildren for those.
        ChildProgram setup;
        setup.StartWithArguments(arguments, program);
        if (!setup.WaitForExit(kSetupTimeout)) {
            // ASSERT macros need a void function, so the failure is added by hand. The 259
            // returned matches none of the setup program's codes, so the caller's own check fails
            // as well.
            ADD_FAILURE() << Printable(program) << " " << Printable(arguments) << " did not end";
            return STILL_ACTIVE;
        }
        return setup.ExitCode();
    }

    // The install in `folder` is whole: the program has the built bytes,
    // the other files are there and nothing else is.
    static void ExpectInstalledIn(const std::wstring& folder)
    {
        // Compared inside EXPECT_TRUE so that a mismatch prints the message and not two whole
        // binaries.
        EXPECT_TRUE(Bytes(folder + L"\\Nemusuzu.exe") == Bytes(ProgramPath()))
            << "the installed Nemusuzu.exe differs from the built one";
        EXPECT_EQ(FolderEntries(folder), std::set<std::wstring>(kInstalledFiles.begin(), kInstalledFiles.end()))
            << "in " << Printable(folder) << ":" << Listing(FolderEntries(folder));
    }

    static void ExpectShortcutTo(const std::wstring& shortcut, const std::wstring& program)
    {
        const Shortcut link = ReadShortcut(shortcut);
        // The assertion leaves this helper only; the calling case goes on with its next line.
        ASSERT_TRUE(link.loaded) << "no shortcut " << Printable(shortcut);
        EXPECT_PRED2(SamePath, link.target, program) << Printable(link.target);
        EXPECT_PRED2(SamePath, link.icon, program) << "icon " << Printable(link.icon);
        EXPECT_EQ(link.iconIndex, 0);
    }

    // Starts the program as its Start menu shortcut does and answers No.
    void ExpectProgramRunsFromShortcut()
    {
        const Shortcut link = ReadShortcut(StartMenuShortcut());
        ASSERT_TRUE(link.loaded);
        // Starts the target stored in the shortcut, not a path the test built, so a shortcut to
        // the wrong place fails here.
        HWND dialog = StartAndWaitForDialog(L"", link.target);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(WindowText(dialog), kCaption);
        EXPECT_EQ(StaticTexts(dialog), std::vector<std::wstring>{kMessage});
        Press(dialog, {'N'});
        ExpectAnswered(false);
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
    // The set must match exactly: an extra value fails as well as a missing one.
    EXPECT_EQ(entry.names, (std::set<std::wstring>{L"DisplayName", L"DisplayVersion", L"Publisher", L"DisplayIcon",
                                                   L"InstallLocation", L"UninstallString", L"QuietUninstallString",
                                                   L"EstimatedSize", L"NoModify", L"NoRepair", L"URLInfoAbout"}))
        << Listing(entry.names);
    // The entry is const, so at() is used; it throws for a missing value, which ends the case as a
    // failure.
    EXPECT_EQ(entry.strings.at(L"DisplayName"), kDisplayName);
    EXPECT_EQ(entry.strings.at(L"Publisher"), kPublisher);
    EXPECT_EQ(entry.strings.at(L"DisplayVersion"), Version());
    EXPECT_EQ(entry.strings.at(L"DisplayIcon"), program + L",0");
    EXPECT_EQ(entry.strings.at(L"InstallLocation"), folder);
    // The quotes matter because the default folder's path has spaces, and without them the command
    // line could be split at the first one.
    EXPECT_EQ(entry.strings.at(L"UninstallString"), L"\"" + folder + L"\\uninstall.exe\"");
    EXPECT_EQ(entry.strings.at(L"QuietUninstallString"), L"\"" + folder + L"\\uninstall.exe\" /S");
    EXPECT_EQ(entry.strings.at(L"URLInfoAbout"), L"https://" + Environment(L"NEMUSUZU_SITE_HOST") + L"/");
    EXPECT_EQ(entry.numbers.at(L"NoModify"), 1u);
    EXPECT_EQ(entry.numbers.at(L"NoRepair"), 1u);
    // A lower bound, since the other files add to the size. The division rounds down: 2,100,000
    // bytes give 2050.
    EXPECT_GE(entry.numbers.at(L"EstimatedSize"), Bytes(program).size() / 1024) << "kilobytes";
    EXPECT_FALSE(ReadValues(kEntryKey, KEY_WOW64_64KEY).exists) << "the entry is in the 64-bit view too";

    // The signing check verifies the uninstaller that the install wrote.
    const std::wstring keep = Environment(L"NEMUSUZU_KEEP_UNINSTALLER");
    // An unset variable means an ordinary run, and nothing is copied. FALSE lets the copy
    // overwrite one from an earlier run.
    if (!keep.empty()) {
        EXPECT_TRUE(CopyFileW((folder + L"\\uninstall.exe").c_str(), keep.c_str(), FALSE));
    }

    ExpectProgramRunsFromShortcut();
}

TEST_F(InstallerTest, DesktopShortcutOnRequestIntoAChosenFolder)
{
    // A space and Japanese characters in the path test that the folder survives the command line.
    // It is passed last and without quotes, so everything after /D= must be taken as the path.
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
    // SetUp checks the current setup program but not the older one, which this case and the failed
    // swap need.
    ASSERT_TRUE(Exists(OlderSetup())) << "NEMUSUZU_SETUP_OLDER: " << Printable(OlderSetup());
    ASSERT_EQ(Run(OlderSetup(), L"/S"), kInstalled);
    ASSERT_EQ(Entry().strings[L"DisplayVersion"], OlderVersion());

    ASSERT_EQ(Run(CurrentSetup(), L"/S"), kInstalled);
    // One entry means the newer version replaced the older one's and did not add a second.
    EXPECT_EQ(EntriesNamedAsTheProduct(), 1);
    EXPECT_EQ(Entry().strings[L"DisplayVersion"], Version());
    ExpectInstalledIn(DefaultFolder());

    EXPECT_EQ(Run(CurrentSetup(), L"/S"), kInstalled) << "the same version again";
    EXPECT_EQ(Run(OlderSetup(), L"/S"), kNewerInstalled) << "the older version over the current one";
    // The refusal must also leave no trace: the entry, version and files are checked again after
    // it.
    EXPECT_EQ(EntriesNamedAsTheProduct(), 1);
    EXPECT_EQ(Entry().strings[L"DisplayVersion"], Version());
    ExpectInstalledIn(DefaultFolder());
}

TEST_F(InstallerTest, SilentUninstallRemovesEverythingTheInstallMade)
{
    // The listings are taken before the install and compared afterwards, because the prefix has
    // content of its own. Program Files is listed one level above the KIRNAVO folder, so that
    // folder left behind empty would fail too.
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
    // With no program name passed, Windows takes the program from the quoted start of the command
    // line, so this also tests the quoting in the entry.
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        << Printable(command);
    ASSERT_EQ(WaitForSingleObject(info.hProcess, kSetupTimeout), WAIT_OBJECT_0);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info.hProcess, &code);
    EXPECT_EQ(code, 0u);
    DWORD copyCode = 0;
    // Must come before the checks below, since the copy may still be deleting files when the first
    // process ends. The parent's handle is closed after this, which keeps its id valid for the
    // search.
    EXPECT_TRUE(WaitForChildren(info.dwProcessId, copyCode)) << "the uninstaller's copy ended with " << copyCode;
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);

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
    // The setup program must not close the running program to get its way.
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
    // Starting from the older version makes a half-done upgrade visible in the entry. The
    // program's bytes cannot show it: ExpectInstalledIn below passes only if the older setup
    // carries the built program too, hence the file indexes.
    ASSERT_EQ(Run(OlderSetup(), L"/S"), kInstalled);
    const std::wstring folder = DefaultFolder();
    std::map<std::wstring, ULONGLONG> before;
    for (const auto& name : kInstalledFiles) before[name] = FileIdentity(folder + L"\\" + name);
    const std::string uninstaller = Bytes(folder + L"\\uninstall.exe");
    // The uninstaller is the last file swapped in.
    HANDLE held = CreateFileW((folder + L"\\uninstall.exe").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Run(CurrentSetup(), L"/S"), kFailed);
    // Held until the setup program has ended, so that the swap meets the block for its whole run.
    CloseHandle(held);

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
    // Reads `wizard` at the time of each call, so it sees the window found by the wait below. It
    // collects the visible texts of all nested child windows.
    auto texts = [&] {
        std::vector<std::wstring> all;
        // A std::function, because a lambda held by auto could not call itself by name.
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
            // The window can appear before its page is filled in, so the wait goes on until the
            // welcome text is there as well.
            return wizard && shows(welcome);
        },
        kSetupTimeout))
        << "no welcome page";
    EXPECT_EQ(WindowText(wizard), L"KIRNAVO ねむ鈴 セットアップ");
    // The & marks the shortcut key and is part of the window's raw text, though the button does
    // not draw it.
    EXPECT_TRUE(shows(L"次へ(&N) >"));
    EXPECT_TRUE(shows(L"キャンセル"));

    const std::wstring ready = Environment(L"NEMUSUZU_SHOT_READY"), taken = Environment(L"NEMUSUZU_SHOT_TAKEN");
    if (!ready.empty()) {
        // The empty file is the signal itself, so its handle is closed at once. The wizard then
        // stays untouched until the other side creates the second file.
        CloseHandle(CreateFileW(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        EXPECT_TRUE(WaitUntil([&] { return Exists(taken); }, kSetupTimeout)) << "no screenshot taken";
    }

    // Cancel, and confirm in the question that follows.
    Press(wizard, kEscape);
    HWND question = nullptr;
    // The assignment inside the condition keeps the window that was found for the key press below.
    ASSERT_TRUE(WaitUntil([&] { return (question = VisibleMessageBox(setup)) != nullptr; }))
        << "no question on cancel";
    Press(question, kEnter);
    ASSERT_TRUE(setup.WaitForExit(kSetupTimeout));
    EXPECT_EQ(setup.ExitCode(), kCancelled);
    // Cancelling on the first page must leave nothing behind, not even an empty folder.
    EXPECT_FALSE(Exists(DefaultFolder()));
}

} // namespace
} // namespace e2e
