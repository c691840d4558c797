#pragma once
// What the installer cases share: running an installer as a deployment tool
// does and reading its real Windows exit code, then what it left behind read
// from outside: files, shortcuts through IShellLinkW, both registry views,
// the prefix's folders and msiexec's log. Each case runs in a fresh copy of
// the Wine prefix (run-installer-test.sh).
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "ProgramTest.h"

namespace e2e {

inline const std::wstring kUninstallRoot = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline const std::wstring kShortcut = L"ねむ鈴.lnk";
inline const std::wstring kDisplayName = L"KIRNAVO ねむ鈴";
inline const std::wstring kPublisher = L"株式会社キルナヴォ";
// An install under qemu-user on a busy machine takes some seconds.
constexpr DWORD kSetupTimeout = 180000;

// msiexec's documented exit codes.
constexpr DWORD kMsiSuccess = 0;
constexpr DWORD kMsiFailure = 1603; // ERROR_INSTALL_FAILURE
constexpr DWORD kMsiAlreadyRunning = 1618; // ERROR_INSTALL_ALREADY_RUNNING
constexpr DWORD kMsiRebootRequired = 3010; // ERROR_SUCCESS_REBOOT_REQUIRED

// The names "a;b;..." in an environment variable (run-installer-test.sh
// sets them from product/facts.json).
std::vector<std::wstring> Names(const wchar_t* variable);

// ------------------------------------------------------------ the prefix's folders and files

std::wstring KnownFolder(REFKNOWNFOLDERID id);
std::wstring DefaultFolder();
bool Exists(const std::wstring& path);
bool SamePath(const std::wstring& a, const std::wstring& b);
std::string Bytes(const std::wstring& path);
std::set<std::wstring> FolderEntries(const std::wstring& folder);
std::string Listing(const std::set<std::wstring>& names);
// Which file a name stands for (the file system's index), to tell a file
// put back from one written anew with the same bytes.
ULONGLONG FileIdentity(const std::wstring& path);
// Each of `files` (name: bytes) written into `folder`, which is made.
void PutFiles(const std::wstring& folder, const std::map<std::wstring, std::string>& files);
void ExpectFilesKept(const std::wstring& folder, const std::map<std::wstring, std::string>& files);

// ------------------------------------------------------------ shortcuts

// What a shortcut file points at, read as the shell reads it.
struct Shortcut {
    bool loaded = false;
    std::wstring target;
    std::wstring icon;
    int iconIndex = -1;
};
Shortcut ReadShortcut(const std::wstring& path);

// ------------------------------------------------------------ the registry

// A registry key's values as strings (REG_SZ) and numbers (REG_DWORD).
struct Values {
    bool exists = false;
    std::map<std::wstring, std::wstring> strings;
    std::map<std::wstring, DWORD> numbers;
    std::set<std::wstring> names;
};
// HKLM\path in the view KEY_WOW64_32KEY or KEY_WOW64_64KEY.
Values ReadValues(const std::wstring& path, REGSAM view);
// The subkeys of HKLM\...\Uninstall in one view.
std::set<std::wstring> UninstallKeys(REGSAM view = KEY_WOW64_32KEY);
// The entries in either view that carry the product's name.
int EntriesNamedAsTheProductInBothViews();

// ------------------------------------------------------------ processes

// Runs `program` with `arguments`, waits for that process only, and gives
// its exit code as a Windows caller gets it (all 32 bits).
DWORD RunAndWait(const std::wstring& program, const std::wstring& arguments);
// Waits for every process that `parent` started and gives the first non-zero
// exit code among them, or 0. A child that does not end counts as STILL_ACTIVE.
DWORD WaitForChildren(DWORD parent);

// ------------------------------------------------------------ the Windows Installer package

// Set by run-installer-test.sh.
std::wstring CurrentSetup();
std::wstring Package();
std::wstring OlderPackage();
std::wstring ProductCode();
std::wstring OlderProductCode();
std::wstring Version();
std::wstring OlderPackageVersion();
// What the package installs.
const std::vector<std::wstring>& PackageFiles();

std::wstring PackageEntryKey(const std::wstring& productCode);
// The package's entry. Windows writes a per-machine package's entry in the
// 64-bit view, Wine 8 in the 32-bit one: both are read; `view` says where.
Values PackageEntry(const std::wstring& productCode, std::string* view = nullptr);
void ExpectNoPackageEntry(const std::wstring& productCode);

// Windows puts an all-users package's shortcuts into the common folders,
// Wine 8 into the user's: the one that holds the shortcut, or "".
std::wstring PackageStartMenuShortcut(std::string* which = nullptr);
std::wstring PackageDesktopShortcut(std::string* which = nullptr);

// msiexec with these arguments, /qn and a verbose log, which lands in `log`
// (read from a file in the temporary folder).
DWORD Msiexec(const std::wstring& arguments, std::wstring* log = nullptr);
DWORD Install(const std::wstring& package, const std::wstring& properties = L"", std::wstring* log = nullptr);

// A package's code: its summary's revision number.
std::wstring PackageCodeOf(const std::wstring& package);

// A log that msiexec wrote (code page 932), as text.
std::wstring ReadLog(const std::wstring& path);
// The lines of `log` that contain `needle`.
std::vector<std::wstring> LogLines(const std::wstring& log, const std::wstring& needle);
// Whether the log shows the action `action` ending in failure.
bool LogShowsFailedAction(const std::wstring& log, const std::wstring& action);

// The package's files in `folder` and nothing else but `besides`, the
// program with the built bytes.
void ExpectPackageFilesIn(const std::wstring& folder, const std::set<std::wstring>& besides = {});
// What two installs at once may end with under Wine 8, which has no install
// lock and runs both (see the two-at-once cases): each 0, 3010, 1618 or 1603,
// and at least one of them 0 or 3010.
void ExpectCodesOfTwoAtOnce(DWORD first, DWORD second);
// The files in `folder` named as Windows Installer names its temporary
// files (msiXXXX.tmp): what Wine 8 left beside our files when two installs
// ran at once (see the two-at-once cases).
std::set<std::wstring> InstallerTemporaryFiles(const std::wstring& folder);
// A shortcut to the program that the shell resolves, with the program's
// icon: the program itself or the icon Windows Installer keeps for the product.
void ExpectPackageShortcutTo(const std::wstring& shortcut, const std::wstring& program);

// ------------------------------------------------------------ the fixture

// COM for the shell's shortcut reader, and the program that a case starts.
class InstallerFixture : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // RunAndWait, by the name the cases use (testing::Test's own Run hides
    // a free function of that name).
    static DWORD Run(const std::wstring& program, const std::wstring& arguments)
    {
        return RunAndWait(program, arguments);
    }

    // Starts the program as `shortcut` does and answers No.
    void ExpectProgramRunsFromShortcut(const std::wstring& shortcut);
};

} // namespace e2e
