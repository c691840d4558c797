#pragma once
// What the setup program asks of Windows before it runs the package: its
// token, Windows Installer's record of the product, the folder of a log,
// the default log's folder, and the desktop choice that the package recorded.
#include <windows.h>
#include <string>
#include <string_view>

namespace setup_front {

// An administrator's token (elevated, or SYSTEM): a filtered UAC token has
// the Administrators group for deny only.
bool HoldsAdministratorsToken();

// Windows Installer's packed version: major << 24 | minor << 16 | build.
constexpr DWORD PackedVersion(DWORD major, DWORD minor, DWORD build)
{
    return major << 24 | minor << 16 | build;
}
// "1.2.3" of a packed version.
std::wstring VersionText(DWORD packed);

enum class Installed {
    None,     // no product of the UpgradeCode
    Other,    // another product of the UpgradeCode, not newer than ours: an upgrade
    This,     // this very package's product: a reinstall
    Newer,    // a newer one: refused
};
struct InstalledProduct {
    Installed what = Installed::None;
    DWORD newestVersion = 0;  // packed; 0 when none is installed
};
// Windows Installer compares the first three numbers of a version alone, as
// the packed form holds them.
Installed Relate(DWORD newestInstalled, DWORD ours, bool thisProductInstalled);
InstalledProduct FindInstalledProduct(const wchar_t* upgradeCode, const wchar_t* productCode, DWORD ours);

bool ProductInstalled(const wchar_t* productCode);

// A folder that exists (a file of that name is none).
bool FolderExists(std::wstring_view path);

// The default log's folder below the all-users application data
// `appData`, made as the package makes its own copy's folder: each missing
// level with the protected access list from the start, a link in a level's
// place removed and never followed, a level that anyone but SYSTEM,
// Administrators or this administrator owns refused. The folder, or "" when
// a level was refused or could not be made.
std::wstring MakeLogFolder(const std::wstring& appData);

// The desktop choice that the package keeps as a machine value under its
// registry key (HKLM, the 32-bit view, where a 32-bit package writes):
// true only when it says 1.
bool RecordedDesktopChoice(const wchar_t* registryKey);

}  // namespace setup_front
