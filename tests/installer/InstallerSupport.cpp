/*
 * Runs the setup program and msiexec as child processes and reads back what they left: files,
 * shortcuts, uninstall keys and logs. The packages, product codes, versions and file list to test
 * come from environment variables. The readers answer with empty or default values when something
 * is absent, so a test must check the result itself; PutFiles, RunAndWait and the Expect functions
 * record test failures on their own. ReadShortcut needs COM, which InstallerFixture starts before
 * each test and ends after it.
 */
#include "InstallerSupport.h"
#include <msi.h>
#include <msiquery.h>
#include <propidl.h>
#include <shobjidl.h>
#include <tlhelp32.h>
#include <algorithm>
#include <cwctype>
#include <fstream>
#include <iterator>
#include "MsiHandles.h"
#include "Win32Handles.h"

namespace e2e {

// Splits the variable at semicolons and skips empty stretches: "a;;b" gives "a" and "b".
std::vector<std::wstring> Names(const wchar_t* variable)
{
    std::vector<std::wstring> names;
    const std::wstring list = Environment(variable);
    for (size_t start = 0; start < list.size();) {
        // Without another semicolon find gives npos, the largest size_t, and min turns that into
        // the end of the list.
        const size_t end = std::min(list.find(L';', start), list.size());
        if (end > start) names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) result = path;
    // The path is freed whether or not the call succeeded; CoTaskMemFree accepts null.
    CoTaskMemFree(path);
    return result;
}

std::wstring DefaultFolder() { return KnownFolder(FOLDERID_ProgramFilesX86) + L"\\KIRNAVO\\Nemusuzu"; }

// True for a folder as well as for a file.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Ignores case but normalises nothing: a short name or a trailing backslash makes two paths
// differ.
bool SamePath(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// A file that cannot be opened reads as an empty string, just as an empty file does.
std::string Bytes(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::wstring> FolderEntries(const std::wstring& folder)
{
    std::set<std::wstring> names;
    WIN32_FIND_DATAW data;
    UniqueFind find(FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find) return names;
    // FindFirstFileW has already delivered the first entry, so the body runs before FindNextFileW
    // is asked. Subfolders are listed along with files.
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.insert(name);
    } while (FindNextFileW(find.Get(), &data));
    return names;
}

std::string Listing(const std::set<std::wstring>& names)
{
    std::string out;
    for (const auto& name : names) out += " " + Printable(name);
    return out;
}

// Tells whether a path still leads to the same file: a file replaced by a new one normally changes
// the number, one rewritten in place keeps it. Such numbers are only comparable within one volume.
// Zero means that the file could not be opened.
ULONGLONG FileIdentity(const std::wstring& path)
{
    // Access 0 is enough to ask for file information, and sharing everything lets others go on
    // reading, writing or deleting the file.
    UniqueKernelHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(file.Get(), &info);
    return (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

void PutFiles(const std::wstring& folder, const std::map<std::wstring, std::string>& files)
{
    // Missing parent folders are made too. The assertions here end only this function, so a caller
    // that depends on the files must check for a fatal failure itself.
    const int made = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    ASSERT_TRUE(made == ERROR_SUCCESS || made == ERROR_ALREADY_EXISTS) << Printable(folder);
    for (const auto& [name, bytes] : files) {
        std::ofstream out((folder + L"\\" + name).c_str(), std::ios::binary);
        out << bytes;
        ASSERT_TRUE(out.good()) << Printable(name);
    }
}

// Compares inside EXPECT_TRUE so that a mismatch prints the names and not the binary contents.
// Other files in the folder are ignored.
void ExpectFilesKept(const std::wstring& folder, const std::map<std::wstring, std::string>& files)
{
    for (const auto& [name, bytes] : files)
        EXPECT_TRUE(Bytes(folder + L"\\" + name) == bytes) << Printable(name) << " in " << Printable(folder);
}

namespace {

// A COM interface pointer, released when it goes.
struct ComRelease {
    // unique_ptr calls its deleter only for a non-null pointer, so no check is needed.
    void operator()(IUnknown* object) const noexcept { object->Release(); }
};
template <class Interface>
using ComPtr = std::unique_ptr<Interface, ComRelease>;

} // namespace

Shortcut ReadShortcut(const std::wstring& path)
{
    Shortcut result;
    IShellLinkW* rawLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&rawLink))))
        return result;
    // Each raw pointer gets its owner as soon as it is valid, so that every later return releases
    // it. The file interface holds a reference of its own, separate from the link's.
    const ComPtr<IShellLinkW> link(rawLink);
    IPersistFile* rawFile = nullptr;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&rawFile)))) return result;
    const ComPtr<IPersistFile> file(rawFile);
    if (FAILED(file->Load(path.c_str(), STGM_READ))) return result;
    wchar_t buffer[MAX_PATH] = {};
    // SLGP_RAWPATH gives the target as stored, possibly with unexpanded environment variables.
    // GetPath also counts as succeeded when the link has no path, so loaded can be true with an
    // empty target.
    result.loaded = SUCCEEDED(link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH));
    result.target = buffer;
    wchar_t icon[MAX_PATH] = {};
    if (SUCCEEDED(link->GetIconLocation(icon, MAX_PATH, &result.iconIndex))) result.icon = icon;
    return result;
}

Values ReadValues(const std::wstring& path, REGSAM view)
{
    Values values;
    UniqueKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | view, key.Receive()) != ERROR_SUCCESS)
        return values;
    // Set as soon as the key opens, so that a key without values can be told from a missing one.
    values.exists = true;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        // RegEnumValueW overwrites both sizes with the lengths it delivered, so they must be set
        // to the full buffers again in each round.
        DWORD nameLength = 256, type = 0;
        BYTE data[4096];
        DWORD size = sizeof data;
        if (RegEnumValueW(key.Get(), i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        // Every value read is named here; only REG_SZ and REG_DWORD values also get their contents
        // kept.
        values.names.insert(name);
        if (type == REG_SZ) values.strings[name] = reinterpret_cast<const wchar_t*>(data);
        if (type == REG_DWORD) values.numbers[name] = *reinterpret_cast<const DWORD*>(data);
    }
    return values;
}

std::set<std::wstring> UninstallKeys(REGSAM view)
{
    std::set<std::wstring> names;
    UniqueKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallRoot.c_str(), 0, KEY_READ | view, key.Receive()) !=
        ERROR_SUCCESS)
        return names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        // Reset in each round, since the call replaces it with the length of the name it found.
        DWORD length = 256;
        if (RegEnumKeyExW(key.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.insert(name);
    }
    return names;
}

// An entry visible in both registry views counts twice. A key without a DisplayName yields an
// empty string from the map and so does not match the product's name.
int EntriesNamedAsTheProductInBothViews()
{
    int count = 0;
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY})
        for (const auto& name : UninstallKeys(view))
            if (ReadValues(kUninstallRoot + L"\\" + name, view).strings[L"DisplayName"] == kDisplayName) ++count;
    return count;
}

DWORD RunAndWait(const std::wstring& program, const std::wstring& arguments)
{
    ChildProgram child;
    child.StartWithArguments(arguments, program);
    if (!child.WaitForExit(kSetupTimeout)) {
        ADD_FAILURE() << Printable(program) << " " << Printable(arguments) << " did not end";
        // Not an exit code of the program: it marks the timeout, which has already been recorded
        // as a failure.
        return STILL_ACTIVE;
    }
    return child.ExitCode();
}

// Waits for the processes that the given parent has started so far and returns the first non-zero
// exit code, or 0 if there is none. Codes 0, 5 and 3 give 5. Children started after the snapshot,
// and grandchildren, are not waited for.
DWORD WaitForChildren(DWORD parent)
{
    // The handles are opened before any waiting: an open handle keeps a process's exit code
    // readable after it has ended.
    std::vector<UniqueKernelHandle> children;
    {
        const UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof entry;
        // An entry keeps its parent's id even after that parent has ended, so the children of a
        // finished program are still found. A child that cannot be opened is passed over.
        for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry))
            if (entry.th32ParentProcessID == parent)
                if (UniqueKernelHandle child(
                        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
                    child)
                    children.push_back(std::move(child));
    }
    DWORD result = 0;
    for (const auto& child : children) {
        DWORD code = STILL_ACTIVE;
        // The timeout applies to each child in turn, not to all together. A child that outlasts it
        // counts as STILL_ACTIVE, which is non-zero and so can become the result.
        if (WaitForSingleObject(child.Get(), kSetupTimeout) != WAIT_OBJECT_0 ||
            !GetExitCodeProcess(child.Get(), &code))
            code = STILL_ACTIVE;
        if (result == 0) result = code;
    }
    return result;
}

std::wstring CurrentSetup() { return Environment(L"NEMUSUZU_SETUP"); }
std::wstring Package() { return Environment(L"NEMUSUZU_MSI"); }
std::wstring OlderPackage() { return Environment(L"NEMUSUZU_MSI_OLDER"); }
std::wstring ProductCode() { return Environment(L"NEMUSUZU_MSI_PRODUCT_CODE"); }
std::wstring OlderProductCode() { return Environment(L"NEMUSUZU_MSI_OLDER_PRODUCT_CODE"); }
std::wstring Version() { return Environment(L"NEMUSUZU_SETUP_VERSION"); }
std::wstring OlderPackageVersion() { return Environment(L"NEMUSUZU_MSI_OLDER_VERSION"); }

const std::vector<std::wstring>& PackageFiles()
{
    // Read once, at the first call; later changes to the variable are not seen, and the returned
    // reference stays valid.
    static const std::vector<std::wstring> files = Names(L"NEMUSUZU_MSI_FILES");
    return files;
}

std::wstring PackageEntryKey(const std::wstring& productCode) { return kUninstallRoot + L"\\" + productCode; }

// Looks in the 64-bit view first and stops at the first entry found. If neither view has one,
// `view` is left untouched.
Values PackageEntry(const std::wstring& productCode, std::string* view)
{
    for (const auto& [flag, name] : {std::pair{KEY_WOW64_64KEY, "64-bit"}, std::pair{KEY_WOW64_32KEY, "32-bit"}}) {
        Values values = ReadValues(PackageEntryKey(productCode), flag);
        if (values.exists) {
            if (view) *view = name;
            return values;
        }
    }
    return {};
}

void ExpectNoPackageEntry(const std::wstring& productCode)
{
    EXPECT_FALSE(ReadValues(PackageEntryKey(productCode), KEY_WOW64_64KEY).exists) << Printable(productCode);
    EXPECT_FALSE(ReadValues(PackageEntryKey(productCode), KEY_WOW64_32KEY).exists) << Printable(productCode);
}

namespace {

std::wstring PackageShortcut(REFKNOWNFOLDERID common, REFKNOWNFOLDERID own, std::string* which)
{
    // The shared folder comes first, so its shortcut wins if both exist. With no shortcut in
    // either, the result is empty and `which` keeps its old value.
    for (const auto& [id, name] : {std::pair{&common, "all users'"}, std::pair{&own, "the user's"}}) {
        const std::wstring path = KnownFolder(*id) + L"\\" + kShortcut;
        if (Exists(path)) {
            if (which) *which = name;
            return path;
        }
    }
    return L"";
}

} // namespace

std::wstring PackageStartMenuShortcut(std::string* which)
{
    return PackageShortcut(FOLDERID_CommonPrograms, FOLDERID_Programs, which);
}

std::wstring PackageDesktopShortcut(std::string* which)
{
    return PackageShortcut(FOLDERID_PublicDesktop, FOLDERID_Desktop, which);
}

DWORD Msiexec(const std::wstring& arguments, std::wstring* log)
{
    // Gives each run in this process a log of its own: msiexec-1.log, then msiexec-2.log.
    static int runs = 0;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its path with a backslash, so the name follows directly.
    const std::wstring logPath = temp + (L"msiexec-" + std::to_wstring(++runs) + L".log");
    // The 64-bit msiexec, as Windows runs a package it is handed; Wine's
    // runs natively, where 32-bit Wine may run under qemu.
    wchar_t windows[MAX_PATH] = {};
    // The Sysnative folder used below exists only for 32-bit processes on 64-bit Windows, so this
    // call depends on the tests being built as 32-bit.
    GetWindowsDirectoryW(windows, MAX_PATH);
    const DWORD code =
        RunAndWait(std::wstring(windows) + L"\\Sysnative\\msiexec.exe", arguments + L" /qn /l*v \"" + logPath + L"\"");
    // The log is read only on request, and an empty one is then a failure; the exit code is
    // returned all the same.
    if (log) {
        *log = ReadLog(logPath);
        EXPECT_FALSE(log->empty()) << "no log " << Printable(logPath);
    }
    return code;
}

// Properties are passed on as written, after the quoted package path, so a caller must quote
// values that contain spaces.
DWORD Install(const std::wstring& package, const std::wstring& properties, std::wstring* log)
{
    return Msiexec(L"/i \"" + package + L"\"" + (properties.empty() ? L"" : L" " + properties), log);
}

std::wstring PackageCodeOf(const std::wstring& package)
{
    UniqueMsiHandle summary;
    if (MsiGetSummaryInformationW(0, package.c_str(), 0, summary.Receive()) != ERROR_SUCCESS) return L"";
    UINT type = 0;
    INT number = 0;
    FILETIME time{};
    wchar_t text[64] = L"";
    DWORD length = 64;
    // In a package's summary information the revision number holds the package code, a GUID of 38
    // characters with its braces, which fits the buffer. If it cannot be read, the text stays
    // empty.
    MsiSummaryInfoGetPropertyW(summary.Get(), PIDSI_REVNUMBER, &type, &number, &time, text, &length);
    return text;
}

std::wstring ReadLog(const std::wstring& path)
{
    const std::string bytes = Bytes(path);
    if (bytes.empty()) return L"";
    std::wstring text(bytes.size(), L'\0');
    // The byte count is a sufficient size, as no character of code page 932 needs more UTF-16
    // units than bytes; the result then shrinks to the units written. Four bytes for "値 0" become
    // three units.
    text.resize(MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                                    static_cast<int>(text.size())));
    return text;
}

// Lines are split at the line feed alone, so a carriage return before it stays at the end of the
// line.
std::vector<std::wstring> LogLines(const std::wstring& log, const std::wstring& needle)
{
    std::vector<std::wstring> lines;
    for (size_t start = 0; start < log.size();) {
        const size_t end = std::min(log.find(L'\n', start), log.size());
        const std::wstring line = log.substr(start, end - start);
        if (line.find(needle) != std::wstring::npos) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Windows writes "Return value 3", Wine 8 "戻り値 0" (its logs are in the
// system's language).
bool LogShowsFailedAction(const std::wstring& log, const std::wstring& action)
{
    // The full stop belongs to the search, so that "Install" does not match a line about
    // "InstallFiles". Both languages are tried, each with its own full stop and failure value.
    for (const auto& line : LogLines(log, action + L"\u3002"))
        if (line.find(L"\u623b\u308a\u5024 0") != std::wstring::npos) return true;
    for (const auto& line : LogLines(log, action + L"."))
        if (line.find(L"Return value 3") != std::wstring::npos) return true;
    return false;
}

// The folder must hold exactly the package's files and those in `besides`; a missing or an extra
// one fails. Only Nemusuzu.exe is compared by content, the others by name.
void ExpectPackageFilesIn(const std::wstring& folder, const std::set<std::wstring>& besides)
{
    EXPECT_TRUE(Bytes(folder + L"\\Nemusuzu.exe") == Bytes(ProgramPath()))
        << "the installed Nemusuzu.exe differs from the built one";
    std::set<std::wstring> expected(PackageFiles().begin(), PackageFiles().end());
    expected.insert(besides.begin(), besides.end());
    EXPECT_EQ(FolderEntries(folder), expected) << "in " << Printable(folder) << ":" << Listing(FolderEntries(folder));
}

// Of two installations run at once, one may be turned away or fail, but not both: kMsiSuccess with
// kMsiAlreadyRunning passes, kMsiAlreadyRunning twice does not.
void ExpectCodesOfTwoAtOnce(DWORD first, DWORD second)
{
    auto succeeded = [](DWORD code) { return code == kMsiSuccess || code == kMsiRebootRequired; };
    for (const DWORD code : {first, second})
        EXPECT_TRUE(succeeded(code) || code == kMsiAlreadyRunning || code == kMsiFailure) << code;
    EXPECT_TRUE(succeeded(first) || succeeded(second)) << first << " and " << second;
}

std::set<std::wstring> InstallerTemporaryFiles(const std::wstring& folder)
{
    // "msi", one to four hexadecimal digits, ".tmp": GetTempFileNameW's form.
    auto isTemporary = [](const std::wstring& name) {
        // "msi" and ".tmp" take seven characters, so lengths 8 to 11 leave one to four digits:
        // "msi1A2B.tmp" has 11 and four digits. The check also keeps the fixed-length comparisons
        // below inside the name.
        if (name.size() < 8 || name.size() > 11) return false;
        const size_t digits = name.size() - 7;
        return CompareStringOrdinal(name.c_str(), 3, L"msi", 3, TRUE) == CSTR_EQUAL &&
               CompareStringOrdinal(name.c_str() + 3 + digits, 4, L".tmp", 4, TRUE) == CSTR_EQUAL &&
               std::all_of(name.begin() + 3, name.begin() + 3 + digits, [](wchar_t c) { return iswxdigit(c) != 0; });
    };
    std::set<std::wstring> found;
    for (const std::wstring& name : FolderEntries(folder))
        if (isTemporary(name)) found.insert(name);
    return found;
}

void ExpectPackageShortcutTo(const std::wstring& shortcut, const std::wstring& program)
{
    const Shortcut link = ReadShortcut(shortcut);
    ASSERT_TRUE(link.loaded) << "no shortcut " << Printable(shortcut);
    EXPECT_PRED2(SamePath, link.target, program) << Printable(link.target);
    // A shortcut without an icon of its own is accepted, but an icon path that is given must
    // exist.
    EXPECT_TRUE(link.icon.empty() || Exists(link.icon)) << "icon " << Printable(link.icon);
}

// CoInitialize also succeeds when COM is already running on this thread; that call too must be
// balanced by the CoUninitialize in TearDown.
void InstallerFixture::SetUp() { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }

void InstallerFixture::TearDown()
{
    // The base class cleans up first, while COM is still available.
    ProgramTest::TearDown();
    CoUninitialize();
}

void InstallerFixture::ExpectProgramRunsFromShortcut(const std::wstring& shortcut)
{
    const Shortcut link = ReadShortcut(shortcut);
    ASSERT_TRUE(link.loaded);
    // Starts the shortcut's target directly instead of opening the shortcut, so the link has to be
    // readable first. Pressing N then has to end the program without logging off.
    HWND dialog = StartAndWaitForDialog(L"", link.target);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowText(dialog), kCaption);
    EXPECT_EQ(StaticTexts(dialog), std::vector<std::wstring>{kMessage});
    Press(dialog, {'N'});
    ExpectAnswered(false);
}

} // namespace e2e
