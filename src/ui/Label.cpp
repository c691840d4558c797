#include "Label.h"
#include "Dpi.h"
#include "Form.h"
#include "TextMeasure.h"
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
    ownFontSpec_ = font;
    ownFontDpi_ = Parent()->PixelsPerInch();
    MakeOwnFont(ownFontDpi_);
}

void TLabel::MakeOwnFont(int dpi)
{
    LOGFONTW font = ownFontSpec_;
    font.lfHeight = ScaleForDpi(font.lfHeight, ownFontDpi_, dpi);
    HFONT created = CreateFontIndirectW(&font);
    if (!created) return;
    SetFont(created);
    if (ownFont_) DeleteObject(ownFont_);
    ownFont_ = created;
}

void TLabel::DpiChanged(int dpi)
{
    if (ownFont_) MakeOwnFont(dpi);
}

void TLabel::TextChanged() { AdjustSize(); }

void TLabel::AdjustSize()
{
    if (!Handle()) return;
    UINT format = DT_LEFT | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE);
    if (GetWindowLongW(Handle(), GWL_STYLE) & SS_NOPREFIX) format |= DT_NOPREFIX;
    const SIZE size = MeasureText(Font(), ToWide(Caption()), format, wordWrap_ ? Width() : 0);
    SetBounds(Left(), Top(), wordWrap_ ? Width() : size.cx, size.cy);
}
