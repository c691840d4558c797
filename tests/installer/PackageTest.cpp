// The Windows Installer package, run with msiexec as an administrator's
// deployment tool runs it, each case in a fresh copy of the Wine prefix
// (run-installer-test.sh).
#include <iostream>
#include "InstallerSupport.h"

namespace e2e {
namespace {

class PackageTest : public InstallerFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InstallerFixture::SetUp());
        ASSERT_TRUE(Exists(Package())) << "NEMUSUZU_MSI: " << Printable(Package());
        ASSERT_FALSE(ProductCode().empty()) << "NEMUSUZU_MSI_PRODUCT_CODE is not set";
        ASSERT_FALSE(PackageFiles().empty()) << "NEMUSUZU_MSI_FILES is not set";
        ASSERT_FALSE(Version().empty()) << "NEMUSUZU_SETUP_VERSION is not set";
    }
};

TEST_F(PackageTest, QuietInstallPutsProgramShortcutAndEntryInPlace)
{
    ASSERT_EQ(Install(Package()), kMsiSuccess);
    const std::wstring folder = DefaultFolder();
    const std::wstring program = folder + L"\\Nemusuzu.exe";
    ExpectPackageFilesIn(folder);
    std::string which;
    const std::wstring shortcut = PackageStartMenuShortcut(&which);
    ASSERT_FALSE(shortcut.empty()) << "no Start menu shortcut";
    std::cout << "the Start menu shortcut is in " << which << " folder\n";
    ExpectPackageShortcutTo(shortcut, program);
    EXPECT_EQ(PackageDesktopShortcut(), L"") << "a desktop shortcut without DESKTOP_SHORTCUT=1";

    std::string view;
    const Values entry = PackageEntry(ProductCode(), &view);
    ASSERT_TRUE(entry.exists) << "no entry " << Printable(PackageEntryKey(ProductCode()));
    std::cout << "the entry is in the " << view << " view: HKLM\\" << Printable(PackageEntryKey(ProductCode())) << "\n";
    EXPECT_EQ(entry.strings.count(L"DisplayName") ? entry.strings.at(L"DisplayName") : L"", kDisplayName);
    EXPECT_EQ(entry.strings.count(L"Publisher") ? entry.strings.at(L"Publisher") : L"", kPublisher);
    EXPECT_EQ(entry.strings.count(L"DisplayVersion") ? entry.strings.at(L"DisplayVersion") : L"", Version());
    EXPECT_EQ(entry.strings.count(L"URLInfoAbout") ? entry.strings.at(L"URLInfoAbout") : L"",
              L"https://" + Environment(L"NEMUSUZU_SITE_HOST") + L"/");
    EXPECT_EQ(entry.numbers.count(L"NoModify") ? entry.numbers.at(L"NoModify") : 0u, 1u);
    EXPECT_EQ(EntriesNamedAsTheProductInBothViews(), 1);
    EXPECT_FALSE(ReadValues(kUninstallRoot + L"\\KIRNAVO Nemusuzu", KEY_WOW64_32KEY).exists)
        << "the setup program's entry";

    ExpectProgramRunsFromShortcut(shortcut);
}

// Into a chosen folder with a desktop shortcut; the shortcut goes with the
// uninstall, the condition that made it being read again then.
TEST_F(PackageTest, DesktopShortcutWithThePropertyIntoAChosenFolder)
{
    const std::wstring folder = L"C:\\Tools\\ねむ鈴 配布";
    ASSERT_EQ(Install(Package(), L"DESKTOP_SHORTCUT=1 INSTALLDIR=\"" + folder + L"\""), kMsiSuccess);
    ExpectPackageFilesIn(folder);
    EXPECT_FALSE(Exists(DefaultFolder()));
    std::string which;
    const std::wstring desktop = PackageDesktopShortcut(&which);
    ASSERT_FALSE(desktop.empty()) << "no desktop shortcut with DESKTOP_SHORTCUT=1";
    std::cout << "the desktop shortcut is in " << which << " folder\n";
    ExpectPackageShortcutTo(desktop, folder + L"\\Nemusuzu.exe");
    ExpectPackageShortcutTo(PackageStartMenuShortcut(), folder + L"\\Nemusuzu.exe");

    ASSERT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    EXPECT_EQ(PackageDesktopShortcut(), L"");
    EXPECT_EQ(PackageStartMenuShortcut(), L"");
    EXPECT_FALSE(Exists(folder));
}

TEST_F(PackageTest, MajorUpgradeLeavesOneEntryAndAnOlderPackageRefuses)
{
    ASSERT_TRUE(Exists(OlderPackage())) << "NEMUSUZU_MSI_OLDER: " << Printable(OlderPackage());
    const std::wstring olderVersion = OlderPackageVersion();
    ASSERT_EQ(Install(OlderPackage()), kMsiSuccess);
    ASSERT_EQ(PackageEntry(OlderProductCode()).strings[L"DisplayVersion"], olderVersion);

    ASSERT_EQ(Install(Package()), kMsiSuccess);
    ExpectNoPackageEntry(OlderProductCode());
    EXPECT_EQ(PackageEntry(ProductCode()).strings[L"DisplayVersion"], Version());
    EXPECT_EQ(EntriesNamedAsTheProductInBothViews(), 1);
    ExpectPackageFilesIn(DefaultFolder());

    // The same package again installs over itself, and still one entry.
    EXPECT_EQ(Install(Package()), kMsiSuccess) << "the same version again";
    EXPECT_EQ(EntriesNamedAsTheProductInBothViews(), 1);

    std::wstring log;
    EXPECT_EQ(Install(OlderPackage(), L"", &log), kMsiFailure) << "the older version over the current one";
    EXPECT_TRUE(LogShowsFailedAction(log, L"LaunchConditions")) << "no failed LaunchConditions in the log";
    EXPECT_TRUE(LogLines(log, L"RefuseBesideSetupProgram").empty());
    ExpectNoPackageEntry(OlderProductCode());
    EXPECT_EQ(PackageEntry(ProductCode()).strings[L"DisplayVersion"], Version());
    EXPECT_EQ(EntriesNamedAsTheProductInBothViews(), 1);
    ExpectPackageFilesIn(DefaultFolder());
}

TEST_F(PackageTest, RepairPutsADeletedProgramBack)
{
    ASSERT_EQ(Install(Package()), kMsiSuccess);
    const std::wstring program = DefaultFolder() + L"\\Nemusuzu.exe";
    ASSERT_TRUE(DeleteFileW(program.c_str()));
    DWORD code = Msiexec(L"/fa " + ProductCode());
    // Wine 8's msiexec does not yet take /f with a product code (it ends
    // with 1); the same repair, spelt with properties, it does.
    if (code == 1 && GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) {
        std::cout << "Wine's msiexec refused /fa {product code} with 1; repairing with REINSTALL=ALL\n";
        code = Msiexec(L"/i " + ProductCode() + L" REINSTALL=ALL REINSTALLMODE=amus");
    }
    EXPECT_EQ(code, kMsiSuccess);
    ExpectPackageFilesIn(DefaultFolder());
}

// Uninstall by product code: everything the install made goes, but a file
// of the user's own in the folder stays, and with it the folders. Without
// it, the maker's folder goes too.
TEST_F(PackageTest, UninstallByProductCodeRemovesWhatTheInstallMade)
{
    const std::wstring programFiles = KnownFolder(FOLDERID_ProgramFilesX86);
    const auto filesBefore = FolderEntries(programFiles);
    const std::map<std::wstring, std::string> own = {{L"メモ.txt", "the user's own notes\r\n"}};
    ASSERT_EQ(Install(Package(), L"DESKTOP_SHORTCUT=1"), kMsiSuccess);
    PutFiles(DefaultFolder(), own);
    ASSERT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    EXPECT_EQ(FolderEntries(DefaultFolder()), std::set<std::wstring>{L"メモ.txt"});
    ExpectFilesKept(DefaultFolder(), own);
    EXPECT_EQ(PackageStartMenuShortcut(), L"");
    EXPECT_EQ(PackageDesktopShortcut(), L"");
    ExpectNoPackageEntry(ProductCode());
    EXPECT_EQ(EntriesNamedAsTheProductInBothViews(), 0);

    ASSERT_TRUE(DeleteFileW((DefaultFolder() + L"\\メモ.txt").c_str()));
    ASSERT_EQ(Install(Package()), kMsiSuccess);
    ASSERT_EQ(Msiexec(L"/x " + ProductCode()), kMsiSuccess);
    EXPECT_FALSE(Exists(DefaultFolder()));
    EXPECT_EQ(FolderEntries(programFiles), filesBefore) << Listing(FolderEntries(programFiles));
    ExpectNoPackageEntry(ProductCode());
}

} // namespace
} // namespace e2e
