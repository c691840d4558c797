#pragma once
// What the folder rules decide on, learned from Windows: the system's
// folders in every form they are known by, final paths, identities and
// access lists. FolderCheck puts the rules and these facts together.
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "FolderRules.h"

namespace folder_facts {

struct SystemFolders {
    folder_rules::ProtectedFolders kept;
    // Program Files in both views: a folder inside them keeps their access
    // list, so the access-list rule leaves it alone.
    std::vector<std::wstring> programFiles;
};

// The known folders of this (32-bit) process, the 64-bit view's Program
// Files and Common Files from the environment Windows gives a 32-bit
// process, every profile of the profile list, and the final path of each.
SystemFolders GatherSystemFolders();

// The final path of a folder that need not exist: that of its nearest
// existing ancestor, with the rest appended, in the ordinary form. Empty
// when no ancestor opens or the final path has no drive letter.
struct FinalPath {
    std::wstring path;
    bool exists = false;  // the folder itself opened
};
FinalPath ResolveFinalPath(std::wstring_view normalPath);

// The identity of what `path` opens (any form CreateFileW takes); none when
// it does not open or the file system numbers no files.
std::optional<folder_rules::FileIdentity> IdentityOf(std::wstring_view path);

// The identities of a folder and of each existing ancestor of it, by its
// normalized path and by its final path.
folder_rules::FolderIdentities GatherIdentities(std::wstring_view normalPath, std::wstring_view finalPath);

// Whether `path` names a file (not a folder) that exists.
bool IsFile(std::wstring_view path);
// Whether `path` names a folder that exists.
bool IsFolder(std::wstring_view path);

// The owner and access list of an existing folder; false when they cannot be read.
bool ReadAccessList(std::wstring_view path, folder_rules::AccessList& list);
// The same of a descriptor in SDDL; false when Windows cannot read it.
bool AccessListFromSddl(std::wstring_view sddl, folder_rules::AccessList& list);

// Whom the writable-folder rules trust: the owner of the product's own
// access list (the protected-folder fact) and every SID it lets write,
// plus `administratorSid`, the installing administrator.
std::vector<std::wstring> TrustedWriters(const std::wstring& administratorSid);

// The SID of the user this process runs as, when that user is a member of
// Administrators (the installing administrator); empty otherwise.
std::wstring AdministratorUserSid();

}  // namespace folder_facts
