/*
 * Measures first and moves afterwards. FitButtons gathers the visible buttons' spans in the
 * parent's client coordinates, with a width from LabelWidth for each; FitRow works out the new
 * spans without touching a window. Its vectors share one index per button, so an entry must go
 * into all three or none.
 */
#include "ButtonRow.h"
#include <algorithm>
#include <string>
#include "GdiHandles.h"

namespace setup_front {

// Works from the right: {100,175} and {180,255} needing 60 and 100 become {75,150} and {155,255}.
std::vector<Span> FitRow(const std::vector<Span>& row, const std::vector<int>& needed)
{
    std::vector<Span> fitted(row);
    if (row.empty() || needed.size() != row.size()) return fitted;
    int right = row.back().right;
    for (size_t i = row.size(); i-- > 0;) {
        const int width = std::max(row[i].right - row[i].left, needed[i]);
        fitted[i] = {right - width, right};
        // The gap comes from the old spans, not the fitted ones; overlapping buttons count as a
        // gap of 0.
        if (i > 0) right = fitted[i].left - std::max(0, row[i].left - row[i - 1].right);
    }
    return fitted;
}

int LabelWidth(HWND button)
{
    const int length = GetWindowTextLengthW(button);
    // One extra character for the terminating null; the resize then drops it and whatever was not
    // copied.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(button, text.data(), length + 1)));
    ScreenDC dc;
    // With 0, FitRow's max keeps the button's present width.
    if (!dc) return 0;
    const auto font = reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0));
    SelectedObject selection(dc.Handle(), font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    RECT box{};
    // DT_CALCRECT measures; without DT_NOPREFIX, "&" marks the mnemonic and
    // takes no room, as the button draws it.
    DrawTextW(dc.Handle(), text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_SINGLELINE);
    // The margin that a push button keeps on each side of its label: its
    // frame and focus rectangle, 8 pixels at 96 DPI.
    const int margin = MulDiv(8, GetDeviceCaps(dc.Handle(), LOGPIXELSX), 96);
    return box.right - box.left + 2 * margin;
}

void FitButtons(HWND parent, const std::vector<int>& ids)
{
    std::vector<HWND> buttons;
    std::vector<Span> row;
    std::vector<int> needed;
    for (int id : ids) {
        HWND button = GetDlgItem(parent, id);
        // A hidden button gets no entry, so its room counts as part of the gap between its
        // neighbours.
        if (!button || !IsWindowVisible(button)) continue;
        RECT box{};
        GetWindowRect(button, &box);
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&box), 2);
        buttons.push_back(button);
        row.push_back({box.left, box.right});
        needed.push_back(LabelWidth(button));
    }
    const std::vector<Span> fitted = FitRow(row, needed);
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (fitted[i].left == row[i].left && fitted[i].right == row[i].right) continue;
        RECT box{};
        GetWindowRect(buttons[i], &box);
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&box), 2);
        SetWindowPos(buttons[i], nullptr, fitted[i].left, box.top, fitted[i].right - fitted[i].left,
                     box.bottom - box.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace setup_front
