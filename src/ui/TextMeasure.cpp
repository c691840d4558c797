/*
 * Measures text on the screen's device context without drawing it.
 */
#include "TextMeasure.h"
#include "GdiHandles.h"

SIZE MeasureText(HFONT font, std::wstring_view text, UINT format, int wrapWidth)
{
    const ScreenDC dc;
    // Declared after dc and so destroyed first: the old font is back before the context is
    // released.
    const SelectedObject selected(dc.Handle(),
                                  font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    if (text.empty()) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc.Handle(), &metrics);
        size.cy = metrics.tmHeight;
    } else {
        RECT r{0, 0, wrapWidth, 0};
        // DT_CALCRECT only adjusts r to the text's extent.
        DrawTextW(dc.Handle(), text.data(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
        size = SIZE{r.right - r.left, r.bottom - r.top};
    }
    return size;
}
