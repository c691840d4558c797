#include "Image.h"

TImage::TImage(TComponent* owner, TForm* parent) : TControl(owner, parent, L"STATIC", WS_VISIBLE | SS_OWNERDRAW) {}

TImage::~TImage() { FreeIcon(); }

void TImage::FreeIcon()
{
    if (icon_ && owned_) DestroyIcon(icon_);
    icon_ = nullptr;
    owned_ = false;
}

void TImage::SetIcon(HICON icon, bool owned)
{
    if (icon == icon_) return;
    FreeIcon();
    icon_ = icon;
    owned_ = owned;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TImage::DrawItem(const DRAWITEMSTRUCT& item)
{
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    if (icon_) DrawIconEx(item.hDC, 0, 0, icon_, 0, 0, 0, nullptr, DI_NORMAL);
}
