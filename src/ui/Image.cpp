/*
 * Paints a picture in an owner-drawn static control and requests a repaint when it is replaced.
 */
#include "Image.h"

TImage::TImage(TComponent* owner, TForm* parent) : TControl(owner, parent, L"STATIC", WS_VISIBLE | SS_OWNERDRAW) {}

void TImage::SetPicture(const TPicture* picture)
{
    picture_.Assign(picture);
    Invalidate();
}

void TImage::Invalidate() { InvalidateRect(Handle(), nullptr, TRUE); }

void TImage::DrawItem(const DRAWITEMSTRUCT& item)
{
    // Fills everything first, as the graphic may be smaller or absent.
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    if (TGraphic* graphic = picture_.Graphic()) graphic->Draw(item.hDC, 0, 0);
}
