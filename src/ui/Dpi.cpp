#include "Dpi.h"
#include "GdiHandles.h"
#include "Modules.h"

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
