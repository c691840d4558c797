// The package's custom actions: the folder to act on, the folder rules
// before anything is written, and files in use at removal. Each entry point
// catches everything: an exception must not cross into msi.dll.
#include <windows.h>
#include <msi.h>
#include <msiquery.h>
#include <string>
#include <vector>
#include "FolderCheck.h"
#include "FolderFacts.h"
#include "FolderRules.h"
#include "EntryPoint.h"
#include "InstallerSession.h"

using folder_rules::Verdict;

namespace {

// The deferred actions' names in the package, which are also the names of
// the properties that hand them their data.
constexpr wchar_t kFinalCheckData[] = L"CheckInstallFolderFinal";
constexpr wchar_t kQueueData[] = L"QueueFilesInUse";

const wchar_t* ReasonText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Allowed: return L"";
    case Verdict::Empty: return L"インストール先のフォルダーが指定されていません。";
    case Verdict::NotFullPath:
        return L"インストール先には、ドライブ文字から始まるフルパスか、\\\\サーバー\\共有 の形のパスを指定してください。";
    case Verdict::PrefixForm: return L"インストール先に \\\\?\\ や \\\\.\\ で始まる形式は使えません。";
    case Verdict::BadName:
        return L"インストール先のパスに、デバイス名、ストリーム、使えない文字、または末尾のピリオドか空白があります。";
    case Verdict::DriveRoot: return L"ドライブのルートにはインストールできません。";
    case Verdict::WindowsFolder: return L"Windows フォルダーとその中にはインストールできません。";
    case Verdict::SystemRoot:
        return L"Program Files、Common Files、ProgramData、Users、ユーザー プロファイルのフォルダーそのものには"
               L"インストールできません。";
    case Verdict::Unresolved: return L"インストール先のフォルダーが実際にある場所を確かめられません。";
    case Verdict::ForeignFile:
        return L"インストール先に、この製品がインストールしたものではない同じ名前のファイルがあります。";
    case Verdict::OpenToOthers:
        return L"インストール先のフォルダーは管理者以外のユーザーも書き込めるため、使えません。";
    }
    return L"インストール先のフォルダーを使えません。";
}

void Refuse(MSIHANDLE session, Verdict verdict, const std::wstring& folder, const std::wstring& detail = {})
{
    std::wstring text = ReasonText(verdict);
    text += L" フォルダー: " + installer::ForMessage(folder);
    if (!detail.empty()) text += L" ファイル: " + installer::ForMessage(detail);
    text += L" 何も変更していません。";
    installer::ShowError(session, text);
}

std::wstring FolderOf(const std::wstring& keyPath)
{
    size_t cut = keyPath.find_last_of(L'\\');
    return cut == std::wstring::npos ? std::wstring{} : keyPath.substr(0, cut + 1);
}

std::wstring WithSeparator(std::wstring folder)
{
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

bool IsRemoval(MSIHANDLE session)
{
    std::wstring remove = installer::Property(session, L"REMOVE");
    return CompareStringOrdinal(remove.c_str(), -1, L"ALL", -1, TRUE) == CSTR_EQUAL;
}

std::vector<std::wstring> ProductCodes(const std::wstring& list)
{
    std::vector<std::wstring> codes;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(L';', start);
        std::wstring code = list.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!code.empty()) codes.push_back(code);
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return codes;
}

const installer::OurFile* ProgramFile(const std::vector<installer::OurFile>& files)
{
    for (const installer::OurFile& file : files)
        if (file.versioned) return &file;
    return nullptr;
}

// The removal's data: the folder, then each file's name and component.
void PrepareQueue(MSIHANDLE session, const std::wstring& folder, const std::vector<installer::OurFile>& files)
{
    std::vector<std::wstring> fields = {folder};
    for (const installer::OurFile& file : files) {
        fields.push_back(file.name);
        fields.push_back(file.componentId);
    }
    installer::SetProperty(session, kQueueData, installer::JoinFields(fields));
}

// A folder the package did not choose (registered for an older product, or
// remembered) is taken only if it passes the rules; otherwise it is named
// in the log and left.
bool TakeIfSound(MSIHANDLE session, const std::wstring& folder, const wchar_t* origin)
{
    folder_check::FolderCheck check =
        folder_check::CheckFolder(folder, folder_facts::GatherSystemFolders(), {folder_facts::AdministratorUserSid()});
    if (check.verdict != Verdict::Allowed) {
        installer::Log(session, std::wstring(origin) + L"のフォルダーは規則に合わないため使いません: " +
                                    installer::ForMessage(folder) + L" 理由: " + ReasonText(check.verdict));
        return false;
    }
    installer::SetProperty(session, L"INSTALLDIR", WithSeparator(check.normalPath));
    installer::Log(session, std::wstring(origin) + L"のフォルダーを使います: " + installer::ForMessage(check.normalPath));
    return true;
}

// Whether the file at `finalFilePath` (a final path, normalized) is where
// Windows Installer registered its component's key path, for one of
// `products` or for any product that holds the component.
bool IsOurInstalledFile(const std::wstring& finalFilePath, const installer::OurFile& file,
                        const std::vector<std::wstring>& products)
{
    std::vector<std::wstring> candidates = products;
    for (std::wstring& client : installer::ComponentClients(file.componentId)) candidates.push_back(std::move(client));
    for (const std::wstring& product : candidates) {
        std::wstring registered = installer::RegisteredKeyPath(product, file.componentId);
        if (registered.empty()) continue;
        folder_rules::NormalPath normal = folder_rules::Normalize(registered);
        if (normal.verdict != Verdict::Allowed) continue;
        folder_facts::FinalPath final = folder_facts::ResolveFinalPath(normal.path);
        if (final.exists && folder_rules::SamePath(folder_rules::Normalize(final.path).path, finalFilePath)) return true;
    }
    return false;
}

}  // namespace

extern "C" UINT __stdcall ChooseInstallFolder(MSIHANDLE session) noexcept
{
    // Never fails: a folder that cannot be taken leaves the default standing.
    return installer::Guarded(session, L"ChooseInstallFolder", ERROR_SUCCESS, [&]() -> UINT {
        std::vector<installer::OurFile> files = installer::ReadOurFiles(session);
        const installer::OurFile* program = ProgramFile(files);
        if (!program) {
            installer::Log(session, L"ChooseInstallFolder: パッケージにプログラムのファイルが見つかりません。");
            return ERROR_SUCCESS;
        }
        bool installed = !installer::Property(session, L"Installed").empty();
        if (installed) {
            // Repair and removal act where Windows Installer put the product.
            std::wstring keyPath =
                installer::RegisteredKeyPath(installer::Property(session, L"ProductCode"), program->componentId);
            if (!keyPath.empty()) {
                std::wstring folder = FolderOf(keyPath);
                installer::SetProperty(session, L"INSTALLDIR", folder);
                PrepareQueue(session, folder, files);
                installer::Log(session, L"インストール済みのフォルダーで続けます: " + installer::ForMessage(folder));
                return ERROR_SUCCESS;
            }
            installer::Log(session, L"インストール済みのフォルダーの登録が見つかりません。");
        } else {
            if (!installer::Property(session, L"INSTALLDIR").empty()) {
                installer::Log(session, L"コマンド ラインで指定されたフォルダーを使います。");
                return ERROR_SUCCESS;
            }
            for (const std::wstring& older : ProductCodes(installer::Property(session, L"OLDER_FOUND"))) {
                std::wstring keyPath = installer::RegisteredKeyPath(older, program->componentId);
                if (keyPath.empty()) continue;
                TakeIfSound(session, FolderOf(keyPath), L"以前のバージョン");
                return ERROR_SUCCESS;
            }
        }
        std::wstring remembered = installer::Property(session, L"REMEMBERED_FOLDER");
        if (!remembered.empty() && TakeIfSound(session, remembered, L"記録された") && installed)
            PrepareQueue(session, WithSeparator(installer::Property(session, L"INSTALLDIR")), files);
        return ERROR_SUCCESS;
    });
}

extern "C" UINT __stdcall CheckInstallFolder(MSIHANDLE session) noexcept
{
    return installer::Guarded(session, L"CheckInstallFolder", ERROR_INSTALL_FAILURE, [&]() -> UINT {
        std::wstring folder = installer::TargetPath(session, L"INSTALLDIR");
        std::vector<installer::OurFile> files = installer::ReadOurFiles(session);
        if (IsRemoval(session)) {
            // Removal is never refused; it only needs the folder for files in use.
            PrepareQueue(session, folder, files);
            installer::SetProperty(session, kFinalCheckData, L"");
            return ERROR_SUCCESS;
        }
        std::wstring administrator = folder_facts::AdministratorUserSid();
        folder_check::FolderCheck check =
            folder_check::CheckFolder(folder, folder_facts::GatherSystemFolders(), {administrator});
        if (check.verdict != Verdict::Allowed) {
            Refuse(session, check.verdict, folder);
            return ERROR_INSTALL_FAILURE;
        }
        if (check.exists) {
            std::vector<std::wstring> products = {installer::Property(session, L"ProductCode")};
            for (std::wstring& older : ProductCodes(installer::Property(session, L"OLDER_FOUND")))
                products.push_back(std::move(older));
            for (const installer::OurFile& file : files) {
                std::wstring path = check.finalPath + L"\\" + file.name;
                if (folder_facts::IsFile(path) && !IsOurInstalledFile(path, file, products)) {
                    Refuse(session, Verdict::ForeignFile, folder, file.name);
                    return ERROR_INSTALL_FAILURE;
                }
            }
        }
        installer::SetProperty(session, L"NEMUSUZU_NEW_FOLDER", check.exists ? L"" : L"1");
        std::vector<std::wstring> finalData = {folder, administrator};
        for (const installer::OurFile& file : files) finalData.push_back(file.name);
        installer::SetProperty(session, kFinalCheckData, installer::JoinFields(finalData));
        PrepareQueue(session, folder, files);
        installer::Log(session, L"インストール先のフォルダーを確かめました: " + installer::ForMessage(check.finalPath));
        return ERROR_SUCCESS;
    });
}

// What the immediate action left for a deferred one (the folder first), or
// nothing, which is logged: the immediate action did not run for this
// install, and there is nothing to check or queue.
static std::vector<std::wstring> DeferredFields(MSIHANDLE session, const std::wstring& action)
{
    std::vector<std::wstring> data = installer::SplitFields(installer::Property(session, L"CustomActionData"));
    if (!data.empty() && !data[0].empty()) return data;
    installer::Log(session, action + L": フォルダーが渡されていません。");
    return {};
}

extern "C" UINT __stdcall CheckInstallFolderFinal(MSIHANDLE session) noexcept
{
    return installer::Guarded(session, L"CheckInstallFolderFinal", ERROR_INSTALL_FAILURE, [&]() -> UINT {
        const std::vector<std::wstring> data = DeferredFields(session, L"CheckInstallFolderFinal");
        if (data.empty()) return ERROR_SUCCESS;
        const std::wstring& folder = data[0];
        std::vector<std::wstring> trusted = {data.size() > 1 ? data[1] : std::wstring{}};
        // Here the service itself opens the folder, as it will to write:
        // drives only the user saw are gone, redirection is its own.
        folder_check::FolderCheck check = folder_check::CheckFolder(folder, folder_facts::GatherSystemFolders(), trusted);
        if (check.verdict != Verdict::Allowed) {
            Refuse(session, check.verdict, folder);
            return ERROR_INSTALL_FAILURE;
        }
        installer::Log(session, L"書き込む直前にフォルダーを確かめました: " + installer::ForMessage(check.finalPath));
        return ERROR_SUCCESS;
    });
}

extern "C" UINT __stdcall QueueFilesInUse(MSIHANDLE session) noexcept
{
    return installer::Guarded(session, L"QueueFilesInUse", ERROR_INSTALL_FAILURE, [&]() -> UINT {
        const std::vector<std::wstring> data = DeferredFields(session, L"QueueFilesInUse");
        if (data.empty()) return ERROR_SUCCESS;
        std::wstring folder = WithSeparator(data[0]);
        std::wstring product = installer::Property(session, L"ProductCode");
        int queued = 0;
        for (size_t i = 1; i + 1 < data.size(); i += 2) {
            std::wstring path = folder + data[i];
            if (!folder_facts::IsFile(path)) continue;
            bool kept = false;
            for (const std::wstring& client : installer::ComponentClients(data[i + 1]))
                kept = kept || CompareStringOrdinal(client.c_str(), -1, product.c_str(), -1, TRUE) != CSTR_EQUAL;
            if (kept) {
                installer::Log(session, L"ほかの製品がまだ使っているファイルなので残します: " + installer::ForMessage(path));
                continue;
            }
            if (!MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
                installer::ShowError(session, L"使用中のファイルを再起動時の削除に登録できません: " +
                                                  installer::ForMessage(path));
                return ERROR_INSTALL_FAILURE;
            }
            installer::Log(session, L"使用中のファイルを再起動時に削除します: " + installer::ForMessage(path));
            ++queued;
        }
        if (queued == 0) return ERROR_SUCCESS;
        // Removed at restart only if it is empty by then; a failure leaves the folder.
        MoveFileExW(data[0].c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        UINT asked = MsiSetMode(session, MSIRUNMODE_REBOOTATEND, TRUE);
        installer::Log(session, asked == ERROR_SUCCESS ? L"再起動を求めます。"
                                                       : L"再起動を求められませんでした: " + std::to_wstring(asked));
        return ERROR_SUCCESS;
    });
}
