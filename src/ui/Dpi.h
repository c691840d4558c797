#pragma once
// Screen resolution. Layouts are written in pixels at 96 pixels per inch and
// scaled by ScaleForDpi, the one rule for every measure.
#include <windows.h>

inline constexpr int kDesignDpi = 96;

// `pixels` measured at `fromDpi`, at `toDpi`: rounded to the nearest pixel,
// halves away from zero, so that a layout scaled there and back is unchanged.
inline int ScaleForDpi(int pixels, int fromDpi, int toDpi) { return MulDiv(pixels, toDpi, fromDpi); }

// The resolution the system's metrics and fonts are given for.
int SystemDpi();
// The resolution of `monitor`; the system's where Windows has no
// per-monitor resolutions.
int MonitorDpi(HMONITOR monitor);
