// The package's actions for its own copy: checked before anything runs,
// made as the service (deferred, not impersonated) with a roll-back, and
// taken away with the product. Each entry point catches everything: an
// exception must not cross into msi.dll.
#include <windows.h>
#include <msi.h>
#include <msiquery.h>
#include <string>
#include <vector>
#include "FolderFacts.h"
#include "EntryPoint.h"
#include "InstallerSession.h"
#include "PackageCopy.h"

namespace {

// The deferred actions' names in the package, which are also the names of
// the properties that hand them their data.
constexpr wchar_t kCopyData[] = L"CopyPackage";
constexpr wchar_t kRollbackData[] = L"RollbackPackageCopy";
// Set by the package (a type 51 action): this package code's folder in the
// package cache; and the descriptor that each level of it is made with.
constexpr wchar_t kCopyFolder[] = L"PackageCopyFolder";
constexpr wchar_t kFolderSddl[] = L"ProtectedFolderSddl";
// Set here when the copy will be made; the source list and the deferred
// actions are conditioned on it.
constexpr wchar_t kCopyChecked[] = L"PackageCopyChecked";

std::wstring WithoutSeparator(std::wstring path)
{
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

// The name the package was started as: the source list records it as
// PackageName, and Windows looks for that name in each source folder.
std::wstring FileNameOf(const std::wstring& path)
{
    size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// What the package handed a deferred action, field by field.
std::vector<std::wstring> ActionData(MSIHANDLE session)
{
    return installer::SplitFields(installer::Property(session, L"CustomActionData"));
}

const wchar_t* LevelText(package_copy::Level level)
{
    switch (level) {
    case package_copy::Level::NotAFolder: return L"フォルダーの場所にファイルがあります。";
    case package_copy::Level::ForeignOwner: return L"SYSTEM と Administrators 以外が所有するフォルダーです。";
    default: return L"フォルダーを作れません。";
    }
}

const wchar_t* CopyText(package_copy::CopyResult result)
{
    switch (result) {
    case package_copy::CopyResult::NotAFileThere: return L"写しの名前の場所に、ファイルではないものがあります。";
    case package_copy::CopyResult::SourceUnreadable: return L"元のパッケージを読めません。";
    case package_copy::CopyResult::CopyNotWhole: return L"書いた写しがパッケージ全体ではありません。";
    default: return L"写しを書けません。";
    }
}

}  // namespace

extern "C" UINT __stdcall PreparePackageCopy(MSIHANDLE session) noexcept
{
    // Never fails: without a whole package to copy, the install goes on
    // without a copy, and says so in the log.
    return installer::Guarded(session, L"PreparePackageCopy", ERROR_SUCCESS, [&]() -> UINT {
        if (!installer::Property(session, L"Installed").empty()) return ERROR_SUCCESS;
        const std::wstring source = installer::Property(session, L"OriginalDatabase");
        const std::wstring code = installer::Property(session, L"PackageCode");
        const std::wstring folder = WithoutSeparator(installer::Property(session, kCopyFolder));
        const std::wstring base = installer::Property(session, L"CommonAppDataFolder");
        const std::wstring sddl = installer::Property(session, kFolderSddl);
        const std::wstring name = FileNameOf(source);
        if (source.empty() || code.empty() || folder.empty() || base.empty() || sddl.empty() || name.empty()) {
            installer::Log(session, L"パッケージの写しを作りません: 元のパッケージか写しのフォルダーが分かりません。");
            return ERROR_SUCCESS;
        }
        // A repair or removal by product code runs Windows' cached copy,
        // which has no cabinet: only the package itself is copied.
        const package_copy::Origin origin = package_copy::CheckOrigin(session, source, code);
        if (origin != package_copy::Origin::Whole) {
            installer::Log(session, std::wstring(L"パッケージの写しを作りません: ") + package_copy::OriginText(origin) +
                                        L" パッケージ: " + installer::ForMessage(source));
            return ERROR_SUCCESS;
        }
        installer::SetProperty(session, kCopyData,
                               installer::JoinFields({source, base, folder, name, code, sddl,
                                                      folder_facts::AdministratorUserSid()}));
        installer::SetProperty(session, kRollbackData, installer::JoinFields({folder, name}));
        installer::SetProperty(session, kCopyChecked, L"1");
        installer::Log(session, L"パッケージの写しを作ります: " + installer::ForMessage(folder + L"\\" + name));
        return ERROR_SUCCESS;
    });
}

extern "C" UINT __stdcall CopyPackage(MSIHANDLE session) noexcept
{
    return installer::Guarded(session, L"CopyPackage", ERROR_INSTALL_FAILURE, [&]() -> UINT {
        const std::vector<std::wstring> data = ActionData(session);
        if (data.size() != 7) {
            installer::Log(session, L"CopyPackage: 写しの情報が渡されていません。");
            return ERROR_SUCCESS;
        }
        const std::wstring &source = data[0], &base = data[1], &folder = data[2], &name = data[3], &code = data[4],
                           &sddl = data[5], &administrator = data[6];
        const package_copy::FolderResult made = package_copy::MakeProtectedFolder(base, folder, sddl, {administrator});
        if (!made.made) {
            installer::ShowError(session, std::wstring(L"パッケージの写しのフォルダーを使えません。") +
                                              LevelText(made.why) + L" フォルダー: " +
                                              installer::ForMessage(made.refused));
            return ERROR_INSTALL_FAILURE;
        }
        const package_copy::CopyResult copied = package_copy::CopyInto(session, source, folder, name, code);
        if (copied != package_copy::CopyResult::Made) {
            installer::ShowError(session, std::wstring(L"パッケージの写しを作れません。") + CopyText(copied) +
                                              L" 写し: " + installer::ForMessage(folder + L"\\" + name));
            return ERROR_INSTALL_FAILURE;
        }
        installer::Log(session, L"パッケージの写しを作りました: " + installer::ForMessage(folder + L"\\" + name));
        return ERROR_SUCCESS;
    });
}

extern "C" UINT __stdcall RollbackPackageCopy(MSIHANDLE session) noexcept
{
    return installer::Guarded(session, L"RollbackPackageCopy", ERROR_SUCCESS, [&]() -> UINT {
        const std::vector<std::wstring> data = ActionData(session);
        if (data.size() == 2 && !data[0].empty() && !data[1].empty()) package_copy::RemoveCopy(data[0], data[1]);
        return ERROR_SUCCESS;
    });
}

extern "C" UINT __stdcall RemovePackageCopy(MSIHANDLE session) noexcept
{
    // Never fails: a copy that cannot go is logged, and the product still
    // leaves.
    return installer::Guarded(session, L"RemovePackageCopy", ERROR_SUCCESS, [&]() -> UINT {
        const std::vector<std::wstring> data = ActionData(session);
        const std::wstring folder = data.size() == 2 ? WithoutSeparator(data[0]) : std::wstring{};
        // Only a folder named as this package code is this package's copy.
        if (folder.empty() ||
            CompareStringOrdinal(FileNameOf(folder).c_str(), -1, data[1].c_str(), -1, TRUE) != CSTR_EQUAL) {
            installer::Log(session, L"RemovePackageCopy: 写しのフォルダーが渡されていません。");
            return ERROR_SUCCESS;
        }
        if (package_copy::RemoveCopyFolder(folder))
            installer::Log(session, L"パッケージの写しを削除しました: " + installer::ForMessage(folder));
        else
            installer::Log(session, L"パッケージの写しのフォルダーを削除できませんでした: " + installer::ForMessage(folder));
        return ERROR_SUCCESS;
    });
}
