#pragma once
// The Windows Installer side of the setup actions: properties, the
// package's own tables, its registration of components, and the log.
#include <windows.h>
#include <msi.h>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

// A property's value; empty when unset, and when it cannot be read, which
// the log then says (naming the property).
std::wstring Property(MSIHANDLE session, const wchar_t* name);
void SetProperty(MSIHANDLE session, const wchar_t* name, std::wstring_view value);
// The resolved folder of a Directory entry (after CostFinalize); empty
// before, and when it cannot be read, which the log then says.
std::wstring TargetPath(MSIHANDLE session, const wchar_t* folder);

// A field of a record as text; empty when unset, and when it cannot be
// read, which the log then says (naming `what`).
std::wstring RecordString(MSIHANDLE session, MSIHANDLE record, UINT field, std::wstring_view what);

// A line in the log.
void Log(MSIHANDLE session, std::wstring_view text);
// A line in the log that the user interface also shows as the package's error.
void ShowError(MSIHANDLE session, std::wstring_view text);
// `path` made safe for a message: Windows Installer formats [...] in every
// field of a message, so brackets in a folder's name would vanish.
std::wstring ForMessage(std::wstring_view path);

struct OurFile {
    std::wstring name;         // the long name, as it lies in the folder
    std::wstring componentId;  // the file's component, whose key path it is
    bool versioned = false;    // the program; the texts carry no version
    std::array<int, 4> hash{}; // its MD5 as MsiFileHash's four numbers
    bool hashKnown = false;
};
// The package's own File and Component tables, read from the running
// package, with each file's hash (MsiFileHash for the texts, the
// NemusuzuProgramHash property for the program).
std::vector<OurFile> ReadOurFiles(MSIHANDLE session);
// Whether the file at `path` is byte for byte the package's `file`.
bool IsPackagesOwnBytes(const std::wstring& path, const OurFile& file);

// The component that makes the install folder, and locks it (CreateFolder).
std::wstring FolderLockComponent(MSIHANDLE session);

// Where Windows Installer registered a component's key path for a product;
// empty when it is not installed there, or (unless `evenIfMissing`) when
// its key file is gone.
std::wstring RegisteredKeyPath(const std::wstring& productCode, const std::wstring& componentId,
                               bool evenIfMissing = false);
// The products that hold a component installed.
std::vector<std::wstring> ComponentClients(const std::wstring& componentId);

// The package's data for a deferred action: fields joined by '|', which no
// path, file name, SID or product code can hold.
std::wstring JoinFields(const std::vector<std::wstring>& fields);
std::vector<std::wstring> SplitFields(std::wstring_view data);

}  // namespace installer
