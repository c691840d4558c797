/*
 * Turns a folder name into one normal form and decides from names, file identities and access
 * lists whether the folder may be used. Normalize comes first, because CheckPlace, IsInside and
 * RootOf compare whole strings and count on its separators and on the lack of a trailing '\'.
 * CheckPlace and CheckIdentities make the same two refusals, one by name and one by identity,
 * while the two access-list functions share IsTrustedTrustee. Nothing here opens a file or keeps
 * state: callers hand in the facts and get back a verdict, a string or a bool.
 */
#include "FolderRules.h"
#include <windows.h>
#include <array>

namespace folder_rules {
namespace {

// Normalize compares these after it has turned '/' into '\', so "//?/C:/x" is caught as well.
constexpr std::wstring_view kPrefixForms[] = {LR"(\\?\)", LR"(\\.\)", LR"(\??\)"};

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

wchar_t AsciiUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool SameAscii(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

// Win32 opens the device for these names in any folder, with any extension
// and with spaces before the extension ("nul .txt"); the superscript digits
// count as digits there.
bool IsDeviceName(std::wstring_view part)
{
    // Cutting at the first dot leaves "nul" of "nul.tar.gz"; with no dot, find gives npos and the
    // whole part stays.
    std::wstring_view base = part.substr(0, part.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.remove_suffix(1);
    for (std::wstring_view device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (SameAscii(base, device)) return true;
    if (base.size() == 4 && (SameAscii(base.substr(0, 3), L"COM") || SameAscii(base.substr(0, 3), L"LPT"))) {
        wchar_t digit = base[3];
        return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
    }
    return false;
}

// ':' would name a stream; the rest are wildcards or never valid in a name.
bool IsGoodName(std::wstring_view part)
{
    if (part.empty()) return false;
    for (wchar_t c : part)
        if (c < 0x20 || std::wstring_view(L"<>:\"|?*").find(c) != std::wstring_view::npos) return false;
    // Normalize deals with "." and ".." among the folder parts before it asks; as a server or
    // share name they end here and are refused.
    if (part.back() == L'.' || part.back() == L' ') return false;
    return !IsDeviceName(part);
}

}  // namespace

NormalPath Normalize(std::wstring_view input)
{
    std::wstring text(input);
    for (wchar_t& c : text)
        if (c == L'/') c = L'\\';
    std::wstring_view path = text;
    if (path.empty()) return {Verdict::Empty, {}};
    // Has to come before the UNC branch, which would take the "?" of "\\?\" for a server name and
    // answer BadName instead.
    for (std::wstring_view prefix : kPrefixForms)
        if (path.substr(0, prefix.size()) == prefix) return {Verdict::PrefixForm, {}};

    std::wstring root;
    std::wstring_view rest;
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        // \\server\share: both parts are the root, as a drive letter is.
        std::wstring_view tail = path.substr(2);
        size_t serverEnd = tail.find(L'\\');
        if (serverEnd == std::wstring_view::npos) return {Verdict::NotFullPath, {}};
        std::wstring_view server = tail.substr(0, serverEnd);
        tail.remove_prefix(serverEnd + 1);
        size_t shareEnd = tail.find(L'\\');
        std::wstring_view share = tail.substr(0, shareEnd);
        // "\\server\" reaches this with an empty share, which IsGoodName refuses.
        if (!IsGoodName(server) || !IsGoodName(share)) return {Verdict::BadName, {}};
        root = L"\\\\" + std::wstring(server) + L"\\" + std::wstring(share);
        // In both branches the rest keeps its leading '\', because the loop below strips one
        // separator at the start of each turn.
        rest = shareEnd == std::wstring_view::npos ? std::wstring_view{} : tail.substr(shareEnd);
    } else if (path.size() >= 3 && IsLetter(path[0]) && path[1] == L':' && path[2] == L'\\') {
        root = {AsciiUpper(path[0]), L':'};
        rest = path.substr(2);
    } else {
        return {Verdict::NotFullPath, {}};
    }

    std::vector<std::wstring_view> parts;
    // For "C:\a\.\b\..\c\" the turns push "a", skip ".", push "b", drop it again at "..", push "c"
    // and skip the empty part at the end, which gives "C:\a\c".
    while (!rest.empty()) {
        rest.remove_prefix(1);  // the separator
        size_t end = rest.find(L'\\');
        std::wstring_view part = rest.substr(0, end);
        rest = end == std::wstring_view::npos ? std::wstring_view{} : rest.substr(end);
        if (part.empty() || part == L".") continue;
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        // A name is judged as soon as it is reached, so "C:\nul\..\x" is refused although ".."
        // would have taken "nul" away.
        if (!IsGoodName(part)) return {Verdict::BadName, {}};
        parts.push_back(part);
    }
    // With no parts left the result is the bare root, "C:" without a separator. CheckPlace knows a
    // drive root by exactly that length.
    NormalPath result{Verdict::Allowed, root};
    for (std::wstring_view part : parts) {
        result.path += L'\\';
        result.path += part;
    }
    return result;
}

bool SamePath(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size()) return false;
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool IsInside(std::wstring_view path, std::wstring_view folder)
{
    if (folder.empty() || path.size() < folder.size()) return false;
    if (!SamePath(path.substr(0, folder.size()), folder)) return false;
    // "C:\Windowsold" begins with "C:\Windows" but goes on with 'o', so it is not inside. A folder
    // that itself ends in '\', such as "C:\", has already matched its separator.
    return path.size() == folder.size() || path[folder.size()] == L'\\' || folder.back() == L'\\';
}

std::wstring_view RootOf(std::wstring_view path)
{
    if (path.substr(0, 2) != LR"(\\)") return path.substr(0, 2);
    size_t server = path.find(L'\\', 2);
    if (server == std::wstring_view::npos) return path;
    // In "\\s\d\x" the separators lie at 3 and 5, which gives "\\s\d". When the path ends at the
    // share, find gives npos and substr returns all of it.
    size_t share = path.find(L'\\', server + 1);
    return path.substr(0, share);
}

Verdict CheckPlace(std::wstring_view normalPath, const ProtectedFolders& folders)
{
    // Nothing follows the root when the sizes agree. An empty path has an empty root, so it is
    // refused here too.
    if (normalPath.size() == RootOf(normalPath).size()) return Verdict::DriveRoot;
    for (const std::wstring& folder : folders.windows)
        if (!folder.empty() && IsInside(normalPath, folder)) return Verdict::WindowsFolder;
    for (const std::wstring& folder : folders.roots)
        if (!folder.empty() && SamePath(normalPath, folder)) return Verdict::SystemRoot;
    return Verdict::Allowed;
}

bool IsKnown(const FileIdentity& identity) { return identity.index != 0; }

Verdict CheckIdentities(const FolderIdentities& folder, const ProtectedFolders& folders)
{
    auto isAny = [](const FileIdentity& identity, const std::vector<FileIdentity>& list) {
        // Without this test, two folders on one volume whose index is 0 would pass for the same
        // folder.
        if (!IsKnown(identity)) return false;
        for (const FileIdentity& known : list)
            if (known == identity) return true;
        return false;
    };
    if (folder.self && isAny(*folder.self, folders.windowsIdentities)) return Verdict::WindowsFolder;
    // Ancestors are held only against the Windows folder. A protected root among them is no reason
    // to refuse, since a folder inside a root is allowed.
    for (const FileIdentity& ancestor : folder.ancestors)
        if (isAny(ancestor, folders.windowsIdentities)) return Verdict::WindowsFolder;
    if (folder.self && isAny(*folder.self, folders.rootIdentities)) return Verdict::SystemRoot;
    return Verdict::Allowed;
}

std::wstring FromFinalPathForm(std::wstring_view finalPath)
{
    // The UNC prefix begins with the local one, so it must be tested first; otherwise
    // "\\?\UNC\s\x" would end in the empty answer.
    constexpr std::wstring_view unc = LR"(\\?\UNC\)", local = LR"(\\?\)";
    if (finalPath.substr(0, unc.size()) == unc) return L"\\\\" + std::wstring(finalPath.substr(unc.size()));
    if (finalPath.substr(0, local.size()) == local) {
        std::wstring_view rest = finalPath.substr(local.size());
        if (rest.size() >= 2 && IsLetter(rest[0]) && rest[1] == L':') {
            std::wstring result(rest);
            // "C:" alone means the current folder of that drive to Win32, so a bare drive gets its
            // separator. A drive root therefore ends in '\' here, unlike the one from Normalize.
            if (result.size() == 2) result += L'\\';
            return result;
        }
        return {};
    }
    return std::wstring(finalPath);
}

bool IsTrustedTrustee(std::wstring_view sid, const std::vector<std::wstring>& trusted)
{
    static constexpr std::array<std::wstring_view, 3> systemOwn = {
        L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464",  // TrustedInstaller
        L"S-1-3-0",       // CREATOR OWNER: whoever makes a file there, who must be able to already
        L"S-1-3-4",       // OWNER RIGHTS: the owner, whose own check comes first
    };
    for (std::wstring_view known : systemOwn)
        if (SameAscii(sid, known)) return true;
    // Empty entries are skipped so that an owner or trustee whose SID is empty is not trusted by
    // matching one of them.
    for (const std::wstring& known : trusted)
        if (!known.empty() && SameAscii(sid, known)) return true;
    return false;
}

namespace {
constexpr std::uint32_t kDelete = 0x00010000, kWriteDac = 0x00040000, kWriteOwner = 0x00080000,
                        kDeleteChild = 0x0040, kGenericAll = 0x10000000;
}  // namespace

bool IsOpenToOthers(const AccessList& list, const std::vector<std::wstring>& trusted)
{
    // Adding, replacing or removing a file there, or changing who may.
    constexpr std::uint32_t writeRights = 0x0002 /* FILE_ADD_FILE, FILE_WRITE_DATA */ |
                                          0x0004 /* FILE_ADD_SUBDIRECTORY, FILE_APPEND_DATA */ | kDeleteChild |
                                          kDelete | kWriteDac | kWriteOwner | 0x40000000 /* GENERIC_WRITE */ |
                                          kGenericAll;
    // Answered before the loop, because a list without a DACL may have no entries and the loop
    // would then find nothing to object to.
    if (!list.hasDacl) return true;
    if (!IsTrustedTrustee(list.owner, trusted)) return true;
    // A mask of 0x1200A9 (read and execute) shares no bit with writeRights and is harmless for any
    // trustee; 0x1301BF (modify) shares 0x0002, 0x0004 and DELETE, and so needs a trusted one.
    for (const AccessEntry& entry : list.entries)
        if (entry.allows && (entry.mask & writeRights) != 0 && !IsTrustedTrustee(entry.trustee, trusted))
            return true;
    return false;
}

// Narrower than IsOpenToOthers: an untrusted allow entry with only 0x0004, the right to add
// subfolders, opens the install folder but not an ancestor, since it cannot move or replace the
// next folder down.
bool IsAncestorOpenToOthers(const AccessList& list, bool isRoot, const std::vector<std::wstring>& trusted)
{
    // GENERIC_WRITE maps to none of these for a folder.
    const std::uint32_t rights = (isRoot ? 0 : kDelete) | kWriteDac | kWriteOwner | kDeleteChild | kGenericAll;
    if (!list.hasDacl) return true;
    if (!IsTrustedTrustee(list.owner, trusted)) return true;
    for (const AccessEntry& entry : list.entries)
        if (entry.allows && !entry.inheritOnly && (entry.mask & rights) != 0 &&
            !IsTrustedTrustee(entry.trustee, trusted))
            return true;
    return false;
}

}  // namespace folder_rules
