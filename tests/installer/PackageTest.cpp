// The Windows Installer package, run with msiexec as an administrator's
// deployment tool runs it, each case in a fresh copy of the Wine prefix
// (run-installer-test.sh).
#include "InstallerSupport.h"
#include <msi.h>
#include <algorithm>
#include <iostream>
#include "Win32Handles.h"

namespace e2e {
namespace {

bool RunsUnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// Where the package keeps the choices it remembers (the 32-bit view, as the
// package is 32-bit).
const std::wstring kOwnKey = L"Software\\KIRNAVO\\Nemusuzu";

void SetOwnValue(const std::wstring& name, const std::wstring& value)
{
    UniqueKey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kOwnKey.c_str(), 0, KEY_SET_VALUE | KEY_WOW64_32KEY, key.Receive()),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

// The files queued for the next restart (PendingFileRenameOperations): the
// sources of its pairs, without Windows' \\??\\ prefix.
std::vector<std::wstring> PendingRenames()
{
    std::vector<std::wstring> sources;
    UniqueKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ,
                      key.Receive()) != ERROR_SUCCESS)
        return sources;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return sources;
    std::wstring data(size / sizeof(wchar_t), L'\0');
    RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                     &size);
    // Pairs of source and destination; a removal's destination is empty,
    // so the pairs are counted, not ended at the first empty string.
    std::vector<std::wstring> items;
    for (size_t start = 0; start < data.size();) {
        const size_t end = std::min(data.find(L'\0', start), data.size());
        items.push_back(data.substr(start, end - start));
        start = end + 1;
    }
    for (size_t i = 0; i < items.size(); i += 2) {
        std::wstring name = items[i];
        if (name.rfind(L"\\??\\", 0) == 0) name = name.substr(4);
        if (!name.empty()) sources.push_back(name);
    }
    return sources;
}

// The queue's raw text, every string with its end.
std::wstring PendingRenamesText()
{
    UniqueKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ,
                      key.Receive()) != ERROR_SUCCESS)
        return {};
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return {};
    std::wstring data(size / sizeof(wchar_t), L'\0');
    RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                     &size);
    return data;
}

// The queue's pairs (source, target) whose source lies in `folder`, exactly as written.
std::vector<std::pair<std::wstring, std::wstring>> PairsUnder(const std::wstring& text, const std::wstring& folder)
{
    std::vector<std::wstring> items;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find(L'\0', start), text.size());
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    for (size_t i = 0; i + 1 < items.size(); i += 2)
        if (items[i].find(folder + L"\\") != std::wstring::npos) pairs.emplace_back(items[i], items[i + 1]);
    return pairs;
}

bool Queued(const std::wstring& path)
{
    for (const auto& name : PendingRenames())
        if (SamePath(name, path)) return true;
    return false;
}

class PackageTest : public InstallerFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InstallerFixture::SetUp());
        ASSERT_TRUE(Exists(Package())) << "NEMUSUZU_MSI: " << Printable(Package());
        ASSERT_FALSE(ProductCode().empty()) << "NEMUSUZU_MSI_PRODUCT_CODE is not set";
        ASSERT_FALSE(PackageFiles().empty()) << "NEMUSUZU_MSI_FILES is not set";
        ASSERT_FALSE(Version().empty()) << "NEMUSUZU_SETUP_VERSION is not set";
    }
};

TEST_F(PackageTest, QuietInstallPutsProgramShortcutAndEntryInPlace)
{
    ASSERT_EQ(Install(Package()), kMsiSuccess);
    const std::wstring folder = DefaultFolder();
    const std::wstring program = folder + L"\\Nemusuzu.exe";
    ExpectPackageFilesIn(folder);
    std::string which;
    const std::wstring shortcut = PackageStartMenuShortcut(&which);
    ASSERT_FALSE(shortcut.empty()) << "no Start menu shortcut";
    std::cout << "the Start menu shortcut is in " << which << " folder\n";
    ExpectPackageShortcutTo(shortcut, program);
    EXPECT_EQ(PackageDesktopShortcut(), L"") << "a desktop shortcut without DESKTOP_SHORTCUT=1";

    std::string view;
    const Values entry = PackageEntry(ProductCode(), &view);
    ASSERT_TRUE(entry.exists) << "no entry " << Printable(PackageEntryKey(ProductCode()));
    std::cout << "the entry is in the " << view << " view: HKLM\\" << Printable(PackageEntryKey(ProductCode())) << "\n";
    EXPECT_EQ(entry.strings.count(L"DisplayName") ? entry.strings.at(L"DisplayName") : L"", kDisplayName);
    EXPECT_EQ(entry.strings.count(L"Publisher") ? entry.strings.at(L"Publisher") : L"", kPublisher);
    EXPECT_EQ(entry.strings.count(L"DisplayVersion") ? entry.strings.at(L"DisplayVersion") : L"", Version());
    EXPECT_EQ(entry.strings.count(L"URLInfoAbout") ? entry.strings.at(L"URLInfoAbout") : L"",
              L"https://" + Environment(L"NEMUSUZU_SITE_HOST") + L"/");
    EXPECT_EQ(entry.numbers.count(L"NoModify") ? entry.numbers.at(L"NoModify") : 0u, 1u);
    EXPECT_EQ(EntriesNamedAsTheProductInBothViews(), 1);
    EXPECT_FALSE(ReadValues(kUninstallRoot + L"\\KIRNAVO Nemusuzu", KEY_WOW64_32KEY).exists)
        << "the setup program's entry";

    ExpectProgramRunsFromShortcut(shortcut);
}

// Into a chosen folder with a desktop shortcut; the shortcut goes with the
// uninstall, the condition that made it being read again then.
TEST_F(PackageTest, DesktopShortcutWithThePropertyIntoAChosenFolder)
{
    const std::wstring folder = L"C:\\Tools\\ねむ鈴 配布";
    ASSERT_EQ(Install(Package(), L"DESKTOP_SHORTCUT=1 INSTALLDIR=\"" + folder + L"\""), kMsiSuccess);
    ExpectPackageFilesIn(folder);
    EXPECT_FALSE(Exists(DefaultFolder()));
    std::string which;
    const std::wstring desktop = PackageDesktopShortcut(&which);
    ASSERT_FALSE(desktop.empty()) << "no desktop shortcut with DESKTOP_SHORTCUT=1";
    std::cout << "the desktop shortcut is in " << which << " folder\n";
    ExpectPackageShortcutTo(desktop, folder + L"\\Nemusuzu.exe");
    ExpectPackageShortcutTo(PackageStartMenuShortcut(), folder + L"\\Nemusuzu.exe");

    ASSERT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    EXPECT_EQ(PackageDesktopShortcut(), L"");
    EXPECT_EQ(PackageStartMenuShortcut(), L"");
    EXPECT_FALSE(Exists(folder));
}

TEST_F(PackageTest, MajorUpgradeLeavesOneEntryAndAnOlderPackageRefuses)
{
    ASSERT_TRUE(Exists(OlderPackage())) << "NEMUSUZU_MSI_OLDER: " << Printable(OlderPackage());
    const std::wstring olderVersion = OlderPackageVersion();
    ASSERT_EQ(Install(OlderPackage()), kMsiSuccess);
    ASSERT_EQ(PackageEntry(OlderProductCode()).strings[L"DisplayVersion"], olderVersion);

    ASSERT_EQ(Install(Package()), kMsiSuccess);
    ExpectNoPackageEntry(OlderProductCode());
    EXPECT_EQ(PackageEntry(ProductCode()).strings[L"DisplayVersion"], Version());
    EXPECT_EQ(EntriesNamedAsTheProductInBothViews(), 1);
    ExpectPackageFilesIn(DefaultFolder());

    // The same package again installs over itself, and still one entry.
    EXPECT_EQ(Install(Package()), kMsiSuccess) << "the same version again";
    EXPECT_EQ(EntriesNamedAsTheProductInBothViews(), 1);

    std::wstring log;
    EXPECT_EQ(Install(OlderPackage(), L"", &log), kMsiFailure) << "the older version over the current one";
    EXPECT_TRUE(LogShowsFailedAction(log, L"LaunchConditions")) << "no failed LaunchConditions in the log";
    ExpectNoPackageEntry(OlderProductCode());
    EXPECT_EQ(PackageEntry(ProductCode()).strings[L"DisplayVersion"], Version());
    EXPECT_EQ(EntriesNamedAsTheProductInBothViews(), 1);
    ExpectPackageFilesIn(DefaultFolder());
}

// The lost program comes back by Windows Installer's repair, and the
// repaired install then goes whole.
TEST_F(PackageTest, RepairPutsADeletedProgramBackAndTheRemovalTakesIt)
{
    ASSERT_EQ(Install(Package()), kMsiSuccess);
    const std::wstring program = DefaultFolder() + L"\\Nemusuzu.exe";
    ASSERT_TRUE(DeleteFileW(program.c_str()));
    DWORD code = Msiexec(L"/fa " + ProductCode());
    // Wine 8's msiexec does not take /f with a product code (it ends with
    // 1); the same repair spelt with properties it does.
    if (code == 1 && RunsUnderWine()) {
        std::cout << "Wine's msiexec refused /fa {product code} with 1; repairing with REINSTALL=ALL\n";
        code = Msiexec(L"/i " + ProductCode() + L" REINSTALL=ALL REINSTALLMODE=omus");
    }
    EXPECT_EQ(code, kMsiSuccess);
    ExpectPackageFilesIn(DefaultFolder());

    EXPECT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    EXPECT_FALSE(Exists(DefaultFolder()));
    ExpectNoPackageEntry(ProductCode());
    EXPECT_EQ(PackageStartMenuShortcut(), L"");
}

// Uninstall by product code: everything the install made goes, but a file
// of the user's own in the folder stays, and with it the folders. Without
// it, the maker's folder goes too.
TEST_F(PackageTest, UninstallByProductCodeRemovesWhatTheInstallMade)
{
    const std::wstring programFiles = KnownFolder(FOLDERID_ProgramFilesX86);
    const auto filesBefore = FolderEntries(programFiles);
    const std::map<std::wstring, std::string> own = {{L"メモ.txt", "the user's own notes\r\n"}};
    ASSERT_EQ(Install(Package(), L"DESKTOP_SHORTCUT=1"), kMsiSuccess);
    PutFiles(DefaultFolder(), own);
    ASSERT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    EXPECT_EQ(FolderEntries(DefaultFolder()), std::set<std::wstring>{L"メモ.txt"});
    ExpectFilesKept(DefaultFolder(), own);
    EXPECT_EQ(PackageStartMenuShortcut(), L"");
    EXPECT_EQ(PackageDesktopShortcut(), L"");
    ExpectNoPackageEntry(ProductCode());
    EXPECT_EQ(EntriesNamedAsTheProductInBothViews(), 0);

    ASSERT_TRUE(DeleteFileW((DefaultFolder() + L"\\メモ.txt").c_str()));
    ASSERT_EQ(Install(Package()), kMsiSuccess);
    ASSERT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    EXPECT_FALSE(Exists(DefaultFolder()));
    EXPECT_EQ(FolderEntries(programFiles), filesBefore) << Listing(FolderEntries(programFiles));
    ExpectNoPackageEntry(ProductCode());
}


// ------------------------------------------------------------ folders the package refuses

// Each refused with 1603 and nothing written. "C:\Windows Link" is a link
// to the Windows folder: a directory symbolic link where Wine makes one,
// else the Unix symbolic link that run-installer-test.sh made inside the
// prefix's drive ("C:\Windows Unix Link").
struct RefusedFolder {
    const char* name;
    const wchar_t* folder;
};

const RefusedFolder kRefusedFolders[] = {
    {"DriveRoot", L"C:\\"},
    {"WindowsFolder", L"C:\\Windows"},
    {"InTheWindowsFolder", L"C:\\Windows\\Nemusuzu"},
    {"Relative", L"Tools\\Nemusuzu"},
    {"ThroughALinkIntoWindows", L"C:\\Windows Link\\Nemusuzu"},
};

void PrintTo(const RefusedFolder& folder, std::ostream* out) { *out << folder.name; }

class RefusedFolderTest : public PackageTest, public ::testing::WithParamInterface<RefusedFolder> {};

TEST_P(RefusedFolderTest, EndsWith1603AndWritesNothing)
{
    const std::wstring windows = KnownFolder(FOLDERID_Windows);
    std::wstring folder = GetParam().folder;
    if (folder.find(L"Windows Link") != std::wstring::npos) {
        const bool made = CreateSymbolicLinkW(L"C:\\Windows Link", windows.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY);
        if (!made || !Exists(L"C:\\Windows Link\\system32")) {
            std::cout << "CreateSymbolicLinkW " << (made ? "made a link that does not lead to the folder" : "failed")
                      << "; the prefix's Unix symbolic link instead\n";
            if (made) RemoveDirectoryW(L"C:\\Windows Link") || DeleteFileW(L"C:\\Windows Link");
            folder = L"C:\\Windows Unix Link\\Nemusuzu";
        }
        const std::wstring link = folder.substr(0, folder.rfind(L'\\'));
        const DWORD attributes = GetFileAttributesW(link.c_str());
        ASSERT_TRUE(Exists(link + L"\\system32")) << "no link to the Windows folder";
        std::cout << Printable(link) << (attributes & FILE_ATTRIBUTE_REPARSE_POINT ? " shows" : " does not show")
                  << " as a reparse point\n";
    }
    // Windows Installer's own cache folder, which Wine's msiexec makes at
    // its first run, is not ours.
    auto windowsEntries = [&] {
        auto entries = FolderEntries(windows);
        entries.erase(L"Installer");
        return entries;
    };
    const auto before = windowsEntries();
    std::wstring log;
    EXPECT_EQ(Install(Package(), L"INSTALLDIR=\"" + folder + L"\"", &log), kMsiFailure);
    EXPECT_TRUE(LogShowsFailedAction(log, L"CheckInstallFolder")) << "no failed CheckInstallFolder in the log";
    EXPECT_EQ(windowsEntries(), before) << Listing(windowsEntries());
    EXPECT_FALSE(Exists(windows + L"\\Nemusuzu"));
    EXPECT_FALSE(Exists(windows + L"\\Nemusuzu.exe"));
    EXPECT_FALSE(Exists(L"C:\\Nemusuzu.exe"));
    EXPECT_FALSE(Exists(DefaultFolder()));
    ExpectNoPackageEntry(ProductCode());
    EXPECT_EQ(EntriesNamedAsTheProductInBothViews(), 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, RefusedFolderTest, ::testing::ValuesIn(kRefusedFolders),
                         [](const auto& info) { return std::string(info.param.name); });

// Another tool's files of our names: refused, kept byte for byte. Other
// files in the folder: installed beside, and still there after the removal.
TEST_F(PackageTest, FilesNotOursKeepTheirBytesAtInstallAndRemoval)
{
    const std::wstring other = L"C:\\Other Tool";
    const std::map<std::wstring, std::string> otherFiles = {{L"NOTICES.txt", "another tool's notices"},
                                                            {L"README-ja.txt", "another tool's guide"}};
    ASSERT_NO_FATAL_FAILURE(PutFiles(other, otherFiles));
    EXPECT_EQ(Install(Package(), L"INSTALLDIR=\"" + other + L"\""), kMsiFailure);
    ExpectFilesKept(other, otherFiles);
    EXPECT_EQ(FolderEntries(other), (std::set<std::wstring>{L"NOTICES.txt", L"README-ja.txt"}));
    ExpectNoPackageEntry(ProductCode());

    const std::wstring shared = L"C:\\Shared";
    const std::map<std::wstring, std::string> sharedFiles = {{L"other.txt", "kept"}};
    ASSERT_NO_FATAL_FAILURE(PutFiles(shared, sharedFiles));
    ASSERT_EQ(Install(Package(), L"INSTALLDIR=\"" + shared + L"\""), kMsiSuccess);
    EXPECT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    EXPECT_EQ(FolderEntries(shared), std::set<std::wstring>{L"other.txt"}) << Listing(FolderEntries(shared));
    ExpectFilesKept(shared, sharedFiles);
    ExpectFilesKept(other, otherFiles);
    ExpectNoPackageEntry(ProductCode());
}

// The remembered folder rewritten to name the Windows folder, as a hand or
// another tool might: a repair and the removal act where the product is,
// and nothing in Windows is written or removed.
TEST_F(PackageTest, RememberedFolderNamingWindowsIsNotTrusted)
{
    ASSERT_EQ(Install(Package()), kMsiSuccess);
    ASSERT_TRUE(ReadValues(kOwnKey, KEY_WOW64_32KEY).strings.count(L"InstallFolder")) << "no remembered folder";
    const std::wstring windows = KnownFolder(FOLDERID_Windows);
    // A file of our name there, which a removal acting on Windows would take.
    const std::map<std::wstring, std::string> planted = {{L"README-ja.txt", "Windows' own"}};
    ASSERT_NO_FATAL_FAILURE(PutFiles(windows, planted));
    const auto before = FolderEntries(windows);
    ASSERT_NO_FATAL_FAILURE(SetOwnValue(L"InstallFolder", windows + L"\\"));

    ASSERT_TRUE(DeleteFileW((DefaultFolder() + L"\\Nemusuzu.exe").c_str()));
    EXPECT_EQ(Msiexec(L"/i " + ProductCode() + L" REINSTALL=ALL REINSTALLMODE=omus"), kMsiSuccess);
    ExpectPackageFilesIn(DefaultFolder());
    EXPECT_EQ(FolderEntries(windows), before);

    EXPECT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    EXPECT_FALSE(Exists(DefaultFolder()));
    EXPECT_EQ(FolderEntries(windows), before) << Listing(FolderEntries(windows));
    ExpectFilesKept(windows, planted);
    ExpectNoPackageEntry(ProductCode());
}

// ------------------------------------------------------------ records that lie

// The GUID as Windows Installer keys its registry by it: each group's
// hexadecimal digits reversed, the last two groups byte by byte.
std::wstring Packed(const std::wstring& guid)
{
    std::wstring hex;
    for (wchar_t c : guid)
        if (iswxdigit(c)) hex += c;
    std::wstring packed;
    for (auto [start, length] : {std::pair{0, 8}, std::pair{8, 4}, std::pair{12, 4}})
        packed.append(hex.rbegin() + static_cast<long>(hex.size()) - start - length,
                      hex.rbegin() + static_cast<long>(hex.size()) - start);
    for (size_t i = 16; i + 1 < hex.size(); i += 2) {
        packed += hex[i + 1];
        packed += hex[i];
    }
    return packed;
}

// The component of the product whose key path ends with `file` (or is it).
std::wstring InstalledComponentOf(const std::wstring& product, const std::wstring& file)
{
    for (DWORD index = 0;; ++index) {
        wchar_t component[39] = L"";
        if (MsiEnumComponentsW(index, component) != ERROR_SUCCESS) return {};
        wchar_t path[MAX_PATH] = L"";
        DWORD size = MAX_PATH;
        MsiGetComponentPathW(product.c_str(), component, path, &size);
        std::wstring text = path;
        if (text.size() >= file.size() && SamePath(text.substr(text.size() - file.size()), file)) return component;
    }
}

// A folder's index on its volume, 0 when it does not open.
ULONGLONG FolderIdentity(const std::wstring& folder)
{
    UniqueKernelHandle handle(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                          FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle || !GetFileInformationByHandle(handle.Get(), &info)) return 0;
    return (ULONGLONG{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
}

// Rewrites Windows Installer's own record of where a component of the product is.
void RewriteComponentRecord(const std::wstring& product, const std::wstring& component, const std::wstring& path)
{
    const std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Components\\" +
                             Packed(component);
    UniqueKey handle;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_SET_VALUE | KEY_WOW64_64KEY, handle.Receive()),
              ERROR_SUCCESS)
        << Printable(key);
    ASSERT_EQ(RegSetValueExW(handle.Get(), Packed(product).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                             static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

const std::map<std::wstring, std::string> kOtherToolFiles = {{L"Nemusuzu.exe", "another tool's program"},
                                                             {L"NOTICES.txt", "another tool's notices"},
                                                             {L"README-ja.txt", "another tool's guide"}};

// The install lost its program (deleted, or quarantined) and the remembered
// folder names another tool's: the removal and a repair act where Windows
// Installer registered the product, whether or not the program is there.
TEST_F(PackageTest, LostProgramAndARewrittenRecordLeaveAnotherToolAlone)
{
    const std::wstring other = L"C:\\Other Tool";
    ASSERT_NO_FATAL_FAILURE(PutFiles(other, kOtherToolFiles));
    ASSERT_EQ(Install(Package()), kMsiSuccess);
    ASSERT_TRUE(DeleteFileW((DefaultFolder() + L"\\Nemusuzu.exe").c_str()));
    ASSERT_NO_FATAL_FAILURE(SetOwnValue(L"InstallFolder", other + L"\\"));

    // The remembered folder names a folder that is not there: the repair
    // puts the program back where the product is.
    const std::wstring nowhere = L"C:\\Nowhere\\Nemusuzu";
    ASSERT_NO_FATAL_FAILURE(SetOwnValue(L"InstallFolder", nowhere + L"\\"));
    DWORD code = Msiexec(L"/i " + ProductCode() + L" REINSTALL=ALL REINSTALLMODE=omus");
    std::cout << "repair with the remembered folder naming a missing folder: " << code << "\n";
    EXPECT_EQ(code, kMsiSuccess);
    ExpectPackageFilesIn(DefaultFolder());
    EXPECT_FALSE(Exists(nowhere)) << "the repair installed into the remembered folder";

    ASSERT_TRUE(DeleteFileW((DefaultFolder() + L"\\Nemusuzu.exe").c_str()));
    ASSERT_NO_FATAL_FAILURE(SetOwnValue(L"InstallFolder", other + L"\\"));
    code = Msiexec(L"/x " + ProductCode());
    std::cout << "removal with the program lost and the remembered folder another tool's: " << code << "\n";
    EXPECT_EQ(code, kMsiSuccess);
    ExpectFilesKept(other, kOtherToolFiles);
    EXPECT_EQ(FolderEntries(other).size(), kOtherToolFiles.size()) << Listing(FolderEntries(other));
    EXPECT_FALSE(Exists(DefaultFolder())) << Listing(FolderEntries(DefaultFolder()));
    ExpectNoPackageEntry(ProductCode());
}

// Windows Installer's own record of the program points into the Windows
// folder, where files of our names lie: the removal takes nothing from any
// folder and still takes the product's registration; a repair refuses
// with 1603 and names the folders.
TEST_F(PackageTest, ComponentRecordPointingIntoWindowsTakesNothingThere)
{
    ASSERT_EQ(Install(Package()), kMsiSuccess);
    const std::wstring windows = KnownFolder(FOLDERID_Windows);
    const std::map<std::wstring, std::string> planted = {{L"Nemusuzu.exe", "Windows' own program"},
                                                         {L"README-ja.txt", "Windows' own guide"}};
    ASSERT_NO_FATAL_FAILURE(PutFiles(windows, planted));
    const std::wstring component = InstalledComponentOf(ProductCode(), L"\\Nemusuzu.exe");
    ASSERT_FALSE(component.empty()) << "no component with the program as key path";
    ASSERT_NO_FATAL_FAILURE(RewriteComponentRecord(ProductCode(), component, windows + L"\\Nemusuzu.exe"));

    std::wstring log;
    DWORD code = Msiexec(L"/i " + ProductCode() + L" REINSTALL=ALL REINSTALLMODE=omus", &log);
    std::cout << "repair with the program's record in Windows: " << code << "\n";
    EXPECT_EQ(code, kMsiFailure);
    EXPECT_FALSE(LogLines(log, L"修復できません").empty()) << "the refusal does not say why";
    ExpectFilesKept(windows, planted);

    code = Msiexec(L"/x " + ProductCode(), &log);
    std::cout << "removal with the program's record in Windows: " << code << "\n";
    EXPECT_EQ(code, kMsiSuccess);
    ExpectFilesKept(windows, planted);
    ExpectNoPackageEntry(ProductCode());
    for (const std::wstring& line : LogLines(log, L"登録されたフォルダー")) std::cout << Printable(line) << "\n";
    EXPECT_FALSE(LogLines(log, L"登録されたフォルダー").empty()) << "the log does not name the registered folders";
}

// Takes the product out of Windows Installer's records of its components,
// as a removal killed after ProcessComponents leaves them under Wine 8 (no
// roll-back): the entry and the files stay. Gives how many it took.
int ForgetComponentRecords(const std::wstring& product)
{
    const std::wstring root = L"Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Components";
    UniqueKey components;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, root.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, components.Receive()) !=
        ERROR_SUCCESS)
        return 0;
    std::vector<std::wstring> names;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD size = 256;
        if (RegEnumKeyExW(components.Get(), index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    int taken = 0;
    for (const std::wstring& name : names) {
        UniqueKey key;
        if (RegOpenKeyExW(components.Get(), name.c_str(), 0, KEY_READ | KEY_SET_VALUE | KEY_WOW64_64KEY,
                          key.Receive()) != ERROR_SUCCESS)
            continue;
        if (RegDeleteValueW(key.Get(), Packed(product).c_str()) != ERROR_SUCCESS) continue;
        ++taken;
        DWORD values = 0;
        if (RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                             nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
            values == 0)
            RegDeleteKeyExW(components.Get(), name.c_str(), KEY_WOW64_64KEY, 0);
    }
    return taken;
}

// Where a removal was killed (tried by hand under Wine 8: the components'
// records go first, the entry last), and the install that takes what it left:
// the package itself, or the setup program.
struct InterruptedRemoval {
    const char* name;
    bool programDeleted;  // killed inside RemoveFiles, after the program went
    bool setupProgram;
};

class InterruptedRemovalTest : public PackageTest, public ::testing::WithParamInterface<InterruptedRemoval> {};

// A removal killed in the middle: the components unregistered, this
// package's files (or some of them) left, the entry still there. A second
// /x removes the entry and, with no registered folder, no file; an install
// afterwards takes the leftovers as ours, and its /x removes them. Another
// tool's file in the folder keeps its bytes throughout.
TEST_P(InterruptedRemovalTest, LeftoversAreOursAgain)
{
    const std::map<std::wstring, std::string> otherFiles = {{L"other-tool.ini", "another tool's settings\r\n"}};
    ASSERT_EQ(Install(Package()), kMsiSuccess);
    ASSERT_NO_FATAL_FAILURE(PutFiles(DefaultFolder(), otherFiles));
    const int taken = ForgetComponentRecords(ProductCode());
    std::cout << "component records taken: " << taken << "\n";
    ASSERT_GT(taken, 0);
    if (GetParam().programDeleted) {
        ASSERT_TRUE(DeleteFileW((DefaultFolder() + L"\\Nemusuzu.exe").c_str()));
    }
    const std::set<std::wstring> left = FolderEntries(DefaultFolder());

    std::wstring log;
    DWORD code = Msiexec(L"/x " + ProductCode(), &log);
    std::cout << "second /x after the interrupted removal: " << code << ", left"
              << Listing(FolderEntries(DefaultFolder())) << "\n";
    EXPECT_EQ(code, kMsiSuccess);
    ExpectNoPackageEntry(ProductCode());
    EXPECT_EQ(FolderEntries(DefaultFolder()), left) << Listing(FolderEntries(DefaultFolder()));
    EXPECT_FALSE(LogLines(log, L"登録されたフォルダー").empty()) << "the log does not say why nothing was removed";
    ExpectFilesKept(DefaultFolder(), otherFiles);

    // With the entry gone, Windows Installer no longer knows the product.
    code = Msiexec(L"/x " + ProductCode());
    std::cout << "/x with no entry: " << code << "\n";
    EXPECT_EQ(code, 1605u);  // ERROR_UNKNOWN_PRODUCT

    code = GetParam().setupProgram ? Run(CurrentSetup(), L"/S") : Install(Package());
    std::cout << (GetParam().setupProgram ? "the setup program" : "the package") << " over the leftovers: " << code
              << "\n";
    EXPECT_EQ(code, kMsiSuccess);
    ExpectPackageFilesIn(DefaultFolder(), {L"other-tool.ini"});
    ExpectFilesKept(DefaultFolder(), otherFiles);

    EXPECT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    EXPECT_EQ(FolderEntries(DefaultFolder()), std::set<std::wstring>{L"other-tool.ini"})
        << Listing(FolderEntries(DefaultFolder()));
    ExpectFilesKept(DefaultFolder(), otherFiles);
    ExpectNoPackageEntry(ProductCode());
}

const InterruptedRemoval kInterruptedRemovals[] = {
    {"BeforeRemoveFilesThenThePackage", false, false},
    {"BeforeRemoveFilesThenTheSetupProgram", false, true},
    {"InsideRemoveFilesThenThePackage", true, false},
    {"InsideRemoveFilesThenTheSetupProgram", true, true},
};

INSTANTIATE_TEST_SUITE_P(Killed, InterruptedRemovalTest, ::testing::ValuesIn(kInterruptedRemovals),
                         [](const auto& info) { return std::string(info.param.name); });

// A remembered value is data: a desktop choice rewritten to [%COMSPEC]
// must not become a path (nor a shortcut).
TEST_F(PackageTest, RememberedDesktopChoiceIsReadAsData)
{
    ASSERT_EQ(Install(Package()), kMsiSuccess);
    ASSERT_NO_FATAL_FAILURE(SetOwnValue(L"DesktopShortcut", L"[%COMSPEC]"));
    std::wstring log;
    EXPECT_EQ(Msiexec(L"/i " + ProductCode() + L" REINSTALL=ALL REINSTALLMODE=omus", &log), kMsiSuccess);
    for (const std::wstring& line : LogLines(log, L"Property(S): DESKTOP_SHORTCUT ="))
        EXPECT_EQ(line.find(L"\\"), std::wstring::npos) << "the remembered value was formatted: " << Printable(line);
    EXPECT_EQ(PackageDesktopShortcut(), L"");
}

// ------------------------------------------------------------ upgrades keep the choices

// The older release installed with a desktop shortcut into a folder of its
// own; the newer one over it with these properties.
struct UpgradeChoice {
    const char* name;
    const wchar_t* properties;
    bool desktopShortcut;
};

const UpgradeChoice kUpgradeChoices[] = {
    {"KeepsTheChoices", L"", true},
    {"DesktopShortcutZeroRemovesIt", L"DESKTOP_SHORTCUT=0", false},
};

void PrintTo(const UpgradeChoice& choice, std::ostream* out) { *out << choice.name; }

class UpgradeChoiceTest : public PackageTest, public ::testing::WithParamInterface<UpgradeChoice> {};

TEST_P(UpgradeChoiceTest, OneEntryInTheSameFolder)
{
    ASSERT_TRUE(Exists(OlderPackage())) << "NEMUSUZU_MSI_OLDER: " << Printable(OlderPackage());
    const std::wstring folder = L"C:\\Tools\\ねむ鈴";
    ASSERT_EQ(Install(OlderPackage(), L"DESKTOP_SHORTCUT=1 INSTALLDIR=\"" + folder + L"\""), kMsiSuccess);
    ASSERT_FALSE(PackageDesktopShortcut().empty());
    EXPECT_FALSE(Bytes(folder + L"\\Nemusuzu.exe") == Bytes(ProgramPath())) << "the older release holds today's program";

    const ULONGLONG identityBefore = FolderIdentity(folder);
    std::wstring log;
    EXPECT_EQ(Install(Package(), GetParam().properties, &log), kMsiSuccess);
    ExpectPackageFilesIn(folder);
    // The older release made the folder, and its removal inside the upgrade
    // takes it (the identity shows it made again), so the lock's component
    // is installed again: its condition is NEMUSUZU_NEW_FOLDER=1. Wine 8's
    // verbose log has no component states, only the final properties; it
    // ignores the lock itself, and keeps the component registered either way.
    std::cout << "the folder's identity across the upgrade: " << identityBefore << " then " << FolderIdentity(folder)
              << "\n";
    EXPECT_FALSE(LogLines(log, L"Property(S): NEMUSUZU_NEW_FOLDER = 1").empty())
        << "the upgrade does not install the lock's component";
    EXPECT_FALSE(InstalledComponentOf(ProductCode(), folder + L"\\").empty()) << "the lock's component is not registered";
    EXPECT_FALSE(Exists(DefaultFolder()));
    ExpectNoPackageEntry(OlderProductCode());
    EXPECT_EQ(PackageEntry(ProductCode()).strings[L"DisplayVersion"], Version());
    EXPECT_EQ(EntriesNamedAsTheProductInBothViews(), 1);
    const std::wstring desktop = PackageDesktopShortcut();
    if (GetParam().desktopShortcut) {
        ASSERT_FALSE(desktop.empty()) << "the upgrade dropped the desktop shortcut";
        ExpectPackageShortcutTo(desktop, folder + L"\\Nemusuzu.exe");
    } else {
        EXPECT_EQ(desktop, L"") << "DESKTOP_SHORTCUT=0 left the desktop shortcut";
    }
    ExpectPackageShortcutTo(PackageStartMenuShortcut(), folder + L"\\Nemusuzu.exe");
}

INSTANTIATE_TEST_SUITE_P(Upgrade, UpgradeChoiceTest, ::testing::ValuesIn(kUpgradeChoices),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ in use

// The program running during the removal: Windows Installer's truthful
// 3010, with the program queued for the restart; never 0 with it left.
TEST_F(PackageTest, RemovalWhileTheProgramRunsAsksForARestart)
{
    ASSERT_EQ(Install(Package()), kMsiSuccess);
    const std::wstring program = DefaultFolder() + L"\\Nemusuzu.exe";
    HWND dialog = StartAndWaitForDialog(L"", program);
    ASSERT_NE(dialog, nullptr);

    const DWORD code = Msiexec(L"/x " + ProductCode());
    std::cout << "msiexec /x while the program runs: " << code << "\n";
    EXPECT_EQ(code, kMsiRebootRequired);
    EXPECT_TRUE(!Exists(program) || Queued(program)) << "the program stays, not queued for the restart";
    ExpectNoPackageEntry(ProductCode());
    Press(dialog, {'N'});
    ExpectAnswered(false);
}

// The older program running during the upgrade: the newer one is in place,
// or queued for the restart with 3010.
TEST_F(PackageTest, UpgradeWhileTheOlderProgramRunsIsTruthful)
{
    ASSERT_EQ(Install(OlderPackage()), kMsiSuccess);
    const std::wstring program = DefaultFolder() + L"\\Nemusuzu.exe";
    HWND dialog = StartAndWaitForDialog(L"", program);
    ASSERT_NE(dialog, nullptr);

    const DWORD code = Msiexec(L"/i \"" + Package() + L"\"");
    std::cout << "msiexec /i of the newer package while the older program runs: " << code << "\n";
    if (code == kMsiSuccess) {
        EXPECT_TRUE(Bytes(program) == Bytes(ProgramPath())) << "0, with the older program left";
    } else {
        EXPECT_EQ(code, kMsiRebootRequired);
        EXPECT_FALSE(PendingRenames().empty()) << "3010 with nothing queued for the restart";
    }
    EXPECT_EQ(EntriesNamedAsTheProductInBothViews(), 1);
    EXPECT_EQ(PackageEntry(ProductCode()).strings[L"DisplayVersion"], Version());
    Press(dialog, {'N'});
    ExpectAnswered(false);
}

// The removal while the program runs queues it for the restart (3010) and
// leaves it (unregistered, byte for byte ours); the program closed, an
// install before the restart puts it back, and nothing queued for the
// restart deletes it. Another tool's queued rename and delete stay exactly
// as they were.
TEST_F(PackageTest, ReinstallBeforeTheRestartKeepsTheProgram)
{
    ASSERT_EQ(Install(Package()), kMsiSuccess);
    const std::wstring program = DefaultFolder() + L"\\Nemusuzu.exe";
    HWND dialog = StartAndWaitForDialog(L"", program);
    ASSERT_NE(dialog, nullptr);
    const DWORD removal = Msiexec(L"/x " + ProductCode());
    std::cout << "msiexec /x while the program runs: " << removal << "\n";
    EXPECT_EQ(removal, kMsiRebootRequired);
    Press(dialog, {'N'});
    ExpectAnswered(false);

    // Another tool's entries, and a delete of our program that another
    // program queued (Wine's own install may clear what the removal queued).
    const std::wstring other = L"C:\\Other Tool";
    ASSERT_NO_FATAL_FAILURE(PutFiles(other, {{L"new.tmp", "new"}, {L"old.tmp", "old"}}));
    ASSERT_TRUE(MoveFileExW((other + L"\\new.tmp").c_str(), (other + L"\\tool.dat").c_str(),
                            MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
    ASSERT_TRUE(MoveFileExW((other + L"\\old.tmp").c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
    const std::wstring othersQueued = PendingRenamesText();
    if (Exists(program)) {
        ASSERT_TRUE(MoveFileExW(program.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
    }

    const DWORD install = Install(Package());
    std::cout << "install again before the restart: " << install << "\n";
    EXPECT_EQ(install, kMsiSuccess);
    const std::wstring after = PendingRenamesText();
    EXPECT_EQ(PairsUnder(after, other), PairsUnder(othersQueued, other))
        << "another tool's queued entries changed: " << Printable(after);

    // The restart carries out what is queued (wineboot -r does under Wine;
    // the driver runs with wineboot.exe=d, for ExitWindowsEx, and cannot
    // start it): no delete of the program is left for it.
    for (const std::wstring& name : PackageFiles())
        EXPECT_FALSE(Queued(DefaultFolder() + L"\\" + name)) << Printable(name) << " is queued: " << Printable(after);
    ExpectPackageFilesIn(DefaultFolder());
}

// ------------------------------------------------------------ two at once

// Two installs of the package started together. On Windows, the
// _MSIExecute mutex lets one install at a time run its execute sequence: the
// other ends with 1618 (learn.microsoft.com, "_MSIExecute Mutex") or waits
// its turn (not verified on Windows). Wine 8 has no such lock and runs both
// at once, and what they end with depends on how they interleave: seen were
// 0 and 0; 0 and 3010, with a Windows Installer temporary file (msiXXXX.tmp)
// left in the install folder; and 0 and 1603 (the failed one's log lines are
// printed). So this holds only what every interleaving leaves: one install
// at least succeeded, one whole install with one entry, and a removal that
// takes all of ours.
TEST_F(PackageTest, TwoInstallsAtOnceLeaveOneWholeInstall)
{
    wchar_t windows[MAX_PATH] = {}, temp[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    GetTempPathW(MAX_PATH, temp);
    const std::wstring msiexec = std::wstring(windows) + L"\\Sysnative\\msiexec.exe";
    const std::wstring logs[] = {std::wstring(temp) + L"two-at-once-1.log", std::wstring(temp) + L"two-at-once-2.log"};
    ChildProgram first, second;
    first.StartWithArguments(L"/i \"" + Package() + L"\" /qn /l*v \"" + logs[0] + L"\"", msiexec);
    second.StartWithArguments(L"/i \"" + Package() + L"\" /qn /l*v \"" + logs[1] + L"\"", msiexec);
    ASSERT_TRUE(first.WaitForExit(2 * kSetupTimeout));
    ASSERT_TRUE(second.WaitForExit(2 * kSetupTimeout));
    const DWORD codes[] = {first.ExitCode(), second.ExitCode()};
    std::cout << "two installs at once ended with " << codes[0] << " and " << codes[1] << "\n";
    for (int i = 0; i < 2; ++i) {
        if (codes[i] != kMsiFailure) continue;
        std::cout << "install " << i + 1 << "'s log on the failure:\n";
        const std::wstring log = ReadLog(logs[i]);
        for (const std::wstring& needle : {std::wstring(L"インストール先"), std::wstring(L"CheckInstallFolder")})
            for (const std::wstring& line : LogLines(log, needle)) std::cout << "  " << Printable(line) << "\n";
    }
    ExpectCodesOfTwoAtOnce(codes[0], codes[1]);
    const std::set<std::wstring> temporary = InstallerTemporaryFiles(DefaultFolder());
    if (!temporary.empty()) std::cout << "left beside our files:" << Listing(temporary) << "\n";
    ExpectPackageFilesIn(DefaultFolder(), temporary);
    EXPECT_EQ(EntriesNamedAsTheProductInBothViews(), 1);
    EXPECT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    ExpectNoPackageEntry(ProductCode());
    // A temporary file left there keeps the folder, and nothing else may.
    EXPECT_TRUE(!Exists(DefaultFolder()) || FolderEntries(DefaultFolder()) == temporary)
        << Listing(FolderEntries(DefaultFolder()));
}

// ------------------------------------------------------------ a Western Windows

// In a prefix made under a Western locale (code page 1252): the package's
// code page 932 strings read back right in the entry and the shortcut.
TEST_F(PackageTest, InstallAndRemovalInAWesternLocale)
{
    ASSERT_EQ(GetACP(), 1252u) << "not a Western prefix (run-western.sh)";
    ASSERT_EQ(Install(Package()), kMsiSuccess);
    EXPECT_EQ(PackageEntry(ProductCode()).strings[L"DisplayName"], kDisplayName);
    EXPECT_EQ(PackageEntry(ProductCode()).strings[L"Publisher"], kPublisher);
    const std::wstring shortcut = PackageStartMenuShortcut();
    ASSERT_FALSE(shortcut.empty()) << "no shortcut named " << Printable(kShortcut);
    ExpectPackageShortcutTo(shortcut, DefaultFolder() + L"\\Nemusuzu.exe");
    ExpectPackageFilesIn(DefaultFolder());
    EXPECT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    EXPECT_EQ(PackageStartMenuShortcut(), L"");
    EXPECT_FALSE(Exists(DefaultFolder()));
    ExpectNoPackageEntry(ProductCode());
}

// ------------------------------------------------------------ the package cache

// A copy of this version that an earlier setup program kept in the package
// cache goes with the product, and the cache's folders when empty; another
// version's copy is not this product's to remove.
TEST_F(PackageTest, RemovalTakesThisVersionsCachedCopyOnly)
{
    const std::wstring data = KnownFolder(FOLDERID_ProgramData) + L"\\KIRNAVO";
    const std::wstring cache = data + L"\\Nemusuzu\\Package Cache";
    const std::wstring ours = L"Nemusuzu-" + Version() + L".msi";
    ASSERT_EQ(Install(Package()), kMsiSuccess);
    ASSERT_NO_FATAL_FAILURE(PutFiles(cache, {{ours, Bytes(Package())}, {L"Nemusuzu-0.1.0.0.msi", "another version"}}));
    EXPECT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    EXPECT_EQ(FolderEntries(cache), std::set<std::wstring>{L"Nemusuzu-0.1.0.0.msi"}) << Listing(FolderEntries(cache));

    ASSERT_TRUE(DeleteFileW((cache + L"\\Nemusuzu-0.1.0.0.msi").c_str()));
    ASSERT_EQ(Install(Package()), kMsiSuccess);
    ASSERT_NO_FATAL_FAILURE(PutFiles(cache, {{ours, Bytes(Package())}}));
    EXPECT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    EXPECT_FALSE(Exists(data)) << "the cache's folders stay";
}

// ------------------------------------------------------------ the package's own copy

// The name the source list records for the product (its PackageName).
std::wstring RecordedPackageName(const std::wstring& productCode)
{
    wchar_t name[MAX_PATH] = L"";
    DWORD length = MAX_PATH;
    if (MsiGetProductInfoW(productCode.c_str(), INSTALLPROPERTY_PACKAGENAME, name, &length) != ERROR_SUCCESS)
        return L"";
    return name;
}

std::wstring PackageCache() { return KnownFolder(FOLDERID_ProgramData) + L"\\KIRNAVO\\Nemusuzu\\Package Cache"; }

// Installed straight from a download folder that is then deleted, as a
// deployment tool's cache is: the package keeps a whole copy of itself,
// under the name it was started as, in its package code's folder, and
// hands that folder to Windows Installer as its source (SOURCELIST). Wine 8
// ignores SOURCELIST and never tries a second source (see the guide), so
// the property's value is read in the verbose log. An upgrade leaves the
// newer copy alone; the removal takes that copy and no other version's.
TEST_F(PackageTest, ADirectInstallKeepsAWholeCopyOfItselfAsItsSource)
{
    ASSERT_TRUE(Exists(OlderPackage())) << "NEMUSUZU_MSI_OLDER: " << Printable(OlderPackage());
    const std::wstring downloads = L"C:\\dl";
    const std::wstring name = L"Nemusuzu-direct.msi";
    ASSERT_NO_FATAL_FAILURE(PutFiles(downloads, {{name, Bytes(Package())}, {L"older.msi", Bytes(OlderPackage())}}));
    const std::wstring code = PackageCodeOf(Package()), olderCode = PackageCodeOf(OlderPackage());
    ASSERT_EQ(code.size(), 38u);

    ASSERT_EQ(Install(downloads + L"\\older.msi"), kMsiSuccess);
    EXPECT_EQ(FolderEntries(PackageCache()), std::set<std::wstring>{olderCode})
        << Listing(FolderEntries(PackageCache()));
    std::wstring log;
    ASSERT_EQ(Install(downloads + L"\\" + name, L"", &log), kMsiSuccess);
    for (const std::wstring& file : {name, std::wstring(L"older.msi")})
        ASSERT_TRUE(DeleteFileW((downloads + L"\\" + file).c_str()));
    ASSERT_TRUE(RemoveDirectoryW(downloads.c_str()));

    const std::wstring folder = PackageCache() + L"\\" + code;
    const std::vector<std::wstring> sourceList = LogLines(log, L"SOURCELIST");
    for (const std::wstring& line : sourceList) std::cout << "the log: " << Printable(line) << "\n";
    EXPECT_TRUE(std::any_of(sourceList.begin(), sourceList.end(), [&](const std::wstring& line) {
        return line.find(folder + L"\\") != std::wstring::npos;
    })) << "no SOURCELIST naming " << Printable(folder);

    const std::wstring recorded = RecordedPackageName(ProductCode());
    std::cout << "the source list's PackageName: " << Printable(recorded) << "\n";
    EXPECT_EQ(recorded, name);
    EXPECT_EQ(FolderEntries(PackageCache()), std::set<std::wstring>{code}) << "the older version's copy stayed";
    EXPECT_EQ(FolderEntries(folder), std::set<std::wstring>{recorded}) << Listing(FolderEntries(folder));
    EXPECT_TRUE(Bytes(folder + L"\\" + recorded) == Bytes(Package())) << "the copy is not the whole package";
    EXPECT_EQ(PackageCodeOf(folder + L"\\" + recorded), code);

    // A repair by product code runs Windows Installer's cached package and
    // copies nothing.
    ASSERT_TRUE(DeleteFileW((DefaultFolder() + L"\\Nemusuzu.exe").c_str()));
    EXPECT_EQ(Msiexec(L"/i " + ProductCode() + L" REINSTALL=ALL REINSTALLMODE=omus"), kMsiSuccess);
    EXPECT_EQ(FolderEntries(folder), std::set<std::wstring>{recorded});

    const std::wstring another = L"{11111111-2222-3333-4444-555555555555}";
    ASSERT_NO_FATAL_FAILURE(PutFiles(PackageCache() + L"\\" + another, {{L"Nemusuzu.msi", "another version's copy"}}));
    EXPECT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    EXPECT_FALSE(Exists(folder)) << "this version's copy stayed";
    EXPECT_EQ(FolderEntries(PackageCache()), std::set<std::wstring>{another});
    ExpectFilesKept(PackageCache() + L"\\" + another, {{L"Nemusuzu.msi", "another version's copy"}});
}

} // namespace
} // namespace e2e
