// Entry point: restrict DLL loading, start the units in their order, run the
// program body, end the units in reverse order.
#include <windows.h>
#include "Exception.h"
#include "Application.h"
#include "KRNException.h"
#include "KRNGUICommonAboutForm.h"
#include "KRNGlobalVars.h"
#include "LastResort.h"
#include "Nemusuzu.h"
#include "Units.h"

namespace {

// Start-up order: the class library first, the program body after all units.
// The about units start nothing; their exit lets go of COM and version.dll.
// Exit runs the list backwards.
constexpr UnitEntry kUnits[] = {
    {"Forms", &Forms_Initialize, &Forms_Finalize},
    {"KRNGlobalVars", &KRNGlobalVars_Initialize, &KRNGlobalVars_Finalize},
    {"KRNException", &KRNException_Initialize, &KRNException_Finalize},
    {"KRNBaseCommonAboutForm", nullptr, &KRNBaseCommonAboutForm_Finalize},
    {"KRNGUICommonAboutForm", nullptr, &KRNGUICommonAboutForm_Finalize},
};

void RestrictDllSearchToSystem32()
{
    // DLLs outside the known-DLL list are never taken from the program's folder.
    // Looked up, since Windows 7 without its update lacks the function.
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (setDefault) setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Wine's theme library loads msimg32 by name through a loader path that
    // does not follow the restriction. Loaded from System32 first, for the
    // life of the process, that load finds this copy.
    LoadLibraryExW(L"msimg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    RestrictDllSearchToSystem32();
    try {
        InitializeUnits(kUnits);
        ProgramBody();
    } catch (const std::exception& error) {
        ShowLastResortReport(error);
        Halt(1);
    } catch (...) {
        ShowLastResortReport(Exception("Unknown error"));
        Halt(1);
    }
    Halt(0);
}
