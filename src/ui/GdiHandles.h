#pragma once
// Owners of GDI handles: each gives back or deletes what it holds on every
// way out of its scope, so no code between taking and giving back can leak.
#include <utility>
#include <windows.h>
#include "UniqueHandle.h"

// Owners of GDI objects, icons and hooks. The closing calls for these kinds
// live here and nowhere else.
namespace gdi_close {
inline void Font(HFONT font) noexcept { DeleteObject(font); }
inline void Bitmap(HBITMAP bitmap) noexcept { DeleteObject(bitmap); }
inline void Icon(HICON icon) noexcept { DestroyIcon(icon); }
inline void Hook(HHOOK hook) noexcept { UnhookWindowsHookEx(hook); }
inline void MemoryDC(HDC dc) noexcept { DeleteDC(dc); }
}  // namespace gdi_close

using UniqueFont = UniqueHandle<HFONT, &gdi_close::Font>;
using UniqueBitmap = UniqueHandle<HBITMAP, &gdi_close::Bitmap>;
using UniqueIcon = UniqueHandle<HICON, &gdi_close::Icon>;
using UniqueHook = UniqueHandle<HHOOK, &gdi_close::Hook>;
// A device context from CreateCompatibleDC.
using UniqueMemoryDC = UniqueHandle<HDC, &gdi_close::MemoryDC>;

// The screen's device context, released with the owner.
class ScreenDC {
public:
    ScreenDC() : dc_(GetDC(nullptr)) {}
    ~ScreenDC()
    {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;

    HDC Handle() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HDC dc_;
};

// An object selected into a device context; the one it replaced is put back.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(dc && object ? SelectObject(dc, object) : nullptr) {}
    ~SelectedObject()
    {
        if (previous_) SelectObject(dc_, previous_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A font described once, for the resolution it was given at, and made again
// at the size each new resolution needs.
class ScaledFont {
public:
    ScaledFont() = default;
    // Both make the font at `dpi` and hand it to `use(made, replaced)` while
    // the font it replaced (none at first) still exists, so that its users
    // can leave it before it is deleted. They answer false, with nothing
    // changed and `use` not called, when Windows could not make the new one.
    template <class Use>
    bool Describe(const LOGFONTW& description, int describedDpi, int dpi, Use&& use)
    {
        if (!Replace(AtDpi(description, describedDpi, dpi), use)) return false;
        description_ = description;
        describedDpi_ = describedDpi;
        return true;
    }
    template <class Use>
    bool SetDpi(int dpi, Use&& use)
    {
        return Described() && Replace(DescriptionAt(dpi), use);
    }

    HFONT Handle() const { return font_.Get(); }
    bool Described() const { return describedDpi_ != 0; }
    // The description with its height for `dpi`.
    LOGFONTW DescriptionAt(int dpi) const { return AtDpi(description_, describedDpi_, dpi); }

private:
    static LOGFONTW AtDpi(LOGFONTW font, int describedDpi, int dpi);
    template <class Use>
    bool Replace(const LOGFONTW& font, Use& use)
    {
        UniqueFont made(CreateFontIndirectW(&font));
        if (!made) return false;
        const UniqueFont replaced = std::exchange(font_, std::move(made));
        use(font_.Get(), replaced.Get());
        return true;
    }

    LOGFONTW description_{};
    int describedDpi_ = 0;
    UniqueFont font_;
};
