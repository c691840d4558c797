#pragma once
#include <string_view>
#include <windows.h>

// The size `text` takes in `font` as DrawTextW lays it out with `format`
// (DT_SINGLELINE, or DT_WORDBREAK within `wrapWidth`; DT_NOPREFIX where "&"
// is shown as it is). An empty text is one line high and has no width.
SIZE MeasureText(HFONT font, std::wstring_view text, UINT format, int wrapWidth = 0);
