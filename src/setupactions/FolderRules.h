#pragma once
// The rules a folder must pass before the package writes or removes anything
// there. Only the decisions live here; FolderFacts gathers what they decide
// on (final paths, the system's folders, access lists) from Windows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folder_rules {

enum class Verdict {
    Allowed,
    Empty,
    NotFullPath,     // relative, drive-relative ("C:x") or rooted without a drive ("\x")
    PrefixForm,      // \\?\, \\.\ or \??\: Win32's parsing is skipped there
    BadName,         // a device name, a stream, a wildcard, a name Win32 would rewrite
    DriveRoot,       // C:\ or \\server\share
    WindowsFolder,   // the Windows folder or anything inside it
    SystemRoot,      // the root of Program Files, Common Files, ProgramData, Users or a profile
    Unresolved,      // no existing ancestor could be opened to learn the final path
    ForeignFile,     // holds a file with one of our names that this product did not install
    OpenToOthers,    // users other than administrators may write there
    AncestorOpenToOthers,  // others may take a folder above it away, or put theirs in its place
};

// What the file system says a folder is, whatever name reached it: its
// volume's serial number and its index on that volume. Names alone cannot
// tell \\localhost\C$\Windows, or a drive mapped to that share, from
// C:\Windows: the final path keeps the network form. The identity can.
struct FileIdentity {
    std::uint32_t volume = 0;
    std::uint64_t index = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
// A file system that numbers no files (index 0) says nothing about sameness.
bool IsKnown(const FileIdentity& identity);

// The system's folders a package must keep out of. Each is given in every
// form it is known by (known folder, environment, final path), and by the
// identity of each that exists.
struct ProtectedFolders {
    std::vector<std::wstring> windows;  // refused with everything inside
    std::vector<std::wstring> roots;    // refused themselves; a folder inside is fine
    std::vector<FileIdentity> windowsIdentities;
    std::vector<FileIdentity> rootIdentities;
};

// A full path in Win32's normal form, or why it is none: '\' separators, no
// empty, "." or ".." parts, no trailing '\', a drive letter in upper case.
// ".." stops at the root, as Win32 does. Names that Win32 would silently
// change (a trailing dot or space) are refused rather than rewritten, so
// what is checked is what gets opened.
struct NormalPath {
    Verdict verdict = Verdict::Allowed;
    std::wstring path;
};
NormalPath Normalize(std::wstring_view path);

// Case-insensitive as the file system compares (ordinal, upper-cased).
bool SamePath(std::wstring_view a, std::wstring_view b);
// `path` is `folder` or lies inside it; both normalized.
bool IsInside(std::wstring_view path, std::wstring_view folder);
// The drive root of a normalized path: "C:" or "\\server\share".
std::wstring_view RootOf(std::wstring_view path);

// The path rules on one normalized form of the folder.
Verdict CheckPlace(std::wstring_view normalPath, const ProtectedFolders& folders);

// Where a folder is, by identity: its own when it exists, and that of each
// existing folder on the way to it (by each name it was reached through:
// as given and its final path), itself included.
struct FolderIdentities {
    std::optional<FileIdentity> self;
    std::vector<FileIdentity> ancestors;
};
// The rules of CheckPlace by identity: the Windows folder as the folder or
// an ancestor, a root as the folder itself.
Verdict CheckIdentities(const FolderIdentities& folder, const ProtectedFolders& folders);

// A path in the form GetFinalPathNameByHandleW gives (\\?\C:\x, \\?\UNC\s\x)
// turned back into the ordinary form (C:\x, \\s\x); empty for a form with
// no drive letter (\\?\Volume{...}), which the rules cannot place.
std::wstring FromFinalPathForm(std::wstring_view finalPath);

// One entry of a folder's access list, as the access-list rule needs it.
struct AccessEntry {
    bool allows = true;        // an allow entry; deny entries only take rights away
    std::uint32_t mask = 0;    // the rights, generic ones not yet mapped
    std::wstring trustee;      // the SID as text, "S-1-5-32-545"
    bool inheritOnly = false;  // for what is made in the folder, not for the folder itself
};
struct AccessList {
    bool hasDacl = true;       // a null DACL gives everyone every right
    std::wstring owner;        // the owner may always rewrite the list
    std::vector<AccessEntry> entries;
};

// The system's own (TrustedInstaller, and CREATOR OWNER and OWNER RIGHTS,
// who stand for the owner, checked on its own), plus `trusted`: the writers
// of the product's own access list (SYSTEM, Administrators) and the
// installing administrator's SID.
bool IsTrustedTrustee(std::wstring_view sid, const std::vector<std::wstring>& trusted);
// Whether anyone but those trusted may add, replace or delete files there, or
// change who may: an owner not trusted, a null DACL, or an allow entry (for
// the folder or inherited by what is made in it) that grants an untrusted
// trustee a write right. Deny entries are not credited: each names one
// trustee, and telling what they leave to the others needs the whole order.
bool IsOpenToOthers(const AccessList& list, const std::vector<std::wstring>& trusted);
// Whether others may take an existing folder above the install folder away
// or put their own in its place: an owner not trusted, a null DACL, or an
// allow entry for the folder itself that grants an untrusted trustee
// DELETE, WRITE_DAC or WRITE_OWNER on it, or FILE_DELETE_CHILD (which
// removes or renames the next folder down, whatever that one's own list
// says). Inherit-only entries shape only what is made there, and the right
// to create files or folders in it does not count. DELETE on a volume root
// does not count either: a root cannot be renamed or deleted.
bool IsAncestorOpenToOthers(const AccessList& list, bool isRoot, const std::vector<std::wstring>& trusted);

}  // namespace folder_rules
