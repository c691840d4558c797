#pragma once
// What every custom action's entry point runs its body through: an
// exception must not cross into msi.dll.
#include <windows.h>
#include <msi.h>
#include <string>
#include "InstallerSession.h"

namespace installer {

// Runs an entry point's body; whatever it throws ends in the log and in
// `onError`, never in the caller.
template <class Body>
inline UINT Guarded(MSIHANDLE session, const wchar_t* name, UINT onError, Body body) noexcept
{
    try {
        return body();
    } catch (...) {
        try {
            installer::Log(session, std::wstring(name) + L": 予期しないエラーで中断しました。");
        } catch (...) {
        }
        return onError;
    }
}

}  // namespace installer
