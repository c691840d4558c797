#include "GdiHandles.h"
#include "Scaling.h"

LOGFONTW ScaledFont::AtDpi(LOGFONTW font, int describedDpi, int dpi)
{
    font.lfHeight = ScaleForDpi(font.lfHeight, describedDpi, dpi);
    return font;
}
