/*
 * Copies icons and pictures by duplicating the image, so each owner destroys its own handle.
 */
#include "Graphics.h"

void TIcon::CopyFrom(HICON handle) { handle_.Reset(handle ? CopyIcon(handle) : nullptr); }

std::unique_ptr<TGraphic> TIcon::Clone() const
{
    auto copy = std::make_unique<TIcon>();
    copy->CopyFrom(handle_.Get());
    return copy;
}

void TIcon::Draw(HDC dc, int left, int top) const
{
    // Zero width and height without DI_DEFAULTSIZE mean the icon's actual size.
    if (handle_) DrawIconEx(dc, left, top, handle_.Get(), 0, 0, 0, nullptr, DI_NORMAL);
}

void TPicture::Assign(const TPicture* source)
{
    if (source == this) return;
    graphic_ = source && source->Graphic() ? source->Graphic()->Clone() : nullptr;
}
