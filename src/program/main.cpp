// Entry point: restrict DLL loading at start-up, then start the units in their order,
// run the program body and end the units in reverse order.
#include <windows.h>
#include "Modules.h"
#include "Nemusuzu.h"
#include "ProgramUnits.h"
#include "RunProgram.h"

namespace {

void RestrictDllSearchToSystem32()
{
    // DLLs outside the known-DLL list are never taken from the program's folder.
    // Looked up, since Windows 7 without its update lacks the function.
    const auto setDefault = OptionalFunction<BOOL(WINAPI*)(DWORD)>(GetModuleHandleW(L"kernel32.dll"),
                                                                  "SetDefaultDllDirectories");
    if (setDefault) setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Wine's theme library loads msimg32 by name through a loader path that
    // does not follow the restriction. Loaded from System32 first, for the
    // life of the process, that load finds this copy.
    LoadLibraryExW(L"msimg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// Before every other start-up code, not in wWinMain: the stack protector's
// run-time (libssp) draws its guard value through CryptAcquireContext in a
// constructor of its own, which loads the crypto provider's DLLs. Constructors
// with a priority run before those without one.
__attribute__((constructor(101))) void RestrictDllSearchAtStartUp()
{
    RestrictDllSearchToSystem32();
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    RunProgram(kProgramUnits, &ProgramBody);
}
