// The folder rules' facts as Wine gives them, and the rules on them: the
// system's folders, final paths through a link, an 8.3 name and the 32-bit
// redirection, access lists read from real folders. The fixtures lie inside
// the prefix's drive C: (run-with-fixtures.sh makes them): a link there
// resolves to C:\windows, as a link elsewhere would not.
#include <gtest/gtest.h>
#include <windows.h>
#include <msi.h>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include "FolderCheck.h"
#include "FolderFacts.h"
#include "FolderRules.h"
#include "ProductFacts.h"

namespace {

using folder_rules::Verdict;

std::wstring Fixture(const wchar_t* name)
{
    const wchar_t* root = _wgetenv(L"NEMUSUZU_SETUPACTIONS_FIXTURES");
    return root ? std::wstring(root) + L"\\" + name : std::wstring();
}

// Outside drive C: (under Z:), where a link is no longer a path on C:.
std::wstring Outside(const wchar_t* name)
{
    const wchar_t* root = _wgetenv(L"NEMUSUZU_SETUPACTIONS_OUTSIDE");
    return root ? std::wstring(root) + L"\\" + name : std::wstring();
}

// C: by another name: a second drive letter, and a network share.
std::wstring OtherName(const wchar_t* variable, const wchar_t* path)
{
    const wchar_t* root = _wgetenv(variable);
    return root ? std::wstring(root) + path : std::wstring();
}
std::wstring OnDrive(const wchar_t* path) { return OtherName(L"NEMUSUZU_SETUPACTIONS_DRIVE", path); }
std::wstring OnShare(const wchar_t* path) { return OtherName(L"NEMUSUZU_SETUPACTIONS_SHARE", path); }

std::wstring ShortForm(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH];
    DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    return length && length < MAX_PATH ? buffer : L"";
}

bool Contains(const std::vector<std::wstring>& list, const wchar_t* path)
{
    for (const std::wstring& item : list)
        if (folder_rules::SamePath(item, path)) return true;
    return false;
}

bool Contains(const std::vector<folder_rules::FileIdentity>& list, const wchar_t* path)
{
    std::optional<folder_rules::FileIdentity> identity = folder_facts::IdentityOf(path);
    if (!identity) return false;
    for (const folder_rules::FileIdentity& item : list)
        if (item == *identity) return true;
    return false;
}

class FolderFactsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Fixture(L"").empty()) << "NEMUSUZU_SETUPACTIONS_FIXTURES is not set";
        ASSERT_FALSE(Outside(L"").empty()) << "NEMUSUZU_SETUPACTIONS_OUTSIDE is not set";
        ASSERT_FALSE(OnDrive(L"").empty()) << "NEMUSUZU_SETUPACTIONS_DRIVE is not set";
        ASSERT_FALSE(OnShare(L"").empty()) << "NEMUSUZU_SETUPACTIONS_SHARE is not set";
    }
    static folder_facts::SystemFolders folders_;
    static std::wstring administrator_;
    static std::vector<std::wstring> trusted_;
    static void SetUpTestSuite()
    {
        folders_ = folder_facts::GatherSystemFolders();
        administrator_ = folder_facts::AdministratorUserSid();
        trusted_ = folder_facts::TrustedWriters(administrator_);
    }
};
folder_facts::SystemFolders FolderFactsTest::folders_;
std::wstring FolderFactsTest::administrator_;
std::vector<std::wstring> FolderFactsTest::trusted_;

TEST_F(FolderFactsTest, KnowsTheSystemsFoldersInBothViews)
{
    EXPECT_TRUE(Contains(folders_.kept.windows, LR"(C:\windows)"));
    EXPECT_TRUE(Contains(folders_.kept.windowsIdentities, LR"(C:\windows)"));
    for (const wchar_t* folder : {LR"(C:\Program Files)", LR"(C:\Program Files (x86))", LR"(C:\ProgramData)",
                                  LR"(C:\users)", LR"(C:\users\Public)"})
        EXPECT_TRUE(Contains(folders_.kept.rootIdentities, folder)) << folder;
    // The 64-bit view's names come from the environment of a 32-bit process.
    for (const wchar_t* folder : {LR"(C:\Program Files)", LR"(C:\Program Files (x86))"}) {
        EXPECT_TRUE(Contains(folders_.programFiles, folder)) << folder;
        EXPECT_TRUE(Contains(folders_.kept.roots, folder)) << folder;
    }
    for (const wchar_t* folder : {LR"(C:\Program Files\Common Files)", LR"(C:\Program Files (x86)\Common Files)",
                                  LR"(C:\ProgramData)", LR"(C:\users)", LR"(C:\users\Public)", LR"(C:\users\Default)"})
        EXPECT_TRUE(Contains(folders_.kept.roots, folder)) << folder;
    wchar_t profile[MAX_PATH];
    ASSERT_TRUE(GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH));
    EXPECT_TRUE(Contains(folders_.kept.roots, folder_rules::Normalize(profile).path.c_str()));
}

TEST_F(FolderFactsTest, FinalPathsFollowLinksShortNamesAndRedirection)
{
    const std::wstring plainShort = ShortForm(Fixture(L"a long folder name"));
    ASSERT_FALSE(plainShort.empty());
    ASSERT_NE(plainShort, Fixture(L"a long folder name")) << "Wine gave no 8.3 name";
    const struct {
        std::wstring path;
        std::wstring final;
        bool exists;
    } cases[] = {
        {Fixture(L"windows-link"), LR"(C:\windows)", true},
        {Fixture(L"windows-link") + LR"(\Nemusuzu\deeper)", LR"(C:\windows\Nemusuzu\deeper)", false},
        {plainShort, Fixture(L"a long folder name"), true},
        {plainShort + LR"(\new)", Fixture(L"a long folder name") + LR"(\new)", false},
        // A 32-bit process's System32 is SysWOW64; Sysnative is the real one.
        {LR"(C:\windows\system32)", LR"(C:\windows\syswow64)", true},
        {LR"(C:\windows\sysnative)", LR"(C:\windows\system32)", true},
        {LR"(C:\)", LR"(C:\)", true},
        // No such drive: nothing to open, nothing to place.
        {LR"(Q:\Nowhere)", L"", false},
    };
    for (const auto& c : cases) {
        folder_facts::FinalPath final = folder_facts::ResolveFinalPath(c.path);
        EXPECT_TRUE(folder_rules::SamePath(final.path, c.final))
            << ::testing::PrintToString(c.path) << " gave " << ::testing::PrintToString(final.path);
        EXPECT_EQ(final.exists, c.exists) << ::testing::PrintToString(c.path);
    }
}

TEST_F(FolderFactsTest, OneFolderHasOneIdentityByEveryName)
{
    const std::optional<folder_rules::FileIdentity> windows = folder_facts::IdentityOf(LR"(C:\windows)");
    ASSERT_TRUE(windows);
    for (const std::wstring& path : {Outside(L"windows-link"), OnDrive(LR"(\windows)"), OnShare(LR"(\windows)"),
                                     std::wstring(LR"(\\?\C:\windows)"), std::wstring(LR"(\\.\C:\WINDOWS)")}) {
        std::optional<folder_rules::FileIdentity> identity = folder_facts::IdentityOf(path);
        EXPECT_TRUE(identity && *identity == *windows) << ::testing::PrintToString(path);
    }
    std::optional<folder_rules::FileIdentity> inside = folder_facts::IdentityOf(LR"(C:\windows\system32)");
    EXPECT_TRUE(inside && !(*inside == *windows));
    EXPECT_FALSE(folder_facts::IdentityOf(LR"(C:\windows\Nemusuzu\not there)"));
}

// Wine gives every name of a folder on C: (a link under Z:, a second drive
// letter, \\localhost\C$) the final path C:\..., so there the names already
// meet; Windows keeps \\?\UNC\localhost\C$\... for a share. With the
// names of the system's folders taken away, only their identities are left
// to refuse these.
TEST_F(FolderFactsTest, ChecksFoldersByIdentityUnderOtherNames)
{
    folder_facts::SystemFolders identitiesOnly = folders_;
    identitiesOnly.kept.windows.clear();
    identitiesOnly.kept.roots.clear();
    const std::wstring plainName = std::wstring(LR"(\)") + Fixture(L"a long folder name").substr(3);
    const struct {
        std::wstring path;
        Verdict verdict;
        bool exists;
    } cases[] = {
        {Outside(L"windows-link"), Verdict::WindowsFolder, true},
        {Outside(L"windows-link") + LR"(\Nemusuzu\deeper)", Verdict::WindowsFolder, false},
        // Only the final path leads up to the Windows folder from here.
        {Outside(L"system32-link") + LR"(\Nemusuzu)", Verdict::WindowsFolder, false},
        {OnDrive(LR"(\windows)"), Verdict::WindowsFolder, true},
        {OnDrive(LR"(\windows\system32\Nemusuzu)"), Verdict::WindowsFolder, false},
        {OnShare(LR"(\windows)"), Verdict::WindowsFolder, true},
        {OnShare(LR"(\windows\Nemusuzu)"), Verdict::WindowsFolder, false},
        {Outside(L"program-files-link"), Verdict::SystemRoot, true},
        {OnDrive(LR"(\ProgramData)"), Verdict::SystemRoot, true},
        {OnShare(LR"(\users)"), Verdict::SystemRoot, true},
        // Inside a root is fine, by any name.
        {Outside(L"program-files-link") + LR"(\KIRNAVO)", Verdict::Allowed, false},
        {OnShare(LR"(\Program Files (x86)\KIRNAVO\Nemusuzu)"), Verdict::Allowed, false},
        {OnDrive(plainName.c_str()), Verdict::Allowed, true},
    };
    for (const folder_facts::SystemFolders* folders : {&folders_, &identitiesOnly})
        for (const auto& c : cases) {
            folder_check::FolderCheck check = folder_check::CheckFolder(c.path, *folders, trusted_);
            EXPECT_EQ(check.verdict, c.verdict)
                << ::testing::PrintToString(c.path) << (folders == &identitiesOnly ? " by identity alone" : "");
            EXPECT_EQ(check.exists, c.exists) << ::testing::PrintToString(c.path);
        }
}

TEST_F(FolderFactsTest, ReadsWinesAccessLists)
{
    // Wine makes them up from the Unix owner and mode: the user (a member of
    // Administrators) owns everything, and Everyone writes where Unix lets others.
    ASSERT_FALSE(administrator_.empty()) << "Wine's user is a member of Administrators";
    folder_rules::AccessList plain, open;
    ASSERT_TRUE(folder_facts::ReadAccessList(Fixture(L"a long folder name"), plain));
    ASSERT_TRUE(folder_facts::ReadAccessList(Fixture(L"open to everyone"), open));
    EXPECT_TRUE(plain.hasDacl);
    EXPECT_EQ(plain.owner, administrator_);
    EXPECT_FALSE(folder_rules::IsOpenToOthers(plain, trusted_));
    EXPECT_TRUE(folder_rules::IsOpenToOthers(open, trusted_));
    EXPECT_TRUE(folder_rules::IsOpenToOthers(plain, folder_facts::TrustedWriters(L"")))
        << "owned by a user who is not known to be the installing administrator";
}

TEST_F(FolderFactsTest, ChecksFoldersAsGivenAndWhereTheyReallyAre)
{
    const std::wstring plain = Fixture(L"a long folder name");
    const struct {
        std::wstring path;
        Verdict verdict;
        bool exists;
    } cases[] = {
        {plain, Verdict::Allowed, true},
        {plain + LR"(\Nemusuzu\)", Verdict::Allowed, false},
        {ShortForm(plain), Verdict::Allowed, true},
        {LR"(C:\Program Files (x86)\KIRNAVO\Nemusuzu)", Verdict::Allowed, false},
        {Fixture(L"windows-link"), Verdict::WindowsFolder, true},
        {Fixture(L"windows-link") + LR"(\Nemusuzu)", Verdict::WindowsFolder, false},
        {Fixture(L"program-files-link"), Verdict::SystemRoot, true},
        {Fixture(L"open to everyone"), Verdict::OpenToOthers, true},
        // A new folder in it: anyone could rename the folder away and put theirs there.
        {Fixture(L"open to everyone") + LR"(\Nemusuzu)", Verdict::AncestorOpenToOthers, false},
        {LR"(C:\windows\system32\Nemusuzu)", Verdict::WindowsFolder, false},
        {LR"(\\?\C:\windows)", Verdict::PrefixForm, false},
        {LR"(\\.\C:\Tools)", Verdict::PrefixForm, false},
        {LR"(C:\)", Verdict::DriveRoot, false},
        {LR"(Nemusuzu)", Verdict::NotFullPath, false},
        {LR"(C:\Program Files)", Verdict::SystemRoot, false},
        {LR"(C:\ProgramData)", Verdict::SystemRoot, false},
        {LR"(Q:\Nowhere)", Verdict::Unresolved, false},
    };
    for (const auto& c : cases) {
        folder_check::FolderCheck check = folder_check::CheckFolder(c.path, folders_, trusted_);
        EXPECT_EQ(check.verdict, c.verdict) << ::testing::PrintToString(c.path);
        EXPECT_EQ(check.exists, c.exists) << ::testing::PrintToString(c.path);
    }
}

// The writers the rules trust are those of the product's own access list.
TEST(TrustedWritersTest, AreTheProtectedListsWritersAndTheAdministrator)
{
    const std::vector<std::wstring> trusted = folder_facts::TrustedWriters(L"S-1-5-21-1-2-3-1001");
    auto has = [&](const wchar_t* sid) { return std::find(trusted.begin(), trusted.end(), sid) != trusted.end(); };
    EXPECT_TRUE(has(L"S-1-5-18"));
    EXPECT_TRUE(has(L"S-1-5-32-544"));
    EXPECT_TRUE(has(L"S-1-5-21-1-2-3-1001"));
    EXPECT_FALSE(has(L"S-1-5-32-545")) << "Users only read and run";
}

// Every existing folder above the install folder, by Windows' default
// descriptors (as icacls shows them on Windows 10, in SDDL) and by faults
// planted in them. Wine stores no access lists, so they are made here.
TEST(AncestorRuleTest, DefaultDescriptorsAndPlantedFaults)
{
    const std::wstring installer = L"S-1-5-21-1-2-3-1001";
    const std::vector<std::wstring> trusted = folder_facts::TrustedWriters(installer);
    const std::wstring trustedInstaller = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
    const struct {
        const char* name;
        std::wstring sddl;
        bool isRoot;
        bool open;
    } cases[] = {
        {"the system volume's root (Authenticated Users: create folders, and Modify inherit-only)",
         L"O:" + trustedInstaller +
             L"D:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)(A;OICIIO;SDGXGWGR;;;AU)(A;;LC;;;AU)",
         true, false},
        {"Program Files (x86)",
         L"O:" + trustedInstaller + L"D:PAI(A;;FA;;;" + trustedInstaller + L")(A;CIIO;GA;;;" + trustedInstaller +
             L")(A;;0x1301bf;;;SY)(A;OICIIO;GA;;;SY)(A;;0x1301bf;;;BA)(A;OICIIO;GA;;;BA)(A;;0x1200a9;;;BU)"
             L"(A;OICIIO;GXGR;;;BU)(A;OICIIO;GA;;;CO)(A;;0x1200a9;;;AC)(A;OICIIO;GXGR;;;AC)",
         false, false},
        {"a non-system NTFS volume's root (Authenticated Users: Modify): a root cannot be renamed",
         L"O:BAD:AI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1301bf;;;AU)(A;OICI;0x1200a9;;;BU)", true, false},
        {"a folder made by an administrator under that root (D:\\Tools): Modify inherited",
         L"O:BAD:AI(A;OICIID;FA;;;BA)(A;OICIID;FA;;;SY)(A;OICIID;0x1301bf;;;AU)(A;OICIID;0x1200a9;;;BU)", false,
         true},
        {"the product's own list", L"" NEMUSUZU_PROTECTED_FOLDER_SDDL, false, false},
        {"Users may create files and folders only", L"O:BAD:PAI(A;OICI;FA;;;SY)(A;;0x6;;;BU)", false, false},
        {"Users full control, inherit-only", L"O:BAD:PAI(A;OICI;FA;;;SY)(A;OICIIO;FA;;;BU)", false, false},
        {"Users may delete it", L"O:BAD:PAI(A;OICI;FA;;;SY)(A;;SD;;;BU)", false, true},
        {"Users may delete children", L"O:BAD:PAI(A;OICI;FA;;;SY)(A;;0x40;;;BU)", true, true},
        {"Users may change the list", L"O:BAD:PAI(A;OICI;FA;;;SY)(A;;WD;;;BU)", true, true},
        {"Users may take ownership", L"O:BAD:PAI(A;OICI;FA;;;SY)(A;;WO;;;BU)", true, true},
        {"Everyone generic all", L"O:BAD:PAI(A;;GA;;;WD)", true, true},
        {"owned by another user", L"O:S-1-5-21-1-2-3-1002D:PAI(A;OICI;FA;;;SY)", false, true},
        {"owned by the installing administrator", L"O:S-1-5-21-1-2-3-1001D:PAI(A;OICI;FA;;;SY)", false, false},
    };
    for (const auto& c : cases) {
        folder_rules::AccessList list;
        ASSERT_TRUE(folder_facts::AccessListFromSddl(c.sddl, list)) << c.name;
        EXPECT_EQ(folder_rules::IsAncestorOpenToOthers(list, c.isRoot, trusted), c.open) << c.name;
    }
    // No DACL gives everyone every right (Wine's SDDL reader makes an empty one of "D:NO_ACCESS_CONTROL").
    EXPECT_TRUE(folder_rules::IsAncestorOpenToOthers({false, L"S-1-5-32-544", {}}, true, trusted));
}

TEST_F(FolderFactsTest, EntryPointsHoldWithoutASession)
{
    const wchar_t* path = _wgetenv(L"NEMUSUZU_SETUP_ACTIONS_DLL");
    ASSERT_NE(path, nullptr);
    HMODULE dll = LoadLibraryW(path);
    ASSERT_NE(dll, nullptr) << GetLastError();
    using Action = UINT(__stdcall*)(MSIHANDLE);
    // No folder to check is a refusal; the rest have nothing to do.
    const struct {
        const char* name;
        UINT result;
    } cases[] = {{"ChooseInstallFolder", ERROR_SUCCESS},
                 {"CheckInstallFolder", ERROR_INSTALL_FAILURE},
                 {"CheckInstallFolderFinal", ERROR_SUCCESS},
                 {"QueueFilesInUse", ERROR_SUCCESS},
                 {"ClearQueuedDeletes", ERROR_SUCCESS}};
    for (const auto& c : cases) {
        auto action = reinterpret_cast<Action>(reinterpret_cast<void*>(GetProcAddress(dll, c.name)));
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action(0), c.result) << c.name;
    }
    FreeLibrary(dll);
}

}  // namespace
