// The package's own copy under Wine: which packages count as a whole copy
// of this one (the built package, and copies of it made wrong: without
// its cabinet, under another package code, not a package at all), the
// protected folder's levels, the copy put in place, its roll-back and its
// removal. The packages are made from the built one in the fixtures folder
// (run-with-fixtures.sh), one per case.
#include <gtest/gtest.h>
#include <windows.h>
#include <msi.h>
#include <msiquery.h>
#include <propidl.h>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include "FolderFacts.h"
#include "MsiHandles.h"
#include "PackageCopy.h"

namespace {

using package_copy::CopyResult;
using package_copy::Level;
using package_copy::Origin;

constexpr wchar_t kProtected[] = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

std::wstring Environment(const wchar_t* name)
{
    const wchar_t* value = _wgetenv(name);
    return value ? value : L"";
}

std::wstring Fixture(const std::wstring& name) { return Environment(L"NEMUSUZU_SETUPACTIONS_FIXTURES") + L"\\" + name; }

std::string Bytes(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring PackageCodeOf(const std::wstring& path)
{
    UniqueMsiHandle summary;
    if (MsiGetSummaryInformationW(0, path.c_str(), 0, summary.Receive()) != ERROR_SUCCESS) return L"";
    UINT type = 0;
    INT number = 0;
    FILETIME time{};
    wchar_t text[64] = L"";
    DWORD length = 64;
    MsiSummaryInfoGetPropertyW(summary.Get(), PIDSI_REVNUMBER, &type, &number, &time, text, &length);
    return text;
}

// A copy of the built package with `query` run on it (none: as built).
std::wstring PackageCopy(const std::wstring& name, const wchar_t* query)
{
    const std::wstring path = Fixture(name);
    if (!CopyFileW(Environment(L"NEMUSUZU_TEST_PACKAGE").c_str(), path.c_str(), FALSE)) return L"";
    if (!query) return path;
    UniqueMsiHandle database, view;
    bool done = MsiOpenDatabaseW(path.c_str(), MSIDBOPEN_TRANSACT, database.Receive()) == ERROR_SUCCESS &&
                MsiDatabaseOpenViewW(database.Get(), query, view.Receive()) == ERROR_SUCCESS &&
                MsiViewExecute(view.Get(), 0) == ERROR_SUCCESS;
    view.Reset();
    return done && MsiDatabaseCommit(database.Get()) == ERROR_SUCCESS ? path : L"";
}

class PackageCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Environment(L"NEMUSUZU_SETUPACTIONS_FIXTURES").empty())
            << "NEMUSUZU_SETUPACTIONS_FIXTURES is not set";
        ASSERT_TRUE(Exists(Environment(L"NEMUSUZU_TEST_PACKAGE"))) << "NEMUSUZU_TEST_PACKAGE is not the built package";
        code_ = PackageCodeOf(Environment(L"NEMUSUZU_TEST_PACKAGE"));
        ASSERT_EQ(code_.size(), 38u);
    }
    std::wstring code_;
};

struct OriginCase {
    const char* name;
    const wchar_t* query;  // run on a copy of the built package
    bool otherCode;        // checked against another package code
    Origin expected;
};

const OriginCase kOrigins[] = {
    {"TheBuiltPackage", nullptr, false, Origin::Whole},
    // What Windows keeps in its Installer folder: the package without its cabinet.
    {"WithoutItsCabinet", L"DELETE FROM `_Streams` WHERE `Name` = 'Nemusuzu.cab'", false, Origin::NoCabinetStream},
    {"WithoutACabinetNamed", L"UPDATE `Media` SET `Cabinet` = 'Nemusuzu.cab'", false, Origin::NoCabinetNamed},
    {"UnderAnotherPackageCode", nullptr, true, Origin::OtherPackageCode},
};

TEST_F(PackageCopyTest, OnlyTheWholePackageOfThisCodeIsCopied)
{
    for (const OriginCase& c : kOrigins) {
        SCOPED_TRACE(c.name);
        const std::wstring name = L"origin-" + std::to_wstring(&c - kOrigins) + L".msi";
        const std::wstring path = PackageCopy(name, c.query);
        ASSERT_FALSE(path.empty()) << "no copy of the package made";
        EXPECT_EQ(package_copy::CheckOrigin(0, path, c.otherCode ? L"{00000000-0000-0000-0000-000000000000}" : code_),
                  c.expected);
        DeleteFileW(path.c_str());
    }
    const std::wstring text = Fixture(L"not-a-package.msi");
    std::ofstream(text.c_str()) << "not a package";
    EXPECT_EQ(package_copy::CheckOrigin(0, text, code_), Origin::NotAPackage);
    EXPECT_EQ(package_copy::CheckOrigin(0, Fixture(L"missing.msi"), code_), Origin::NotAPackage);
    DeleteFileW(text.c_str());
}

TEST(PackageCopyLevels, ALevelIsKeptOnlyAsATrustedOwnersFolder)
{
    const std::wstring administrator = L"S-1-5-21-1-2-3-500";
    struct Case {
        const char* name;
        DWORD attributes;
        const wchar_t* owner;
        Level expected;
    } cases[] = {
        {"SystemsFolder", FILE_ATTRIBUTE_DIRECTORY, L"S-1-5-18", Level::OwnFolder},
        {"AdministratorsFolder", FILE_ATTRIBUTE_DIRECTORY, L"S-1-5-32-544", Level::OwnFolder},
        {"TheInstallingAdministratorsFolder", FILE_ATTRIBUTE_DIRECTORY, L"S-1-5-21-1-2-3-500", Level::OwnFolder},
        {"AUsersFolder", FILE_ATTRIBUTE_DIRECTORY, L"S-1-5-21-1-2-3-1001", Level::ForeignOwner},
        {"UsersGroupsFolder", FILE_ATTRIBUTE_DIRECTORY, L"S-1-5-32-545", Level::ForeignOwner},
        {"NoOwnerRead", FILE_ATTRIBUTE_DIRECTORY, L"", Level::ForeignOwner},
        {"AFile", FILE_ATTRIBUTE_NORMAL, L"S-1-5-18", Level::NotAFolder},
        {"AJunction", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, L"S-1-5-18", Level::Link},
        {"AUsersLink", FILE_ATTRIBUTE_REPARSE_POINT, L"S-1-5-21-1-2-3-1001", Level::Link},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(package_copy::Classify(c.attributes, c.owner, {administrator}), c.expected);
    }
}

// Wine stores no owner and follows Unix links as plain folders (see the
// platform notes): here the levels are made, kept, or refused as a file.
TEST_F(PackageCopyTest, MakesEachLevelAndRefusesAFileInItsPlace)
{
    const std::wstring base = Fixture(L"data");
    ASSERT_TRUE(CreateDirectoryW(base.c_str(), nullptr));
    const std::wstring folder = base + L"\\KIRNAVO\\Nemusuzu\\Package Cache\\" + code_;
    // Under Wine every folder is owned by the prefix's user, the installing
    // administrator, as the action that prepares the copy hands it over.
    const std::vector<std::wstring> trusted = {folder_facts::AdministratorUserSid()};
    package_copy::FolderResult made = package_copy::MakeProtectedFolder(base, folder, kProtected, trusted);
    EXPECT_TRUE(made.made) << "refused at " << std::string(made.refused.begin(), made.refused.end());
    EXPECT_TRUE(Exists(folder));
    made = package_copy::MakeProtectedFolder(base, folder, kProtected, trusted);
    EXPECT_TRUE(made.made) << "the folders made before are not taken again";

    const std::wstring blocked = base + L"\\Blocked";
    std::ofstream(blocked.c_str()) << "a file where a level goes";
    made = package_copy::MakeProtectedFolder(base, blocked + L"\\" + code_, kProtected, trusted);
    EXPECT_FALSE(made.made);
    EXPECT_EQ(made.why, Level::NotAFolder);
    EXPECT_EQ(made.refused, blocked);
    EXPECT_EQ(Bytes(blocked), "a file where a level goes");
    // Outside the base, or not below it: nothing is made.
    EXPECT_FALSE(package_copy::MakeProtectedFolder(base, Fixture(L"elsewhere\\x"), kProtected, trusted).made);
    EXPECT_FALSE(Exists(Fixture(L"elsewhere")));
}

TEST_F(PackageCopyTest, TheCopyIsWholeUnderItsNameAndGoesWithItsFolderOnly)
{
    const std::wstring cache = Fixture(L"cache");
    const std::wstring folder = cache + L"\\" + code_;
    const std::wstring other = cache + L"\\{11111111-1111-1111-1111-111111111111}";
    const std::vector<std::wstring> trusted = {folder_facts::AdministratorUserSid()};
    ASSERT_TRUE(package_copy::MakeProtectedFolder(Fixture(L""), folder, kProtected, trusted).made);
    ASSERT_TRUE(CreateDirectoryW(other.c_str(), nullptr));
    std::ofstream((other + L"\\Nemusuzu.msi").c_str()) << "another version's copy";

    const std::wstring source = PackageCopy(L"Renamed by an administrator.msi", nullptr);
    ASSERT_FALSE(source.empty());
    ASSERT_EQ(package_copy::CopyInto(0, source, folder, L"Renamed by an administrator.msi", code_), CopyResult::Made);
    EXPECT_TRUE(Bytes(folder + L"\\Renamed by an administrator.msi") == Bytes(source));
    EXPECT_EQ(PackageCodeOf(folder + L"\\Renamed by an administrator.msi"), code_);
    // Again over it (a first install after an interrupted one): replaced.
    EXPECT_EQ(package_copy::CopyInto(0, source, folder, L"Renamed by an administrator.msi", code_), CopyResult::Made);

    // Anything but a file at the copy's name: an honest failure.
    ASSERT_TRUE(CreateDirectoryW((folder + L"\\Planted.msi").c_str(), nullptr));
    EXPECT_EQ(package_copy::CopyInto(0, source, folder, L"Planted.msi", code_), CopyResult::NotAFileThere);
    RemoveDirectoryW((folder + L"\\Planted.msi").c_str());
    // A source that is not this package whole: nothing put in place.
    const std::wstring stripped = PackageCopy(L"stripped.msi", L"DELETE FROM `_Streams` WHERE `Name` = 'Nemusuzu.cab'");
    ASSERT_FALSE(stripped.empty());
    EXPECT_EQ(package_copy::CopyInto(0, stripped, folder, L"stripped.msi", code_), CopyResult::CopyNotWhole);
    EXPECT_FALSE(Exists(folder + L"\\stripped.msi"));

    // The roll-back takes the copy and its emptied folder.
    package_copy::RemoveCopy(folder, L"Renamed by an administrator.msi");
    EXPECT_FALSE(Exists(folder));
    // The removal empties and removes this code's folder, and nothing else.
    ASSERT_TRUE(package_copy::MakeProtectedFolder(Fixture(L""), folder, kProtected, trusted).made);
    ASSERT_EQ(package_copy::CopyInto(0, source, folder, L"Nemusuzu.msi", code_), CopyResult::Made);
    EXPECT_TRUE(package_copy::RemoveCopyFolder(folder));
    EXPECT_FALSE(Exists(folder));
    EXPECT_EQ(Bytes(other + L"\\Nemusuzu.msi"), "another version's copy");
    EXPECT_TRUE(package_copy::RemoveCopyFolder(folder)) << "a folder already gone";
    DeleteFileW(source.c_str());
    DeleteFileW(stripped.c_str());
}

}  // namespace
