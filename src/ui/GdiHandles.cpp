#include "GdiHandles.h"
#include "Dpi.h"

namespace {

LOGFONTW AtDpi(LOGFONTW font, int describedDpi, int dpi)
{
    font.lfHeight = ScaleForDpi(font.lfHeight, describedDpi, dpi);
    return font;
}

} // namespace

LOGFONTW ScaledFont::DescriptionAt(int dpi) const { return AtDpi(description_, describedDpi_, dpi); }

std::optional<OwnedFont> ScaledFont::Describe(const LOGFONTW& description, int describedDpi, int dpi)
{
    OwnedFont made(AtDpi(description, describedDpi, dpi));
    if (!made) return std::nullopt;
    description_ = description;
    describedDpi_ = describedDpi;
    std::swap(font_, made);
    return made;
}

std::optional<OwnedFont> ScaledFont::SetDpi(int dpi)
{
    if (!Described()) return std::nullopt;
    OwnedFont made(DescriptionAt(dpi));
    if (!made) return std::nullopt;
    std::swap(font_, made);
    return made;
}
