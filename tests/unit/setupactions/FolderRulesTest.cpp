// The folder rules' decisions, given the facts: path forms, the system's
// folders, final path forms and access lists.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "FolderRules.h"

namespace {

using folder_rules::Verdict;

// Gives the folder rules literal facts and compares their answers, so the listed folders and
// accounts need not exist. Normalize reduces a typed path to one plain form or refuses it;
// CheckPlace judges such a form by name, CheckIdentities judges by volume and file index where
// names may differ, and IsOpenToOthers judges an owner and access entries. FromFinalPathForm and
// IsInside are the path helpers tested beside them. Allowed from one rule says nothing about the
// others: Normalize allows C:\Windows, which CheckPlace refuses.
struct FormCase {
    const wchar_t* given;
    Verdict verdict;
    const wchar_t* normal;  // when allowed
};

TEST(FolderRulesTest, NormalizesFullPathsAndRefusesOtherForms)
{
    // Normalizing turns slashes around, drops empty and "." parts and the trailing separator, and
    // raises the drive letter, so C:/Tools//Nemusuzu/./ becomes C:\Tools\Nemusuzu. A ".." removes
    // the name before it and stops at the root. Device names count with an extension or a space
    // behind them (con.txt, "lpt9 .log"), but only as whole names, so COM10 passes. A name ending
    // in a dot or space is refused because Win32 drops that ending, and "C:\Windows." would open
    // C:\Windows.
    const FormCase cases[] = {
        {L"", Verdict::Empty, L""},
        {LR"(C:\Tools\Nemusuzu)", Verdict::Allowed, LR"(C:\Tools\Nemusuzu)"},
        {LR"(c:\Tools\Nemusuzu\)", Verdict::Allowed, LR"(C:\Tools\Nemusuzu)"},
        {LR"(C:/Tools//Nemusuzu/./)", Verdict::Allowed, LR"(C:\Tools\Nemusuzu)"},
        {LR"(C:\Tools\..\Windows)", Verdict::Allowed, LR"(C:\Windows)"},
        {LR"(C:\..\..\Windows)", Verdict::Allowed, LR"(C:\Windows)"},
        {LR"(C:\)", Verdict::Allowed, LR"(C:)"},
        {LR"(\\server\share\Tools)", Verdict::Allowed, LR"(\\server\share\Tools)"},
        {LR"(\\server\share)", Verdict::Allowed, LR"(\\server\share)"},
        {LR"(\\server)", Verdict::NotFullPath, L""},
        {LR"(Tools\Nemusuzu)", Verdict::NotFullPath, L""},
        {LR"(.\Nemusuzu)", Verdict::NotFullPath, L""},
        {LR"(C:Tools)", Verdict::NotFullPath, L""},
        {LR"(\Tools)", Verdict::NotFullPath, L""},
        {LR"(\\?\C:\Tools)", Verdict::PrefixForm, L""},
        {LR"(//?/C:/Tools)", Verdict::PrefixForm, L""},
        {LR"(\\.\C:\Tools)", Verdict::PrefixForm, L""},
        {LR"(\??\C:\Tools)", Verdict::PrefixForm, L""},
        {LR"(\\?\Volume{0b1d3c5e-0000-0000-0000-000000000000}\Tools)", Verdict::PrefixForm, L""},
        {LR"(C:\Tools\NUL)", Verdict::BadName, L""},
        {LR"(C:\Tools\con.txt)", Verdict::BadName, L""},
        {LR"(C:\Tools\Com1\x)", Verdict::BadName, L""},
        {LR"(C:\Tools\lpt9 .log)", Verdict::BadName, L""},
        {L"C:\\Tools\\COM\u00B9", Verdict::BadName, L""},
        {LR"(C:\Tools\CONOUT$)", Verdict::BadName, L""},
        {LR"(\\server\aux\Tools)", Verdict::BadName, L""},
        {LR"(C:\Tools:stream)", Verdict::BadName, L""},
        {LR"(C:\Tools\x::$DATA)", Verdict::BadName, L""},
        {LR"(C:\Tools\*)", Verdict::BadName, L""},
        {LR"(C:\Tools\a"b)", Verdict::BadName, L""},
        {L"C:\\Tools\\a\tb", Verdict::BadName, L""},
        {LR"(C:\Windows.)", Verdict::BadName, L""},
        {LR"(C:\Windows \System32)", Verdict::BadName, L""},
        // Names that only look like devices.
        {LR"(C:\Tools\CONSOLE)", Verdict::Allowed, LR"(C:\Tools\CONSOLE)"},
        {LR"(C:\Tools\COM10)", Verdict::Allowed, LR"(C:\Tools\COM10)"},
        {LR"(C:\Tools\.config)", Verdict::Allowed, LR"(C:\Tools\.config)"},
        {L"D:\\ねむ鈴 [1]", Verdict::Allowed, L"D:\\ねむ鈴 [1]"},
    };
    for (const FormCase& c : cases) {
        folder_rules::NormalPath normal = folder_rules::Normalize(c.given);
        // The wstring matters: given a bare wchar_t pointer, PrintToString would add its address
        // to the text. Printing this way also shows a tab as an escape.
        EXPECT_EQ(normal.verdict, c.verdict) << "given: " << ::testing::PrintToString(std::wstring(c.given));
        // A refused path has no normal form to rely on, so only the verdict is compared for it.
        if (c.verdict == Verdict::Allowed) {
            EXPECT_EQ(normal.path, c.normal);
        }
    }
}

// CheckPlace is given paths in the form Normalize produces, with no trailing separator and a drive
// root written as C: alone. The Windows folder is refused with everything below it, while a root
// is refused only as the folder itself: C:\windows\SysWOW64\Nemusuzu fails, C:\Program
// Files\KIRNAVO\Nemusuzu passes.
TEST(FolderRulesTest, PlacesFoldersAgainstTheSystemsFolders)
{
    folder_rules::ProtectedFolders folders;
    folders.windows = {LR"(C:\windows)"};
    // Some roots lie inside others on purpose. Common Files is below Program Files, which alone
    // would allow it, yet it must be refused because it is listed itself.
    folders.roots = {LR"(C:\Program Files)", LR"(C:\Program Files (x86))", LR"(C:\Program Files\Common Files)",
                     LR"(C:\ProgramData)", LR"(C:\users)", LR"(C:\users\Public)", LR"(C:\users\alice)"};
    const struct {
        const wchar_t* path;
        Verdict verdict;
    } cases[] = {
        {LR"(C:)", Verdict::DriveRoot},
        {LR"(\\server\share)", Verdict::DriveRoot},
        {LR"(C:\Windows)", Verdict::WindowsFolder},
        {LR"(C:\WINDOWS\System32)", Verdict::WindowsFolder},
        {LR"(C:\windows\SysWOW64\Nemusuzu)", Verdict::WindowsFolder},
        {LR"(C:\Program Files)", Verdict::SystemRoot},
        {LR"(c:\program files (x86))", Verdict::SystemRoot},
        {LR"(C:\Program Files\Common Files)", Verdict::SystemRoot},
        {LR"(C:\ProgramData)", Verdict::SystemRoot},
        {LR"(C:\Users)", Verdict::SystemRoot},
        {LR"(C:\Users\Alice)", Verdict::SystemRoot},
        {LR"(C:\Users\Public)", Verdict::SystemRoot},
        // Beside or inside them is fine; a name that only begins alike is beside.
        {LR"(C:\WindowsApps)", Verdict::Allowed},
        {LR"(C:\Windows2\Nemusuzu)", Verdict::Allowed},
        {LR"(C:\Program Files\KIRNAVO\Nemusuzu)", Verdict::Allowed},
        {LR"(C:\Program Files\Common Files\KIRNAVO)", Verdict::Allowed},
        {LR"(C:\ProgramData\KIRNAVO)", Verdict::Allowed},
        {LR"(C:\Users\Alice\Tools)", Verdict::Allowed},
        {LR"(D:\Windows)", Verdict::Allowed},
        {LR"(\\server\share\Tools)", Verdict::Allowed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folder_rules::CheckPlace(c.path, folders), c.verdict) << ::testing::PrintToString(std::wstring(c.path));
}

TEST(FolderRulesTest, PlacesFoldersByIdentityWhateverTheirNames)
{
    using folder_rules::FileIdentity;
    // Each identity is a volume number followed by a file index, and two are equal only if both
    // parts match.
    constexpr FileIdentity windows{0x0C0FFEE0, 0x100}, programFiles{0x0C0FFEE0, 0x200}, users{0x0C0FFEE0, 0x300};
    constexpr FileIdentity tools{0x0C0FFEE0, 0x400}, nemusuzu{0x0C0FFEE0, 0x401}, drive{0x0C0FFEE0, 0x5};
    // Another volume may use the same index, and a file system that numbers
    // nothing gives every file index 0.
    constexpr FileIdentity windowsIndexElsewhere{0x0D15C000, 0x100}, unnumbered{0x0C0FFEE0, 0};
    folder_rules::ProtectedFolders folders;
    // The unnumbered identity is listed as protected here and below, so its row shows that index 0
    // is ignored even when it matches exactly. Otherwise one protected folder on such a file
    // system would make every folder on it look protected.
    folders.windowsIdentities = {windows, unnumbered};
    folders.rootIdentities = {programFiles, users, unnumbered};
    const struct {
        const char* name;
        // First comes the folder's own identity, nullopt while it does not exist, then those of
        // the existing folders from it upward. The Windows rule searches the whole list; the root
        // rule looks at the own identity only, so a new folder in Program Files is allowed. One
        // row holds two chains in a row, by the given path and by the final path, so a search must
        // not stop at the first drive.
        folder_rules::FolderIdentities folder;
        Verdict verdict;
    } cases[] = {
        {"the Windows folder itself", {windows, {windows, drive}}, Verdict::WindowsFolder},
        {"a folder inside it", {nemusuzu, {nemusuzu, windows, drive}}, Verdict::WindowsFolder},
        {"a new folder inside it", {std::nullopt, {windows, drive}}, Verdict::WindowsFolder},
        {"inside it only by the final path", {nemusuzu, {nemusuzu, tools, drive, nemusuzu, windows, drive}},
         Verdict::WindowsFolder},
        {"a root itself", {programFiles, {programFiles, drive}}, Verdict::SystemRoot},
        {"a profile root itself", {users, {users}}, Verdict::SystemRoot},
        {"inside a root", {nemusuzu, {nemusuzu, programFiles, drive}}, Verdict::Allowed},
        {"a new folder inside a root", {std::nullopt, {programFiles, drive}}, Verdict::Allowed},
        {"elsewhere", {nemusuzu, {nemusuzu, tools, drive}}, Verdict::Allowed},
        {"the same index on another volume", {windowsIndexElsewhere, {windowsIndexElsewhere}}, Verdict::Allowed},
        {"unnumbered", {unnumbered, {unnumbered}}, Verdict::Allowed},
        {"nothing opened", {std::nullopt, {}}, Verdict::Allowed},
    };
    // Allowed here means only that no identity matched. With nothing opened there is nothing to
    // compare, and refusing a path that cannot be resolved is left to another check.
    for (const auto& c : cases) EXPECT_EQ(folder_rules::CheckIdentities(c.folder, folders), c.verdict) << c.name;
}

TEST(FolderRulesTest, ReadsFinalPathFormsBack)
{
    const struct {
        const wchar_t* final;
        const wchar_t* ordinary;
    } cases[] = {
        {LR"(\\?\C:\Tools\Nemusuzu)", LR"(C:\Tools\Nemusuzu)"},
        {LR"(\\?\C:)", LR"(C:\)"},
        {LR"(\\?\C:\)", LR"(C:\)"},
        {LR"(\\?\UNC\server\share\Tools)", LR"(\\server\share\Tools)"},
        // A volume without a drive letter cannot be placed against the system's folders.
        {LR"(\\?\Volume{0b1d3c5e-0000-0000-0000-000000000000}\Tools)", L""},
        {LR"(\\?\GLOBALROOT\Device\HarddiskVolume2\Tools)", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(folder_rules::FromFinalPathForm(c.final), c.ordinary) << ::testing::PrintToString(std::wstring(c.final));
}

TEST(FolderRulesTest, IsInsideComparesWholeNames)
{
    // The first argument is the folder asked about, the second the one that may hold it. A folder
    // counts as inside itself, and case is ignored.
    EXPECT_TRUE(folder_rules::IsInside(LR"(C:\Windows)", LR"(c:\windows)"));
    EXPECT_TRUE(folder_rules::IsInside(LR"(C:\Windows\x)", LR"(C:\Windows)"));
    // A plain prefix test would accept this: the text begins with C:\Windows, but the next
    // character is x and not a separator.
    EXPECT_FALSE(folder_rules::IsInside(LR"(C:\Windowsx)", LR"(C:\Windows)"));
    EXPECT_FALSE(folder_rules::IsInside(LR"(C:\Win)", LR"(C:\Windows)"));
    EXPECT_FALSE(folder_rules::IsInside(LR"(C:\Windows)", L""));
    // Upper and lower case beyond ASCII, as the file system compares them.
    EXPECT_TRUE(folder_rules::IsInside(L"C:\\Дом\\x", L"C:\\дом"));
}

constexpr wchar_t kSystem[] = L"S-1-5-18";
constexpr wchar_t kAdministrators[] = L"S-1-5-32-544";
constexpr wchar_t kUsers[] = L"S-1-5-32-545";
constexpr wchar_t kAuthenticatedUsers[] = L"S-1-5-11";
constexpr wchar_t kEveryone[] = L"S-1-1-0";
constexpr wchar_t kCreatorOwner[] = L"S-1-3-0";
// The installer and the other user differ only in the last number, so trusting one must not extend
// to the other through a partial match.
constexpr wchar_t kInstaller[] = L"S-1-5-21-1-2-3-1001";
constexpr wchar_t kOtherUser[] = L"S-1-5-21-1-2-3-1002";

constexpr std::uint32_t kFullControl = 0x001F01FF;
// Holds none of the bits that the rows below refuse one at a time (0x2, 0x4, 0x40, 0x40000,
// 0x80000). The modify mask 0x001301BF does hold 0x2 and 0x4.
constexpr std::uint32_t kReadAndExecute = 0x001200A9;
// Generic rights sit in the top four bits and share none with the specific rights, so the rule has
// to recognize them separately in a mask that was never mapped.
constexpr std::uint32_t kGenericAll = 0x10000000;
constexpr std::uint32_t kGenericWrite = 0x40000000;
constexpr std::uint32_t kGenericRead = 0x80000000;

// This is stricter than the rule for folders above the install folder: being able to add files or
// folders is enough to refuse here, whereas IsAncestorOpenToOthers accepts it.
TEST(FolderRulesTest, AccessListOpenToOthersIsRefused)
{
    using folder_rules::AccessEntry;
    // Creator Owner has every right here and is not among the trusted writers, yet the list must
    // count as closed. That SID is a placeholder which Windows replaces with the creator's own SID
    // when a new child inherits the entry.
    const std::vector<AccessEntry> programFilesLike = {
        {true, kFullControl, kSystem}, {true, kFullControl, kAdministrators}, {true, kReadAndExecute, kUsers},
        {true, kGenericAll, kCreatorOwner}};
    const struct {
        const char* name;
        // Reads as whether a DACL is present, the owner, then the entries, each with allow or
        // deny, mask and SID. The owner counts apart from the entries, since an owner can normally
        // rewrite the list whatever it grants. A missing DACL and an empty one are opposites: the
        // first lets everyone in, the second no one.
        folder_rules::AccessList list;
        bool open;
    } cases[] = {
        {"Program Files' own list", {true, kAdministrators, programFilesLike}, false},
        {"owned by SYSTEM", {true, kSystem, programFilesLike}, false},
        {"owned by the installing administrator", {true, kInstaller, programFilesLike}, false},
        {"the installing administrator may write", {true, kAdministrators, {{true, kFullControl, kInstaller}}}, false},
        {"no DACL: everyone may do anything", {false, kAdministrators, {}}, true},
        {"empty DACL: no one may", {true, kAdministrators, {}}, false},
        {"owned by another user, who may rewrite the list", {true, kOtherUser, programFilesLike}, true},
        {"owner unknown", {true, L"", programFilesLike}, true},
        {"Users may add files", {true, kAdministrators, {{true, 0x0002, kUsers}}}, true},
        {"Users may add folders", {true, kAdministrators, {{true, 0x0004, kUsers}}}, true},
        {"Users may delete children", {true, kAdministrators, {{true, 0x0040, kUsers}}}, true},
        {"Users may change the list", {true, kAdministrators, {{true, 0x00040000, kUsers}}}, true},
        {"Users may take ownership", {true, kAdministrators, {{true, 0x00080000, kUsers}}}, true},
        {"Authenticated Users may modify", {true, kAdministrators, {{true, 0x001301BF, kAuthenticatedUsers}}}, true},
        {"Everyone generic write", {true, kAdministrators, {{true, kGenericWrite, kEveryone}}}, true},
        {"another user generic all", {true, kAdministrators, {{true, kGenericAll, kOtherUser}}}, true},
        {"Everyone reads only", {true, kAdministrators, {{true, kReadAndExecute | kGenericRead, kEveryone}}}, false},
        // Entries in the order Windows keeps them: a deny for Users does not
        // close the folder to Everyone's allow.
        {"a deny beside a write for Everyone",
         {true, kAdministrators, {{false, kFullControl, kUsers}, {true, kFullControl, kEveryone}}},
         true},
        {"a deny alone", {true, kAdministrators, {{false, kFullControl, kEveryone}}}, false},
        {"SID text in lower case", {true, L"s-1-5-32-544", {{true, kFullControl, L"s-1-5-18"}}}, false},
    };
    // The product's own list's writers, and the installing administrator.
    const std::vector<std::wstring> trusted = {kSystem, kAdministrators, kInstaller};
    // Trust is by SID alone: the same full control is fine for the installer and refused for
    // Everyone. Comparison ignores case, as the lower-case row shows.
    for (const auto& c : cases) EXPECT_EQ(folder_rules::IsOpenToOthers(c.list, trusted), c.open) << c.name;
    // Without an installing administrator to trust, that user is another user.
    EXPECT_TRUE(folder_rules::IsOpenToOthers({true, kInstaller, programFilesLike}, {kSystem, kAdministrators, L""}));
}

}  // namespace
