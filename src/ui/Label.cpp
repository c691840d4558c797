/*
 * Fits a static control's bounds to its caption and switches the window to each remade font before
 * the old one is deleted.
 */
#include "Label.h"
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
    // The window leaves the font before the font goes.
    if (ownFont_.Handle()) SetFont(nullptr);
}

void TLabel::SetOwnFont(const LOGFONTW& font)
{
    const int dpi = Parent()->PixelsPerInch();
    ownFont_.Describe(font, dpi, dpi, [this](HFONT made, HFONT) { SetFont(made); });
}

void TLabel::DpiChanged(int dpi)
{
    // Without an own font SetDpi returns false and the label keeps its present font.
    ownFont_.SetDpi(dpi, [this](HFONT made, HFONT) { SetFont(made); });
}

void TLabel::TextChanged() { AdjustSize(); }

void TLabel::AdjustSize()
{
    if (!Handle()) return;
    UINT format = DT_LEFT | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE);
    // Read from the window's style, so that "&" is measured as it is drawn.
    if (GetWindowLongW(Handle(), GWL_STYLE) & SS_NOPREFIX) format |= DT_NOPREFIX;
    // With word wrap the present width is the limit and only the height changes.
    const SIZE size = MeasureText(Font(), ToWide(Caption()), format, wordWrap_ ? Width() : 0);
    SetBounds(Left(), Top(), wordWrap_ ? Width() : size.cx, size.cy);
}
