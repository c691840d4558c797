/*
 * Collects from Windows what the folder rules judge: the system's own folders, a path's real
 * location, volume and file numbers, and access lists. GatherSystemFolders takes names from the
 * shell, the environment and the profile list, and passes them through AddForms, which resolves
 * them the way a checked path is resolved, so the two can be compared. Path lookups rest on
 * OpenForFacts, whose handles follow links. Both sources of access lists, a folder on disk and an
 * SDDL text, end in AccessListOf and so give entries of the same form. Nothing is cached: a call
 * asks the system again, and failures come back as empty, nullopt or false.
 */
#include "FolderFacts.h"
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>
#include <knownfolders.h>
#include "ProductFacts.h"
#include "ShellMemory.h"
#include "Win32Handles.h"

namespace folder_facts {
namespace {

using folder_rules::Verdict;

std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    // Receives the shell's buffer and frees it on both ways out, the failing one included. The
    // return below copies the text before that happens.
    UniqueTaskText text;
    // KF_FLAG_DONT_VERIFY: a folder that is missing is still one to keep out of.
    if (FAILED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, text.Receive())) || !text) return {};
    return text.Get();
}

std::wstring Environment(const wchar_t* name)
{
    // The call returns the length without the terminator when the value fits, but the size needed
    // with it when it does not, so only a result below the buffer size is a success. A value of
    // 300 characters gives 301 for the first buffer of 260; the second pass gives 300 and trims to
    // that. It loops because the value may grow between two calls. An unset and an empty variable
    // both give empty text.
    std::wstring value(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) return {};
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length);
    }
}

// Profiles of every user of the machine, from the 64-bit view of the
// registry where there is one (the profile list is not redirected, but the
// view says so).
std::vector<std::wstring> Profiles()
{
    std::vector<std::wstring> profiles;
    UniqueKey list;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, LR"(SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList)", 0,
                      KEY_READ | KEY_WOW64_64KEY, list.Receive()) != ERROR_SUCCESS)
        return profiles;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        // Both the capacity going in and the length coming out, so it is set anew for each key. A
        // key name has at most 255 characters, which leaves room for the terminator.
        DWORD nameLength = 256;
        LONG result = RegEnumKeyExW(list.Get(), index, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS) continue;
        wchar_t raw[MAX_PATH * 2];
        DWORD size = sizeof raw;
        // The value is read unexpanded, whichever of the two string types it has, and expanded in
        // a separate step below, where the result's length can be checked.
        if (RegGetValueW(list.Get(), name, L"ProfileImagePath", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                         nullptr, raw, &size) != ERROR_SUCCESS)
            continue;
        wchar_t expanded[MAX_PATH * 2];
        DWORD length = ExpandEnvironmentStringsW(raw, expanded, MAX_PATH * 2);
        // The length counts the terminator, so 520 still fits the buffer exactly; a larger number
        // means the text did not fit, and the profile is left out rather than added cut short.
        if (length > 0 && length <= MAX_PATH * 2) profiles.emplace_back(expanded);
    }
    return profiles;
}

// Reparse points are followed, as no flag asks for the link itself: a junction yields a handle to
// its target, which ResolveFinalPath and IdentityOf depend on. A failed open gives
// INVALID_HANDLE_VALUE, which the owner treats as empty.
UniqueKernelHandle OpenForFacts(const std::wstring& path)
{
    // Backup semantics open a folder; no access right is needed for the name.
    return UniqueKernelHandle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// A root is opened with its separator: "C:" alone would be the drive's
// current folder.
std::wstring Openable(std::wstring path)
{
    if (path.size() == folder_rules::RootOf(path).size()) path += L'\\';
    return path;
}

// The identities of each existing folder on a normalized path, root included.
void AddAncestors(std::vector<folder_rules::FileIdentity>& out, std::wstring_view normalPath)
{
    std::wstring ancestor(normalPath);
    for (;;) {
        if (std::optional<folder_rules::FileIdentity> identity = IdentityOf(Openable(ancestor)))
            out.push_back(*identity);
        // Tested before the cut: a root may have no separator left to find.
        if (ancestor.size() <= folder_rules::RootOf(ancestor).size()) return;
        ancestor.resize(ancestor.find_last_of(L'\\'));
    }
}

// Each folder as given and, where it exists, as its final path and by identity.
void AddForms(std::vector<std::wstring>& out, std::vector<folder_rules::FileIdentity>& identities,
              const std::vector<std::wstring>& folders)
{
    // A folder that is missing still adds its path, since it may be created later; it only lacks
    // an identity. The final path is added only where it differs, as for a folder reached through
    // a junction.
    for (const std::wstring& folder : folders) {
        folder_rules::NormalPath normal = folder_rules::Normalize(folder);
        if (normal.verdict != Verdict::Allowed) continue;
        out.push_back(normal.path);
        if (std::optional<folder_rules::FileIdentity> identity = IdentityOf(Openable(normal.path)))
            identities.push_back(*identity);
        FinalPath final = ResolveFinalPath(normal.path);
        folder_rules::NormalPath finalNormal = folder_rules::Normalize(final.path);
        if (finalNormal.verdict == Verdict::Allowed && !folder_rules::SamePath(finalNormal.path, normal.path))
            out.push_back(finalNormal.path);
    }
}

std::wstring SidText(PSID sid)
{
    LPWSTR text = nullptr;
    if (!sid || !ConvertSidToStringSidW(sid, &text)) return {};
    // Takes over the text that the conversion allocated; the returned string is copied from it
    // before it is freed.
    UniqueLocalMemory owner(text);
    return text;
}

}  // namespace

SystemFolders GatherSystemFolders()
{
    // The same folder is asked for under several names, because a single source may be empty or,
    // for the environment, changed. Repeats in the lists do no harm.
    std::vector<std::wstring> windows = {KnownFolder(FOLDERID_Windows), Environment(L"SystemRoot"),
                                         Environment(L"windir")};
    // ProgramFilesX64 and its Common Files are not given to a 32-bit
    // process; Windows puts the 64-bit view's names into its environment.
    std::vector<std::wstring> programFiles = {KnownFolder(FOLDERID_ProgramFiles), KnownFolder(FOLDERID_ProgramFilesX86),
                                              KnownFolder(FOLDERID_ProgramFilesX64), Environment(L"ProgramW6432"),
                                              Environment(L"ProgramFiles"), Environment(L"ProgramFiles(x86)")};
    std::vector<std::wstring> roots = {KnownFolder(FOLDERID_ProgramFilesCommon),
                                       KnownFolder(FOLDERID_ProgramFilesCommonX86),
                                       KnownFolder(FOLDERID_ProgramFilesCommonX64),
                                       Environment(L"CommonProgramW6432"),
                                       Environment(L"CommonProgramFiles"),
                                       Environment(L"CommonProgramFiles(x86)"),
                                       KnownFolder(FOLDERID_ProgramData),
                                       Environment(L"ProgramData"),
                                       Environment(L"ALLUSERSPROFILE"),
                                       KnownFolder(FOLDERID_UserProfiles),
                                       KnownFolder(FOLDERID_Public),
                                       KnownFolder(FOLDERID_Profile),
                                       Environment(L"USERPROFILE"),
                                       Environment(L"PUBLIC")};
    for (std::wstring& profile : Profiles()) roots.push_back(std::move(profile));
    // The Default profile is a folder of every new user's files.
    std::wstring users = KnownFolder(FOLDERID_UserProfiles);
    if (!users.empty()) roots.push_back(users + L"\\Default");

    SystemFolders folders;
    // AddForms appends, so the order counts: the Program Files paths are gathered first, copied
    // into the roots, and only then joined by the others. They also stay in a list of their own
    // because CheckFolder does not examine the access list of an existing folder inside them.
    AddForms(folders.kept.windows, folders.kept.windowsIdentities, windows);
    AddForms(folders.programFiles, folders.kept.rootIdentities, programFiles);
    folders.kept.roots = folders.programFiles;
    AddForms(folders.kept.roots, folders.kept.rootIdentities, roots);
    return folders;
}

FinalPath ResolveFinalPath(std::wstring_view normalPath)
{
    // Climbs until something opens, collecting the names passed in `rest`. If C:\Link leads to
    // D:\Data and C:\Link\New\App does not exist, `rest` becomes App, then New\App; C:\Link opens,
    // and the result is D:\Data\New\App with exists false.
    std::wstring ancestor(normalPath);
    std::wstring rest;
    for (;;) {
        UniqueKernelHandle handle = OpenForFacts(ancestor);
        if (handle) {
            std::wstring buffer(MAX_PATH, L'\0');
            DWORD length;
            for (;;) {
                // Same length convention as in Environment: a result not below the buffer size is
                // the size to retry with.
                length = GetFinalPathNameByHandleW(handle.Get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                                   VOLUME_NAME_DOS);
                if (length == 0) return {};
                if (length < buffer.size()) break;
                buffer.resize(length);
            }
            buffer.resize(length);
            std::wstring path = folder_rules::FromFinalPathForm(buffer);
            if (path.empty()) return {};
            if (!rest.empty()) {
                // The final path of a volume root already ends in a separator, and a second one
                // must not be added.
                if (path.back() != L'\\') path += L'\\';
                path += rest;
            }
            // Nothing in `rest` means the full path opened at the first try, which is what exists
            // reports. A file opens as well, so it does not prove a folder.
            return {path, rest.empty()};
        }
        // The root itself (C:\ or \\server\share) did not open: nothing above it to try.
        size_t cut = ancestor.find_last_of(L'\\');
        if (cut == std::wstring::npos || ancestor.size() <= folder_rules::RootOf(ancestor).size() + 1) return {};
        std::wstring name = ancestor.substr(cut + 1);
        rest = rest.empty() ? name : name + L"\\" + rest;
        ancestor.resize(cut);
        // "C:" alone would be the drive's current folder.
        if (ancestor.size() == 2 && ancestor[1] == L':') ancestor += L'\\';
    }
}

std::optional<folder_rules::FileIdentity> IdentityOf(std::wstring_view path)
{
    UniqueKernelHandle handle = OpenForFacts(std::wstring(path));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle || !GetFileInformationByHandle(handle.Get(), &info)) return std::nullopt;
    // Volume serial number and file index together name the folder whatever path led to it. The
    // high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    folder_rules::FileIdentity identity{info.dwVolumeSerialNumber,
                                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    if (!folder_rules::IsKnown(identity)) return std::nullopt;
    return identity;
}

folder_rules::FolderIdentities GatherIdentities(std::wstring_view normalPath, std::wstring_view finalPath)
{
    folder_rules::FolderIdentities identities;
    identities.self = IdentityOf(Openable(std::wstring(normalPath)));
    // Both chains are needed: a junction on the given path has parents that the final path does
    // not show, and the reverse. Folders common to both appear twice.
    AddAncestors(identities.ancestors, normalPath);
    if (!finalPath.empty()) AddAncestors(identities.ancestors, finalPath);
    return identities;
}

bool IsFile(std::wstring_view path)
{
    std::wstring text(path);
    DWORD attributes = GetFileAttributesW(text.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// Copies everything out as text and numbers, so the descriptor may be freed afterwards. After a
// false return the list may be half filled and must not be used.
bool AccessListOf(PSID owner, PACL dacl, folder_rules::AccessList& list)
{
    list = {};
    list.owner = SidText(owner);
    // A null DACL grants everyone full access, while one without entries grants nobody anything.
    // Both give an empty entry list, and only hasDacl tells them apart.
    list.hasDacl = dacl != nullptr;
    if (!dacl) return true;
    for (DWORD index = 0; index < dacl->AceCount; ++index) {
        void* ace = nullptr;
        if (!GetAce(dacl, index, &ace)) return false;
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        folder_rules::AccessEntry entry;
        // Such an entry has no effect on the folder itself, only on what is created inside it.
        entry.inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
        switch (header->AceType) {
        case ACCESS_ALLOWED_ACE_TYPE: {
            const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
            entry.mask = allowed->Mask;
            // The SID lies inside the entry, beginning at SidStart; the cast only satisfies the
            // parameter type.
            entry.trustee = SidText(const_cast<DWORD*>(&allowed->SidStart));
            break;
        }
        case ACCESS_DENIED_ACE_TYPE:
            entry.allows = false;
            break;
        default:
            // An object or callback entry we do not read: counted as one
            // that may grant anything to anyone.
            entry.mask = GENERIC_ALL;
            entry.inheritOnly = false;
            break;
        }
        list.entries.push_back(std::move(entry));
    }
    return true;
}

}  // namespace

bool IsFolder(std::wstring_view path)
{
    std::wstring text(path);
    DWORD attributes = GetFileAttributesW(text.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so without the first test a
    // missing path would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ReadAccessList(std::wstring_view path, folder_rules::AccessList& list)
{
    std::wstring text(path);
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(text.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              &owner, nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    // Owner and DACL point into this one block, so it has to outlive the AccessListOf call, and
    // neither is freed by itself.
    UniqueLocalMemory descriptorOwner(descriptor);
    return AccessListOf(owner, dacl, list);
}

bool AccessListFromSddl(std::wstring_view sddl, folder_rules::AccessList& list)
{
    std::wstring text(sddl);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    UniqueLocalMemory descriptorOwner(descriptor);
    PSID owner = nullptr;
    PACL dacl = nullptr;
    BOOL defaulted = FALSE, present = FALSE;
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) ||
        !GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted))
        return false;
    // Without a DACL in the text the pointer says nothing, so null is passed and hasDacl becomes
    // false.
    return AccessListOf(owner, present ? dacl : nullptr, list);
}

std::vector<std::wstring> TrustedWriters(const std::wstring& administratorSid)
{
    // Rights that let a trustee change what the folder holds or who may.
    constexpr DWORD writing = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                              WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
    std::vector<std::wstring> writers;
    folder_rules::AccessList own;
    if (AccessListFromSddl(L"" NEMUSUZU_PROTECTED_FOLDER_SDDL, own)) {
        writers.push_back(own.owner);
        // One of these rights is enough. Mask 0x1301BF shares 0x10006 with them and counts; the
        // read-only mask 0x120089 shares none.
        for (const folder_rules::AccessEntry& entry : own.entries)
            if (entry.allows && (entry.mask & writing) != 0) writers.push_back(entry.trustee);
    }
    writers.push_back(administratorSid);
    return writers;
}

std::wstring AdministratorUserSid()
{
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    // With a null token the check uses the thread's impersonation token, or else the process's
    // identity. The group must be enabled: an administrator running unelevated has it for denial
    // only and gets empty text.
    BOOL member = FALSE;
    {
        UniqueAllocatedSid administrators;
        if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                      administrators.Receive()) ||
            !CheckTokenMembership(nullptr, administrators.Get(), &member) || !member)
            return {};
    }

    UniqueKernelHandle token;
    // The thread's token comes first, so that the SID belongs to the identity whose membership was
    // just checked. TRUE has the token opened under the process's own rights, not the impersonated
    // user's.
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.Receive()) &&
        !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive()))
        return {};
    DWORD size = 0;
    // Expected to fail; it only reports the size needed.
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size ? size : 1);
    if (!GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) return {};
    // The SID pointer leads into `buffer`, so it is turned into text while that is alive.
    return SidText(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}

}  // namespace folder_facts
