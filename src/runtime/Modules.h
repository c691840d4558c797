#pragma once
// Modules: the program's own path, Windows' DLLs loaded from the system
// folder only, and functions that older systems lack.
#include <string>
#include <windows.h>

// The full path of `module` (null: the program), however long it is.
std::wstring ModuleFileName(HMODULE module = nullptr);

// Makes System32 the only folder searched for DLLs outside the known-DLL list
// (SetDefaultDllDirectories, looked up in `kernel32`); false where the
// function is missing (Windows 7 without KB2533623): the search is then
// Windows' default one, program folder first, and only LoadSystemLibrary's
// loads still name System32.
bool RestrictDllSearchToSystem32(HMODULE kernel32);

// A Windows DLL from System32 only, never from the program's folder or the
// search path; null when it cannot be loaded. It stays loaded.
HMODULE LoadSystemLibrary(const wchar_t* name);

// `name` from `module` as a function of type Fn, or null where the module or
// the function is missing (a function newer than the running Windows).
template <typename Fn>
Fn OptionalFunction(HMODULE module, const char* name)
{
    if (!module) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
