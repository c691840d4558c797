#pragma once
// Owner of a Windows Installer handle (a database, a view, a record). Apart
// from Win32Handles.h because it needs msi.dll, which only the setup actions
// link.
#include <windows.h>
#include <msi.h>
#include "UniqueHandle.h"

namespace msi_close {
inline void MsiObject(MSIHANDLE handle) noexcept { MsiCloseHandle(handle); }
}  // namespace msi_close

using UniqueMsiHandle = UniqueHandle<MSIHANDLE, &msi_close::MsiObject>;
