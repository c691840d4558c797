#pragma once
// Screen resolution: the system's and a monitor's, the checks on a change
// that Windows announces, and the filter for posted ones. The scaling rule
// itself is in Scaling.h.
#include <optional>
#include <windows.h>
#include "GdiHandles.h"
#include "Scaling.h"

// The resolution the system's metrics and fonts are given for.
int SystemDpi();
// The resolution of `monitor`; the system's where Windows has no
// per-monitor resolutions.
int MonitorDpi(HMONITOR monitor);

// A change of resolution as Windows announces it with WM_DPICHANGED.
struct DpiChange {
    int dpi;
    RECT suggested;
};

// WM_DPICHANGED's parameters as a change Windows could have sent, or nothing.
// Windows sends one resolution for both axes, one a monitor can be set to
// (100 % to 500 %), and a rectangle of its own memory on the monitor that
// the window moves to. Another program can send anything: a rectangle is read
// only when every page it covers is committed and readable, so a bad pointer
// never faults. A program that writes a plausible rectangle into our memory
// and sends a plausible resolution still gets a new layout at it, which does
// no harm and is indistinguishable from Windows.
std::optional<DpiChange> CheckedDpiChange(WPARAM wParam, LPARAM lParam) noexcept;

// Makes every WM_DPICHANGED posted to the calling thread's windows a WM_NULL
// before any loop dispatches it: ours, a message box's, the system's move
// loop. Windows only ever sends it, with a pointer it owns; a posted one comes
// from another program, and its pointer may be gone by the time it is read.
UniqueHook FilterPostedDpiChanges();
