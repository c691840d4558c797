/*
 * Makes a chain of folders with a given access list, copies an installer package into a folder,
 * and removes copy and folder again. MakeProtectedFolder walks down from a base level by level,
 * and Classify decides whether an existing level may stay, is a link to be removed, or ends the
 * walk. CopyInto needs its folder to exist: it writes a partial file, has CheckOrigin confirm the
 * package code and the cabinet streams, and only then gives the file its final name. A link found
 * at a level, at the copy's name or in a folder being emptied is removed by RemoveLink, which
 * leaves its target alone.
 */
#include "PackageCopy.h"
#include <aclapi.h>
#include <msiquery.h>
#include <sddl.h>
#include "InstallerSession.h"
#include "MsiHandles.h"
#include "ShellMemory.h"
#include "Win32Handles.h"

namespace package_copy {
namespace {

// Owners are compared as SID text, since account names change with the language of Windows and
// these SIDs do not.
constexpr wchar_t kSystem[] = L"S-1-5-18";
constexpr wchar_t kAdministrators[] = L"S-1-5-32-544";

// Ignores case, which SIDs, paths and the hexadecimal digits of package codes all need.
bool Same(std::wstring_view a, std::wstring_view b)
{
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

std::wstring RevisionNumber(const std::wstring& path)
{
    UniqueMsiHandle summary;
    if (MsiGetSummaryInformationW(0, path.c_str(), 0, summary.Receive()) != ERROR_SUCCESS) return {};
    UINT type = 0;
    INT number = 0;
    FILETIME time{};
    wchar_t text[64] = L"";
    // A package code takes 38 characters and fits. A longer text makes the call fail, and the
    // answer is then empty.
    DWORD length = 64;
    // The type is checked as well because the call also succeeds for a property that is not set,
    // with another type and no text.
    if (MsiSummaryInfoGetPropertyW(summary.Get(), PIDSI_REVNUMBER, &type, &number, &time, text, &length) !=
            ERROR_SUCCESS ||
        type != VT_LPSTR)
        return {};
    return text;
}

// The streams that the Media table names as cabinets ("#name": a stream of
// the package itself).
std::vector<std::wstring> NamedCabinets(MSIHANDLE session, MSIHANDLE database)
{
    std::vector<std::wstring> names;
    UniqueMsiHandle view;
    if (MsiDatabaseOpenViewW(database, L"SELECT `Cabinet` FROM `Media`", view.Receive()) != ERROR_SUCCESS ||
        MsiViewExecute(view.Get(), 0) != ERROR_SUCCESS)
        return names;
    for (;;) {
        UniqueMsiHandle record;
        if (MsiViewFetch(view.Get(), record.Receive()) != ERROR_SUCCESS) break;
        std::wstring cabinet = installer::RecordString(session, record.Get(), 1, L"Media.Cabinet");
        // "#cab1" gives "cab1". A name without '#' is a cabinet file outside the package and is
        // passed over, as is a lone "#".
        if (cabinet.size() > 1 && cabinet[0] == L'#') names.push_back(cabinet.substr(1));
    }
    return names;
}

bool HasStream(MSIHANDLE database, const std::wstring& name)
{
    UniqueMsiHandle view;
    UniqueMsiHandle parameter(MsiCreateRecord(1));
    // The name is handed over as the query's parameter, so quotes in it cannot change the
    // statement.
    if (!parameter || MsiRecordSetStringW(parameter.Get(), 1, name.c_str()) != ERROR_SUCCESS) return false;
    if (MsiDatabaseOpenViewW(database, L"SELECT `Name` FROM `_Streams` WHERE `Name` = ?", view.Receive()) !=
            ERROR_SUCCESS ||
        MsiViewExecute(view.Get(), parameter.Get()) != ERROR_SUCCESS)
        return false;
    UniqueMsiHandle record;
    return MsiViewFetch(view.Get(), record.Receive()) == ERROR_SUCCESS;
}

std::wstring SidText(PSID sid)
{
    LPWSTR text = nullptr;
    if (!sid || !ConvertSidToStringSidW(sid, &text)) return {};
    // ConvertSidToStringSidW allocates the text. The return value is built from it before this
    // owner goes out of scope.
    UniqueLocalMemory owner(text);
    return text;
}

// What is at `path`, read through one handle that opens a link itself:
// its attributes and its owner.
bool Inspect(const std::wstring& path, DWORD& attributes, std::wstring& owner)
{
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder. Asking one handle for
    // both facts makes them belong to the same object, even if the name is given to another one
    // meanwhile.
    UniqueKernelHandle handle(CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                          nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle || !GetFileInformationByHandle(handle.Get(), &info)) return false;
    attributes = info.dwFileAttributes;
    PSID sid = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // When the owner cannot be read it stays empty and the function still succeeds; Classify then
    // matches it with nobody and treats a folder as foreign.
    if (GetSecurityInfo(handle.Get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &sid, nullptr, nullptr, nullptr,
                        &descriptor) == ERROR_SUCCESS) {
        UniqueLocalMemory descriptorOwner(descriptor);
        // The SID points into the descriptor, so its text has to be made before the descriptor is
        // freed.
        owner = SidText(sid);
    }
    return true;
}

// A link is removed as the link: RemoveDirectoryW takes a directory link
// (a junction, a directory symbolic link) without following it.
bool RemoveLink(const std::wstring& path, DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str());
}

bool MakeLevel(const std::wstring& path, SECURITY_ATTRIBUTES& security, const std::vector<std::wstring>& alsoTrusted,
               FolderResult& result)
{
    // Looked at again after a link is removed, or when another process made
    // the level between the look and the make; a few times at most.
    for (int attempt = 0; attempt < 3; ++attempt) {
        DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            DWORD error = GetLastError();
            // Only a missing name may be created. After an error such as access denied something
            // may be there that cannot be judged, so the walk ends.
            if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) break;
            // The access list is part of the creation itself, so the folder never exists with an
            // inherited one.
            if (CreateDirectoryW(path.c_str(), &security)) return true;
            // Another process was faster. Its folder is not taken on trust: the next round
            // inspects and classifies it like any other.
            if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
            break;
        }
        std::wstring owner;
        if (!Inspect(path, attributes, owner)) break;
        Level level = Classify(attributes, owner, alsoTrusted);
        if (level == Level::OwnFolder) return true;
        if (level == Level::Link) {
            if (!RemoveLink(path, attributes)) break;
            // With the link gone, the next round normally finds nothing there and makes a real
            // folder in its place.
            continue;
        }
        result.refused = path;
        result.why = level;
        return false;
    }
    // Reached by each break above and after three rounds without a result.
    result.refused = path;
    result.why = Level::Missing;
    return false;
}

// "C:\" becomes "C:", so callers can append '\' and a name without doubling the separator.
std::wstring WithoutSeparator(std::wstring path)
{
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

}  // namespace

Origin CheckOrigin(MSIHANDLE session, const std::wstring& path, const std::wstring& packageCode)
{
    UniqueMsiHandle database;
    if (MsiOpenDatabaseW(path.c_str(), MSIDBOPEN_READONLY, database.Receive()) != ERROR_SUCCESS)
        return Origin::NotAPackage;
    std::wstring revision = RevisionNumber(path);
    // An empty code on either side counts as a mismatch; otherwise a revision that could not be
    // read could equal a package code that was not supplied.
    if (revision.empty() || packageCode.empty() || !Same(revision, packageCode)) return Origin::OtherPackageCode;
    std::vector<std::wstring> cabinets = NamedCabinets(session, database.Get());
    // Without this test a package that names no cabinet would pass the empty loop below and count
    // as whole.
    if (cabinets.empty()) return Origin::NoCabinetNamed;
    for (const std::wstring& cabinet : cabinets)
        if (!HasStream(database.Get(), cabinet)) return Origin::NoCabinetStream;
    return Origin::Whole;
}

const wchar_t* OriginText(Origin origin)
{
    switch (origin) {
    case Origin::Whole: return L"パッケージ全体です。";
    case Origin::NotAPackage: return L"Windows インストーラーのパッケージとして開けません。";
    case Origin::OtherPackageCode: return L"このパッケージのパッケージ コードではありません。";
    case Origin::NoCabinetNamed: return L"Media テーブルにパッケージ内のキャビネットがありません。";
    case Origin::NoCabinetStream:
        return L"キャビネットが入っていません (Windows が残すパッケージの写しです)。";
    }
    return L"";
}

Level Classify(DWORD attributes, std::wstring_view owner, const std::vector<std::wstring>& alsoTrusted)
{
    // Must come first: a junction carries the directory attribute as well and would otherwise be
    // judged by its owner, as if it were a real folder.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Level::Link;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Level::NotAFolder;
    if (Same(owner, kSystem) || Same(owner, kAdministrators)) return Level::OwnFolder;
    // An empty entry is skipped because an owner that could not be read is empty too, and the two
    // would match.
    for (const std::wstring& trusted : alsoTrusted)
        if (!trusted.empty() && Same(owner, trusted)) return Level::OwnFolder;
    return Level::ForeignOwner;
}

FolderResult MakeProtectedFolder(const std::wstring& base, const std::wstring& folder, const std::wstring& sddl,
                                 const std::vector<std::wstring>& alsoTrusted)
{
    FolderResult result;
    const std::wstring root = WithoutSeparator(base);
    const std::wstring target = WithoutSeparator(folder);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // With base "C:\Data", the folder "C:\Data\A" has its separator at index 7 and is below.
    // "C:\Database" matches the same 7 characters but has 'b' there and is refused, as is the base
    // itself.
    const bool below = !root.empty() && target.size() > root.size() + 1 &&
                       Same(std::wstring_view(target).substr(0, root.size()), root) && target[root.size()] == L'\\';
    if (!below ||
        !ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        result.refused = folder;
        return result;
    }
    // Has to live until the walk ends, since the security attributes only point to the descriptor.
    UniqueLocalMemory descriptorOwner(descriptor);
    SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
    // The base is neither made nor judged here. It must exist already, or making the first level
    // fails.
    std::wstring path = root;
    size_t start = root.size() + 1;
    // For base "C:\Data" and folder "C:\Data\A\B", start is 8 and end 9, which makes "C:\Data\A";
    // then start is 10 and end 11, which makes "C:\Data\A\B"; start 12 is past the size of 11 and
    // ends the loop.
    while (start <= target.size()) {
        size_t end = target.find(L'\\', start);
        if (end == std::wstring::npos) end = target.size();
        // A doubled separator gives an empty level, which is skipped.
        if (end > start) {
            path += L'\\';
            path.append(target, start, end - start);
            if (!MakeLevel(path, security, alsoTrusted, result)) return result;
        }
        start = end + 1;
    }
    result.made = true;
    return result;
}

CopyResult CopyInto(MSIHANDLE session, const std::wstring& source, const std::wstring& folder, const std::wstring& name,
                    const std::wstring& packageCode)
{
    const std::wstring directory = WithoutSeparator(folder);
    const std::wstring target = directory + L"\\" + name;
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // A link gives way before the copy is made, a folder or device stops it, and a plain file
        // stays until the final rename replaces it.
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            if (!RemoveLink(target, attributes)) return CopyResult::WriteFailed;
        } else if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
            return CopyResult::NotAFileThere;
        }
    }
    // A name of this process's own beside it: CREATE_NEW writes through no
    // link, and the copy takes the copy's name only once it is whole.
    const std::wstring partial = directory + L"\\~" + std::to_wstring(GetCurrentProcessId()) + L".partial";
    // A partial file left behind by an earlier process with the same id would make CREATE_NEW
    // fail.
    if (GetFileAttributesW(partial.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFileW(partial.c_str());
    {
        // The block closes both handles at its end. The output is opened without sharing, so
        // CheckOrigin could not open the partial file while that handle lives.
        UniqueKernelHandle in(CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!in) return CopyResult::SourceUnreadable;
        UniqueKernelHandle out(CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!out) return CopyResult::WriteFailed;
        std::vector<char> buffer(1 << 16);
        bool written = true;
        for (;;) {
            DWORD read = 0;
            if (!ReadFile(in.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
                written = false;
                break;
            }
            // A successful read of no bytes is the end of the file.
            if (read == 0) break;
            DWORD done = 0;
            if (!WriteFile(out.Get(), buffer.data(), read, &done, nullptr) || done != read) {
                written = false;
                break;
            }
        }
        if (!written || !FlushFileBuffers(out.Get())) {
            // DeleteFileW would fail while this unshared handle is open, so it is closed first.
            out.Reset();
            DeleteFileW(partial.c_str());
            return CopyResult::WriteFailed;
        }
    }
    // The finished copy is checked, not the source, so the bytes that were judged are the ones
    // that get the final name.
    if (CheckOrigin(session, partial, packageCode) != Origin::Whole) {
        DeleteFileW(partial.c_str());
        return CopyResult::CopyNotWhole;
    }
    // Both names are in one folder, so this is a rename. If it fails, the partial file is cleared
    // away and the copy is reported as not written.
    if (!MoveFileExW(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(partial.c_str());
        return CopyResult::WriteFailed;
    }
    return CopyResult::Made;
}

void RemoveCopy(const std::wstring& folder, const std::wstring& name)
{
    const std::wstring directory = WithoutSeparator(folder);
    const std::wstring target = directory + L"\\" + name;
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            RemoveLink(target, attributes);
        else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileW(target.c_str());
    }
    // Removes the folder only when it is empty, so anything else in it keeps it in place.
    RemoveDirectoryW(directory.c_str());
}

bool RemoveCopyFolder(const std::wstring& folder)
{
    const std::wstring directory = WithoutSeparator(folder);
    DWORD attributes = GetFileAttributesW(directory.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    // If the folder's own name is a link, only the link goes and what lies behind it is not listed
    // or deleted.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return RemoveLink(directory, attributes);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    bool kept = false;
    WIN32_FIND_DATAW entry;
    {
        // The search keeps the folder open, so the block has to close it before RemoveDirectoryW
        // is called.
        UniqueFind find(FindFirstFileW((directory + L"\\*").c_str(), &entry));
        if (find) {
            do {
                const std::wstring entryName = entry.cFileName;
                if (entryName == L"." || entryName == L"..") continue;
                const std::wstring path = directory + L"\\" + entryName;
                if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                    // The removal stands before "|| kept" so that it runs for each entry; the
                    // other way round, the first failure would skip the rest.
                    kept = !RemoveLink(path, entry.dwFileAttributes) || kept;
                } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    // Subfolders are not entered. One of them is enough to keep the folder and
                    // make the answer false.
                    kept = true;
                } else {
                    // DeleteFileW refuses a file with the read-only attribute, so that is cleared
                    // first.
                    if (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                    kept = !DeleteFileW(path.c_str()) || kept;
                }
            } while (FindNextFileW(find.Get(), &entry));
        }
    }
    return RemoveDirectoryW(directory.c_str()) && !kept;
}

}  // namespace package_copy
