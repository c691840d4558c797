#pragma once
// A native child window on a form. Geometry is in screen pixels: forms scale
// their 96-DPI layouts before they place controls.
#include <windows.h>
#include "Classes.h"

class TForm;

class TControl : public TComponent {
public:
    TControl(TComponent* owner, TForm* parent, const wchar_t* windowClass, DWORD style, DWORD exStyle = 0);
    ~TControl() override;

    HWND Handle() const { return handle_; }
    TForm* Parent() const { return parent_; }

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int left) { SetBounds(left, top_, width_, height_); }

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // Starts a group: the arrow keys move within a group and wrap inside it.
    void SetGroupStart(bool start);
    // The font the control shows its text in; not owned.
    void SetFont(HFONT font);
    HFONT Font() const { return font_; }

    // The form forwards the control's notifications here.
    virtual void Click() {}
    virtual void DrawItem(const DRAWITEMSTRUCT&) {}
    // The form has taken a new resolution and made its own font again; a
    // control with a font of its own makes that again too.
    virtual void DpiChanged(int /*dpi*/) {}

protected:
    virtual void TextChanged() {}

private:
    TForm* parent_;
    HWND handle_ = nullptr;
    HFONT font_ = nullptr;
    AnsiString caption_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};
