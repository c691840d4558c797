// NemusuzuSetupFront.dll: what the setup program needs of Windows, as NSIS
// plug-in functions (NsisPlugin.h). Each takes its arguments from NSIS's
// stack and leaves its answers there, the first to pop last pushed. Each
// first asks NSIS to keep the DLL loaded (nsis::StayLoaded), yet none keeps
// anything between calls: another caller may free the DLL after each.
#include <array>
#include <string>
#include "ButtonRow.h"
#include "NsisPlugin.h"
#include "ProductFacts.h"
#include "SetupCommandLine.h"
#include "SetupFacts.h"

namespace {

using setup_front::DesktopChoice;
using setup_front::Installed;
using setup_front::Refusal;

constexpr DWORD kOurVersion =
    setup_front::PackedVersion(NEMUSUZU_VERSION_MAJOR, NEMUSUZU_VERSION_MINOR, NEMUSUZU_VERSION_PATCH);

// The script's names for the refusals: each has its message there.
const wchar_t* RefusalName(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None: return L"";
    case Refusal::LineTooLong: return L"long";
    case Refusal::FolderSwitch: return L"folder";
    case Refusal::LogSwitch: return L"log";
    case Refusal::UnknownSwitch: return L"unknown";
    case Refusal::LogFolderMissing: return L"logfolder";
    }
    return L"unknown";
}

const wchar_t* InstalledName(Installed installed)
{
    switch (installed) {
    case Installed::None: return L"none";
    case Installed::Other: return L"other";
    case Installed::This: return L"this";
    case Installed::Newer: return L"newer";
    }
    return L"none";
}

// Pushes the answers so that they pop in the order given.
template <size_t N>
void Answer(nsis::Stack& stack, const std::array<std::wstring, N>& answers) noexcept
{
    for (size_t i = N; i-- > 0;) stack.Push(answers[i]);
}

}  // namespace

// Pops nothing; pushes the refusal's name ("" when the line is taken), "1"
// when silent, the folder, the desktop choice ("", "1" or "0") and the log.
NSIS_PLUGIN_FUNCTION(ReadCommandLine)
{
    nsis::StayLoaded(extra);
    nsis::Stack stack(stackTop, stringSize);
    try {
        const std::wstring_view line = GetCommandLineW();
        auto choices = setup_front::ReadSetupCommandLine(line, stack.Longest());
        // Before anything runs: msiexec would install and write no log.
        if (!choices.log.empty() && !setup_front::FolderExists(setup_front::LogFolder(choices.log)))
            choices = setup_front::Refused(line, Refusal::LogFolderMissing);
        const wchar_t* desktop = choices.desktop == DesktopChoice::Make     ? L"1"
                                 : choices.desktop == DesktopChoice::Remove ? L"0"
                                                                            : L"";
        Answer<5>(stack, {RefusalName(choices.refusal), choices.silent ? L"1" : L"0", choices.folder, desktop,
                          choices.log});
    } catch (...) {
        // Out of memory: refused, and no window.
        Answer<5>(stack, {RefusalName(Refusal::LineTooLong), L"1", L"", L"", L""});
    }
}

// Pops nothing; pushes "1" for an administrator's token, else "0".
NSIS_PLUGIN_FUNCTION(IsElevated)
{
    nsis::StayLoaded(extra);
    nsis::Stack stack(stackTop, stringSize);
    stack.Push(setup_front::HoldsAdministratorsToken() ? L"1" : L"0");
}

// Pops this package's ProductCode; pushes what is installed of the
// UpgradeCode ("none", "other", "this" or "newer") and the newest installed
// version ("1.2.3", or "" when none is).
NSIS_PLUGIN_FUNCTION(InstalledProduct)
{
    nsis::StayLoaded(extra);
    nsis::Stack stack(stackTop, stringSize);
    try {
        const std::wstring productCode = stack.Pop().value_or(L"");
        const auto found = setup_front::FindInstalledProduct(L"" NEMUSUZU_UPGRADE_CODE, productCode.c_str(),
                                                             kOurVersion);
        Answer<2>(stack, {InstalledName(found.what),
                          found.newestVersion != 0 ? setup_front::VersionText(found.newestVersion) : L""});
    } catch (...) {
        Answer<2>(stack, {L"none", L""});
    }
}

// Pops the all-users application data folder; pushes the default log's
// folder, made below it, or "" when it was refused.
NSIS_PLUGIN_FUNCTION(MakeLogFolder)
{
    nsis::StayLoaded(extra);
    nsis::Stack stack(stackTop, stringSize);
    try {
        const std::wstring appData = stack.Pop().value_or(L"");
        stack.Push(setup_front::MakeLogFolder(appData));
    } catch (...) {
        stack.Push(L"");
    }
}

// Pops nothing; pushes "1" when the package recorded the desktop shortcut
// as chosen, else "0".
NSIS_PLUGIN_FUNCTION(RecordedDesktopChoice)
{
    nsis::StayLoaded(extra);
    nsis::Stack stack(stackTop, stringSize);
    stack.Push(setup_front::RecordedDesktopChoice(L"" NEMUSUZU_REGISTRY_KEY) ? L"1" : L"0");
}

// Pops nothing, pushes nothing: widens the wizard's Back, Next and Cancel
// buttons where the page's label does not fit. Called as each page shows,
// since the Next button's label changes with the page.
NSIS_PLUGIN_FUNCTION(FitButtons)
{
    nsis::StayLoaded(extra);
    (void)stringSize;
    (void)stackTop;
    try {
        // NSIS's IDs: 3 Back, 1 Next, 2 Cancel, left to right.
        setup_front::FitButtons(parent, {3, IDOK, IDCANCEL});
    } catch (...) {
        // The buttons stay as they were.
    }
}
