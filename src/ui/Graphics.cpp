#include "Graphics.h"

TIcon::~TIcon()
{
    if (handle_) DestroyIcon(handle_);
}

void TIcon::CopyFrom(HICON handle)
{
    HICON copy = handle ? CopyIcon(handle) : nullptr;
    if (handle_) DestroyIcon(handle_);
    handle_ = copy;
}

std::unique_ptr<TGraphic> TIcon::Clone() const
{
    auto copy = std::make_unique<TIcon>();
    copy->CopyFrom(handle_);
    return copy;
}

void TIcon::Draw(HDC dc, int left, int top) const
{
    if (handle_) DrawIconEx(dc, left, top, handle_, 0, 0, 0, nullptr, DI_NORMAL);
}

void TPicture::Assign(const TPicture* source)
{
    if (source == this) return;
    graphic_ = source && source->Graphic() ? source->Graphic()->Clone() : nullptr;
}
