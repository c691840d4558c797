#pragma once
// The one rule for every measure: layouts are written in pixels at 96 pixels
// per inch and scaled to the resolution they are shown at. Below the handle
// owners and the resolution checks, which both use it.
#include <windows.h>

inline constexpr int kDesignDpi = 96;

// `pixels` measured at `fromDpi`, at `toDpi`: rounded to the nearest pixel,
// halves away from zero, so that a layout scaled there and back is unchanged.
inline int ScaleForDpi(int pixels, int fromDpi, int toDpi) { return MulDiv(pixels, toDpi, fromDpi); }
