#pragma once
// The setup program's command line, read once as the caller wrote it (NSIS's
// own reading takes /D= only when it is last and unquoted, and otherwise
// falls back on the default folder without a word):
//   /S or /s        silent
//   /DESKTOP        make the desktop shortcut; /NODESKTOP removes it
//   /LOG=FILE       msiexec's verbose log: a full path, /LOG="FILE" with spaces
//   /D=FOLDER       the folder: the rest of the line, unquoted
// A line that cannot be taken as given is refused, never read as a default.
// Needs no windows: the facts it cannot know (does the log's folder exist?)
// are the caller's.
#include <cstddef>
#include <string>
#include <string_view>

namespace setup_front {

enum class Refusal {
    None,
    LineTooLong,       // longer than NSIS's strings
    FolderSwitch,      // a /D= it cannot take as given
    LogSwitch,         // a /LOG= it cannot take as given
    UnknownSwitch,     // an unknown switch, or a second or contrary one
    LogFolderMissing,  // /LOG= names a folder that does not exist (the caller's fact)
};

enum class DesktopChoice { Unchosen, Make, Remove };

struct SetupChoices {
    // Refused or not, whether anybody can be there to answer a window: a
    // refused line that holds "/S" anywhere (`/S/D=C:\Tools`) is silent.
    bool silent = false;
    std::wstring folder;
    DesktopChoice desktop = DesktopChoice::Unchosen;
    std::wstring log;
    Refusal refusal = Refusal::None;
};

// `line` as GetCommandLineW gives it, the program's name first; `longest`,
// the longest text NSIS's strings hold.
SetupChoices ReadSetupCommandLine(std::wstring_view line, size_t longest);

// What a refused line hands over: the refusal, and nothing else.
SetupChoices Refused(std::wstring_view line, Refusal why);

// The folder that /LOG='s file goes into ("C:\" for "C:\setup.log").
std::wstring LogFolder(std::wstring_view log);

}  // namespace setup_front
