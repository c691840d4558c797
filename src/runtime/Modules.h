#pragma once
// Modules: the program's own path, Windows' DLLs loaded from the system
// folder only, and functions that older systems lack.
#include <string>
#include <windows.h>

// The full path of `module` (null: the program), however long it is.
std::wstring ModuleFileName(HMODULE module = nullptr);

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
