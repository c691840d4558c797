/*
 * Wraps the Windows Installer calls the setup actions make: reading strings, writing to the log,
 * querying the package's tables and looking up registered components. Properties, record fields
 * and target paths go through one two-call reader, which logs a failure and answers with an empty
 * string, so the result alone does not tell a failure from an unset value. ReadOurFiles collects
 * names, component ids and hashes from the tables, and IsPackagesOwnBytes compares a file on disk
 * with one such entry. JoinFields and SplitFields pack several values into one string and take
 * them apart again.
 */
#include "InstallerSession.h"
#include <algorithm>
#include <cwchar>
#include <cstdio>
#include <msiquery.h>
#include "MsiHandles.h"

namespace installer {
namespace {

void Message(MSIHANDLE session, INSTALLMESSAGE kind, std::wstring_view text)
{
    UniqueMsiHandle record(MsiCreateRecord(1));
    if (!record) return;
    // The API needs a terminated string, which a string_view does not promise, hence the copy.
    std::wstring line(text);
    // Field 0 is the line's template: "[1]" names the one field, whose text
    // Windows Installer copies as it is.
    MsiRecordSetStringW(record.Get(), 0, L"[1]");
    MsiRecordSetStringW(record.Get(), 1, line.c_str());
    MsiProcessMessage(session, kind, record.Get());
}

// Windows Installer's string getters all answer alike: asked with no room,
// ERROR_MORE_DATA and the length without the terminator; asked again with
// room, the text. `get(buffer, &length)` is one such call; `what` names the
// value in the log line when it fails, and the value is then empty.
template <class Get>
std::wstring ReadString(MSIHANDLE session, std::wstring_view what, Get get)
{
    DWORD length = 0;
    wchar_t empty[1] = L"";
    UINT result = get(empty, &length);
    if (result == ERROR_MORE_DATA) {
        // For "abc" the first call sets length to 3. The buffer gets 4 characters, length is
        // raised to 4 to count the terminator, and the second call sets it back to 3, so the
        // resize drops the terminator.
        std::wstring value(length + 1, L'\0');
        ++length;
        result = get(value.data(), &length);
        if (result == ERROR_SUCCESS) {
            value.resize(length);
            return value;
        }
    }
    // The code shown is that of the last call made, whether that asked for the length or for the
    // text.
    Log(session, std::wstring(what) + L" を読めませんでした (エラー " + std::to_wstring(result) + L")。");
    return {};
}

// "SHORT~1.EXE|Long name.exe": the long name is the one in the folder.
std::wstring LongName(const std::wstring& fileName)
{
    size_t bar = fileName.find(L'|');
    return bar == std::wstring::npos ? fileName : fileName.substr(bar + 1);
}

}  // namespace

std::wstring RecordString(MSIHANDLE session, MSIHANDLE record, UINT field, std::wstring_view what)
{
    return ReadString(session, what,
                      [&](wchar_t* buffer, DWORD* length) { return MsiRecordGetStringW(record, field, buffer, length); });
}


std::wstring Property(MSIHANDLE session, const wchar_t* name)
{
    return ReadString(session, std::wstring(L"プロパティ ") + name,
                      [&](wchar_t* buffer, DWORD* length) { return MsiGetPropertyW(session, name, buffer, length); });
}

void SetProperty(MSIHANDLE session, const wchar_t* name, std::wstring_view value)
{
    std::wstring text(value);
    MsiSetPropertyW(session, name, text.c_str());
}

std::wstring TargetPath(MSIHANDLE session, const wchar_t* folder)
{
    return ReadString(session, std::wstring(L"フォルダー ") + folder + L" の場所",
                      [&](wchar_t* buffer, DWORD* length) { return MsiGetTargetPathW(session, folder, buffer, length); });
}

void Log(MSIHANDLE session, std::wstring_view text) { Message(session, INSTALLMESSAGE_INFO, text); }

void ShowError(MSIHANDLE session, std::wstring_view text)
{
    Log(session, text);
    // The message kind and the message box flags share one number; the cast is needed because
    // joining them gives an integer, not an INSTALLMESSAGE.
    Message(session, INSTALLMESSAGE(INSTALLMESSAGE_ERROR | MB_OK | MB_ICONERROR), text);
}

// The full-width brackets are only for reading: a path that had brackets no longer names its
// folder afterwards, so the result must not be used to open anything.
std::wstring ForMessage(std::wstring_view path)
{
    std::wstring text(path);
    for (wchar_t& c : text) {
        if (c == L'[') c = L'\uFF3B';
        if (c == L']') c = L'\uFF3D';
    }
    return text;
}

std::vector<OurFile> ReadOurFiles(MSIHANDLE session)
{
    std::vector<OurFile> files;
    UniqueMsiHandle database(MsiGetActiveDatabase(session));
    // A deferred action cannot reach the package's database, so this has to run in an immediate
    // one. The empty list looks the same as that of a package without files.
    if (!database) return files;
    UniqueMsiHandle view;
    // The loop below reads these columns by position, 1 to 4, so the order must change in both
    // places together.
    if (MsiDatabaseOpenViewW(database.Get(),
                             L"SELECT `File`.`FileName`, `File`.`Version`, `Component`.`ComponentId`, `File`.`File` "
                             L"FROM `File`, `Component` WHERE `File`.`Component_` = `Component`.`Component`",
                             view.Receive()) != ERROR_SUCCESS ||
        MsiViewExecute(view.Get(), 0) != ERROR_SUCCESS)
        return files;
    // Read once and given to each versioned file, so the hash fits only while the package has a
    // single one.
    const std::wstring programHash = Property(session, L"NemusuzuProgramHash");
    for (;;) {
        UniqueMsiHandle record;
        if (MsiViewFetch(view.Get(), record.Receive()) != ERROR_SUCCESS) break;
        OurFile file;
        file.name = LongName(RecordString(session, record.Get(), 1, L"File.FileName"));
        file.versioned = !RecordString(session, record.Get(), 2, L"File.Version").empty();
        file.componentId = RecordString(session, record.Get(), 3, L"Component.ComponentId");
        const std::wstring key = RecordString(session, record.Get(), 4, L"File.File");
        if (file.versioned) {
            int parts[4];
            // All four numbers must be read. "5;-6;7" gives three, hashKnown stays false, and
            // IsPackagesOwnBytes then accepts no file for this entry.
            if (swscanf(programHash.c_str(), L"%d;%d;%d;%d", &parts[0], &parts[1], &parts[2], &parts[3]) == 4) {
                std::copy(parts, parts + 4, file.hash.begin());
                file.hashKnown = true;
            }
        } else {
            // MsiFileHash has rows for unversioned files only, keyed by File.File. The key goes in
            // through the '?' of the query, so it needs no quoting.
            UniqueMsiHandle hashView, hashRecord, query(MsiCreateRecord(1));
            MsiRecordSetStringW(query.Get(), 1, key.c_str());
            if (MsiDatabaseOpenViewW(database.Get(),
                                     L"SELECT `HashPart1`, `HashPart2`, `HashPart3`, `HashPart4` FROM `MsiFileHash` "
                                     L"WHERE `File_` = ?",
                                     hashView.Receive()) == ERROR_SUCCESS &&
                MsiViewExecute(hashView.Get(), query.Get()) == ERROR_SUCCESS &&
                MsiViewFetch(hashView.Get(), hashRecord.Receive()) == ERROR_SUCCESS) {
                // Record fields count from 1 and the array from 0.
                for (UINT part = 0; part < 4; ++part)
                    file.hash[part] = MsiRecordGetInteger(hashRecord.Get(), part + 1);
                file.hashKnown = true;
            }
        }
        files.push_back(std::move(file));
    }
    return files;
}

bool IsPackagesOwnBytes(const std::wstring& path, const OurFile& file)
{
    // Without a known hash nothing can be shown to be the package's own, so the answer is no, as
    // it is for a file that cannot be read.
    if (!file.hashKnown) return false;
    MSIFILEHASHINFO info{};
    // MsiGetFileHashW refuses a structure whose size is not filled in.
    info.dwFileHashInfoSize = sizeof info;
    if (MsiGetFileHashW(path.c_str(), 0, &info) != ERROR_SUCCESS) return false;
    // The API gives unsigned parts and the tables signed ones: 0xFFFFFFFE has to become -2 before
    // the two can be equal.
    for (size_t part = 0; part < 4; ++part)
        if (static_cast<int>(info.dwData[part]) != file.hash[part]) return false;
    return true;
}

std::wstring FolderLockComponent(MSIHANDLE session)
{
    UniqueMsiHandle database(MsiGetActiveDatabase(session));
    UniqueMsiHandle view;
    UniqueMsiHandle record;
    // Each step needs the handle from the one before, and || stops at the first that fails. Only
    // the first row is used.
    if (!database ||
        MsiDatabaseOpenViewW(database.Get(),
                             L"SELECT `Component`.`ComponentId` FROM `CreateFolder`, `Component` "
                             L"WHERE `CreateFolder`.`Component_` = `Component`.`Component` "
                             L"AND `CreateFolder`.`Directory_` = 'INSTALLDIR'",
                             view.Receive()) != ERROR_SUCCESS ||
        MsiViewExecute(view.Get(), 0) != ERROR_SUCCESS || MsiViewFetch(view.Get(), record.Receive()) != ERROR_SUCCESS)
        return {};
    return RecordString(session, record.Get(), 1, L"Component.ComponentId");
}

std::wstring RegisteredKeyPath(const std::wstring& productCode, const std::wstring& componentId, bool evenIfMissing)
{
    // A key file that is gone gives INSTALLSTATE_ABSENT, with the registered
    // path still in the buffer.
    auto wanted = [&](INSTALLSTATE state) {
        return state == INSTALLSTATE_LOCAL || (evenIfMissing && state == INSTALLSTATE_ABSENT);
    };
    // Two calls as in ReadString, but they answer with a component state instead of an error code,
    // so both answers are checked for the state.
    DWORD length = 0;
    INSTALLSTATE state = MsiGetComponentPathW(productCode.c_str(), componentId.c_str(), nullptr, &length);
    if (!wanted(state) && state != INSTALLSTATE_SOURCE) return {};
    std::wstring path(length + 1, L'\0');
    ++length;
    state = MsiGetComponentPathW(productCode.c_str(), componentId.c_str(), path.data(), &length);
    if (!wanted(state)) return {};
    // The reported length is kept within the buffer, and wcsnlen then cuts at the first
    // terminator, so no stray null character stays in the path.
    path.resize(std::min<size_t>(length, path.size()));
    path.resize(wcsnlen(path.c_str(), path.size()));
    return path;
}

std::vector<std::wstring> ComponentClients(const std::wstring& componentId)
{
    std::vector<std::wstring> clients;
    // MsiEnumClientsW wants the index to start at 0 and rise by one with each call. A component
    // without clients fails at once and gives an empty list.
    for (DWORD index = 0;; ++index) {
        // A product code is 38 characters with its braces, plus the terminator.
        wchar_t product[39] = L"";
        if (MsiEnumClientsW(componentId.c_str(), index, product) != ERROR_SUCCESS) break;
        clients.emplace_back(product);
    }
    return clients;
}

std::wstring JoinFields(const std::vector<std::wstring>& fields)
{
    // Empty fields keep their place: "a", "" and "b" become "a||b", and SplitFields gives three
    // fields back.
    std::wstring data;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) data += L'|';
        data += fields[i];
    }
    return data;
}

std::vector<std::wstring> SplitFields(std::wstring_view data)
{
    std::vector<std::wstring> fields;
    // No fields and one empty field both join to an empty string, which is read back as no fields.
    if (data.empty()) return fields;
    for (;;) {
        size_t bar = data.find(L'|');
        fields.emplace_back(data.substr(0, bar));
        if (bar == std::wstring_view::npos) break;
        data.remove_prefix(bar + 1);
    }
    return fields;
}

}  // namespace installer
