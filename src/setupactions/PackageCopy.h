#pragma once
// The package's own whole copy, the source a repair finds after the
// download folder, the deployment tool's cache or the share is gone:
// Windows keeps its cached package without the cabinet. The copy lives in
// a folder of the protected package cache that belongs to one package code,
// under the name the package was started by, which is the name Windows
// looks for in every source folder (the source list's PackageName).
#include <windows.h>
#include <msi.h>
#include <string>
#include <string_view>
#include <vector>

namespace package_copy {

// What a file offered as the copy's source is.
enum class Origin {
    Whole,             // this package code, with the cabinet its Media table names
    NotAPackage,       // no Windows Installer database opens there
    OtherPackageCode,  // another package's, or Windows' stripped cached copy of another
    NoCabinetNamed,    // its Media table names no cabinet stream
    NoCabinetStream,   // the named cabinet stream is not in it (Windows' cached copy)
};
// `session` is where a field that cannot be read is logged (0: nowhere).
Origin CheckOrigin(MSIHANDLE session, const std::wstring& path, const std::wstring& packageCode);
// The log's words for a refused origin.
const wchar_t* OriginText(Origin origin);

// What is at one level of the copy's folder, and what is done with it.
enum class Level {
    Missing,       // made, with the protected descriptor from the start
    OwnFolder,     // a folder owned by a trusted owner: used as it is
    Link,          // a link (any reparse point): removed, never followed, then made
    NotAFolder,    // a file: refused
    ForeignOwner,  // a folder someone else owns: refused
};
// The decision for an existing entry from its attributes and owner (a SID
// as text). Trusted owners: SYSTEM, Administrators, and `alsoTrusted`.
Level Classify(DWORD attributes, std::wstring_view owner, const std::vector<std::wstring>& alsoTrusted);

struct FolderResult {
    bool made = false;
    std::wstring refused;  // the level that was refused or could not be made
    Level why = Level::Missing;
};
// Every level of `folder` below `base` (which must exist, and is not looked
// at), each made with the descriptor `sddl` when missing.
FolderResult MakeProtectedFolder(const std::wstring& base, const std::wstring& folder, const std::wstring& sddl,
                                 const std::vector<std::wstring>& alsoTrusted);

enum class CopyResult {
    Made,
    FolderRefused,    // a level of the folder was refused (see FolderResult)
    NotAFileThere,    // a folder (or anything but a file or a link) has the copy's name
    SourceUnreadable,
    WriteFailed,
    CopyNotWhole,     // what was written is not a whole copy (the source changed)
};
// Copies `source` into `folder` as `name`: written to a name of its own in
// the folder, checked whole, then put in place.
CopyResult CopyInto(MSIHANDLE session, const std::wstring& source, const std::wstring& folder, const std::wstring& name,
                    const std::wstring& packageCode);

// The copy's file and its folder, when empty, as a roll-back leaves them.
void RemoveCopy(const std::wstring& folder, const std::wstring& name);
// Empties and removes this package code's folder: its files and links go
// (a link is removed, never followed), a folder inside it stays and keeps
// it. Nothing outside it is touched. False when something stays.
bool RemoveCopyFolder(const std::wstring& folder);

}  // namespace package_copy
