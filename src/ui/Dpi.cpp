#include "Dpi.h"
#include <cstdint>
#include <cstring>
#include "Modules.h"

namespace {

// The resolutions Windows can give a monitor: 100 % to 500 %.
constexpr int kLowestDpi = 96;
constexpr int kHighestDpi = 480;

// Copies from an address that came from another program, or from nowhere,
// without faulting: only what is committed and readable is read. It does not
// guard against another thread of ours freeing the pages meanwhile; this
// program's forms all live on one thread. ReadProcessMemory would do the
// same, but reads the host's memory where 32-bit Wine runs under qemu-user.
bool CopyFromOwnMemory(const void* from, void* to, std::size_t size) noexcept
{
    constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                                PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    const auto start = reinterpret_cast<std::uintptr_t>(from);
    const std::uintptr_t end = start + size;
    if (!from || end < start) return false;
    for (std::uintptr_t at = start; at < end;) {
        MEMORY_BASIC_INFORMATION region{};
        if (!VirtualQuery(reinterpret_cast<const void*>(at), &region, sizeof region) || region.State != MEM_COMMIT ||
            !(region.Protect & kReadable) || (region.Protect & PAGE_GUARD))
            return false;
        at = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
    }
    std::memcpy(to, from, size);
    return true;
}

LRESULT CALLBACK DropPostedDpiChange(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    if (code == HC_ACTION)
        if (auto* msg = reinterpret_cast<MSG*>(lParam); msg->message == WM_DPICHANGED) msg->message = WM_NULL;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

int SystemDpi()
{
    const ScreenDC dc;
    const int dpi = dc ? GetDeviceCaps(dc.Handle(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : kDesignDpi;
}

int MonitorDpi(HMONITOR monitor)
{
    // MDT_EFFECTIVE_DPI; shcore.dll and the function came with Windows 8.1.
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto getDpiForMonitor =
        OptionalFunction<GetDpiForMonitorFn>(LoadSystemLibrary(L"shcore.dll"), "GetDpiForMonitor");
    UINT x = 0, y = 0;
    if (monitor && getDpiForMonitor && SUCCEEDED(getDpiForMonitor(monitor, 0, &x, &y)) && y > 0)
        return static_cast<int>(y);
    return SystemDpi();
}

std::optional<DpiChange> CheckedDpiChange(WPARAM wParam, LPARAM lParam) noexcept
{
    // The resolution comes from the message: Wine answers one resolution for
    // every window whatever the message says.
    DpiChange change{LOWORD(wParam), {}};
    if (change.dpi != HIWORD(wParam) || change.dpi < kLowestDpi || change.dpi > kHighestDpi ||
        !CopyFromOwnMemory(reinterpret_cast<const void*>(lParam), &change.suggested, sizeof change.suggested) ||
        IsRectEmpty(&change.suggested) || !MonitorFromRect(&change.suggested, MONITOR_DEFAULTTONULL))
        return std::nullopt;
    return change;
}

UniqueHook FilterPostedDpiChanges()
{
    return UniqueHook(SetWindowsHookExW(WH_GETMESSAGE, &DropPostedDpiChange, nullptr, GetCurrentThreadId()));
}
