#pragma once
// Owners of memory that Windows hands out and the caller gives back: the
// task allocator's (SHGetKnownFolderPath), the local heap's (security
// descriptors, SID strings) and a SID that AllocateAndInitializeSid made.
// Apart from Win32Handles.h because the first needs ole32.dll.
#include <windows.h>
#include <objbase.h>
#include "UniqueHandle.h"

namespace memory_close {
inline void TaskMemory(wchar_t* text) noexcept { CoTaskMemFree(text); }
inline void LocalMemory(void* memory) noexcept { LocalFree(memory); }
inline void AllocatedSid(PSID sid) noexcept { FreeSid(sid); }
}  // namespace memory_close

using UniqueTaskText = UniqueHandle<wchar_t*, &memory_close::TaskMemory>;
using UniqueLocalMemory = UniqueHandle<void*, &memory_close::LocalMemory>;
using UniqueAllocatedSid = UniqueHandle<PSID, &memory_close::AllocatedSid>;
