#include "TextMeasure.h"

SIZE MeasureText(HFONT font, std::wstring_view text, UINT format, int wrapWidth)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    if (text.empty()) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        size.cy = metrics.tmHeight;
    } else {
        RECT r{0, 0, wrapWidth, 0};
        DrawTextW(dc, text.data(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
        size = SIZE{r.right - r.left, r.bottom - r.top};
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
}
