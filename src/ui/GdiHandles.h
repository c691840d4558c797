#pragma once
// Owners of GDI handles: each gives back or deletes what it holds on every
// way out of its scope, so no code between taking and giving back can leak.
#include <optional>
#include <utility>
#include <windows.h>
#include "UniqueHandle.h"

// Owners of GDI objects, icons and hooks. The closing calls for these kinds
// live here and nowhere else.
namespace gdi_close {
inline void Object(HGDIOBJ object) noexcept { DeleteObject(object); }
inline void Font(HFONT font) noexcept { DeleteObject(font); }
inline void Bitmap(HBITMAP bitmap) noexcept { DeleteObject(bitmap); }
inline void Icon(HICON icon) noexcept { DestroyIcon(icon); }
inline void Hook(HHOOK hook) noexcept { UnhookWindowsHookEx(hook); }
}  // namespace gdi_close

using UniqueGdiObject = UniqueHandle<HGDIOBJ, &gdi_close::Object>;
using UniqueFont = UniqueHandle<HFONT, &gdi_close::Font>;
using UniqueBitmap = UniqueHandle<HBITMAP, &gdi_close::Bitmap>;
using UniqueIcon = UniqueHandle<HICON, &gdi_close::Icon>;
using UniqueHook = UniqueHandle<HHOOK, &gdi_close::Hook>;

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

// A font handle with one owner, deleted with it.
class OwnedFont {
public:
    OwnedFont() = default;
    explicit OwnedFont(HFONT font) : font_(font) {}
    explicit OwnedFont(const LOGFONTW& description) : font_(CreateFontIndirectW(&description)) {}
    ~OwnedFont()
    {
        if (font_) DeleteObject(font_);
    }
    OwnedFont(OwnedFont&& other) noexcept : font_(std::exchange(other.font_, nullptr)) {}
    OwnedFont& operator=(OwnedFont&& other) noexcept
    {
        std::swap(font_, other.font_);
        return *this;
    }
    OwnedFont(const OwnedFont&) = delete;
    OwnedFont& operator=(const OwnedFont&) = delete;

    HFONT Handle() const { return font_; }
    explicit operator bool() const { return font_ != nullptr; }

private:
    HFONT font_ = nullptr;
};

// A font described once, for the resolution it was given at, and made again
// at the size each new resolution needs.
class ScaledFont {
public:
    ScaledFont() = default;
    // Both make the font at `dpi`. They answer the font it replaced (empty
    // at first), for its users to leave before it goes, or nothing when
    // Windows could not make the new one: then nothing changed.
    [[nodiscard]] std::optional<OwnedFont> Describe(const LOGFONTW& description, int describedDpi, int dpi);
    [[nodiscard]] std::optional<OwnedFont> SetDpi(int dpi);

    HFONT Handle() const { return font_.Handle(); }
    bool Described() const { return describedDpi_ != 0; }
    // The description with its height for `dpi`.
    LOGFONTW DescriptionAt(int dpi) const;

private:
    LOGFONTW description_{};
    int describedDpi_ = 0;
    OwnedFont font_;
};
