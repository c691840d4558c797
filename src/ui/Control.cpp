#include "Control.h"
#include "Exception.h"
#include "Form.h"
#include "Win32Text.h"

TControl::TControl(TComponent* owner, TForm* parent, const wchar_t* windowClass, DWORD style, DWORD exStyle)
    : TComponent(owner), parent_(parent)
{
    handle_ = CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | style, 0, 0, 0, 0, parent->Handle(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(parent->NextControlId())),
                              GetModuleHandleW(nullptr), nullptr);
    if (!handle_) throw Exception("コントロールを作成できません");
    // A new control goes to the end of the window order. The first one starts
    // a group: the dialog manager's arrow keys, at the end of a group that
    // runs to the last window, wrap round to the first and go on until a
    // group starts, so without it the last group would take in the first
    // controls (an icon, labels) too.
    if (GetWindow(parent->Handle(), GW_CHILD) == handle_) SetGroupStart(true);
    SetFont(parent->Font());
}

TControl::~TControl()
{
    if (handle_) DestroyWindow(handle_);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::SetCaption(const AnsiString& caption)
{
    caption_ = caption;
    SetWindowTextW(handle_, ToWide(caption).c_str());
    TextChanged();
}

// Reads the control's own style bit, because IsWindowVisible would also be false while the form is
// hidden.
bool TControl::Visible() const { return (GetWindowLongW(handle_, GWL_STYLE) & WS_VISIBLE) != 0; }

void TControl::SetVisible(bool visible) { ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE); }

bool TControl::Enabled() const { return IsWindowEnabled(handle_) != FALSE; }

void TControl::SetEnabled(bool enabled) { EnableWindow(handle_, enabled ? TRUE : FALSE); }

void TControl::SetGroupStart(bool start)
{
    const LONG style = GetWindowLongW(handle_, GWL_STYLE);
    SetWindowLongW(handle_, GWL_STYLE, start ? style | WS_GROUP : style & ~WS_GROUP);
}

void TControl::SetFont(HFONT font)
{
    font_ = font;
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    TextChanged();
}
