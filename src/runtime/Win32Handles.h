#pragma once
// Owners of kernel, module and registry handles. The closing calls for these
// kinds live here and nowhere else.
#include <windows.h>
#include "UniqueHandle.h"

namespace win32_close {
inline bool IsNoKernelHandle(HANDLE handle) noexcept
{
    // CreateFile and CreateToolhelp32Snapshot fail with INVALID_HANDLE_VALUE,
    // most other calls with null.
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}
inline void KernelHandle(HANDLE handle) noexcept { CloseHandle(handle); }
inline void Module(HMODULE module) noexcept { FreeLibrary(module); }
inline void Key(HKEY key) noexcept { RegCloseKey(key); }
inline void Find(HANDLE find) noexcept { FindClose(find); }
}  // namespace win32_close

using UniqueKernelHandle = UniqueHandle<HANDLE, &win32_close::KernelHandle, &win32_close::IsNoKernelHandle>;
using UniqueModule = UniqueHandle<HMODULE, &win32_close::Module>;
using UniqueKey = UniqueHandle<HKEY, &win32_close::Key>;
// A search from FindFirstFile.
using UniqueFind = UniqueHandle<HANDLE, &win32_close::Find, &win32_close::IsNoKernelHandle>;

// The process and thread handles that CreateProcess gives its caller.
struct OwnedProcess {
    OwnedProcess() = default;
    explicit OwnedProcess(const PROCESS_INFORMATION& info)
        : process(info.hProcess), thread(info.hThread), processId(info.dwProcessId), threadId(info.dwThreadId)
    {
    }
    UniqueKernelHandle process;
    UniqueKernelHandle thread;
    DWORD processId = 0;
    DWORD threadId = 0;
};
