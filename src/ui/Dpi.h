#pragma once
// Screen resolution. Layouts are written in pixels at 96 pixels per inch and
// scaled by ScaleForDpi, the one rule for every measure.
#include <optional>
#include <windows.h>
#include "GdiHandles.h"

inline constexpr int kDesignDpi = 96;

// `pixels` measured at `fromDpi`, at `toDpi`: rounded to the nearest pixel,
// halves away from zero, so that a layout scaled there and back is unchanged.
inline int ScaleForDpi(int pixels, int fromDpi, int toDpi) { return MulDiv(pixels, toDpi, fromDpi); }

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
