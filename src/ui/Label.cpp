#include "Label.h"
#include "Win32Text.h"

TLabel::TLabel(TComponent* owner, TForm* parent, bool wordWrap, bool showAccelChar)
    : TControl(owner, parent, L"STATIC",
               WS_VISIBLE | (wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP) | (showAccelChar ? 0 : SS_NOPREFIX)),
      wordWrap_(wordWrap)
{
}

TLabel::~TLabel()
{
    if (ownFont_) {
        SetFont(nullptr);
        DeleteObject(ownFont_);
    }
}

void TLabel::SetOwnFont(const LOGFONTW& font)
{
    HFONT created = CreateFontIndirectW(&font);
    if (!created) return;
    SetFont(created);
    if (ownFont_) DeleteObject(ownFont_);
    ownFont_ = created;
}

void TLabel::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    FitToCaption();
}

void TLabel::TextChanged() { FitToCaption(); }

void TLabel::FitToCaption()
{
    if (!autoSize_ || !Handle()) return;
    HDC dc = GetDC(Handle());
    HGDIOBJ old = SelectObject(dc, Font() ? static_cast<HGDIOBJ>(Font()) : GetStockObject(DEFAULT_GUI_FONT));
    const std::wstring text = ToWide(Caption());
    RECT r{0, 0, wordWrap_ ? Width() : 0, 0};
    UINT flags = DT_CALCRECT | DT_LEFT | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE);
    if (GetWindowLongW(Handle(), GWL_STYLE) & SS_NOPREFIX) flags |= DT_NOPREFIX;
    if (text.empty()) {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        r.bottom = tm.tmHeight;
    } else {
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
    }
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    SetBounds(Left(), Top(), wordWrap_ ? Width() : r.right - r.left, r.bottom - r.top);
}
