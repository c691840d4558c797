// wWinMain: restrict DLL loading, then start the units in their order, run the
// program body and end the units in reverse order.
#include <windows.h>
#include "Modules.h"
#include "Nemusuzu.h"
#include "ProgramUnits.h"
#include "RunProgram.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // First, before the units start. Up to here only the loader's static
    // imports (kernel32, msvcrt) are loaded: the stack protector's guard is
    // drawn without any DLL (src/runtime/StackGuard.cpp), the C run-time's
    // start-up loads none, and no constructor of the program calls into a DLL
    // (the planted-DLL tests would see it). Every other DLL loads after this,
    // the delay-loaded ones on first use.
    RestrictDllSearchToSystem32(GetModuleHandleW(L"kernel32.dll"));
    // Wine's theme library loads msimg32 by name through a loader path that
    // does not follow the restriction. Loaded from System32 first, for the
    // life of the process, that load finds this copy.
    LoadSystemLibrary(L"msimg32.dll");
    RunProgram(kProgramUnits, &ProgramBody);
}
