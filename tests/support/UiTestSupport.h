#pragma once
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>
#include "Button.h"
#include "Control.h"
#include "Form.h"
#include "GdiHandles.h"
#include "ModalLoopProbe.h"
#include "Win32Text.h"

// Queues a click on `button` for the next modal loop to handle.
inline void PostClick(TButton* button)
{
    PostMessageW(button->Parent()->Handle(), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(button->Handle()), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button->Handle()));
}

// Handles what is queued for the thread, as a message loop would.
inline void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// ui_tests.exe started with this switch and a window handle in hexadecimal
// sends that window WM_CLOSE from its own process, as another program would.
inline constexpr char kSendCloseSwitch[] = "--send-close";

// Sends WM_CLOSE and waits (up to 15 s) for the window to be hidden. On time
// out it posts WM_NULL, which frees a modal loop that missed the close, and
// answers 1; otherwise 0.
inline int SendCloseAndWaitForHide(HWND window)
{
    SendMessageW(window, WM_CLOSE, 0, 0);
    for (int waited = 0; waited < 15000; waited += 10) {
        if (!IsWindowVisible(window)) return 0;
        Sleep(10);
    }
    PostMessageW(window, WM_NULL, 0, 0);
    return 1;
}

// Tells the form that it is now on a monitor of `dpi`, as Windows does when
// a window moves between monitors (Wine sends no WM_DPICHANGED itself). The
// suggested rectangle lies 20 pixels right of and 10 below the form's, with
// its size scaled; it is returned.
inline RECT SendDpiChanged(TForm& form, int dpi)
{
    const RECT bounds = form.BoundsRect();
    const int from = form.PixelsPerInch();
    const RECT suggested{bounds.left + 20, bounds.top + 10,
                         bounds.left + 20 + MulDiv(bounds.right - bounds.left, dpi, from),
                         bounds.top + 10 + MulDiv(bounds.bottom - bounds.top, dpi, from)};
    SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    return suggested;
}

// The height of a font, as it was made.
inline int FontHeight(HFONT font)
{
    LOGFONTW description{};
    GetObjectW(font, sizeof description, &description);
    return description.lfHeight;
}

// Everything a resolution change lays out again: the client size, the
// form's font and, per control, its bounds and its font's height.
struct FormLayout {
    struct Control {
        std::string name;
        int left, top, width, height, fontHeight;
        bool operator==(const Control&) const = default;
    };
    int clientWidth = 0, clientHeight = 0, fontHeight = 0;
    std::vector<Control> controls;
    bool operator==(const FormLayout&) const = default;
};

inline FormLayout LayoutOfForm(const TForm& form)
{
    FormLayout layout{form.ClientWidth(), form.ClientHeight(), FontHeight(form.Font()), {}};
    for (int i = 0; i < form.ComponentCount(); ++i)
        if (auto* control = dynamic_cast<const TControl*>(form.Components(i)))
            layout.controls.push_back({control->Name(), control->Left(), control->Top(), control->Width(),
                                       control->Height(), FontHeight(control->Font())});
    return layout;
}

inline void PrintTo(const FormLayout& layout, std::ostream* out)
{
    *out << "client " << layout.clientWidth << "x" << layout.clientHeight << ", font " << layout.fontHeight;
    for (const auto& c : layout.controls)
        *out << "; " << c.name << " (" << c.left << "," << c.top << " " << c.width << "x" << c.height << ", font "
             << c.fontHeight << ")";
}

// The size of `text` in `font` on one line, "&" shown as it is, measured
// with GDI's text extent rather than DrawText.
inline SIZE TextExtent(HFONT font, const std::wstring& text)
{
    const ScreenDC dc;
    const SelectedObject selected(dc.Handle(), font);
    SIZE size{};
    GetTextExtentPoint32W(dc.Handle(), text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// The bitmaps of an icon, which GetIconInfo makes for its caller.
struct IconBitmaps {
    UniqueBitmap color, mask;
};
// The icon's bitmaps, or nothing when `icon` is no live icon.
inline std::optional<IconBitmaps> IconBitmapsOf(HICON icon)
{
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return std::nullopt;
    return IconBitmaps{UniqueBitmap(info.hbmColor), UniqueBitmap(info.hbmMask)};
}

// The width of a square icon's image.
inline int IconWidth(HICON icon)
{
    const auto bitmaps = IconBitmapsOf(icon);
    if (!bitmaps) return 0;
    BITMAP bitmap{};
    GetObjectW(bitmaps->color ? bitmaps->color.Get() : bitmaps->mask.Get(), sizeof bitmap, &bitmap);
    return bitmap.bmWidth;
}
