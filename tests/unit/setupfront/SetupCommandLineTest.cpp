// The setup program's command line: every form that the guide and the README
// show, the lines that it cannot take as given, and which of those are
// refused without a window.
#include <gtest/gtest.h>
#include <string>
#include "SetupCommandLine.h"

namespace {

using setup_front::DesktopChoice;
using setup_front::Refusal;

// Runs whole command lines through ReadSetupCommandLine and compares the refusal, the silence, the
// folder, the desktop choice and the log that come back, then checks the length limit and the
// helpers Refused and LogFolder on their own. The rule throughout is that an accepted line hands
// over its choices, while a refused one hands over only the reason and whether /S was found, which
// the caller needs to know whether a window may be shown.
constexpr size_t kLongest = 1023;  // NSIS_MAX_STRLEN, less its null

// The defaults are what a line without that switch gives, and also what a refused line must give.
// A refused row therefore names only its refusal and its silence, and the test still checks that
// no folder, desktop choice or log gets through.
struct LineCase {
    const char* why;
    const wchar_t* arguments;
    Refusal refusal;
    bool silent;
    const wchar_t* folder = L"";
    DesktopChoice desktop = DesktopChoice::Unchosen;
    const wchar_t* log = L"";
};

// Each non-empty `arguments` starts with its own space or tab, because the test joins it straight
// to the program's name. /D= takes the rest of the line, so it has to come last: "
// /D=C:\Tools\Nemusuzu /S" is refused as FolderSwitch and still counts as silent. Blanks at the
// folder's end are dropped, those inside it are kept.
const LineCase kLines[] = {
    // The guide's and the README's forms.
    {"the wizard", L"", Refusal::None, false},
    {"silent", L" /S", Refusal::None, true},
    {"silent, lower case", L" /s", Refusal::None, true},
    {"/DESKTOP", L" /S /DESKTOP", Refusal::None, true, L"", DesktopChoice::Make},
    {"/NODESKTOP", L" /S /NODESKTOP", Refusal::None, true, L"", DesktopChoice::Remove},
    {"the desktop switches in either case", L" /s /desktop /Desktop", Refusal::None, true, L"", DesktopChoice::Make},
    {"a quoted log with spaces", L" /S /NODESKTOP /LOG=\"C:\\Windows\\Logs\\Nemusuzu setup.log\"", Refusal::None,
     true, L"", DesktopChoice::Remove, L"C:\\Windows\\Logs\\Nemusuzu setup.log"},
    {"a quoted log", L" /S /LOG=\"C:\\Windows\\Logs\\Nemusuzu-setup.log\"", Refusal::None, true, L"",
     DesktopChoice::Unchosen, L"C:\\Windows\\Logs\\Nemusuzu-setup.log"},
    {"an unquoted log", L" /S /log=C:\\Logs\\setup.log /DESKTOP", Refusal::None, true, L"", DesktopChoice::Make,
     L"C:\\Logs\\setup.log"},
    {"a log on a share", L" /S /LOG=\\\\server\\logs\\setup.log", Refusal::None, true, L"",
     DesktopChoice::Unchosen, L"\\\\server\\logs\\setup.log"},
    {"a folder", L" /S /D=D:\\Tools\\Nemusuzu", Refusal::None, true, L"D:\\Tools\\Nemusuzu"},
    {"a folder after /DESKTOP", L" /S /DESKTOP /D=D:\\Tools\\Nemusuzu", Refusal::None, true, L"D:\\Tools\\Nemusuzu",
     DesktopChoice::Make},
    {"a folder with spaces, blanks after it", L" /S /D=C:\\Program Files\\Tools\\Nemusuzu  \t",
     Refusal::None, true, L"C:\\Program Files\\Tools\\Nemusuzu"},
    {"tabs between switches", L"\t/S\t/DESKTOP", Refusal::None, true, L"", DesktopChoice::Make},
    {"a wizard with its folder", L" /D=C:\\Tools", Refusal::None, false, L"C:\\Tools"},

    // The guide's wrong forms and the rest that is refused.
    {"a quoted /D=", L" /S \"/D=C:\\Program Files\\Tools\\Nemusuzu\"", Refusal::UnknownSwitch, true},
    {"a /D= folder in quotes", L" /S /D=\"C:\\Program Files\\Tools\\Nemusuzu\"", Refusal::FolderSwitch, true},
    {"/D= before a switch", L" /D=C:\\Tools\\Nemusuzu /S", Refusal::FolderSwitch, true},
    {"an empty /D=", L" /S /D=", Refusal::FolderSwitch, true},
    {"an empty /D= with blanks", L" /S /D=  ", Refusal::FolderSwitch, true},
    {"/D= in lower case (NSIS's own is upper case only)", L" /S /d=C:\\Tools", Refusal::UnknownSwitch, true},
    {"an unknown switch", L" /S /QUIET", Refusal::UnknownSwitch, true},
    {"a Windows Installer property", L" /S INSTALLDIR=C:\\Tools", Refusal::UnknownSwitch, true},
    {"NSIS's own /NCRC", L" /S /NCRC", Refusal::UnknownSwitch, true},
    {"both desktop switches", L" /S /DESKTOP /NODESKTOP", Refusal::UnknownSwitch, true},
    {"a second /LOG=", L" /S /LOG=C:\\a.log /LOG=C:\\b.log", Refusal::UnknownSwitch, true},
    {"a relative log", L" /S /LOG=setup.log", Refusal::LogSwitch, true},
    {"a log on a drive's current folder", L" /S /LOG=C:setup.log", Refusal::LogSwitch, true},
    {"a log that is a folder", L" /S /LOG=C:\\Logs\\", Refusal::LogSwitch, true},
    {"a log on a server without a share", L" /S /LOG=\\\\server\\setup.log", Refusal::LogSwitch, true},
    {"a log on a share without a server", L" /S /LOG=\\\\\\logs\\setup.log", Refusal::LogSwitch, true},
    {"an empty log", L" /S /LOG=", Refusal::LogSwitch, true},
    {"a log with an unclosed quote", L" /S /LOG=\"C:\\Tools\\setup.log", Refusal::LogSwitch, true},
    {"a quote inside an unquoted log", L" /S /LOG=C:\\a\"b.log", Refusal::LogSwitch, true},
    {"a /LOG= for the wizard", L" /LOG=setup.log", Refusal::LogSwitch, false},
    {"an unknown switch for the wizard", L" /QUIET", Refusal::UnknownSwitch, false},

    // Lines that once left a window waiting: /S is anywhere on them.
    {"/S run into /D=", L" /S/D=C:\\Tools", Refusal::UnknownSwitch, true},
    {"/S after a tab in the folder", L" /D=C:\\Tools\\a\t/S", Refusal::FolderSwitch, true},
    {"/S run into a quoted log", L" /LOG=\"C:\\a b.log\"/S", Refusal::LogSwitch, true},
    {"/S run into an unquoted log", L" /LOG=C:\\a.log/S", Refusal::LogSwitch, true},
    {"/S run into a folder", L" /D=C:\\Tools/S", Refusal::FolderSwitch, true},
    {"/s run into a switch", L" /DESKTOP/s", Refusal::UnknownSwitch, true},
};

TEST(SetupCommandLineTest, TakesTheDocumentedFormsAndRefusesTheRest)
{
    // Every row is read twice, after a bare program name and after a quoted path with a space in
    // it, so that the result cannot depend on how the name is written.
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.why);
        // `program` is a std::wstring because the list holds plain pointers, which + could not
        // join to `arguments`.
        for (const std::wstring program : {L"setup.exe", L"\"C:\\Users\\a b\\Downloads\\setup.exe\""}) {
            const auto read = setup_front::ReadSetupCommandLine(program + c.arguments, kLongest);
            EXPECT_EQ(read.refusal, c.refusal);
            // Checked for refused lines too: " /S/D=C:\Tools" is an unknown switch, yet it must be
            // reported as silent.
            EXPECT_EQ(read.silent, c.silent);
            EXPECT_EQ(read.folder, c.folder);
            EXPECT_EQ(read.desktop, c.desktop);
            EXPECT_EQ(read.log, c.log);
        }
    }
}

// A program's name that holds what would be a switch is no switch.
TEST(SetupCommandLineTest, TheProgramsNameIsNoSwitch)
{
    // The /S stands between blanks inside the quotes, so a search of the whole line for it,
    // without first passing over the quoted name, would wrongly make this silent.
    const auto read = setup_front::ReadSetupCommandLine(L"\"C:\\a /S b\\setup.exe\"", kLongest);
    EXPECT_EQ(read.refusal, Refusal::None);
    EXPECT_FALSE(read.silent);
}

TEST(SetupCommandLineTest, ALineLongerThanNsisStringsIsRefusedSilentlyWithS)
{
    // The folder alone fills the limit of 1023, so either line is too long once the rest is added:
    // 9 for setup.exe, 10 for " /S /D=C:\" and 1023 make 1042, and the line without /S has 1039.
    const std::wstring folder(kLongest, L'a');
    for (const std::wstring& arguments : {L" /S /D=C:\\" + folder, L" /D=C:\\" + folder}) {
        const auto read = setup_front::ReadSetupCommandLine(L"setup.exe" + arguments, kLongest);
        EXPECT_EQ(read.refusal, Refusal::LineTooLong);
        // The expected silence is taken from the line itself: true for the first, false for the
        // second. Being too long must not hide the /S.
        EXPECT_EQ(read.silent, arguments.starts_with(L" /S"));
        EXPECT_EQ(read.folder, L"");
    }
    // The limit itself is still accepted. These 19 characters are filled up with 1004 more to
    // exactly 1023, counting the program's name and not only the arguments.
    const std::wstring fits = L"setup.exe /S /D=C:\\";
    const auto read = setup_front::ReadSetupCommandLine(fits + std::wstring(kLongest - fits.size(), L'a'), kLongest);
    EXPECT_EQ(read.refusal, Refusal::None);
}

TEST(SetupCommandLineTest, ARefusalHandsNothingOver)
{
    // The line is well formed and the reason is handed in by the caller, as for a fault found only
    // after reading. /S is still taken from the line, but the /DESKTOP and the folder on it must
    // not come back.
    const auto read = setup_front::Refused(L"setup.exe /S /DESKTOP /D=C:\\Tools", Refusal::LogFolderMissing);
    EXPECT_EQ(read.refusal, Refusal::LogFolderMissing);
    EXPECT_TRUE(read.silent);
    EXPECT_EQ(read.folder, L"");
    EXPECT_EQ(read.desktop, DesktopChoice::Unchosen);
}

TEST(SetupCommandLineTest, TheLogsFolder)
{
    // A drive's root keeps its backslash, since "C:" alone would mean the current folder on that
    // drive. Deeper folders and a share's root come back without one.
    EXPECT_EQ(setup_front::LogFolder(L"C:\\setup.log"), L"C:\\");
    EXPECT_EQ(setup_front::LogFolder(L"C:\\Windows\\Logs\\a b.log"), L"C:\\Windows\\Logs");
    EXPECT_EQ(setup_front::LogFolder(L"\\\\server\\logs\\setup.log"), L"\\\\server\\logs");
}

}  // namespace
