/*
 * Answers the setup program's questions about the machine through Windows calls and keeps no state
 * between them. FindInstalledProduct collects the newest related version and whether our own
 * product is installed, and Relate turns the two into one verdict. Only MakeLogFolder changes
 * anything on the machine.
 */
#include "SetupFacts.h"
#include <msi.h>
#include <cwchar>
#include "FolderFacts.h"
#include "PackageCopy.h"
#include "ProductFacts.h"
#include "Win32Handles.h"

namespace setup_front {

bool HoldsAdministratorsToken()
{
    // A well-known SID fits a buffer of the largest size; nothing to free.
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size)) return false;
    BOOL member = FALSE;
    // A null token: this thread's impersonation token, else the process's.
    return CheckTokenMembership(nullptr, administrators, &member) && member;
}

std::wstring VersionText(DWORD packed)
{
    // The shift binds tighter than the mask. For example, 0x01020003 gives "1.2.3": the top byte,
    // the next byte, then the low 16 bits.
    return std::to_wstring(packed >> 24) + L"." + std::to_wstring(packed >> 16 & 0xFF) + L"." +
           std::to_wstring(packed & 0xFFFF);
}

Installed Relate(DWORD newestInstalled, DWORD ours, bool thisProductInstalled)
{
    // Tested first, so a newer related product wins even when this one is installed too. An equal
    // version under another product code ends as Other.
    if (newestInstalled > ours) return Installed::Newer;
    if (thisProductInstalled) return Installed::This;
    return newestInstalled != 0 ? Installed::Other : Installed::None;
}

InstalledProduct FindInstalledProduct(const wchar_t* upgradeCode, const wchar_t* productCode, DWORD ours)
{
    InstalledProduct found;
    // A product code is 38 characters with its braces, plus the terminating null.
    wchar_t related[39];
    for (DWORD index = 0; MsiEnumRelatedProductsW(upgradeCode, 0, index, related) == ERROR_SUCCESS; ++index) {
        wchar_t version[16];
        DWORD length = 16;
        // An unreadable version skips that product alone; the enumeration goes on with the next
        // index.
        if (MsiGetProductInfoW(related, INSTALLPROPERTY_VERSION, version, &length) != ERROR_SUCCESS) continue;
        // A decimal number, the packed version.
        wchar_t* end = nullptr;
        const unsigned long packed = std::wcstoul(version, &end, 10);
        // Text without a number, or with a tail as in "12x", does not count.
        if (end != version && *end == L'\0' && packed > found.newestVersion)
            found.newestVersion = static_cast<DWORD>(packed);
    }
    found.what = Relate(found.newestVersion, ours, ProductInstalled(productCode));
    return found;
}

bool ProductInstalled(const wchar_t* productCode)
{
    // An advertised product, or one installed only for another user, has a different state and
    // gives false.
    return MsiQueryProductStateW(productCode) == INSTALLSTATE_DEFAULT;
}

bool FolderExists(std::wstring_view path)
{
    // A view need not end in a null, which the Windows call requires.
    const std::wstring terminated(path);
    const DWORD attributes = GetFileAttributesW(terminated.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring MakeLogFolder(const std::wstring& appData)
{
    const std::wstring folder = appData + L"\\" NEMUSUZU_DATA_FOLDER L"\\" NEMUSUZU_LOG_FOLDER;
    // SYSTEM's temporary folder, where msiexec would log otherwise, is one
    // that users can write.
    const package_copy::FolderResult made = package_copy::MakeProtectedFolder(
        appData, folder, L"" NEMUSUZU_PROTECTED_FOLDER_SDDL, {folder_facts::AdministratorUserSid()});
    return made.made ? folder : std::wstring();
}

bool RecordedDesktopChoice(const wchar_t* registryKey)
{
    UniqueKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, registryKey, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, key.Receive()) !=
        ERROR_SUCCESS)
        return false;
    // Read as data: a string, and only "1" means yes.
    wchar_t value[4] = {};
    // In bytes: a string longer than three characters does not fit, so the read fails and the
    // answer is false.
    DWORD size = sizeof value;
    if (RegGetValueW(key.Get(), nullptr, L"DesktopShortcut", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return false;
    return std::wcscmp(value, L"1") == 0;
}

}  // namespace setup_front
