// The package's custom actions: the folder to act on, the folder rules
// before anything is written, and files in use at removal. Each entry point
// catches everything: an exception must not cross into msi.dll.
#include <windows.h>
#include <msi.h>
#include <msiquery.h>
#include <algorithm>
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
constexpr wchar_t kClearData[] = L"ClearQueuedDeletes";
// Set when a repair or removal finds no one folder where Windows Installer
// registered the product (or only one the place rules refuse): the
// registered folders, for the repair's refusal.
constexpr wchar_t kUnsettledFolders[] = L"NEMUSUZU_UNSETTLED_FOLDERS";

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
    case Verdict::AncestorOpenToOthers:
        return L"インストール先の上のフォルダーは、管理者以外のユーザーも削除、名前の変更またはアクセス権の変更が"
               L"できるため、使えません。";
    }
    return L"インストール先のフォルダーを使えません。";
}

void Refuse(MSIHANDLE session, Verdict verdict, const std::wstring& folder, const std::wstring& detail = {})
{
    std::wstring text = ReasonText(verdict);
    text += L" フォルダー: " + installer::ForMessage(folder);
    if (!detail.empty())
        text += (verdict == Verdict::AncestorOpenToOthers ? L" 上のフォルダー: " : L" ファイル: ") +
                installer::ForMessage(detail);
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

// The products whose files count as ours: this one and the older ones it replaces.
std::vector<std::wstring> OurProducts(MSIHANDLE session)
{
    std::vector<std::wstring> products = {installer::Property(session, L"ProductCode")};
    for (std::wstring& older : ProductCodes(installer::Property(session, L"OLDER_FOUND")))
        products.push_back(std::move(older));
    return products;
}

// The first of our files' names in the folder (a final path, normalized)
// that is a file this product did not install there and that is not this
// package's own bytes; empty when none is.
std::wstring ForeignFileIn(MSIHANDLE session, const std::wstring& finalPath, const std::vector<installer::OurFile>& files)
{
    const std::vector<std::wstring> products = OurProducts(session);
    for (const installer::OurFile& file : files) {
        std::wstring path = finalPath + L"\\" + file.name;
        // A file byte for byte this package's, left by an interrupted
        // install or removal (or an in-use one, before the restart), is ours.
        if (folder_facts::IsFile(path) && !IsOurInstalledFile(path, file, products) &&
            !installer::IsPackagesOwnBytes(path, file))
            return file.name;
    }
    return {};
}

// A folder the package did not choose (registered for an older product, or
// remembered) is taken only if it passes every rule, the one on foreign
// files included; otherwise it is named in the log and left.
bool TakeIfSound(MSIHANDLE session, const std::wstring& folder, const wchar_t* origin,
                 const std::vector<installer::OurFile>& files)
{
    folder_check::FolderCheck check = folder_check::CheckFolder(
        folder, folder_facts::GatherSystemFolders(), folder_facts::TrustedWriters(folder_facts::AdministratorUserSid()));
    if (check.verdict == Verdict::Allowed && check.exists && !ForeignFileIn(session, check.finalPath, files).empty())
        check.verdict = Verdict::ForeignFile;
    if (check.verdict != Verdict::Allowed) {
        installer::Log(session, std::wstring(origin) + L"フォルダーは規則に合わないため使いません: " +
                                    installer::ForMessage(folder) + L" 理由: " + ReasonText(check.verdict));
        return false;
    }
    installer::SetProperty(session, L"INSTALLDIR", WithSeparator(check.normalPath));
    installer::Log(session, std::wstring(origin) + L"フォルダーを使います: " + installer::ForMessage(check.normalPath));
    return true;
}

// The folders in which Windows Installer registered this product's
// components (each file's, whether or not the file is still there, and the
// folder lock's), each once.
std::vector<std::wstring> RegisteredFolders(MSIHANDLE session, const std::vector<installer::OurFile>& files)
{
    const std::wstring product = installer::Property(session, L"ProductCode");
    std::vector<std::wstring> paths;
    for (const installer::OurFile& file : files)
        paths.push_back(FolderOf(installer::RegisteredKeyPath(product, file.componentId, true)));
    const std::wstring lock = installer::FolderLockComponent(session);
    if (!lock.empty()) paths.push_back(installer::RegisteredKeyPath(product, lock, true));
    std::vector<std::wstring> folders;
    for (const std::wstring& path : paths) {
        if (path.empty()) continue;
        folder_rules::NormalPath normal = folder_rules::Normalize(path);
        std::wstring folder = normal.verdict == Verdict::Allowed ? normal.path : path;
        bool known = false;
        for (const std::wstring& seen : folders) known = known || folder_rules::SamePath(seen, folder);
        if (!known) folders.push_back(folder);
    }
    return folders;
}

// Whether the place rules (the Windows folder, a root, a profile, the
// path's form) refuse a registered folder. Who may write there does not
// count at removal, and a folder that cannot be found holds nothing.
bool PlaceRefused(const std::wstring& folder)
{
    const Verdict verdict = folder_check::CheckFolder(folder, folder_facts::GatherSystemFolders(),
                                                      folder_facts::TrustedWriters(folder_facts::AdministratorUserSid()))
                                .verdict;
    return verdict != Verdict::Allowed && verdict != Verdict::OpenToOthers &&
           verdict != Verdict::AncestorOpenToOthers && verdict != Verdict::Unresolved;
}

std::wstring Listed(const std::vector<std::wstring>& folders)
{
    std::wstring text;
    for (const std::wstring& folder : folders) text += (text.empty() ? L"" : L"、") + installer::ForMessage(folder);
    return text.empty() ? L"(なし)" : text;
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
            // Repair and removal act only where Windows Installer registered
            // the product: never on a remembered folder.
            std::vector<std::wstring> registered = RegisteredFolders(session, files);
            if (registered.size() == 1 && !PlaceRefused(registered[0])) {
                std::wstring folder = WithSeparator(registered[0]);
                installer::SetProperty(session, L"INSTALLDIR", folder);
                PrepareQueue(session, folder, files);
                installer::Log(session, L"インストール済みのフォルダーで続けます: " + installer::ForMessage(folder));
                return ERROR_SUCCESS;
            }
            // No one folder to act on: the removal takes the registration
            // only, as INSTALLDIR names a folder that does not exist, and
            // a repair is refused.
            installer::SetProperty(session, kUnsettledFolders, Listed(registered));
            installer::SetProperty(session, L"INSTALLDIR",
                                   installer::Property(session, L"TempFolder") + L"Nemusuzu-nothing-installed-" +
                                       installer::Property(session, L"ProductCode") + L"\\");
            installer::Log(session, std::wstring(registered.size() == 1
                                                     ? L"登録されたフォルダーは使えない場所のため"
                                                     : L"登録されたフォルダーが一つに決まらないため") +
                                        L"、どのフォルダーのファイルも削除しません。登録されたフォルダー: " +
                                        Listed(registered));
            return ERROR_SUCCESS;
        }
        if (!installer::Property(session, L"INSTALLDIR").empty()) {
            installer::Log(session, L"コマンド ラインで指定されたフォルダーを使います。");
            return ERROR_SUCCESS;
        }
        for (const std::wstring& older : ProductCodes(installer::Property(session, L"OLDER_FOUND"))) {
            std::wstring keyPath = installer::RegisteredKeyPath(older, program->componentId);
            if (keyPath.empty()) continue;
            TakeIfSound(session, FolderOf(keyPath), L"以前のバージョンの", files);
            return ERROR_SUCCESS;
        }
        std::wstring remembered = installer::Property(session, L"REMEMBERED_FOLDER");
        if (!remembered.empty()) TakeIfSound(session, remembered, L"記録された", files);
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
            installer::SetProperty(session, kClearData, L"");
            return ERROR_SUCCESS;
        }
        std::wstring unsettled = installer::Property(session, kUnsettledFolders);
        if (!unsettled.empty()) {
            installer::ShowError(session, L"この製品が登録されたフォルダーが一つに決まらないか、使えない場所のため、"
                                          L"修復できません。登録されたフォルダー: " + unsettled +
                                          L" 何も変更していません。");
            return ERROR_INSTALL_FAILURE;
        }
        std::wstring administrator = folder_facts::AdministratorUserSid();
        folder_check::FolderCheck check = folder_check::CheckFolder(folder, folder_facts::GatherSystemFolders(),
                                                                    folder_facts::TrustedWriters(administrator));
        if (check.verdict != Verdict::Allowed) {
            Refuse(session, check.verdict, folder, check.refusedAncestor);
            return ERROR_INSTALL_FAILURE;
        }
        if (check.exists) {
            std::wstring foreign = ForeignFileIn(session, check.finalPath, files);
            if (!foreign.empty()) {
                Refuse(session, Verdict::ForeignFile, folder, foreign);
                return ERROR_INSTALL_FAILURE;
            }
        }
        // The lock goes on a folder this install makes, and again on one an
        // older version made (its lock's component registered there): that
        // version's removal, inside this upgrade, may take the emptied
        // folder, and InstallFiles would make it again with the parent's list.
        bool made = !check.exists;
        const std::wstring lock = installer::FolderLockComponent(session);
        for (const std::wstring& older : ProductCodes(installer::Property(session, L"OLDER_FOUND"))) {
            std::wstring locked = lock.empty() ? std::wstring{} : installer::RegisteredKeyPath(older, lock, true);
            folder_rules::NormalPath normal = folder_rules::Normalize(locked);
            if (!locked.empty() && normal.verdict == Verdict::Allowed &&
                folder_rules::SamePath(folder_rules::Normalize(folder_facts::ResolveFinalPath(normal.path).path).path,
                                       check.finalPath))
                made = true;
        }
        installer::SetProperty(session, L"NEMUSUZU_NEW_FOLDER", made ? L"1" : L"");
        std::vector<std::wstring> finalData = {folder, administrator};
        for (const installer::OurFile& file : files) finalData.push_back(file.name);
        installer::SetProperty(session, kFinalCheckData, installer::JoinFields(finalData));
        std::vector<std::wstring> clearData = {folder, check.finalPath};
        for (const installer::OurFile& file : files) clearData.push_back(file.name);
        installer::SetProperty(session, kClearData, installer::JoinFields(clearData));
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
        std::vector<std::wstring> trusted = folder_facts::TrustedWriters(data.size() > 1 ? data[1] : std::wstring{});
        // Here the service itself opens the folder, as it will to write:
        // drives only the user saw are gone, redirection is its own.
        folder_check::FolderCheck check = folder_check::CheckFolder(folder, folder_facts::GatherSystemFolders(), trusted);
        if (check.verdict != Verdict::Allowed) {
            Refuse(session, check.verdict, folder, check.refusedAncestor);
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

// The restart's queue (PendingFileRenameOperations): pairs of a source and
// a target, each "\\??\\"-prefixed, an empty target for a delete. Windows
// Installer is not documented to clear a delete that another program (or
// an earlier in-use removal) queued for a file it installs; carried out at
// the restart, it would take the new file. Those deletes go, and every
// other entry stays as it was, character for character.
extern "C" UINT __stdcall ClearQueuedDeletes(MSIHANDLE session) noexcept
{
    return installer::Guarded(session, L"ClearQueuedDeletes", ERROR_INSTALL_FAILURE, [&]() -> UINT {
        const std::vector<std::wstring> data = DeferredFields(session, L"ClearQueuedDeletes");
        if (data.size() < 2) return ERROR_SUCCESS;
        std::vector<std::wstring> ours;
        for (size_t i = 2; i < data.size(); ++i)
            for (const std::wstring& folder : {data[0], data[1]})
                if (!folder.empty()) ours.push_back(WithSeparator(folder) + data[i]);
        auto isOurs = [&](std::wstring_view source) {
            constexpr std::wstring_view prefix = L"\\??\\";
            if (source.substr(0, prefix.size()) == prefix) source.remove_prefix(prefix.size());
            for (const std::wstring& path : ours)
                if (folder_rules::SamePath(source, path)) return true;
            return false;
        };

        HKEY key = nullptr;
        constexpr wchar_t sessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
        constexpr wchar_t value[] = L"PendingFileRenameOperations";
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, sessionManager, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            return ERROR_SUCCESS;
        struct KeyCloser {
            HKEY key;
            ~KeyCloser() { RegCloseKey(key); }
        } closer{key};
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(key, value, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_MULTI_SZ)
            return ERROR_SUCCESS;
        std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
            return ERROR_SUCCESS;
        text.resize(size / sizeof(wchar_t));
        // The strings, each with its end; a removal's empty target counts,
        // so the pairs are counted, not ended at the first empty string.
        std::vector<std::wstring_view> items;
        std::wstring_view rest = text;
        while (!rest.empty() && !(rest.size() == 1 && rest[0] == L'\0')) {
            size_t end = rest.find(L'\0');
            if (end == std::wstring_view::npos) end = rest.size();
            items.push_back(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        std::wstring kept;
        int cleared = 0;
        for (size_t i = 0; i < items.size(); i += 2) {
            const bool isDelete = i + 1 >= items.size() || items[i + 1].empty();
            if (isDelete && isOurs(items[i])) {
                installer::Log(session, L"再起動時の削除の登録を取り消します: " + installer::ForMessage(std::wstring(items[i])));
                ++cleared;
                continue;
            }
            kept.append(items[i]).push_back(L'\0');
            if (i + 1 < items.size()) kept.append(items[i + 1]).push_back(L'\0');
        }
        if (cleared == 0) return ERROR_SUCCESS;
        LONG written;
        if (kept.empty()) {
            written = RegDeleteValueW(key, value);
        } else {
            kept.push_back(L'\0');
            written = RegSetValueExW(key, value, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(kept.data()),
                                     static_cast<DWORD>(kept.size() * sizeof(wchar_t)));
        }
        if (written != ERROR_SUCCESS) {
            installer::ShowError(session, L"再起動時の削除の登録を取り消せません: " + std::to_wstring(written));
            return ERROR_INSTALL_FAILURE;
        }
        return ERROR_SUCCESS;
    });
}
